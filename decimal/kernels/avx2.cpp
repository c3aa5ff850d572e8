// The bulk reading of decimals with AVX2, for the processors that have it; the kernel list chooses it at
// run time. A window's bytes are classified thirty-two at a time, and the digits of the numbers that end
// in each eight of them are gathered by one shuffle into four places each, where two products convert
// them.
#include "kernel_functions.hpp"
#include "opaque.hpp"
#include "window_reader.hpp"

#ifdef DECIMAL_KERNEL_AVX2

#include <array>

#include <immintrin.h>

#define AVX2_KERNEL __attribute__((target("avx2,bmi,popcnt")))

namespace {

constexpr std::size_t partSize = 32;
constexpr std::size_t chunkSize = 8;
constexpr std::size_t chunkCount = windowSize / chunkSize;
constexpr std::size_t widestNumber = 4;

// The bytes from low to high; those from 0x80 up, negative as AVX2 compares them, are never within.
AVX2_KERNEL __m256i within(__m256i bytes, char low, char high) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low - 1))),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(high + 1)), bytes));
}

AVX2_KERNEL std::uint64_t bitsOf(__m256i low, __m256i high) {
    return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << partSize;
}

AVX2_KERNEL __m256i equal(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

AVX2_KERNEL __m256i blank(__m256i bytes) {
    return _mm256_or_si256(equal(bytes, ' '), within(bytes, '\t', '\r'));
}

// A window's 64 bytes as two halves.
struct Halves {
    __m256i low;
    __m256i high;
};

// A vector for each pair of eights of a window, the k-th eight in the lower lane of the k-th vector and
// the (k + 4)-th in its upper lane, where the shuffles within lanes can reach both.
struct Pairs {
    __m256i pair[chunkCount / 2];
};

// The bits of a window, one a byte, as bytes of all ones or zeros.
AVX2_KERNEL Halves bytesOf(std::uint64_t bits) {
    // Each byte takes the byte of the bits that holds its own, and keeps only its own bit.
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                            2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i own = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
    const auto half = [&](std::uint32_t part) AVX2_KERNEL {
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(part)), spread);
        return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, own), own);
    };
    return {half(static_cast<std::uint32_t>(bits)), half(static_cast<std::uint32_t>(bits >> partSize))};
}

// For the numbers that end in eight bytes, for every way their ends can fall there: the place of the
// k-th end in the k-th byte, counted within 16 bytes that begin eight before the eight. At most four end
// there, as each is followed by a byte that is no digit; a byte with no number holds a place beyond the
// sixteen, which a shuffle takes as zero.
constexpr auto endPlaces = [] {
    std::array<std::uint32_t, 1 << chunkSize> places{};
    for (std::uint32_t ends = 0; ends < places.size(); ++ends) {
        std::uint32_t slots = 0xF0F0F0F0;
        for (std::uint32_t end = 0, slot = 0; end < chunkSize && slot < widestNumber; ++end) {
            if ((ends >> end & 1) != 0) {
                slots = (slots & ~(0xFFU << 8 * slot)) | (end + std::uint32_t{chunkSize}) << 8 * slot;
                ++slot;
            }
        }
        places[ends] = slots;
    }
    return places;
}();

// The window's sixteen-byte pieces that begin eight bytes before each eight: piece k holds, in its lower
// lane, those of the k-th eight and in its upper lane those of the (k + 4)-th. Before the window stand
// zeros, which count as leading zeros.
AVX2_KERNEL Pairs piecesOf(Halves bytes) {
    const __m256i firstLanes = _mm256_permute2x128_si256(bytes.low, bytes.high, 0x20);
    const __m256i secondLanes = _mm256_permute2x128_si256(bytes.low, bytes.high, 0x31);
    const __m256i beforeFirst = _mm256_permute2x128_si256(bytes.low, bytes.low, 0x18);
    return {{_mm256_alignr_epi8(firstLanes, beforeFirst, chunkSize), firstLanes,
             _mm256_alignr_epi8(secondLanes, firstLanes, chunkSize), secondLanes}};
}

