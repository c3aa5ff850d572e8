// The bulk reading of decimals with AVX2, for the processors that have it; bestDecimalKernel chooses it at
// run time. A window's bytes are classified thirty-two at a time.
#include "kernels.hpp"
#include "window_reader.hpp"

#ifdef DECIMAL_KERNEL_AVX2

#include <immintrin.h>

// The C library's header for what it found of the processor is written in C: its one word that C++
// lacks is spelled for C++ here.
#define _Bool bool  // NOLINT(bugprone-reserved-identifier)
#include <sys/platform/x86.h>
#undef _Bool

#define AVX2_KERNEL __attribute__((target("avx2,bmi")))

namespace {

constexpr std::size_t partSize = 32;

// The bytes from low to high; those from 0x80 up, negative as AVX2 compares them, are never within.
AVX2_KERNEL __m256i within(__m256i bytes, char low, char high) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low - 1))),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(high + 1)), bytes));
}

AVX2_KERNEL std::uint64_t bitsOf(__m256i matches, std::size_t part) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(matches))} << (partSize * part);
}

AVX2_KERNEL ByteClasses look(const char* window) {
    ByteClasses look;
    for (std::size_t part = 0; part < windowSize / partSize; ++part) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + partSize * part));
        const __m256i minus = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('-'));
        look.digits |= bitsOf(within(bytes, '0', '9'), part);
        look.blanks |= bitsOf(
            _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), within(bytes, '\t', '\r')),
            part);
        look.minus |= bitsOf(minus, part);
        look.signs |= bitsOf(_mm256_or_si256(minus, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('+'))), part);
    }
    return look;
}

}  // namespace

bool avx2Usable() {
    // What the C library found at start-up, which honours GLIBC_TUNABLES.
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1);
}

AVX2_KERNEL ParsedInts parseIntsAvx2(const char* first, const char* last, std::int32_t* values,
                                     std::size_t count) {
    return parseIntsInWindows<look>(first, last, values, count);
}

#endif
