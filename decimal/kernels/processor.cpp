// What the processor runs, asked in one place for every kernel that needs more than the build's target.
#include "kernel_functions.hpp"

#ifdef DECIMAL_KERNEL_AVX2

// The C library's header for what it found of the processor is written in C: its one word that C++
// lacks is spelled for C++ here.
#define _Bool bool  // NOLINT(bugprone-reserved-identifier)
#include <sys/platform/x86.h>
#undef _Bool

// What the C library found at start-up, which honours GLIBC_TUNABLES: asking the processor again costs a
// trap to the hypervisor on a virtual machine, as much as a short run's whole start.
bool processorRunsAvx512() {
    return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512_VBMI) &&
           CPU_FEATURE_ACTIVE(AVX512_VBMI2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
           CPU_FEATURE_ACTIVE(POPCNT);
}

bool processorRunsAvx2() {
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(POPCNT);
}

#endif
