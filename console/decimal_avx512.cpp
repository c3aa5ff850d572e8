// The bulk reading and writing of decimals with AVX-512 (BW and VBMI), for the processors that have it;
// decimalKernels chooses them at run time. Only these functions are built for such processors, so the
// programs run on any x86-64.
#include "decimal.hpp"

#include <immintrin.h>

#define AVX512_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi,bmi,bmi2,popcnt")))

namespace {

constexpr std::size_t blockSize = 64;

// A look at 64 bytes: where the digits, blanks and signs stand, one bit a byte.
struct Block {
    std::uint64_t digits;
    std::uint64_t blanks;
    std::uint64_t minus;
    std::uint64_t signs;
};

AVX512_KERNEL Block look(__m512i bytes) {
    const __m512i lessZero = _mm512_sub_epi8(bytes, _mm512_set1_epi8('0'));
    const __m512i lessTab = _mm512_sub_epi8(bytes, _mm512_set1_epi8('\t'));
    const std::uint64_t minus = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('-'));
    return {
        _mm512_cmplt_epu8_mask(lessZero, _mm512_set1_epi8(10)),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')) |
            _mm512_cmplt_epu8_mask(lessTab, _mm512_set1_epi8(5)),
        minus,
        minus | _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('+')),
    };
}

// A block that the bulk way can take: digits, blanks and signs only, every sign before a digit (a sign
// in the last byte waits for the next block) and no run of more than four digits.
bool plain(const Block& block) {
    constexpr std::uint64_t lastByte = std::uint64_t{1} << 63;
    const std::uint64_t d = block.digits;
    return (d | block.blanks | block.signs) == ~std::uint64_t{0} &&
           (block.signs & ~(d >> 1) & ~lastByte) == 0 && (d & d >> 1 & d >> 2 & d >> 3 & d >> 4) == 0;
}

// Up to sixteen numbers of the block at once, each given by the position of its last digit: its last
// four bytes gathered into a lane of their own (zeros stand in front of the block), everything up to the
// last non-digit in the lane cleared, and the digits summed in pairs and fours.
AVX512_KERNEL void convert(__m512i bytes, const std::uint32_t* lastDigits, std::uint32_t negative,
                           std::size_t count, std::int32_t* values) {
    const auto lanes = static_cast<__mmask16>((1u << count) - 1);
    // Lane byte j takes byte e - 3 + j of zeros-then-block, that is index e + 61 + j.
    const __m512i ends = _mm512_maskz_loadu_epi32(lanes, lastDigits);
    const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(ends, _mm512_set1_epi32(0x01010101)),
                                           _mm512_set1_epi32(0x403F3E3D));
    const __m512i gathered = _mm512_permutex2var_epi8(_mm512_set1_epi8('0'), index, bytes);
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
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
}

AVX512_KERNEL ParsedInts parseIntsAvx512(const char* first, const char* last, std::int32_t* values,
                                         std::size_t count) {
    constexpr std::uint64_t lastByte = std::uint64_t{1} << 63;
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count && static_cast<std::size_t>(last - next) >= blockSize) {
        const __m512i bytes = _mm512_loadu_si512(next);
        const Block block = look(bytes);
        if (!plain(block)) {
            // Token by token until the block moves past what the bulk way cannot take.
            const WholeInt whole = parseWholeInt(next, last);
            if (whole.next == nullptr) {
                break;
            }
            values[taken++] = whole.value;
            next = whole.next;
            continue;
        }
        // A number ends at a digit before a non-digit; one that reaches the last byte may go on.
        const std::uint64_t ends = block.digits & ~(block.digits >> 1) & ~lastByte;
        if (ends == 0) {
            // Blanks, and at most the front of a number that the next block takes whole.
            const std::uint64_t tokens = block.digits | block.signs;
            next += tokens == 0 ? blockSize : static_cast<std::size_t>(std::countr_zero(tokens));
            continue;
        }
        const std::uint64_t starts = block.digits & ~(block.digits << 1);
        std::uint64_t negatives = _pext_u64(starts & (block.minus << 1), starts);
        const std::size_t found =
            std::min<std::size_t>(static_cast<std::size_t>(std::popcount(ends)), count - taken);
        std::uint32_t lastDigits[blockSize / 2];
        std::uint64_t rest = ends;
        for (std::size_t k = 0; k < found; ++k) {
            lastDigits[k] = static_cast<std::uint32_t>(std::countr_zero(rest));
            rest &= rest - 1;
        }
        for (std::size_t k = 0; k < found; k += 16) {
            convert(bytes, lastDigits + k, static_cast<std::uint32_t>(negatives & 0xFFFF),
                    std::min<std::size_t>(16, found - k), values + taken + k);
            negatives >>= 16;
        }
        taken += found;
        next += lastDigits[found - 1] + 1;
    }
    const ParsedInts rest = parseInts(next, last, values + taken, count - taken);
    return {rest.next, taken + rest.count};
}

