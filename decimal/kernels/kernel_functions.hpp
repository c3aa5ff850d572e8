#pragma once

// Which kernels this build has, and the functions of each, for the list. A kernel for one kind of
// processor is built only with the PROCESSOR_KERNELS option, where the compiler targets such a processor.

#include "../kernels.hpp"

// The AVX kernels wherever GCC or clang build for x86-64, whatever the C library: the processor is asked
// at run time.
#if defined(PROCESSOR_KERNELS) && defined(__x86_64__) && defined(__GNUC__)
#define DECIMAL_KERNEL_AVX512
#define DECIMAL_KERNEL_AVX2
#endif
#if defined(PROCESSOR_KERNELS) && defined(__SSE2__)
#define DECIMAL_KERNEL_SSE2
#endif
// Every 64-bit Arm processor has NEON: no check at run time.
#if defined(PROCESSOR_KERNELS) && defined(__aarch64__) && defined(__ARM_NEON)
#define DECIMAL_KERNEL_NEON
#endif

// AVX-512 (F, BW, VBMI and VBMI2), many numbers at a time.
ParsedInts parseIntsAvx512(const char* first, const char* last, std::int32_t* values, std::size_t count);
std::size_t formatIntsAvx512(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                             std::string_view separator);

// The readers in windows of 64 bytes, along one course (window_reader.hpp): with AVX2, which also writes
// the fields of three places; with SSE2, which every x86-64 processor has; with NEON, which every 64-bit
// Arm processor has; and in portable 64-bit words, on any processor.
ParsedInts parseIntsAvx2(const char* first, const char* last, std::int32_t* values, std::size_t count);
std::size_t formatIntsAvx2(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                           std::string_view separator);
ParsedInts parseIntsSse2(const char* first, const char* last, std::int32_t* values, std::size_t count);
ParsedInts parseIntsNeon(const char* first, const char* last, std::int32_t* values, std::size_t count);
ParsedInts parseIntsGeneric(const char* first, const char* last, std::int32_t* values, std::size_t count);
