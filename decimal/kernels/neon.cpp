// The bulk reading of decimals with NEON (Advanced SIMD), which every 64-bit Arm processor has: a
// window's bytes classified sixteen at a time, and its numbers converted all at once in 16-bit lanes.
#include "kernel_functions.hpp"
#include "window_reader.hpp"

#ifdef DECIMAL_KERNEL_NEON

#include <arm_neon.h>

namespace {

constexpr std::size_t partSize = 16;
constexpr std::size_t partCount = windowSize / partSize;

using Parts = uint8x16_t[partCount];

// The bytes from low to high, compared unsigned.
uint8x16_t within(uint8x16_t bytes, char low, char high) {
    return vcleq_u8(vsubq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(low))),
                    vdupq_n_u8(static_cast<std::uint8_t>(high - low)));
}

uint8x16_t equal(uint8x16_t bytes, char c) {
    return vceqq_u8(bytes, vdupq_n_u8(static_cast<std::uint8_t>(c)));
}

// One bit a byte of the four parts' matches, the first byte lowest: NEON has no move of a mask, so each
// byte keeps the bit of its place in eight, and pairwise sums gather them.
std::uint64_t bitsOf(const Parts& matches) {
    const uint8x16_t places = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t low = vpaddq_u8(vandq_u8(matches[0], places), vandq_u8(matches[1], places));
    const uint8x16_t high = vpaddq_u8(vandq_u8(matches[2], places), vandq_u8(matches[3], places));
    const uint8x16_t pairs = vpaddq_u8(low, high);
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(pairs, pairs)), 0);
}

// Byte p of the window takes byte p - places; the first bytes take nothing, as no number goes on from
// before a window.
template <int places>
void shift(const Parts& bytes, Parts& shifted) {
    shifted[0] = vextq_u8(vdupq_n_u8(0), bytes[0], partSize - places);
    for (std::size_t part = 1; part < partCount; ++part) {
        shifted[part] = vextq_u8(bytes[part - 1], bytes[part], partSize - places);
    }
}

// The value of the number, up to four digits, that ends at each byte of the window, in 16-bit lanes: a
// byte's digit, ten times the one before if that is a digit, and a hundred times the pair two before if
// those are digits too.
void numbersEndingAt(const Parts& bytes, const Parts& digits, std::uint16_t (&numbers)[windowSize]) {
    Parts places;
    for (std::size_t part = 0; part < partCount; ++part) {
        places[part] = vandq_u8(vsubq_u8(bytes[part], vdupq_n_u8('0')), digits[part]);
    }
    Parts tens;
    shift<1>(places, tens);
    // A place is at most 9, so ten times it and one more stay within its byte.
    Parts pairs;
    for (std::size_t part = 0; part < partCount; ++part) {
        pairs[part] = vmlaq_u8(places[part], tens[part], vdupq_n_u8(10));
    }
    Parts digitBefore;
    Parts digitTwoBefore;
    Parts pairBefore;
    shift<1>(digits, digitBefore);
    shift<2>(digits, digitTwoBefore);
    shift<2>(pairs, pairBefore);
    const uint8x8_t hundred = vdup_n_u8(100);
    for (std::size_t part = 0; part < partCount; ++part) {
        const uint8x16_t hundreds =
            vandq_u8(pairBefore[part], vandq_u8(digitBefore[part], digitTwoBefore[part]));
        vst1q_u16(numbers + partSize * part,
                  vmlal_u8(vmovl_u8(vget_low_u8(pairs[part])), vget_low_u8(hundreds), hundred));
        vst1q_u16(numbers + partSize * part + partSize / 2,
                  vmlal_high_u8(vmovl_high_u8(pairs[part]), hundreds, vdupq_n_u8(100)));
    }
}

// The window's byte classes, and the numbers that end at its bytes. Most text holds only digits, spaces
// and line ends; in such a window every other byte is a blank, and only the digits need to be found.
ByteClasses convert(const char* window, std::uint16_t (&numbers)[windowSize]) {
    Parts bytes;
    Parts digits;
    uint8x16_t usual = vdupq_n_u8(0xFF);
    for (std::size_t part = 0; part < partCount; ++part) {
        bytes[part] = vld1q_u8(reinterpret_cast<const std::uint8_t*>(window + partSize * part));
        digits[part] = within(bytes[part], '0', '9');
        usual = vandq_u8(usual,
                         vorrq_u8(digits[part], vorrq_u8(equal(bytes[part], ' '), equal(bytes[part], '\n'))));
    }
    ByteClasses look;
    look.digits = bitsOf(digits);
    if (vminvq_u8(usual) == 0xFF) {
        look.blanks = ~look.digits;
    } else {
        Parts blanks;
        Parts minus;
        Parts signs;
        for (std::size_t part = 0; part < partCount; ++part) {
            blanks[part] = vorrq_u8(equal(bytes[part], ' '), within(bytes[part], '\t', '\r'));
            minus[part] = equal(bytes[part], '-');
            signs[part] = vorrq_u8(minus[part], equal(bytes[part], '+'));
        }
        look.blanks = bitsOf(blanks);
        look.minus = bitsOf(minus);
        look.signs = bitsOf(signs);
    }
    numbersEndingAt(bytes, digits, numbers);
    return look;
}

}  // namespace

ParsedInts parseIntsNeon(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    return parseIntsInWindows<takeConvertedWindow<convert>>(first, last, values, count);
}

#endif