AVX512_KERNEL std::size_t formatIntsAvx512(char* out, const std::int32_t* values, std::size_t count,
                                           std::size_t width, std::string_view separator) {
    if (width != 3 || separator != "   ") {
        return formatInts(out, values, count, width, separator);
    }
    // Field f of sixteen takes the six bytes from 6f: the three places of its number, then the blank
    // that stands behind them in its lane, three times.
    alignas(64) static constexpr auto fieldBytes = [] {
        std::array<std::uint8_t, 96> index{};
        for (std::size_t i = 0; i < index.size(); ++i) {
            index[i] = static_cast<std::uint8_t>(4 * (i / 6) + std::min<std::size_t>(i % 6, 3));
        }
        return index;
    }();
    const __m512i front = _mm512_load_si512(fieldBytes.data());
    const __m512i back = _mm512_load_si512(fieldBytes.data() + 32);
    std::size_t size = 0;
    std::size_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m512i numbers = _mm512_loadu_si512(values + k);
        if (_mm512_cmpge_epu32_mask(numbers, _mm512_set1_epi32(1000)) != 0) {
            size += formatInts(out + size, values + k, 16, width, separator);
            continue;
        }
        // Digits by multiplying: exact for every number below 1000.
        const __m512i hundreds = _mm512_srli_epi32(_mm512_mullo_epi32(numbers, _mm512_set1_epi32(41)), 12);
        const __m512i tens = _mm512_srli_epi32(_mm512_mullo_epi32(numbers, _mm512_set1_epi32(205)), 11);
        const __m512i ten = _mm512_set1_epi32(10);
        const __m512i middle = _mm512_sub_epi32(tens, _mm512_mullo_epi32(hundreds, ten));
        const __m512i ones = _mm512_sub_epi32(numbers, _mm512_mullo_epi32(tens, ten));
        const __m512i zero = _mm512_set1_epi32('0');
        const __m512i blank = _mm512_set1_epi32(' ');
        const __m512i first = _mm512_mask_add_epi32(
            blank, _mm512_cmpge_epu32_mask(numbers, _mm512_set1_epi32(100)), hundreds, zero);
        const __m512i second =
            _mm512_mask_add_epi32(blank, _mm512_cmpge_epu32_mask(numbers, ten), middle, zero);
        const __m512i third = _mm512_add_epi32(ones, zero);
        const __m512i lanes =
            _mm512_or_si512(_mm512_or_si512(first, _mm512_slli_epi32(second, 8)),
                            _mm512_or_si512(_mm512_slli_epi32(third, 16), _mm512_set1_epi32(' ' << 24)));
        _mm512_storeu_si512(out + size, _mm512_permutexvar_epi8(front, lanes));
        _mm512_storeu_si512(out + size + 32, _mm512_permutexvar_epi8(back, lanes));
        size += 96;
    }
    return size + formatInts(out + size, values + k, count - k, width, separator);
}
