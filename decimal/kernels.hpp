#pragma once

// The kernels: bulk readers and writers of decimals, each with the contracts of parseInts and formatInts
// (decimal.hpp), in one list. A kernel for one kind of processor is built only where the compiler targets
// such a processor; the portable ones are in every build's list.

#include "decimal.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using ParseIntsFunction = ParsedInts (*)(const char* first, const char* last, std::int32_t* values,
                                         std::size_t count);
using FormatIntsFunction = std::size_t (*)(char* out, const std::int32_t* values, std::size_t count,
                                           std::size_t width, std::string_view separator);

// What the processor has of what the kernels need beyond the build's target, asked of it once, when a
// kernel is chosen.
struct ProcessorFeatures {
    bool avx2 = false;
    bool avx512 = false;
};

struct DecimalKernel {
    const char* name;
    // Whether a processor with these features can run it.
    bool (*usable)(const ProcessorFeatures& features);
    ParseIntsFunction parseInts;
    FormatIntsFunction formatInts;
};

// The plain ways as a kernel: the reference that every other is held to, and what a console uses unless
// it is given another, so that a program that reads no rows of numbers links none of the kernels.
inline bool alwaysUsable(const ProcessorFeatures&) {
    return true;
}
constexpr DecimalKernel plainKernel{"plain", alwaysUsable, parseInts, formatInts};

// Every kernel of this build, in the order of preference; the last two, the generic reader and the
// plain ways, run on any processor.
std::span<const DecimalKernel> decimalKernels();

// The kernels of the list that this processor runs, in the list's order.
struct UsableKernels {
    std::array<const DecimalKernel*, 8> kernels{};
    std::size_t count = 0;

    const DecimalKernel* const* begin() const { return kernels.data(); }
    const DecimalKernel* const* end() const { return kernels.data() + count; }
};
UsableKernels usableDecimalKernels();

// The kernel named forced where this processor runs it, or else the first of the list that it runs.
const DecimalKernel& chosenDecimalKernel(std::string_view forced);

// The kernel a program reads and writes its rows of numbers with: the one that the environment's
// KONSOL_KERNEL names, so that tests and benchmarks can take every path, or else the best this
// processor runs.
const DecimalKernel& bestDecimalKernel();
