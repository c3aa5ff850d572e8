// The list of kernels, in the order of preference, and the choice of one.
#include "kernel_functions.hpp"

#include "processor.hpp"

namespace {

[[maybe_unused]] constexpr ProcessorFeatures avx2Needs = avx2Feature | bmiFeature | popcntFeature;
[[maybe_unused]] constexpr ProcessorFeatures avx512Needs =
    avx2Needs | bmi2Feature | avx512fFeature | avx512bwFeature | avx512vbmiFeature | avx512vbmi2Feature;

constexpr DecimalKernel kernels[] = {
#ifdef DECIMAL_KERNEL_AVX512
    {"avx512", avx512Needs, parseIntsAvx512, formatIntsAvx512},
#endif
#ifdef DECIMAL_KERNEL_AVX2
    {"avx2", avx2Needs, parseIntsAvx2, formatIntsAvx2},
#endif
#ifdef DECIMAL_KERNEL_SSE2
    {"sse2", 0, parseIntsSse2, formatInts},
#endif
#ifdef DECIMAL_KERNEL_NEON
    {"neon", 0, parseIntsNeon, formatInts},
#endif
    // The generic reader is the quicker even where the processor has no 64-bit registers, as i686
    // (bench/platforms.py sets the readers side by side there), and on wasm32.
    {"generic", 0, parseIntsGeneric, formatInts},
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
        if (runsKernel(features, kernel)) {
            usable.kernels[usable.count++] = &kernel;
        }
    }
    return usable;
}

const DecimalKernel* chosenDecimalKernel(std::string_view forced) {
    const ProcessorFeatures features = processorFeatures();
    for (const DecimalKernel& kernel : kernels) {
        if ((forced.empty() || kernel.name == forced) && runsKernel(features, kernel)) {
            return &kernel;
        }
    }
    return nullptr;
}
