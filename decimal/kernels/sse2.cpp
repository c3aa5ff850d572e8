// The bulk reading of decimals with SSE2, which every x86-64 processor has: a window's bytes classified
// sixteen at a time, and its numbers converted all at once in 16-bit lanes.
#include "kernel_functions.hpp"
#include "opaque.hpp"
#include "window_reader.hpp"

#ifdef DECIMAL_KERNEL_SSE2

#include <emmintrin.h>

namespace {

constexpr std::size_t partSize = 16;
constexpr std::size_t partCount = windowSize / partSize;

using Parts = __m128i[partCount];

// The bytes from low to high; those from 0x80 up, negative as SSE2 compares them, are never within.
__m128i within(__m128i bytes, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}

std::uint64_t bitsOf(__m128i matches, std::size_t part) {
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (partSize * part);
}

// Byte p of the window takes byte p - places; the first bytes take nothing, as no number goes on from
// before a window.
template <int places>
void shift(const Parts& bytes, Parts& shifted) {
    shifted[0] = _mm_slli_si128(bytes[0], places);
    for (std::size_t part = 1; part < partCount; ++part) {
        shifted[part] =
            _mm_or_si128(_mm_slli_si128(bytes[part], places), _mm_srli_si128(bytes[part - 1], 16 - places));
    }
}

// The value of the number, up to four digits, that ends at each byte of the window, in 16-bit lanes: a
// byte's digit, ten times the one before if that is a digit, and a hundred times the pair two before if
// those are digits too.
void numbersEndingAt(const Parts& bytes, const Parts& digits, std::uint16_t (&numbers)[windowSize]) {
    Parts places;
    for (std::size_t part = 0; part < partCount; ++part) {
        places[part] = _mm_and_si128(_mm_sub_epi8(bytes[part], _mm_set1_epi8('0')), digits[part]);
    }
    Parts tens;
    shift<1>(places, tens);
    // A place is at most 9, so eight and two times it stay within its byte.
    Parts pairs;
    for (std::size_t part = 0; part < partCount; ++part) {
        pairs[part] = _mm_add_epi8(
            places[part], _mm_add_epi8(_mm_slli_epi16(tens[part], 3), _mm_slli_epi16(tens[part], 1)));
    }
    Parts digitBefore;
    Parts digitTwoBefore;
    Parts pairBefore;
    shift<1>(digits, digitBefore);
    shift<2>(digits, digitTwoBefore);
    shift<2>(pairs, pairBefore);
    const __m128i zero = _mm_setzero_si128();
    // Kept opaque (opaque.hpp): the products by 100 one step each.
    __m128i hundred = _mm_set1_epi16(100);
    KEEP_OPAQUE(hundred);
    for (std::size_t part = 0; part < partCount; ++part) {
        const __m128i hundreds =
            _mm_and_si128(pairBefore[part], _mm_and_si128(digitBefore[part], digitTwoBefore[part]));
        const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(pairs[part], zero),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(hundreds, zero), hundred));
        const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(pairs[part], zero),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(hundreds, zero), hundred));
        _mm_store_si128(reinterpret_cast<__m128i*>(numbers + partSize * part), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(numbers + partSize * part + partSize / 2), high);
    }
}

// The window's byte classes, and the numbers that end at its bytes. Most text holds only digits, spaces
// and line ends; in such a window every other byte is a blank, and only the digits need to be found.
ByteClasses convert(const char* window, std::uint16_t (&numbers)[windowSize]) {
    Parts bytes;
    Parts digits;
    ByteClasses look;
    __m128i usual = _mm_set1_epi8(-1);
    for (std::size_t part = 0; part < partCount; ++part) {
        bytes[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + partSize * part));
        digits[part] = within(bytes[part], '0', '9');
        look.digits |= bitsOf(digits[part], part);
        const __m128i spaceOrLineEnd = _mm_or_si128(_mm_cmpeq_epi8(bytes[part], _mm_set1_epi8(' ')),
                                                    _mm_cmpeq_epi8(bytes[part], _mm_set1_epi8('\n')));
        usual = _mm_and_si128(usual, _mm_or_si128(digits[part], spaceOrLineEnd));
    }
    if (_mm_movemask_epi8(usual) == 0xFFFF) {
        look.blanks = ~look.digits;
    } else {
        for (std::size_t part = 0; part < partCount; ++part) {
            const __m128i minus = _mm_cmpeq_epi8(bytes[part], _mm_set1_epi8('-'));
            look.blanks |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(bytes[part], _mm_set1_epi8(' ')),
                                               within(bytes[part], '\t', '\r')),
                                  part);
            look.minus |= bitsOf(minus, part);
            look.signs |= bitsOf(_mm_or_si128(minus, _mm_cmpeq_epi8(bytes[part], _mm_set1_epi8('+'))), part);
        }
    }
    numbersEndingAt(bytes, digits, numbers);
    return look;
}

}  // namespace

ParsedInts parseIntsSse2(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    return parseIntsInWindows<takeConvertedWindow<convert>>(first, last, values, count);
}

#endif
