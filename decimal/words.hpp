#pragma once

// Eight bytes at a time in a 64-bit word, the first byte in the lowest place on every processor: the
// loads and stores below put the bytes in that order whatever the processor's own, so the arithmetic on
// the words gives the same results on either byte order.

#include <bit>
#include <cstdint>
#include <cstring>

inline std::uint64_t loadLittle64(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

inline std::uint32_t loadLittle32(const char* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap32(word);
    }
    return word;
}

inline void storeLittle64(char* bytes, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(bytes, &word, sizeof word);
}

inline void storeLittle32(char* bytes, std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap32(word);
    }
    std::memcpy(bytes, &word, sizeof word);
}

// Eight equal bytes.
constexpr std::uint64_t eachByte(std::uint8_t byte) {
    return std::uint64_t{0x0101010101010101} * byte;
}

// The value of eight digits, less '0' each, the first in the lowest byte; zeros in front are no digits.
inline std::uint64_t eightDigits(std::uint64_t lessZero) {
    // Summed in pairs, fours and eights.
    lessZero = (lessZero * 10 + (lessZero >> 8)) & 0x00FF00FF00FF00FF;
    lessZero = (lessZero * 100 + (lessZero >> 16)) & 0x0000FFFF0000FFFF;
    return (lessZero * 10000 + (lessZero >> 32)) & 0xFFFFFFFF;
}

// Less '0', a digit is a byte below 10, and adding 0x76 sets the top bit of exactly the bytes that were
// not below 10; borrows and carries out of a byte only disturb the bytes behind it.
inline std::uint64_t stopBits(std::uint64_t lessZero) {
    return ((lessZero + eachByte(0x76)) | lessZero) & eachByte(0x80);
}

// The eight decimal digits of a number below 100000000 as characters, the first in the lowest byte:
// split into fours, pairs and single digits, each in a lane of its own.
inline std::uint64_t eightDigitBytes(std::uint32_t number) {
    std::uint64_t lanes = number / 10000 | std::uint64_t{number % 10000} << 32;
    const std::uint64_t hundreds = (lanes * 10486 >> 20) & 0x0000007F0000007F;
    lanes = (lanes - hundreds * 100) << 16 | hundreds;
    const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F000F000F000F;
    lanes = (lanes - tens * 10) << 8 | tens;
    return lanes + eachByte('0');
}
