// The bulk reading of decimals in portable C++, for every processor: a window's bytes classified eight at
// a time in 64-bit words, on either byte order.
#include "kernel_functions.hpp"
#include "window_reader.hpp"
#include "words.hpp"

namespace {

constexpr std::uint64_t topBits = eachByte(0x80);
constexpr std::uint64_t lowBits = eachByte(0x7F);

// The top bit of each byte whose low seven bits are at least n; no carry crosses a byte.
std::uint64_t atLeast(std::uint64_t low, std::uint8_t n) {
    return (low + eachByte(static_cast<std::uint8_t>(0x80 - n))) & topBits;
}

// The top bit of each byte equal to c.
std::uint64_t equal(std::uint64_t word, char c) {
    const std::uint64_t differ = word ^ eachByte(static_cast<std::uint8_t>(c));
    return ~(((differ & lowBits) + lowBits) | differ) & topBits;
}

// The top bits of the eight bytes as the eight lowest bits, the first byte lowest.
std::uint64_t gathered(std::uint64_t tops) {
    return (tops >> 7) * 0x0102040810204080 >> 56;
}

// The top bit of each digit, of the eight bytes of word.
std::uint64_t digitsOf(std::uint64_t word) {
    // Its bits flipped as '0' has them, a digit is 0 to 9 and any other byte beyond.
    const std::uint64_t places = word ^ eachByte('0');
    return ~(((places & lowBits) + eachByte(0x80 - 10)) | places) & topBits;
}

ByteClasses fullLook(const char* window) {
    ByteClasses look;
    for (std::size_t part = 0; part < windowSize / 8; ++part) {
        const std::uint64_t word = loadLittle64(window + 8 * part);
        const std::uint64_t low = word & lowBits;
        const std::uint64_t blanks =
            equal(word, ' ') | (atLeast(low, '\t') & ~atLeast(low, '\r' + 1) & ~word);
        const std::uint64_t minus = equal(word, '-');
        const std::uint64_t signs = minus | equal(word, '+');
        look.digits |= gathered(digitsOf(word)) << (8 * part);
        look.blanks |= gathered(blanks) << (8 * part);
        look.minus |= gathered(minus) << (8 * part);
        look.signs |= gathered(signs) << (8 * part);
    }
    return look;
}

// Most text holds only digits, spaces and line ends; in such a window every other byte is a blank, and
// only the digits need to be found.
ByteClasses look(const char* window) {
    ByteClasses look;
    std::uint64_t usual = topBits;
    for (std::size_t part = 0; part < windowSize / 8; ++part) {
        const std::uint64_t word = loadLittle64(window + 8 * part);
        const std::uint64_t digits = digitsOf(word);
        usual &= digits | equal(word, ' ') | equal(word, '\n');
        look.digits |= gathered(digits) << (8 * part);
    }
    if (usual != topBits) {
        return fullLook(window);
    }
    look.blanks = ~look.digits;
    return look;
}

// The number of the length digits, one to four, at digits.
std::uint32_t numberOfDigits(const char* digits, int length) {
    // The four bytes from the first digit, less '0' each, the first in the lowest byte; the bytes behind
    // the number are shifted out. One product sums each pair of places as tens and ones, below the second
    // byte of the pair, and another sums the pairs as hundreds and ones, above the lower half.
    std::uint32_t number = (loadLittle32(digits) - 0x30303030U) << (8 * (4 - length));
    number = (number * 0x0A01 >> 8) & 0x00FF00FF;
    return number * 0x00640001 >> 16;
}

// Each number of the window on its own, from its first digit to its last.
WindowNumbers takeWindow(const char* window, std::int32_t* into) {
    const ByteClasses here = look(window);
    const std::uint64_t ends = endsToTake(here);
    const std::size_t reach = reachOf(ends);
    // The k-th number to take begins at the k-th first digit: the window begins at no number's middle.
    std::uint64_t starts = here.digits & ~(here.digits << 1);
    std::size_t count = 0;
    const std::uint64_t minusBefore = here.minus << 1;
    if (minusBefore == 0) {
        for (std::uint64_t rest = ends; rest != 0; rest &= rest - 1, starts &= starts - 1) {
            const int start = std::countr_zero(starts);
            into[count++] =
                static_cast<std::int32_t>(numberOfDigits(window + start, std::countr_zero(rest) - start + 1));
        }
        return {ends, reach, count};
    }
    for (std::uint64_t rest = ends; rest != 0; rest &= rest - 1, starts &= starts - 1) {
        const int start = std::countr_zero(starts);
        const std::uint32_t number = numberOfDigits(window + start, std::countr_zero(rest) - start + 1);
        into[count++] = static_cast<std::int32_t>((minusBefore >> start & 1) != 0 ? 0 - number : number);
    }
    return {ends, reach, count};
}

}  // namespace

ParsedInts parseIntsGeneric(const char* first, const char* last, std::int32_t* values, std::size_t count) {
    return parseIntsInWindows<takeWindow>(first, last, values, count);
}
