#pragma once

// The course that the kernels reading in windows share: the numbers of 64 bytes are found at once from
// where the window's digits, blanks and signs stand, and each is converted on its own from its first
// digit, so that none waits for the one before it to be measured. A kernel gives only its look at a
// window; the rest is the same on every processor and either byte order.

#include "byte_classes.hpp"
#include "decimal.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

constexpr std::size_t windowSize = 64;

// The numbers of the window that the bulk way takes, by their last digits: those that end inside it,
// before anything it cannot take (a byte that is no digit, blank or sign, a sign before no digit, or a
// fifth digit in a row).
inline std::uint64_t endsToTake(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    const std::uint64_t fives = d & d << 1 & d << 2 & d << 3 & d << 4;
    const std::uint64_t unfit = ~(d | look.blanks | look.signs) | (look.signs & ~(d >> 1)) | fives;
    const std::uint64_t beforeUnfit = (unfit & (0 - unfit)) - 1;
    const std::uint64_t lastInWindow = std::uint64_t{1} << (windowSize - 1);
    return d & ~(d >> 1) & beforeUnfit & ~lastInWindow;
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

// The same course for the kernels that convert a window's numbers all at once: convert gives the window's
// byte classes and, in numbers, the value of the number of up to four digits that ends at each byte (what
// stands at the other bytes does not matter), and each number is then only picked out.
template <ByteClasses (*convert)(const char* window, std::uint16_t (&numbers)[windowSize])>
[[gnu::always_inline]] inline ParsedInts parseIntsConvertedInWindows(const char* first, const char* last,
                                                                     std::int32_t* values,
                                                                     std::size_t count) {
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        alignas(32) std::uint16_t numbers[windowSize];
        ByteClasses here;
        std::uint64_t ends = 0;
        if (static_cast<std::size_t>(last - next) >= windowSize) {
            here = convert(next, numbers);
            ends = endsToTake(here);
        }
        if (ends == 0) {
            if (!takeOnePlainly(next, last, values[taken])) {
                break;
            }
            ++taken;
            continue;
        }
        // The digits of negative numbers: from each digit behind a minus along its run of at most four.
        const std::uint64_t d = here.digits;
        std::uint64_t negative = d & here.minus << 1;
        negative |= negative << 1 & d;
        negative |= negative << 1 & d;
        negative |= negative << 1 & d;
        // Where values has room for every number a window can hold, all are picked out, and where the
        // window's last number ends is known before any is, so that the next window's look waits on none
        // of them; elsewhere the last taken tells.
        if (count - taken >= windowSize / 2) {
            next += windowSize - static_cast<std::size_t>(std::countl_zero(ends));
            do {
                const int end = std::countr_zero(ends);
                ends &= ends - 1;
                const std::int32_t number = numbers[end];
                values[taken++] = (negative >> end & 1) != 0 ? -number : number;
            } while (ends != 0);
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
    return {next, taken};
}
