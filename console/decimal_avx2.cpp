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

AVX2_KERNEL std::uint64_t bitsOf(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << partSize;
}

// A window's 64 bytes as two halves.
struct Halves {
    __m256i low;
    __m256i high;
};

// Byte p of the window takes byte p - shift; the first bytes take nothing, as no number goes on from
// before a window. Each 16-byte lane takes its front from the lane before it.
template <int shift>
AVX2_KERNEL Halves shifted(Halves bytes) {
    const __m256i beforeLow = _mm256_permute2x128_si256(bytes.low, bytes.low, 0x08);
    const __m256i beforeHigh = _mm256_permute2x128_si256(bytes.low, bytes.high, 0x21);
    return {_mm256_alignr_epi8(bytes.low, beforeLow, 16 - shift),
            _mm256_alignr_epi8(bytes.high, beforeHigh, 16 - shift)};
}

// Each place and ten times the one before; a place is at most 9, so eight and two times it stay within
// its byte.
AVX2_KERNEL __m256i tensAndOnes(__m256i ones, __m256i tens) {
    return _mm256_add_epi8(ones, _mm256_add_epi8(_mm256_slli_epi16(tens, 3), _mm256_slli_epi16(tens, 1)));
}

AVX2_KERNEL __m256i equal(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

AVX2_KERNEL __m256i blank(__m256i bytes) {
    return _mm256_or_si256(equal(bytes, ' '), within(bytes, '\t', '\r'));
}

// The value of the number, up to four digits, that ends at each byte of the window, in 16-bit lanes: a
// byte's digit, ten times the one before if that is a digit, and a hundred times the pair two before if
// those are digits too.
AVX2_KERNEL void numbersEndingAt(Halves bytes, Halves digits, std::uint16_t (&numbers)[windowSize]) {
    const __m256i zero = _mm256_set1_epi8('0');
    const Halves places = {_mm256_and_si256(_mm256_sub_epi8(bytes.low, zero), digits.low),
                           _mm256_and_si256(_mm256_sub_epi8(bytes.high, zero), digits.high)};
    const Halves tens = shifted<1>(places);
    const Halves pairs = {tensAndOnes(places.low, tens.low), tensAndOnes(places.high, tens.high)};
    const Halves digitBefore = shifted<1>(digits);
    const Halves digitTwoBefore = shifted<2>(digits);
    const Halves pairBefore = shifted<2>(pairs);
    const Halves hundreds = {
        _mm256_and_si256(pairBefore.low, _mm256_and_si256(digitBefore.low, digitTwoBefore.low)),
        _mm256_and_si256(pairBefore.high, _mm256_and_si256(digitBefore.high, digitTwoBefore.high))};
    const __m256i onesAndHundreds = _mm256_set1_epi16(0x6401);
    const __m256i* const halves[][2] = {{&pairs.low, &hundreds.low}, {&pairs.high, &hundreds.high}};
    for (std::size_t half = 0; half < 2; ++half) {
        // Bytes 0 to 15 of the half in the lower lane, 16 to 31 in the upper, before they pair up.
        const __m256i ones = _mm256_permute4x64_epi64(*halves[half][0], 0xD8);
        const __m256i hundred = _mm256_permute4x64_epi64(*halves[half][1], 0xD8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(numbers + partSize * half),
                           _mm256_maddubs_epi16(_mm256_unpacklo_epi8(ones, hundred), onesAndHundreds));
        _mm256_store_si256(reinterpret_cast<__m256i*>(numbers + partSize * half + partSize / 2),
                           _mm256_maddubs_epi16(_mm256_unpackhi_epi8(ones, hundred), onesAndHundreds));
    }
}

// The window's byte classes, and the numbers that end at its bytes. Most text holds only digits, spaces
// and line ends; in such a window every other byte is a blank, and only the digits need to be found.
AVX2_KERNEL ByteClasses convert(const char* window, std::uint16_t (&numbers)[windowSize]) {
    const Halves bytes = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + partSize))};
    const Halves digits = {within(bytes.low, '0', '9'), within(bytes.high, '0', '9')};
    ByteClasses look;
    look.digits = bitsOf(digits.low, digits.high);
    const __m256i usual = _mm256_and_si256(
        _mm256_or_si256(digits.low, _mm256_or_si256(equal(bytes.low, ' '), equal(bytes.low, '\n'))),
        _mm256_or_si256(digits.high, _mm256_or_si256(equal(bytes.high, ' '), equal(bytes.high, '\n'))));
    if (_mm256_movemask_epi8(usual) == -1) {
        look.blanks = ~look.digits;
    } else {
        look.blanks = bitsOf(blank(bytes.low), blank(bytes.high));
        look.minus = bitsOf(equal(bytes.low, '-'), equal(bytes.high, '-'));
        look.signs = look.minus | bitsOf(equal(bytes.low, '+'), equal(bytes.high, '+'));
    }
    numbersEndingAt(bytes, digits, numbers);
    return look;
}

}  // namespace

