// The list of kernels, in the order of preference, and the choice of one.
#include "kernel_functions.hpp"

#include <cstdlib>

namespace {

constexpr DecimalKernel kernels[] = {
#ifdef DECIMAL_KERNEL_AVX512
    {"avx512", processorRunsAvx512, parseIntsAvx512, formatIntsAvx512},
#endif
#ifdef DECIMAL_KERNEL_AVX2
    {"avx2", processorRunsAvx2, parseIntsAvx2, formatIntsAvx2},
#endif
#ifdef DECIMAL_KERNEL_SSE2
    {"sse2", alwaysUsable, parseIntsSse2, formatInts},
#endif
    {"generic", alwaysUsable, parseIntsGeneric, formatInts},
    plainKernel,
};
static_assert(std::size(kernels) <= std::tuple_size_v<decltype(UsableKernels::kernels)>);

}  // namespace

std::span<const DecimalKernel> decimalKernels() {
    return kernels;
}

UsableKernels usableDecimalKernels() {
    UsableKernels usable;
    for (const DecimalKernel& kernel : kernels) {
        if (kernel.usable()) {
            usable.kernels[usable.count++] = &kernel;
        }
    }
    return usable;
}

const DecimalKernel& chosenDecimalKernel(std::string_view forced) {
    if (!forced.empty()) {
        for (const DecimalKernel& kernel : kernels) {
            if (kernel.name == forced && kernel.usable()) {
                return kernel;
            }
        }
    }
    for (const DecimalKernel& kernel : kernels) {
        if (kernel.usable()) {
            return kernel;
        }
    }
    return kernels[std::size(kernels) - 1];
}

const DecimalKernel& bestDecimalKernel() {
    const char* forced = std::getenv("KONSOL_KERNEL");
    return chosenDecimalKernel(forced == nullptr ? std::string_view() : forced);
}
