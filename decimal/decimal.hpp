#pragma once

// 32-bit decimals over byte ranges: tokens as C's "%d" reads them, and fields as printf's "%d", "%3d"
// and "%4d" write them. Nothing here knows of streams or buffers.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "words.hpp"

enum class ReadOutcome { value, invalid, end };

// One "%d" read. value is 0 unless outcome is ReadOutcome::value.
struct IntRead {
    ReadOutcome outcome;
    std::int32_t value;
};

// Blank, or one of tab, line feed, vertical tab, form feed and carriage return.
inline bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// ---- Reading

// The rule of a token: white space before it is skipped, then an optional sign and decimal digits; the
// first other character is left for the next read. A token without digits, or one beyond 32 bits, is
// invalid and runs to the next white space. The end of the input before any token is ReadOutcome::end.

// A token met in pieces, as input arrives: each piece goes to scanToken until the scan is done, or until
// the input ends, and tokenRead then tells what the token reads as.
struct TokenScan {
    enum class Stage : unsigned char { blanks, digits, rest, done };
    Stage stage = Stage::blanks;
    bool negative = false;
    bool anyDigit = false;
    // Held just beyond the 32-bit range once it gets there, however long the digits run.
    std::int64_t magnitude = 0;
};

// Takes from [first, last) what belongs to the token; returns where the token ended (the scan is then
// done), or last when the token may go on in the next piece.
const char* scanToken(TokenScan& scan, const char* first, const char* last);
IntRead tokenRead(const TokenScan& scan);

// Room that parseWholeInt may read behind last: the stop mark and a look of sixteen bytes from it.
constexpr std::size_t parseSlack = 17;

struct WholeInt {
    const char* next;  // behind the number; null when it does not stand whole before last
    std::int32_t value;
};

// The quick way for the common token: a number of up to ten digits with its sign that stands whole in
// [first, last), followed there by the character that ends it. Anything else (no digits, a number
// beyond 32 bits, a longer one, or one running into last) is left to scanToken. *last must be neither
// blank nor digit, and parseSlack bytes from last must be readable.
inline WholeInt parseWholeInt(const char* first, const char* last);

struct ParsedInts {
    const char* next;   // behind the last number taken, or first when none was
    std::size_t count;  // how many were taken
};

// Up to count numbers in a row, each as parseWholeInt takes it, into values, which has room for count:
// the bulk of a long row of numbers. It stops before the first token that parseWholeInt leaves to the careful
// way. This is the plain way, one number after the other, that every kernel's reader is held to; a kernel's
// reader may also write the room behind the numbers taken, up to count.
ParsedInts parseInts(const char* first, const char* last, std::int32_t* values, std::size_t count);

// ---- Writing

// formatInt fills fields of up to widestField places and may touch fieldRoom bytes.
constexpr std::size_t widestField = 12;
constexpr std::size_t fieldRoom = 24;

// Writes value right-aligned in at least width places (width at most widestField) at field, where
// fieldRoom bytes are free, and returns the places it takes. Bytes behind them may change.
inline std::size_t formatInt(char* field, std::int32_t value, std::size_t width);

// Long rows are written long after they were read, from memory that has left the cache. The processor's
// own prefetching stops at each page's end, so the writers of fields ask for the values this far ahead.
constexpr std::size_t valuesAhead = 512;

// Room that formatInts may touch behind what it writes.
constexpr std::size_t formatSlack = 64;
constexpr std::size_t widestSeparator = 8;

// The most that formatInts writes for one value: a field as wide as the longest 32-bit number at the
// least ("-2147483648"), and the separator.
constexpr std::size_t formattedRoom(std::size_t width, std::size_t separatorSize) {
    return std::max<std::size_t>(width, 11) + separatorSize;
}

// Each value as formatInt writes it in width places (at most widestField), each followed by separator
// (at most widestSeparator bytes); returns the bytes written. out must have room for count times
// formattedRoom, and formatSlack bytes more.
// This is the plain way that every kernel's writer is held to.
std::size_t formatInts(char* out, const std::int32_t* values, std::size_t count, std::size_t width,
                       std::string_view separator);

// A field of three places and three blanks, "%3d   ": numbers below 1000, as the values of bytes are,
// fill it whole, and the writers take a quicker way for it.
struct FieldForm {
    std::size_t width;
    std::string_view separator;
};
constexpr FieldForm threePlaceField{3, "   "};
// The bytes of one such field and its separator.
constexpr std::size_t threePlaceFieldSize = threePlaceField.width + threePlaceField.separator.size();

constexpr bool isThreePlaceField(std::size_t width, std::string_view separator) {
    return width == threePlaceField.width && separator == threePlaceField.separator;
}

// Bulk readers and writers with these contracts, and the list of those this processor can run, are in
// kernels.hpp.

// ---- The quick ways, inline so that a program's loops make no call per number.