bool avx2Usable() {
    // What the C library found at start-up, which honours GLIBC_TUNABLES.
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1);
}

// Flattened, so that convert is inlined within the course, with this kernel's instructions.
[[gnu::flatten]] AVX2_KERNEL ParsedInts parseIntsAvx2(const char* first, const char* last,
                                                      std::int32_t* values, std::size_t count) {
    return parseIntsConvertedInWindows<convert>(first, last, values, count);
}

// For the image's fields, "%3d" and three blanks, eight numbers below 1000 at a time; anything else the
// plain way.
AVX2_KERNEL std::size_t formatIntsAvx2(char* out, const std::int32_t* values, std::size_t count,
                                       std::size_t width, std::string_view separator) {
    if (width != imageField.width || separator != imageField.separator) {
        return formatInts(out, values, count, width, separator);
    }
    constexpr std::size_t batch = 8;
    constexpr std::size_t fieldSize = 6;
    // Each number's field stands first as its three places and a blank, in its 32-bit lane. Byte i of the
    // four fields of a 16-byte lane takes byte 4 * (i / 6) + min(i % 6, 3) of it: the first sixteen by one
    // shuffle, the last eight by another.
    const __m256i front = _mm256_setr_epi8(0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 7, 7, 8, 9, 10, 11, 0, 1, 2, 3, 3, 3,
                                           4, 5, 6, 7, 7, 7, 8, 9, 10, 11);
    const __m256i back = _mm256_setr_epi8(11, 11, 12, 13, 14, 15, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1, 11,
                                          11, 12, 13, 14, 15, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1);
    std::size_t size = 0;
    std::size_t k = 0;
    while (k + batch <= count) {
        // Batches in a loop with no call in it, so that the constants stay in registers.
        for (; k + batch <= count; k += batch) {
            __builtin_prefetch(values + k + valuesAhead);
            const __m256i numbers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k));
            const __m256i largest = _mm256_set1_epi32(999);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(numbers, largest), numbers)) != -1) {
                break;
            }
            // Quotients by 100 and by 10 as products of the lower 16 bits, exact for every number below
            // 1000; the upper 16 bits of each lane stay zero.
            const __m256i hundreds = _mm256_mulhi_epu16(numbers, _mm256_set1_epi32(656));
            const __m256i tens = _mm256_mulhi_epu16(numbers, _mm256_set1_epi32(6554));
            const __m256i ten = _mm256_set1_epi32(10);
            const __m256i middle = _mm256_sub_epi32(tens, _mm256_mullo_epi16(hundreds, ten));
            const __m256i ones = _mm256_sub_epi32(numbers, _mm256_mullo_epi16(tens, ten));
            // A place the number reaches shows its digit, 0x30 and more; the others keep the blank, 0x20.
            const __m256i digit = _mm256_set1_epi32(0x10);
            const __m256i first = _mm256_and_si256(_mm256_cmpgt_epi32(numbers, _mm256_set1_epi32(99)),
                                                   _mm256_or_si256(hundreds, digit));
            const __m256i second = _mm256_and_si256(_mm256_cmpgt_epi32(numbers, _mm256_set1_epi32(9)),
                                                    _mm256_or_si256(middle, digit));
            const __m256i fields =
                _mm256_or_si256(_mm256_or_si256(first, _mm256_slli_epi32(second, 8)),
                                _mm256_or_si256(_mm256_slli_epi32(ones, 16), _mm256_set1_epi32(0x20302020)));
            const __m256i fronts = _mm256_shuffle_epi8(fields, front);
            const __m256i backs = _mm256_shuffle_epi8(fields, back);
            char* const field = out + size;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(field), _mm256_castsi256_si128(fronts));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(field + 16), _mm256_castsi256_si128(backs));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(field + 24), _mm256_extracti128_si256(fronts, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(field + 40), _mm256_extracti128_si256(backs, 1));
            size += batch * fieldSize;
        }
        if (k + batch <= count) {
            size += formatInts(out + size, values + k, batch, width, separator);
            k += batch;
        }
    }
    return size + formatInts(out + size, values + k, count - k, width, separator);
}

#endif
