#pragma once

// The course that the kernels reading in windows share: the numbers of 64 bytes are found at once from
// where the window's digits, blanks and signs stand, and are converted without one waiting for the one
// before it to be measured. A kernel gives only how it takes the numbers of one window; the rest is the
// same on every processor and either byte order.

#include "byte_classes.hpp"
#include "decimal.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr std::size_t windowSize = 64;

constexpr std::uint64_t lastInWindow = std::uint64_t{1} << (windowSize - 1);

// Where the bulk way cannot go on: a byte that is no digit, blank or sign, a sign before no digit, or a
// fifth digit in a row.
inline std::uint64_t unfitBytes(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    const std::uint64_t fives = d & d << 1 & d << 2 & d << 3 & d << 4;
    return ~(d | look.blanks | look.signs) | (look.signs & ~(d >> 1)) | fives;
}

// The numbers of the window that the bulk way takes, by their last digits: those that end inside it,
// before anything it cannot take. Whether the window's last byte ends one, the next byte tells.
inline std::uint64_t endsToTake(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    const std::uint64_t unfit = unfitBytes(look);
    return d & ~(d >> 1) & ((unfit & (0 - unfit)) - 1) & ~lastInWindow;
}

// The digits of negative numbers: from each digit behind a minus along its run of at most four.
inline std::uint64_t negativeDigits(const ByteClasses& look) {
    const std::uint64_t d = look.digits;
    std::uint64_t negative = d & look.minus << 1;
    negative |= negative << 1 & d;
    negative |= negative << 1 & d;
    return negative | (negative << 1 & d);
}

// The numbers that a kernel took from a window: where they end, the bytes up to the end of the last, and
// how many they are. A kernel works out the bytes before it takes a number, so that the next window's
// look waits on none of them.
struct WindowNumbers {
    std::uint64_t ends;
    std::size_t reach;
    std::size_t count;
};

inline std::size_t reachOf(std::uint64_t ends) {
    return windowSize - static_cast<std::size_t>(std::countl_zero(ends));
}

// A kernel takes the numbers of a window into room for every number a window can hold, and four more
// that it may write behind the last.
constexpr std::size_t windowRoom = windowSize / 2 + 4;

// Windows of 64 bytes, each from where the last number taken ended; where a window holds no number to
// take, one token goes the plain way and the windows go on behind it. Inlined whole into each kernel, so
// that its way of taking a window is inlined too, with the kernel's instructions; the windows run in a
// loop of their own, with no call in it, so that the kernel's constants stay in its registers.
template <WindowNumbers (*take)(const char* window, std::int32_t* into)>
[[gnu::always_inline]] inline ParsedInts parseIntsInWindows(const char* first, const char* last,
                                                            std::int32_t* values, std::size_t count) {
    const char* next = first;
    std::size_t taken = 0;
    while (taken < count) {
        while (taken < count && static_cast<std::size_t>(last - next) >= windowSize) {
            // Where values has room for all, the numbers go straight there, and where the window's last
            // one ends is known at once, so that the next window waits on none of them; near the end of
            // values, as many as it has room for.
            std::int32_t numbers[windowRoom];
            const bool roomy = count - taken >= windowRoom;
            WindowNumbers window = take(next, roomy ? values + taken : numbers);
            if (window.ends == 0) {
                break;
            }
            if (roomy) {
                next += window.reach;
                taken += window.count;
                continue;
            }
            const std::size_t kept = std::min(window.count, count - taken);
            std::memcpy(values + taken, numbers, kept * sizeof numbers[0]);
            for (std::size_t k = 1; k < kept; ++k) {
                window.ends &= window.ends - 1;
            }
            next += std::countr_zero(window.ends) + 1;
            taken += kept;
        }
        // A window with no number to take, or the last bytes: one token the plain way.
        if (taken == count) {
            break;
        }
        const ParsedInts one = parseInts(next, last, values + taken, 1);
        next = one.next;
        if (one.count == 0) {
            break;
        }
        ++taken;
    }
    return {next, taken};
}

// The numbers of the window into values, with their signs, for the kernels that convert a window's numbers
// all at once: numbers holds the value of the number of up to four digits that ends at each byte.
inline WindowNumbers pickNumbers(const ByteClasses& look, const std::uint16_t (&numbers)[windowSize],
                                 std::int32_t* values) {
    const std::uint64_t ends = endsToTake(look);
    const std::size_t reach = reachOf(ends);
    std::size_t count = 0;
    if (look.minus == 0) {
        for (std::uint64_t rest = ends; rest != 0; rest &= rest - 1) {
            values[count++] = numbers[std::countr_zero(rest)];
        }
        return {ends, reach, count};
    }
    const std::uint64_t negative = negativeDigits(look);
    for (std::uint64_t rest = ends; rest != 0; rest &= rest - 1) {
        const int end = std::countr_zero(rest);
        const std::int32_t number = numbers[end];
        values[count++] = (negative >> end & 1) != 0 ? -number : number;
    }
    return {ends, reach, count};
}

// The kernels that convert a window's numbers all at once: convert gives the window's byte classes and
// the value of the number of up to four digits that ends at each byte, and the numbers are picked out.
template <ByteClasses (*convert)(const char* window, std::uint16_t (&numbers)[windowSize])>
WindowNumbers takeConvertedWindow(const char* window, std::int32_t* into) {
    alignas(16) std::uint16_t numbers[windowSize];
    const ByteClasses here = convert(window, numbers);
    return pickNumbers(here, numbers, into);
}
