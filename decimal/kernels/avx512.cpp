// The bulk reading and writing of decimals with AVX-512 (F, BW, VBMI and VBMI2), for the processors that
// have it; the kernel list chooses them at run time. Only these functions are built for such processors,
// so the programs run on any x86-64.
#include "byte_classes.hpp"
#include "kernel_functions.hpp"
#include "opaque.hpp"

#ifdef DECIMAL_KERNEL_AVX512

#include <immintrin.h>

#define AVX512_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

constexpr std::size_t blockSize = 64;

// Packing two vectors of 16 numbers into one of 16-bit lanes, or widening such lanes into two, goes within
// each 128-bit quarter: its first four lanes go with the first vector and its last four with the second.
// The number at each lane, and the lane of each number:
constexpr std::size_t numberInLane(std::size_t lane) {
    return 16 * (lane % 8 / 4) + 4 * (lane / 8) + lane % 4;
}
constexpr std::size_t laneOfNumber(std::size_t number) {
    return 8 * (number % 16 / 4) + 4 * (number / 16) + number % 4;
}
static_assert([] {
    for (std::size_t number = 0; number < 32; ++number) {
        if (numberInLane(laneOfNumber(number)) != number) {
            return false;
        }
    }
    return true;
}());

alignas(64) constexpr auto bytePositions = [] {
    std::array<std::uint8_t, blockSize> position{};
    for (std::size_t i = 0; i < blockSize; ++i) {
        position[i] = static_cast<std::uint8_t>(i);
    }
    return position;
}();

// The bytes that a block is looked at for, each repeated across a vector.
struct Marks {
    __m512i zero, ten, space, lineEnd, tab, blankCount, minus, plus, notDigit;
};

// The constants of the loops below, each kept opaque (opaque.hpp).
AVX512_KERNEL Marks heldMarks() {
    Marks marks{
        _mm512_set1_epi8('0'),  _mm512_set1_epi8(10),   _mm512_set1_epi8(' '),
        _mm512_set1_epi8('\n'), _mm512_set1_epi8('\t'), _mm512_set1_epi8(5),
        _mm512_set1_epi8('-'),  _mm512_set1_epi8('+'),  _mm512_set1_epi8(static_cast<char>(0x80)),
    };
    KEEP_OPAQUE(marks.zero);
    KEEP_OPAQUE(marks.ten);
    KEEP_OPAQUE(marks.space);
    KEEP_OPAQUE(marks.lineEnd);
    KEEP_OPAQUE(marks.tab);
    KEEP_OPAQUE(marks.blankCount);
    KEEP_OPAQUE(marks.minus);
    KEEP_OPAQUE(marks.plus);
    KEEP_OPAQUE(marks.notDigit);
    return marks;
}

// A block's digits, and where it holds a digit, a space or a line end: everywhere, in most text.
struct FirstLook {
    std::uint64_t digits;
    std::uint64_t usual;
};

AVX512_KERNEL FirstLook look(__m512i bytes, const Marks& marks) {
    const std::uint64_t digits = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, marks.zero), marks.ten);
    return {digits, digits | _mm512_cmpeq_epi8_mask(bytes, marks.space) |
                        _mm512_cmpeq_epi8_mask(bytes, marks.lineEnd)};
}

// The blanks of every kind and the signs, for a block that holds anything else.
AVX512_KERNEL ByteClasses lookAgain(__m512i bytes, std::uint64_t digits, const Marks& marks) {
    const __m512i lessTab = _mm512_sub_epi8(bytes, marks.tab);
    const std::uint64_t minus = _mm512_cmpeq_epi8_mask(bytes, marks.minus);
    return {
        digits,
        _mm512_cmpeq_epi8_mask(bytes, marks.space) | _mm512_cmplt_epu8_mask(lessTab, marks.blankCount),
        minus,
        minus | _mm512_cmpeq_epi8_mask(bytes, marks.plus),
    };
}

