#pragma once

// What a processor has of what the kernels need beyond the build's target, and how cpuid and xgetbv tell
// it: private to the kernels and their tests.

#include "../kernels.hpp"

#include <cstdint>

// The instruction sets that a kernel may need, each usable only where the system also saves the
// registers it takes.
enum ProcessorFeature : std::uint32_t {
    popcntFeature = 1U << 0,
    bmiFeature = 1U << 1,
    bmi2Feature = 1U << 2,
    avx2Feature = 1U << 3,
    avx512fFeature = 1U << 4,
    avx512bwFeature = 1U << 5,
    avx512vbmiFeature = 1U << 6,
    avx512vbmi2Feature = 1U << 7,
};
// A set of them, as the bits of a word.
using ProcessorFeatures = std::uint32_t;

// The words that the choice reads of the processor: what cpuid answers for leaves 0, 1 and 7, and the
// state components that the system saves for a process (XCR0, by xgetbv), read only where leaf 1 says the
// system lets it be read.
struct ProcessorWords {
    std::uint32_t highestLeaf = 0;  // leaf 0, EAX
    std::uint32_t leaf1Ecx = 0;
    std::uint32_t leaf7Ebx = 0;  // leaf 7, subleaf 0
    std::uint32_t leaf7Ecx = 0;
    std::uint64_t savedStates = 0;
};

// The features that those words grant.
ProcessorFeatures featuresOf(const ProcessorWords& words);

// The features of the processor that runs this program, asked of it once; none where the build has no
// kernel that needs any.
ProcessorFeatures processorFeatures();

// Whether a processor with these features runs the kernel.
inline bool runsKernel(ProcessorFeatures features, const DecimalKernel& kernel) {
    return (kernel.needs & ~features) == 0;
}