// The numbers of the window into into, with their signs: the digits of the numbers that end in each eight
// bytes are gathered into a 32-bit lane each and converted there, and its four lanes are stored at once.
// Those behind its last number are written over by the next eight's, or stand in the room behind.
AVX2_KERNEL WindowNumbers takeWindow(const char* window, std::int32_t* into) {
    const Halves bytes = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + partSize))};
    const Halves digits = {within(bytes.low, '0', '9'), within(bytes.high, '0', '9')};
    // Most text holds only digits, spaces and line ends; in such a window every other byte is a blank, and
    // only the digits need to be found.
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
    const std::uint64_t ends = endsToTake(look);
    const std::size_t reach = reachOf(ends);
    // Each digit less '0', and all ones where no digit stands.
    const __m256i zero = _mm256_set1_epi8('0');
    const Halves places = {_mm256_or_si256(_mm256_sub_epi8(bytes.low, zero),
                                           _mm256_andnot_si256(digits.low, _mm256_set1_epi8(-1))),
                           _mm256_or_si256(_mm256_sub_epi8(bytes.high, zero),
                                           _mm256_andnot_si256(digits.high, _mm256_set1_epi8(-1)))};
    const Pairs pieces = piecesOf(places);
    // Each end's place stands in the last of the four bytes of its lane, and the three before it follow.
    const __m256i fourEach = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 1,
                                              1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i back = _mm256_set1_epi32(0x00FFFEFD);
    Pairs gather;
    Pairs numbers;
    for (std::size_t k = 0; k < chunkCount / 2; ++k) {
        const auto slotsOf = [&](std::size_t chunk) AVX2_KERNEL {
            return _mm_cvtsi32_si128(static_cast<int>(endPlaces[ends >> (chunkSize * chunk) & 0xFF]));
        };
        gather.pair[k] = _mm256_add_epi8(
            _mm256_shuffle_epi8(_mm256_set_m128i(slotsOf(k + chunkCount / 2), slotsOf(k)), fourEach), back);
        const __m256i gathered = _mm256_shuffle_epi8(pieces.pair[k], gather.pair[k]);
        // A place is kept where it and every place up to the end are digits: where none stands behind it
        // in its lane.
        __m256i cut = _mm256_cmpgt_epi8(_mm256_setzero_si256(), gathered);
        cut = _mm256_or_si256(cut, _mm256_srli_epi32(cut, 8));
        cut = _mm256_or_si256(cut, _mm256_srli_epi32(cut, 16));
        const __m256i kept = _mm256_andnot_si256(cut, gathered);
        numbers.pair[k] = _mm256_madd_epi16(_mm256_maddubs_epi16(kept, _mm256_set1_epi16(0x010A)),
                                            _mm256_set1_epi32(0x00010064));
    }
    const std::uint64_t negative = negativeDigits(look) & ends;
    if (negative != 0) {
        // Each lane takes the sign of its number from the byte of its end, as its digits were taken.
        const Pairs minus = piecesOf(bytesOf(negative));
        for (std::size_t k = 0; k < chunkCount / 2; ++k) {
            const __m256i sign = _mm256_srai_epi32(_mm256_shuffle_epi8(minus.pair[k], gather.pair[k]), 31);
            numbers.pair[k] = _mm256_sub_epi32(_mm256_xor_si256(numbers.pair[k], sign), sign);
        }
    }
    // In the order of the window: the lower lanes, then the upper.
    std::size_t count = 0;
    for (std::size_t chunk = 0; chunk < chunkCount; ++chunk) {
        const __m256i four = numbers.pair[chunk % (chunkCount / 2)];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + count), chunk < chunkCount / 2
                                                                       ? _mm256_castsi256_si128(four)
                                                                       : _mm256_extracti128_si256(four, 1));
        count += static_cast<std::size_t>(
            _mm_popcnt_u32(static_cast<std::uint32_t>(ends >> (chunkSize * chunk) & 0xFF)));
    }
    return {ends, reach, count};
}

}  // namespace

