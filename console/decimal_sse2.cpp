// The bulk reading of decimals with SSE2, which every x86-64 processor has: the way taken where AVX-512
// is not. The numbers of a window are found from its bit masks, so that each is converted on its own
// and none waits for the one before it to be measured.
#include "byte_classes.hpp"
#include "kernels.hpp"

#ifdef DECIMAL_KERNEL_SSE2

#include <emmintrin.h>

namespace {

constexpr std::size_t windowSize = 64;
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

// The numbers of the window that the bulk way takes, by their last digits: those that end inside it,
// before anything it cannot take (a byte that is no digit, blank or sign, a sign before no digit, or a
// fifth digit in a row).
std::uint64_t endsToTake(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    const std::uint64_t fives = d & d << 1 & d << 2 & d << 3 & d << 4;
    const std::uint64_t unfit = ~(d | look.blanks | look.signs) | (look.signs & ~(d >> 1)) | fives;
    const std::uint64_t beforeUnfit = (unfit & (0 - unfit)) - 1;
    const std::uint64_t lastInWindow = std::uint64_t{1} << (windowSize - 1);
    return d & ~(d >> 1) & beforeUnfit & ~lastInWindow;
}

}  // namespace

// Windows of 64 bytes from where the last number taken ended; where a window holds no number to take, one
// token goes the plain way and the windows go on behind it.
ParsedInts parseIntsSse2(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        ByteClasses here;
        std::uint64_t ends = 0;
        if (static_cast<std::size_t>(last - next) >= windowSize) {
            here = look(next);
            ends = endsToTake(here);
        }
        if (ends == 0) {
            const ParsedInts one = parseInts(next, last, values + taken, 1);
            if (one.count == 0) {
                break;
            }
            taken += one.count;
            next = one.next;
            continue;
        }
        // The k-th number to take begins at the k-th first digit: the window begins at no number's middle.
        std::uint64_t starts = here.digits & ~(here.digits << 1);
        const std::uint64_t minusBefore = here.minus << 1;
        int end = 0;
        do {
            end = std::countr_zero(ends);
            const int start = std::countr_zero(starts);
            ends &= ends - 1;
            starts &= starts - 1;
            // Up to four digits, less '0' each, the first in the lowest byte; the bytes behind the number
            // are shifted out. One product sums each pair of places as tens and ones, below the second
            // byte of the pair, and another sums the pairs as hundreds and ones, above the lower half.
            std::uint32_t number = (loadLittle32(next + start) - 0x30303030U) << (8 * (3 - (end - start)));
            number = (number * 0x0A01 >> 8) & 0x00FF00FF;
            number = number * 0x00640001 >> 16;
            values[taken++] =
                static_cast<std::int32_t>((minusBefore >> start & 1) != 0 ? 0 - number : number);
        } while (ends != 0 && taken < count);
        next += end + 1;
    }
    return {next, taken};
}

#endif