// The numbers of a block, up to 32 at once, whose last digits stand at the bytes of lastDigits: a 16-bit
// lane each, which takes its number's tens and ones from one gather and its thousands and hundreds from
// another (the bytes before the block come from the block before). In before and bytes a digit is its
// value and anything else 0x80, so a lane sees by the sign of a byte where its number began. The two
// pairs of places are then widened side by side into 32 bits, within each 128-bit quarter. Where values
// has room for all 32 numbers, they are stored whole, which is quicker than storing the numbers found.
AVX512_KERNEL void convert(__m512i before, __m512i bytes, __m512i lastDigits, std::uint32_t negative,
                           std::size_t found, bool roomForAll, std::int32_t* values) {
    // Widening within quarters takes each quarter's first four lanes to the first 16 numbers and its
    // last four to the second 16, so the lanes hold the numbers in that order.
    alignas(64) static constexpr auto lanePairs = [] {
        std::array<std::uint8_t, blockSize> index{};
        for (std::size_t i = 0; i < blockSize; ++i) {
            index[i] = static_cast<std::uint8_t>(numberInLane(i / 2));
        }
        return index;
    }();
    // Lane bytes take bytes e - 1 and e of before-then-block, that is indices e + 63 and e + 64, where
    // e is the lane's last digit; those of the upper places two bytes before.
    const __m512i lastDigitTwice = _mm512_permutexvar_epi8(_mm512_load_si512(lanePairs.data()), lastDigits);
    const __m512i lowerIndex = _mm512_add_epi8(lastDigitTwice, _mm512_set1_epi16(0x403F));
    const __m512i upperIndex = _mm512_sub_epi8(lowerIndex, _mm512_set1_epi8(2));
    const __m512i lower = _mm512_permutex2var_epi8(before, lowerIndex, bytes);
    const __m512i upper = _mm512_permutex2var_epi8(before, upperIndex, bytes);
    // A number without tens has no hundreds or thousands either, one without hundreds no thousands: the
    // upper places count where the tens and the hundreds, side by side, are both digits.
    constexpr int firstChoosesSecondElseThird = 0xCA;
    const __m512i tensBesideHundreds =
        _mm512_ternarylogic_epi32(_mm512_set1_epi16(0x00FF), lower, upper, firstChoosesSecondElseThird);
    const __mmask32 upperCounts =
        _mm512_testn_epi16_mask(tensBesideHundreds, _mm512_set1_epi16(static_cast<short>(0x8080)));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i tensThenOnes = _mm512_set1_epi16(0x010A);
    const __m512i places = _mm512_maddubs_epi16(_mm512_max_epi8(lower, zero), tensThenOnes);
    const __m512i upperPlaces =
        _mm512_maskz_maddubs_epi16(upperCounts, _mm512_max_epi8(upper, zero), tensThenOnes);
    const __m512i onesThenHundreds = _mm512_set1_epi32(100 << 16 | 1);
    __m512i firstHalf = _mm512_madd_epi16(_mm512_unpacklo_epi16(places, upperPlaces), onesThenHundreds);
    __m512i secondHalf = _mm512_madd_epi16(_mm512_unpackhi_epi16(places, upperPlaces), onesThenHundreds);
    // Most blocks hold no negative number, and those pass by the negation and the moves of its masks.
    if (negative != 0) {
        firstHalf = _mm512_mask_sub_epi32(firstHalf, static_cast<__mmask16>(negative), zero, firstHalf);
        secondHalf =
            _mm512_mask_sub_epi32(secondHalf, static_cast<__mmask16>(negative >> 16), zero, secondHalf);
    }
    if (roomForAll) {
        _mm512_storeu_si512(values, firstHalf);
        _mm512_storeu_si512(values + blockSize / 4, secondHalf);
        return;
    }
    const std::uint32_t lanes = _bzhi_u32(~0u, static_cast<std::uint32_t>(found));
    _mm512_mask_storeu_epi32(values, static_cast<__mmask16>(lanes), firstHalf);
    _mm512_mask_storeu_epi32(values + blockSize / 4, static_cast<__mmask16>(lanes >> 16), secondHalf);
}

}  // namespace

