#pragma once

// The course that the kernels reading in windows share: the numbers of 64 bytes are found at once from
// where the window's digits, blanks and signs stand, and each is converted on its own from its first
// digit, so that none waits for the one before it to be measured. A kernel gives only its look at a
// window; the rest is the same on every processor and either byte order.

#include "byte_classes.hpp"
#include "decimal.hpp"
#include "words.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr std::size_t windowSize = 64;

constexpr std::uint64_t lastInWindow = std::uint64_t{1} << (windowSize - 1);

// Where the bulk way cannot go on: a byte that is no digit, blank or sign, a sign before no digit, or a
// fifth digit in a row.
inline std::uint64_t unfitBytes(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    const std::uint64_t fives = d & d << 1 & d << 2 & d << 3 & d << 4;
    return ~(d | look.blanks | look.signs) | (look.signs & ~(d >> 1)) | fives;
}

// The bytes before the first of these.
inline std::uint64_t before(std::uint64_t bytes) {
    return (bytes & (0 - bytes)) - 1;
}

// The last digits of the numbers that end inside the window; whether its last byte ends one, the next
// byte tells.
inline std::uint64_t numberEnds(std::uint64_t digits) {
    return digits & ~(digits >> 1) & ~lastInWindow;
}

// The numbers of the window that the bulk way takes, by their last digits: those that end inside it,
// before anything it cannot take.
inline std::uint64_t endsToTake(const ByteClasses& look) {
    return numberEnds(look.digits) & before(unfitBytes(look));
}

// The digits of negative numbers: from each digit behind a minus along its run of at most four.
inline std::uint64_t negativeDigits(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    std::uint64_t negative = d & look.minus << 1;
    negative |= negative << 1 & d;
    negative |= negative << 1 & d;
    return negative | (negative << 1 & d);
}

// The number of the length digits, one to four, at digits.
inline std::uint32_t numberOfDigits(const char* digits, int length) {
    // The four bytes from the first digit, less '0' each, the first in the lowest byte; the bytes behind
    // the number are shifted out. One product sums each pair of places as tens and ones, below the second
    // byte of the pair, and another sums the pairs as hundreds and ones, above the lower half.
    std::uint32_t number = (loadLittle32(digits) - 0x30303030U) << (8 * (4 - length));
    number = (number * 0x0A01 >> 8) & 0x00FF00FF;
    return number * 0x00640001 >> 16;
}

// Where a window holds no number to take: one token the plain way, into value; false where the plain way
// takes none either.
inline bool takeOnePlainly(const char*& next, const char* last, std::int32_t& value) {
    const ParsedInts one = parseInts(next, last, &value, 1);
    next = one.next;
    return one.count == 1;
}

// Windows of 64 bytes from where the last number taken ended; where a window holds no number to take, one
// token goes the plain way and the windows go on behind it. Inlined whole into each kernel, so that its
// look is inlined too, with the kernel's instructions.
template <ByteClasses (*look)(const char* window)>
[[gnu::always_inline]] inline ParsedInts parseIntsInWindows(const char* first, const char* last,
                                                            std::int32_t* values, std::size_t count) {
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
            if (!takeOnePlainly(next, last, values[taken])) {
                break;
            }
            ++taken;
            continue;
        }
        // The k-th number to take begins at the k-th first digit: the window begins at no number's middle.
        std::uint64_t starts = here.digits & ~(here.digits << 1);
        const std::uint64_t minusBefore = here.minus << 1;
        int end = 0;
        if (minusBefore == 0) {
            do {
                end = std::countr_zero(ends);
                const int start = std::countr_zero(starts);
                ends &= ends - 1;
                starts &= starts - 1;
                values[taken++] = static_cast<std::int32_t>(numberOfDigits(next + start, end - start + 1));
            } while (ends != 0 && taken < count);
        } else {
            do {
                end = std::countr_zero(ends);
                const int start = std::countr_zero(starts);
                ends &= ends - 1;
                starts &= starts - 1;
                const std::uint32_t number = numberOfDigits(next + start, end - start + 1);
                values[taken++] =
                    static_cast<std::int32_t>((minusBefore >> start & 1) != 0 ? 0 - number : number);
            } while (ends != 0 && taken < count);
        }
        next += end + 1;
    }
    return {next, taken};
}

// The same course for the kernels that convert a window's numbers all at once: convert gives the window's
// byte classes and, in numbers, the value of the number of up to four digits that ends at each byte (what
// stands at the other bytes does not matter), and each number is then only picked out. The windows run in
// a loop of their own, with no call in it, so that the kernel's constants stay in its registers.
template <ByteClasses (*convert)(const char* window, std::uint16_t (&numbers)[windowSize])>
[[gnu::always_inline]] inline ParsedInts parseIntsConvertedInWindows(const char* first, const char* last,
                                                                     std::int32_t* values,
                                                                     std::size_t count) {
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        while (taken < count && static_cast<std::size_t>(last - next) >= windowSize) {
            alignas(32) std::uint16_t numbers[windowSize];
            const ByteClasses here = convert(next, numbers);
            std::uint64_t ends = endsToTake(here);
            if (ends == 0) {
                break;
            }
            const std::uint64_t negative = negativeDigits(here);
            // Where values has room for every number a window can hold, all are picked out, and where the
            // window's last number ends is known before any is, so that the next window's look waits on
            // none of them; elsewhere the last taken tells.
            if (count - taken >= windowSize / 2) {
                next += windowSize - static_cast<std::size_t>(std::countl_zero(ends));
                if ((ends & negative) == 0) {
                    for (; ends != 0; ends &= ends - 1) {
                        values[taken++] = numbers[std::countr_zero(ends)];
                    }
                    continue;
                }
                for (; ends != 0; ends &= ends - 1) {
                    const int end = std::countr_zero(ends);
                    const std::int32_t number = numbers[end];
                    values[taken++] = (negative >> end & 1) != 0 ? -number : number;
                }
                continue;
            }
            int end = 0;
            do {
                end = std::countr_zero(ends);
                ends &= ends - 1;
                const std::int32_t number = numbers[end];
                values[taken++] = (negative >> end & 1) != 0 ? -number : number;
            } while (ends != 0 && taken < count);
            next += end + 1;
        }
        // A window with no number to take, or the last bytes: one token the plain way.
        if (taken == count || !takeOnePlainly(next, last, values[taken])) {
            break;
        }
        ++taken;
    }
    return {next, taken};
}
