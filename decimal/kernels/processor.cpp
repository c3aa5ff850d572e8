// What the processor runs, asked in one place for every kernel that needs more than the build's target.
#include "processor.hpp"

#include "kernel_functions.hpp"

#ifdef DECIMAL_KERNEL_AVX2
#include <cpuid.h>
#endif

namespace {

// The bits of cpuid's words, as Intel's and AMD's manuals number them.
constexpr std::uint32_t popcntBit = 1U << 23;   // leaf 1, ECX
constexpr std::uint32_t osxsaveBit = 1U << 27;  // leaf 1, ECX: xgetbv may be used
constexpr std::uint32_t avxBit = 1U << 28;      // leaf 1, ECX
constexpr std::uint32_t bmiBit = 1U << 3;       // leaf 7, EBX
constexpr std::uint32_t avx2Bit = 1U << 5;
constexpr std::uint32_t bmi2Bit = 1U << 8;
constexpr std::uint32_t avx512fBit = 1U << 16;
constexpr std::uint32_t avx512bwBit = 1U << 30;
constexpr std::uint32_t avx512vbmiBit = 1U << 1;  // leaf 7, ECX
constexpr std::uint32_t avx512vbmi2Bit = 1U << 6;

// The state components in XCR0: SSE and AVX, and beside them the opmask registers and both halves of the
// 32 wide registers.
constexpr std::uint64_t avxStates = 0x06;
constexpr std::uint64_t avx512States = 0xE6;

ProcessorFeatures featureIf(bool has, ProcessorFeature feature) {
    return has ? feature : 0U;
}

}  // namespace

ProcessorFeatures featuresOf(const ProcessorWords& words) {
    if (words.highestLeaf < 7) {
        return 0;
    }
    const bool avx = (words.leaf1Ecx & osxsaveBit) != 0 && (words.leaf1Ecx & avxBit) != 0 &&
                     (words.savedStates & avxStates) == avxStates;
    const bool avx512 = avx && (words.savedStates & avx512States) == avx512States;
    const std::uint32_t b = words.leaf7Ebx;
    const std::uint32_t c = words.leaf7Ecx;
    return featureIf((words.leaf1Ecx & popcntBit) != 0, popcntFeature) |
           featureIf((b & bmiBit) != 0, bmiFeature) | featureIf((b & bmi2Bit) != 0, bmi2Feature) |
           featureIf(avx && (b & avx2Bit) != 0, avx2Feature) |
           featureIf(avx512 && (b & avx512fBit) != 0, avx512fFeature) |
           featureIf(avx512 && (b & avx512bwBit) != 0, avx512bwFeature) |
           featureIf(avx512 && (c & avx512vbmiBit) != 0, avx512vbmiFeature) |
           featureIf(avx512 && (c & avx512vbmi2Bit) != 0, avx512vbmi2Feature);
}

#ifdef DECIMAL_KERNEL_AVX2

// Three cpuid and one xgetbv, and no more: each cpuid traps to the hypervisor on a virtual machine, which
// costs about as much as a short run's whole start. Asked of the processor itself, whatever the C
// library.
ProcessorFeatures processorFeatures() {
    ProcessorWords words;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    __cpuid(0, a, b, c, d);
    words.highestLeaf = a;
    if (words.highestLeaf < 7) {
        return 0;
    }
    __cpuid(1, a, b, c, d);
    words.leaf1Ecx = c;
    if ((c & osxsaveBit) != 0) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        words.savedStates = std::uint64_t{high} << 32 | low;
    }
    __cpuid_count(7, 0, a, b, c, d);
    words.leaf7Ebx = b;
    words.leaf7Ecx = c;
    return featuresOf(words);
}

#else

ProcessorFeatures processorFeatures() {
    return 0;
}

#endif
