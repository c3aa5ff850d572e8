// The bulk reading of decimals with SSE2, which every x86-64 processor has: a window's bytes classified
// sixteen at a time.
#include "kernels.hpp"
#include "window_reader.hpp"

#ifdef DECIMAL_KERNEL_SSE2

#include <emmintrin.h>

namespace {

constexpr std::size_t partSize = 16;

// The bytes from low to high; those from 0x80 up, negative as SSE2 compares them, are never within.
__m128i within(__m128i bytes, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

std::uint64_t bitsOf(__m128i matches, std::size_t part) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (partSize * part);
}

ByteClasses look(const char* window) {
    ByteClasses look;
    for (std::size_t part = 0; part < windowSize / partSize; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + partSize * part));
        const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
        look.digits |= bitsOf(within(bytes, '0', '9'), part);
        look.blanks |=
            bitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), within(bytes, '\t', '\r')), part);
        look.minus |= bitsOf(minus, part);
        look.signs |= bitsOf(_mm_or_si128(minus, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'))), part);
    }
    return look;
}

}  // namespace

ParsedInts parseIntsSse2(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    return parseIntsInWindows<look>(first, last, values, count);
}

#endif
