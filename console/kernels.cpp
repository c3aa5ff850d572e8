#include "kernels.hpp"

namespace {

constexpr DecimalKernel kernels[] = {
#ifdef DECIMAL_KERNEL_AVX512
    {"AVX-512", avx512Usable, parseIntsAvx512, formatIntsAvx512},
#endif
#ifdef DECIMAL_KERNEL_AVX2
    {"AVX2", avx2Usable, parseIntsAvx2, formatIntsAvx2},
#endif
#ifdef DECIMAL_KERNEL_SSE2
    {"SSE2", alwaysUsable, parseIntsSse2, formatInts},
#else
    // Where SSE2 is built, every processor the build runs on has it, and the generic way would never be
    // chosen; the build without processor kernels has it in the list and tests it.
    {"generic", alwaysUsable, parseIntsGeneric, formatInts},
#endif
    // The reference that every other is held to.
    plainKernel,
};

}  // namespace

std::span<const DecimalKernel> decimalKernels() {
    return kernels;
}

const DecimalKernel& bestDecimalKernel() {
    for (const DecimalKernel& kernel : kernels) {
        if (kernel.usable()) {
            return kernel;
        }
    }
    return kernels[std::size(kernels) - 1];
}