// Flattened, so that takeWindow is inlined within the course, with this kernel's instructions.
[[gnu::flatten]] AVX2_KERNEL ParsedInts parseIntsAvx2(const char* first, const char* last,
                                                      std::int32_t* values, std::size_t count) {
    return parseIntsInWindows<takeWindow>(first, last, values, count);
}

// For the fields of three places and three blanks, eight numbers below 1000 at a time; anything else the
// plain way.
AVX2_KERNEL std::size_t formatIntsAvx2(char* out, const std::int32_t* values, std::size_t count,
                                       std::size_t width, std::string_view separator) {
    if (!isThreePlaceField(width, separator)) {
        return formatInts(out, values, count, width, separator);
    }
    constexpr std::size_t batch = 8;
    // Each number's field stands first as its three places and a blank, in its 32-bit lane. Byte i of the
    // four fields of a 16-byte lane takes byte 4 * (i / 6) + min(i % 6, 3) of it: the first sixteen by one
    // shuffle, the last eight by another.
    const __m256i front = _mm256_setr_epi8(0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 7, 7, 8, 9, 10, 11, 0, 1, 2, 3, 3, 3,
                                           4, 5, 6, 7, 7, 7, 8, 9, 10, 11);
    const __m256i back = _mm256_setr_epi8(11, 11, 12, 13, 14, 15, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1, 11,
                                          11, 12, 13, 14, 15, 15, 15, -1, -1, -1, -1, -1, -1, -1, -1);
    // Kept opaque (opaque.hpp): built once, and the products by ten one step each.
    __m256i largest = _mm256_set1_epi32(999);
    __m256i byHundred = _mm256_set1_epi32(656);
    __m256i byTen = _mm256_set1_epi32(6554);
    __m256i ten = _mm256_set1_epi32(10);
    __m256i nine = _mm256_set1_epi32(9);
    __m256i ninetyNine = _mm256_set1_epi32(99);
    KEEP_OPAQUE(largest);
    KEEP_OPAQUE(byHundred);
    KEEP_OPAQUE(byTen);
    KEEP_OPAQUE(ten);
    KEEP_OPAQUE(nine);
    KEEP_OPAQUE(ninetyNine);
    std::size_t size = 0;
    std::size_t k = 0;
    while (k + batch <= count) {
        // Batches in a loop with no call in it, so that the constants stay in registers.
        for (; k + batch <= count; k += batch) {
            __builtin_prefetch(values + k + valuesAhead);
            const __m256i numbers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + k));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(numbers, largest), numbers)) != -1) {
                break;
            }
            // Quotients by 100 and by 10 as products of the lower 16 bits, exact for every number below
            // 1000; the upper 16 bits of each lane stay zero.
            const __m256i hundreds = _mm256_mulhi_epu16(numbers, byHundred);
            const __m256i tens = _mm256_mulhi_epu16(numbers, byTen);
            const __m256i middle = _mm256_sub_epi32(tens, _mm256_mullo_epi16(hundreds, ten));
            const __m256i ones = _mm256_sub_epi32(numbers, _mm256_mullo_epi16(tens, ten));
            // A place the number reaches shows its digit, 0x30 and more; the others keep the blank, 0x20.
            const __m256i digit = _mm256_set1_epi32(0x10);
            const __m256i first =
                _mm256_and_si256(_mm256_cmpgt_epi32(numbers, ninetyNine), _mm256_or_si256(hundreds, digit));
            const __m256i second =
                _mm256_and_si256(_mm256_cmpgt_epi32(numbers, nine), _mm256_or_si256(middle, digit));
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
            size += batch * threePlaceFieldSize;
        }
        if (k + batch <= count) {
            size += formatInts(out + size, values + k, batch, width, separator);
            k += batch;
        }
    }
    return size + formatInts(out + size, values + k, count - k, width, separator);
}

#endif
