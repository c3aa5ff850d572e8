// The bulk reading and writing of decimals with AVX-512 (F, BW, VBMI and VBMI2), for the processors that
// have it; decimalKernels chooses them at run time. Only these functions are built for such processors,
// so the programs run on any x86-64.
#include "decimal.hpp"

#include <immintrin.h>

// The C library's header for what it found of the processor is written in C: its one word that C++
// lacks is spelled for C++ here.
#define _Bool bool  // NOLINT(bugprone-reserved-identifier)
#include <sys/platform/x86.h>
#undef _Bool

#define AVX512_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

namespace {

constexpr std::size_t blockSize = 64;

alignas(64) constexpr auto bytePositions = [] {
    std::array<std::uint8_t, blockSize> position{};
    for (std::size_t i = 0; i < blockSize; ++i) {
        position[i] = static_cast<std::uint8_t>(i);
    }
    return position;
}();

// A look at 64 bytes: where the digits, blanks and signs stand, one bit a byte, the first byte lowest.
struct Block {
    std::uint64_t digits;
    std::uint64_t blanks;
    std::uint64_t minus;
    std::uint64_t signs;
};

AVX512_KERNEL std::uint64_t digitsOf(__m512i bytes) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
}

AVX512_KERNEL Block look(__m512i bytes) {
    const __m512i lessTab = _mm512_sub_epi8(bytes, _mm512_set1_epi8('\t'));
    const std::uint64_t minus = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('-'));
    return {
        digitsOf(bytes),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')) |
            _mm512_cmplt_epu8_mask(lessTab, _mm512_set1_epi8(5)),
        minus,
        minus | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('+')),
    };
}

// Up to sixteen numbers of the block at once, those whose last digits stand at the bytes of lastDigits
// from first on: the last four bytes of each gathered into a lane of its own (the bytes before the block
// come from the block before), everything up to the last non-digit in the lane cleared, and the digits
// summed in pairs and fours.
AVX512_KERNEL void convert(__m512i before, __m512i bytes, __m512i lastDigits, std::uint8_t first,
                           std::uint32_t negative, std::size_t count, std::int32_t* values) {
    const auto lanes = static_cast<__mmask16>((1u << count) - 1);
    // Lane byte j takes byte e - 3 + j of before-then-block, that is index e + 61 + j, where e is the
    // lane's last digit.
    const __m512i spread = _mm512_add_epi8(_mm512_srli_epi32(_mm512_load_si512(bytePositions.data()), 2),
                                           _mm512_set1_epi8(static_cast<char>(first)));
    const __m512i index =
        _mm512_add_epi8(_mm512_permutexvar_epi8(spread, lastDigits), _mm512_set1_epi32(0x403F3E3D));
    const __m512i gathered = _mm512_permutex2var_epi8(before, index, bytes);
    const __m512i lessZero = _mm512_sub_epi8(gathered, _mm512_set1_epi8('0'));
    __m512i nonDigits = _mm512_movm_epi8(_mm512_cmpge_epu8_mask(lessZero, _mm512_set1_epi8(10)));
    // A non-digit clears itself and every byte in front of it in the lane.
    nonDigits = _mm512_or_si512(nonDigits, _mm512_srli_epi32(nonDigits, 8));
    nonDigits = _mm512_or_si512(nonDigits, _mm512_srli_epi32(nonDigits, 16));
    const __m512i digits = _mm512_andnot_si512(nonDigits, lessZero);
    const __m512i pairs = _mm512_maddubs_epi16(digits, _mm512_set1_epi16(0x010A));
    __m512i numbers = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
    numbers =
        _mm512_mask_sub_epi32(numbers, static_cast<__mmask16>(negative), _mm512_setzero_si512(), numbers);
    _mm512_mask_storeu_epi32(values, lanes, numbers);
}

}  // namespace

bool avx512Usable() {
    // What the C library found at start-up: asking the processor again costs a trap to the hypervisor
    // on a virtual machine, as much as a short run's whole start.
    return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) && CPU_FEATURE_ACTIVE(AVX512_VBMI) &&
           CPU_FEATURE_ACTIVE(AVX512_VBMI2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
           CPU_FEATURE_ACTIVE(POPCNT);
}

