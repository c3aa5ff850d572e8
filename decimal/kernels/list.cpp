// The list of kernels, in the order of preference, and the choice of one.
#include "kernel_functions.hpp"

#include <cstdlib>

namespace {

[[maybe_unused]] bool runsAvx512(const ProcessorFeatures& features) {
    return features.avx512;
}

[[maybe_unused]] bool runsAvx2(const ProcessorFeatures& features) {
    return features.avx2;
}

constexpr DecimalKernel kernels[] = {
#ifdef DECIMAL_KERNEL_AVX512
    {"avx512", runsAvx512, parseIntsAvx512, formatIntsAvx512},
#endif
#ifdef DECIMAL_KERNEL_AVX2
    {"avx2", runsAvx2, parseIntsAvx2, formatIntsAvx2},
#endif
#ifdef DECIMAL_KERNEL_SSE2
    {"sse2", alwaysUsable, parseIntsSse2, formatInts},
#endif
#ifdef DECIMAL_KERNEL_NEON
    {"neon", alwaysUsable, parseIntsNeon, formatInts},
#endif
    // The generic reader is the quicker even where the processor has no 64-bit registers, as i686
    // (bench/platforms.py sets the readers side by side there), and on wasm32.
    {"generic", alwaysUsable, parseIntsGeneric, formatInts},
    plainKernel,
};
static_assert(std::size(kernels) <= std::tuple_size_v<decltype(UsableKernels::kernels)>);

}  // namespace

std::span<const DecimalKernel> decimalKernels() {
    return kernels;
}

UsableKernels usableDecimalKernels() {
    const ProcessorFeatures features = processorFeatures();
    UsableKernels usable;
    for (const DecimalKernel& kernel : kernels) {
        if (kernel.usable(features)) {
            usable.kernels[usable.count++] = &kernel;
        }
    }
    return usable;
}

const DecimalKernel& chosenDecimalKernel(std::string_view forced) {
    const ProcessorFeatures features = processorFeatures();
    if (!forced.empty()) {
        for (const DecimalKernel& kernel : kernels) {
            if (kernel.name == forced && kernel.usable(features)) {
                return kernel;
            }
        }
    }
    for (const DecimalKernel& kernel : kernels) {
        if (kernel.usable(features)) {
            return kernel;
        }
    }
    return kernels[std::size(kernels) - 1];
}

const DecimalKernel& bestDecimalKernel() {
    const char* forced = std::getenv("KONSOL_KERNEL");
    return chosenDecimalKernel(forced == nullptr ? std::string_view() : forced);
}
