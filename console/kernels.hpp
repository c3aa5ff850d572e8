#pragma once

// The kernels: bulk readers and writers of decimals, each with the contracts of parseInts and formatInts
// (decimal.hpp), in one list. A kernel for one kind of processor is built only where the compiler targets
// such a processor, and only with the PROCESSOR_KERNELS option; the plain ways build everywhere.

#include "decimal.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#if defined(PROCESSOR_KERNELS) && defined(__x86_64__) && defined(__GLIBC__)
#define DECIMAL_KERNEL_AVX512
#define DECIMAL_KERNEL_AVX2
#endif
#if defined(PROCESSOR_KERNELS) && defined(__SSE2__)
#define DECIMAL_KERNEL_SSE2
#endif

using ParseIntsFunction = ParsedInts (*)(const char* first, const char* last, std::int32_t* values,
                                         std::size_t count);
using FormatIntsFunction = std::size_t (*)(char* out, const std::int32_t* values, std::size_t count,
                                           std::size_t width, std::string_view separator);

struct DecimalKernel {
    const char* name;
    // Whether this processor can run it, from what the C library found at start-up.
    bool (*usable)();
    ParseIntsFunction parseInts;
    FormatIntsFunction formatInts;
};

// The plain ways as a kernel: what a console uses unless it is given another, so that a program that
// reads no rows of numbers links none of the kernels.
inline bool alwaysUsable() {
    return true;
}
constexpr DecimalKernel plainKernel{"plain", alwaysUsable, parseInts, formatInts};

// Every kernel of this build, the quickest first; the last, the plain ways, runs on any processor, and so
// does the generic reader before it, which a build with SSE2 leaves out, as SSE2 is then always quicker.
std::span<const DecimalKernel> decimalKernels();

// The first kernel of the list that this processor can run.
const DecimalKernel& bestDecimalKernel();

// AVX-512 (F, BW, VBMI and VBMI2), many numbers at a time.
bool avx512Usable();
ParsedInts parseIntsAvx512(const char* first, const char* last, std::int32_t* values, std::size_t count);
std::size_t formatIntsAvx512(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                             std::string_view separator);

// The readers in windows of 64 bytes, along one course (window_reader.hpp): with AVX2, which also writes
// the image's fields; with SSE2, which every x86-64 processor has; and in portable 64-bit words, on any
// processor.
bool avx2Usable();
ParsedInts parseIntsAvx2(const char* first, const char* last, std::int32_t* values, std::size_t count);
std::size_t formatIntsAvx2(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                           std::string_view separator);
ParsedInts parseIntsSse2(const char* first, const char* last, std::int32_t* values, std::size_t count);
ParsedInts parseIntsGeneric(const char* first, const char* last, std::int32_t* values, std::size_t count);
