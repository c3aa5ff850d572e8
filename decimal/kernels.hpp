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

struct DecimalKernel {
    const char* name;
    // The processor features that it needs beyond the build's target, as a set (kernels/processor.hpp);
    // none for the portable ones.
    std::uint32_t needs;
    ParseIntsFunction parseInts;
    FormatIntsFunction formatInts;
};

// The plain ways as a kernel: the reference that every other is held to, and what a console uses unless
// it is given another, so that a program that reads no rows of numbers links none of the kernels.
constexpr DecimalKernel plainKernel{"plain", 0, parseInts, formatInts};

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

// The kernel named forced, where this processor runs it; for an empty name, the first of the list that
// it runs; null for any other name, of no kernel or of one that this processor cannot run.
const DecimalKernel* chosenDecimalKernel(std::string_view forced);