// The blocks lie at fixed steps from where a token may start, so that the next load never waits on the
// last block's numbers; each block is looked at once, one step ahead, for whether a number or a sign at
// its end goes on. Where a block holds anything the bulk way cannot take, one token goes the plain
// way and the blocks start again behind it.
AVX512_KERNEL ParsedInts parseIntsAvx512(const char* first, const char* last, std::int32_t* values,
                                         std::size_t count) {
    const __m512i positions = _mm512_load_si512(bytePositions.data());
    const Marks marks = heldMarks();
    const __m512i notDigit = marks.notDigit;
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        // What the blocks need of the block before: nothing of a number stands before the first.
        __m512i before = notDigit;
        std::uint64_t digitsBefore = 0;
        std::uint64_t pairsBefore = 0;
        std::uint64_t minusBefore = 0;
        std::uint64_t negativeBefore = 0;
        // The last block that ended a number, for where the numbers taken end.
        const char* lastBlock = nullptr;
        std::uint64_t lastEnds = 0;
        std::size_t lastFound = 0;
        const bool blocksAhead = static_cast<std::size_t>(last - next) >= 2 * blockSize;
        __m512i bytesAhead = blocksAhead ? _mm512_loadu_si512(next) : notDigit;
        FirstLook lookAhead = look(bytesAhead, marks);
        for (const char* block = next;
             taken < count && static_cast<std::size_t>(last - block) >= 2 * blockSize; block += blockSize) {
            const __m512i bytes = bytesAhead;
            const FirstLook here = lookAhead;
            bytesAhead = _mm512_loadu_si512(block + blockSize);
            lookAhead = look(bytesAhead, marks);
            const std::uint64_t d = here.digits;
            const std::uint64_t digitFollows = d >> 1 | lookAhead.digits << 63;
            // Digits, blanks and signs only, every sign before a digit, and no run of five digits.
            const std::uint64_t pairs = d & (d << 1 | digitsBefore >> 63);
            const std::uint64_t fives =
                pairs & (pairs << 2 | pairsBefore >> 62) & (d << 4 | digitsBefore >> 60);
            std::uint64_t minus = 0;
            if (here.usual != ~std::uint64_t{0}) {
                const ByteClasses all = lookAgain(bytes, d, marks);
                if ((d | all.blanks | all.signs) != ~std::uint64_t{0} || (all.signs & ~digitFollows) != 0) {
                    break;
                }
                minus = all.minus;
            }
            if (fives != 0) {
                break;
            }
            // The digits of negative numbers: from each digit behind a minus along its run.
            std::uint64_t negative = 0;
            if ((minus | (minusBefore | negativeBefore) >> 63) != 0) {
                negative = d & (minus << 1 | minusBefore >> 63 | negativeBefore >> 63);
                negative |= negative << 1 & d;
                negative |= negative << 1 & d;
                negative |= negative << 1 & d;
            }

            const std::uint64_t ends = d & ~digitFollows;
            const std::size_t found =
                std::min<std::size_t>(static_cast<std::size_t>(std::popcount(ends)), count - taken);
            // The positions of the ends in a row, a byte each: at most 32, as a non-digit follows each.
            const __m512i lastDigits = _mm512_maskz_compress_epi8(ends, positions);
            // Only blanks and signs stand among the digits here, all below '0', so every byte but a digit
            // falls to 0x80 or beyond.
            const __m512i coded = _mm512_min_epu8(_mm512_sub_epi8(bytes, marks.zero), notDigit);
            convert(before, coded, lastDigits, static_cast<std::uint32_t>(_pext_u64(negative, ends)), found,
                    count - taken >= blockSize / 2, values + taken);
            taken += found;
            if (found > 0) {
                lastBlock = block;
                lastEnds = ends;
                lastFound = found;
            }
            before = coded;
            digitsBefore = d;
            pairsBefore = pairs;
            minusBefore = minus;
            negativeBefore = negative;
        }
        if (lastBlock != nullptr) {
            next = lastBlock + std::countr_zero(_pdep_u64(std::uint64_t{1} << (lastFound - 1), lastEnds)) + 1;
        }
        if (taken == count) {
            break;
        }
        const ParsedInts one = parseInts(next, last, values + taken, 1);
        if (one.count == 0) {
            break;
        }
        taken += one.count;
        next = one.next;
    }
    return {next, taken};
}

