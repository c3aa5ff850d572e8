// What the processor runs, asked in one place for every kernel that needs more than the build's target.
#include "kernel_functions.hpp"

#ifdef DECIMAL_KERNEL_AVX2

#include <cpuid.h>

#include <cstdint>

namespace {

// The state components that the system saves for a process (XCR0), read where cpuid says the system
// lets it be read.
std::uint64_t savedStates() {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return std::uint64_t{high} << 32 | low;
}

constexpr std::uint64_t sseAndAvxStates = 0x06;
// The opmask registers and both halves of the 32 wide registers, beside SSE and AVX.
constexpr std::uint64_t avx512States = 0xE6;

}  // namespace

// Three cpuid and one xgetbv, and no more: each cpuid traps to the hypervisor on a virtual machine, which
// costs about as much as a short run's whole start. Asked of the processor itself, whatever the C
// library.
ProcessorFeatures processorFeatures() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    __cpuid(0, a, b, c, d);
    if (a < 7) {
        return {};
    }
    __cpuid(1, a, b, c, d);
    const bool popcnt = (c & bit_POPCNT) != 0;
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0 || !popcnt) {
        return {};
    }
    const std::uint64_t saved = savedStates();
    __cpuid_count(7, 0, a, b, c, d);
    const bool bmi = (b & bit_BMI) != 0;
    ProcessorFeatures features;
    features.avx2 = (saved & sseAndAvxStates) == sseAndAvxStates && (b & bit_AVX2) != 0 && bmi;
    features.avx512 = (saved & avx512States) == avx512States && (b & bit_AVX512F) != 0 &&
                      (b & bit_AVX512BW) != 0 && (c & bit_AVX512VBMI) != 0 && (c & bit_AVX512VBMI2) != 0 &&
                      bmi && (b & bit_BMI2) != 0;
    return features;
}

#endif