// The blocks lie at fixed steps from where a token may start, so that the next load never waits on the
// last block's numbers. Where a block holds anything the bulk way cannot take, one token goes the
// portable way and the blocks start again behind it.
AVX512_KERNEL ParsedInts parseIntsAvx512(const char* first, const char* last, std::int32_t* values,
                                         std::size_t count) {
    const __m512i positions = _mm512_load_si512(bytePositions.data());
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        // What the blocks need of the block before: nothing of a number stands before the first.
        __m512i before = _mm512_set1_epi8('0');
        std::uint64_t digitsBefore = 0;
        std::uint64_t minusBefore = 0;
        std::uint64_t negativeBefore = 0;
        // The block behind is looked at too, for whether a number or a sign at the end goes on.
        for (const char* block = next;
             taken < count && static_cast<std::size_t>(last - block) >= 2 * blockSize; block += blockSize) {
            const __m512i bytes = _mm512_loadu_si512(block);
            const Block look = ::look(bytes);
            const std::uint64_t d = look.digits;
            const std::uint64_t digitBehind = digitsOf(_mm512_loadu_si512(block + blockSize)) << 63;
            // Digits, blanks and signs only, every sign before a digit, and no run of five digits.
            const std::uint64_t longRuns = d & (d << 1 | digitsBefore >> 63) & (d << 2 | digitsBefore >> 62) &
                                           (d << 3 | digitsBefore >> 61) & (d << 4 | digitsBefore >> 60);
            if ((d | look.blanks | look.signs) != ~std::uint64_t{0} ||
                (look.signs & ~(d >> 1 | digitBehind)) != 0 || longRuns != 0) {
                break;
            }
            // The digits of negative numbers: from each digit behind a minus along its run.
            std::uint64_t negative = d & (look.minus << 1 | minusBefore >> 63 | negativeBefore >> 63);
            negative |= negative << 1 & d;
            negative |= negative << 1 & d;
            negative |= negative << 1 & d;

            const std::uint64_t ends = d & ~(d >> 1 | digitBehind);
            const std::size_t found =
                std::min<std::size_t>(static_cast<std::size_t>(std::popcount(ends)), count - taken);
            if (found > 0) {
                // The positions of the ends in a row, a byte each: at most 32, as a non-digit follows each.
                const __m512i lastDigits = _mm512_maskz_compress_epi8(ends, positions);
                const std::uint64_t negatives = _pext_u64(negative, ends);
                convert(before, bytes, lastDigits, 0, static_cast<std::uint32_t>(negatives),
                        std::min<std::size_t>(found, 16), values + taken);
                convert(before, bytes, lastDigits, 16, static_cast<std::uint32_t>(negatives >> 16),
                        found - std::min<std::size_t>(found, 16), values + taken + 16);
                taken += found;
                next = block + std::countr_zero(_pdep_u64(std::uint64_t{1} << (found - 1), ends)) + 1;
            }
            before = bytes;
            digitsBefore = d;
            minusBefore = look.minus;
            negativeBefore = negative;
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

// For the image's fields, "%3d" and three blanks, 32 numbers below 1000 at a time; anything else the
// portable way.
AVX512_KERNEL std::size_t formatIntsAvx512(char* out, const std::int32_t* values, std::size_t count,
                                           std::size_t width, std::string_view separator) {
    if (width != 3 || separator != "   ") {
        return formatInts(out, values, count, width, separator);
    }
    constexpr std::size_t batch = 32;
    constexpr std::size_t fieldSize = 6;
    // The numbers' first two places stand in one vector, a 16-bit lane each, and the third with a blank
    // in another; output byte i takes the byte of its field's lane in one of them.
    alignas(64) static constexpr auto fieldBytes = [] {
        std::array<std::uint8_t, batch * fieldSize> index{};
        for (std::size_t i = 0; i < index.size(); ++i) {
            const std::size_t field = i / fieldSize;
            const std::size_t place = i % fieldSize;
            index[i] = static_cast<std::uint8_t>(place < 2 ? 2 * field + place
                                                           : 64 + 2 * field + (place == 2 ? 0 : 1));
        }
        return index;
    }();
    const __m512i halves = _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32,
                                            30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    std::size_t size = 0;
    std::size_t k = 0;
    for (; k + batch <= count; k += batch) {
        const __m512i low = _mm512_loadu_si512(values + k);
        const __m512i high = _mm512_loadu_si512(values + k + batch / 2);
        const __m512i thousand = _mm512_set1_epi32(1000);
        if ((_mm512_cmpge_epu32_mask(low, thousand) | _mm512_cmpge_epu32_mask(high, thousand)) != 0) {
            size += formatInts(out + size, values + k, batch, width, separator);
            continue;
        }
        const __m512i numbers = _mm512_permutex2var_epi16(low, halves, high);
        // Quotients by 100 and by 10 as products: exact for every number below 1000.
        const __m512i hundreds = _mm512_mulhi_epu16(numbers, _mm512_set1_epi16(656));
        const __m512i tens = _mm512_mulhi_epu16(numbers, _mm512_set1_epi16(6554));
        const __m512i ten = _mm512_set1_epi16(10);
        const __m512i middle = _mm512_sub_epi16(tens, _mm512_mullo_epi16(hundreds, ten));
        const __m512i ones = _mm512_sub_epi16(numbers, _mm512_mullo_epi16(tens, ten));
        const __m512i zero = _mm512_set1_epi16('0');
        const __m512i blank = _mm512_set1_epi16(' ');
        const __m512i first = _mm512_mask_add_epi16(
            blank, _mm512_cmpge_epu16_mask(numbers, _mm512_set1_epi16(100)), hundreds, zero);
        const __m512i second =
            _mm512_mask_add_epi16(blank, _mm512_cmpge_epu16_mask(numbers, ten), middle, zero);
        const __m512i front = _mm512_or_si512(first, _mm512_slli_epi16(second, 8));
        const __m512i back = _mm512_or_si512(_mm512_add_epi16(ones, zero), _mm512_set1_epi16(' ' << 8));
        for (std::size_t part = 0; part < fieldSize / 2; ++part) {
            const __m512i index = _mm512_load_si512(fieldBytes.data() + part * blockSize);
            _mm512_storeu_si512(out + size + part * blockSize, _mm512_permutex2var_epi8(front, index, back));
        }
        size += batch * fieldSize;
    }
    return size + formatInts(out + size, values + k, count - k, width, separator);
}