// For the fields of three places and three blanks, 32 numbers below 1000 at a time; anything else the
// plain way.
AVX512_KERNEL std::size_t formatIntsAvx512(char* out, const std::int32_t* values, std::size_t count,
                                           std::size_t width, std::string_view separator) {
    if (!isThreePlaceField(width, separator)) {
        return formatInts(out, values, count, width, separator);
    }
    constexpr std::size_t batch = 32;
    // The numbers' first two places stand in one vector, a 16-bit lane each, and the third with a blank
    // in another; output byte i takes the byte of its field's lane in one of them.
    alignas(64) static constexpr auto fieldBytes = [] {
        std::array<std::uint8_t, batch * threePlaceFieldSize> index{};
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::size_t lane = laneOfNumber(i / threePlaceFieldSize);
            const std::size_t place = i % threePlaceFieldSize;
            index[i] = static_cast<std::uint8_t>(place < 2 ? 2 * lane + place
                                                           : 64 + 2 * lane + (place == 2 ? 0 : 1));
        }
        return index;
    }();
    // Opaque, as the reader's marks are: each built once, and the products by ten one step each.
    __m512i thousand = _mm512_set1_epi32(1000);
    __m512i hundred = _mm512_set1_epi16(100);
    __m512i ten = _mm512_set1_epi16(10);
    __m512i byHundred = _mm512_set1_epi16(656);
    __m512i byTen = _mm512_set1_epi16(6554);
    __m512i zero = _mm512_set1_epi16('0');
    __m512i blank = _mm512_set1_epi16(' ');
    __m512i blankBehind = _mm512_set1_epi16(' ' << 8);
    KEEP_OPAQUE(thousand);
    KEEP_OPAQUE(hundred);
    KEEP_OPAQUE(ten);
    KEEP_OPAQUE(byHundred);
    KEEP_OPAQUE(byTen);
    KEEP_OPAQUE(zero);
    KEEP_OPAQUE(blank);
    KEEP_OPAQUE(blankBehind);
    std::size_t size = 0;
    std::size_t k = 0;
    for (; k + batch <= count; k += batch) {
        __builtin_prefetch(values + k + valuesAhead);
        __builtin_prefetch(values + k + valuesAhead + batch / 2);
        const __m512i low = _mm512_loadu_si512(values + k);
        const __m512i high = _mm512_loadu_si512(values + k + batch / 2);
        if (_mm512_cmpge_epu32_mask(_mm512_max_epu32(low, high), thousand) != 0) {
            size += formatInts(out + size, values + k, batch, width, separator);
            continue;
        }
        const __m512i numbers = _mm512_packus_epi32(low, high);
        // Quotients by 100 and by 10 as products: exact for every number below 1000.
        const __m512i hundreds = _mm512_mulhi_epu16(numbers, byHundred);
        const __m512i tens = _mm512_mulhi_epu16(numbers, byTen);
        const __m512i middle = _mm512_sub_epi16(tens, _mm512_mullo_epi16(hundreds, ten));
        const __m512i ones = _mm512_sub_epi16(numbers, _mm512_mullo_epi16(tens, ten));
        const __m512i first =
            _mm512_mask_add_epi16(blank, _mm512_cmpge_epu16_mask(numbers, hundred), hundreds, zero);
        const __m512i second =
            _mm512_mask_add_epi16(blank, _mm512_cmpge_epu16_mask(numbers, ten), middle, zero);
        const __m512i front = _mm512_or_si512(first, _mm512_slli_epi16(second, 8));
        const __m512i back = _mm512_or_si512(_mm512_add_epi16(ones, zero), blankBehind);
        for (std::size_t part = 0; part < threePlaceFieldSize / 2; ++part) {
            const __m512i index = _mm512_load_si512(fieldBytes.data() + part * blockSize);
            _mm512_storeu_si512(out + size + part * blockSize, _mm512_permutex2var_epi8(front, index, back));
        }
        size += batch * threePlaceFieldSize;
    }
    return size + formatInts(out + size, values + k, count - k, width, separator);
}

#endif