inline WholeInt parseWholeInt(const char* first, const char* last) {
    while (isBlank(*first)) {
        ++first;
    }
    // A lone digit, as a menu's choice is, needs no arithmetic, and whatever the program does with it
    // waits on no more than a look at two bytes.
    if (isDigit(first[0]) && !isDigit(first[1]) && first + 1 < last) {
        return {first + 1, first[0] - '0'};
    }
    // Sixteen characters at once, the first in the lowest byte. The next token's place waits on nothing
    // but the search for the first stop behind the first character, whatever that is: raised to at least
    // '0', it borrows nothing from the byte behind it. Whether it is a digit or a sign is asked beside.
    std::uint64_t front = loadLittle64(first);
    const std::uint64_t back = loadLittle64(first + 8);
    constexpr std::uint64_t behindFirst = ~std::uint64_t{0x80};
    const std::uint64_t frontStops = stopBits((front | '0') - eachByte('0')) & behindFirst;
    const auto length =
        static_cast<std::size_t>(frontStops != 0 ? std::countr_zero(frontStops) / 8
                                                 : 8 + std::countr_zero(stopBits(back - eachByte('0'))) / 8);
    const auto lead = static_cast<unsigned char>(front);
    const bool negative = lead == '-';
    const std::uint64_t sign = negative || lead == '+' ? 1 : 0;
    if ((sign == 0 && !isDigit(static_cast<char>(lead))) || length == sign || length > 10 + sign ||
        first + length >= last) {
        return {nullptr, 0};
    }
    // A sign in front is taken as a leading zero.
    front ^= (lead ^ std::uint64_t{'0'}) & (0 - sign);
    const std::uint64_t frontDigits = front - eachByte('0');
    if (length <= 8) {
        const std::uint64_t value = eightDigits(frontDigits << (8 * (8 - length)));
        return {first + length, static_cast<std::int32_t>(negative ? 0 - value : value)};
    }
    // Nine to eleven characters: the last eight, and the one to three in front of them.
    const std::uint64_t lastEight = loadLittle64(first + length - 8);
    const std::uint64_t value =
        eightDigits(frontDigits << (8 * (16 - length))) * 100000000 + eightDigits(lastEight - eachByte('0'));
    if (value > std::uint64_t{INT32_MAX} + (negative ? 1 : 0)) {
        return {nullptr, 0};
    }
    return {first + length, static_cast<std::int32_t>(negative ? 0 - value : value)};
}

// The numbers below 1000, right-aligned in three places, and in the fourth byte their length.
inline constexpr auto smallFields = [] {
    std::array<std::uint32_t, 1000> fields{};
    for (std::uint32_t n = 0; n < 1000; ++n) {
        const std::uint32_t length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        std::uint32_t bytes = length << 24;
        for (std::uint32_t place = 0, rest = n; place < 3; ++place, rest /= 10) {
            const std::uint32_t c = place < length ? '0' + rest % 10 : ' ';
            bytes |= c << (8 * (2 - place));
        }
        fields[n] = bytes;
    }
    return fields;
}();

// The count of decimal digits from the bit width and one addition, the table trick that Daniel Lemire
// describes as "computing the number of digits of an integer even faster" (after Kendall Willets): a
// number of b bits has (number + digitCounts[b]) >> 32 digits. Numbers of b bits have one of two counts
// of digits at most; each entry holds the larger in its upper half, less the power of ten where that
// count begins, so that a number below that power borrows one from the count, and a number of one count
// only gets it as it is.
inline constexpr auto digitCounts = [] {
    std::array<std::uint64_t, 33> counts{};
    for (std::uint32_t bits = 1; bits <= 32; ++bits) {
        const std::uint64_t least = std::uint64_t{1} << (bits - 1);
        const std::uint64_t most = (std::uint64_t{1} << bits) - 1;
        std::uint64_t digits = 1;
        std::uint64_t power = 10;
        while (power <= least) {
            ++digits;
            power *= 10;
        }
        counts[bits] = most >= power ? ((digits + 1) << 32) - power : digits << 32;
    }
    return counts;
}();

inline std::size_t formatInt(char* field, std::int32_t value, std::size_t width) {
    // Only a width beyond the number's own places leaves blanks in front of it.
    if (width != 0) {
        std::memset(field, ' ', fieldRoom);
    }
    if (value >= 0 && value < 1000) {
        const std::uint32_t entry = smallFields[static_cast<std::size_t>(value)];
        const std::size_t size = std::max<std::size_t>(entry >> 24, width);
        if (size >= 3) {
            storeLittle32(field + size - 3, entry);
            return size;
        }
        // Of the three places only as many as the field has, taken from the right.
        storeLittle32(field, entry >> (8 * (3 - size)));
        return size;
    }
    // Unsigned, so that the magnitude of the smallest value is no overflow; and without a branch, as
    // signs come in no order the processor could guess.
    const std::uint32_t negative = static_cast<std::uint32_t>(value) >> 31;
    const std::uint32_t magnitude = (static_cast<std::uint32_t>(value) ^ (0u - negative)) + negative;
    // The count of digits from the count of bits, and from where it stands against the next power of ten.
    const auto digits =
        static_cast<std::size_t>((magnitude + digitCounts[std::bit_width(magnitude | 1)]) >> 32);
    const std::size_t size = std::max(digits + negative, width);
    char* const first = field + size - digits;
    // A number without a sign gets a blank where its first digit goes next.
    first[-static_cast<std::ptrdiff_t>(negative)] = static_cast<char>(' ' + ('-' - ' ') * negative);
    // The digits as eight bytes, without a branch on their count; the bytes that land behind the field
    // stay within fieldRoom.
    constexpr std::uint32_t hundredMillion = 100000000;
    if (digits <= 8) {
        storeLittle64(first, eightDigitBytes(magnitude) >> (8 * (8 - digits)));
    } else {
        const std::uint32_t front = magnitude / hundredMillion;
        first[0] = static_cast<char>('0' + (digits == 10 ? front / 10 : front));
        first[digits - 9] = static_cast<char>('0' + front % 10);
        storeLittle64(first + digits - 8, eightDigitBytes(magnitude % hundredMillion));
    }
    return size;
}
