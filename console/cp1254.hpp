#pragma once

// The programs' texts as Windows-1254 bytes, made at compile time, and those bytes as UTF-16.

#include <array>
#include <cstddef>
#include <string_view>

// A text of the programs as Windows-1254 bytes, converted at compile time from readable UTF-8 source.
template <std::size_t Capacity>
struct Cp1254Text {
    std::array<char, Capacity> bytes{};
    std::size_t size = 0;

    constexpr operator std::string_view() const { return {bytes.data(), size}; }
};

// Never defined: a call to it cannot be evaluated at compile time, which stops the compilation.
void letterWithoutWindows1254Byte();

template <std::size_t N>
consteval Cp1254Text<N> cp1254(const char (&utf8)[N]) {
    struct Letter {
        char32_t unicode;
        unsigned char byte;
    };
    // Any letter outside ASCII and this table stops the compilation.
    constexpr Letter turkishLetters[] = {
        {U'ı', 0xFD}, {U'ş', 0xFE}, {U'ğ', 0xF0}, {U'ç', 0xE7}, {U'Ç', 0xC7}, {U'ö', 0xF6},
        {U'ü', 0xFC}, {U'İ', 0xDD}, {U'Ş', 0xDE}, {U'Ğ', 0xD0}, {U'Ö', 0xD6}, {U'Ü', 0xDC},
    };
    Cp1254Text<N> text;
    for (std::size_t i = 0; i + 1 < N;) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t unicode = length == 3 ? lead & 0x0Fu : length == 2 ? lead & 0x1Fu : lead;
        for (std::size_t k = 1; k < length; ++k) {
            unicode = (unicode << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        }
        i += length;
        if (unicode < 0x80) {
            text.bytes[text.size++] = static_cast<char>(unicode);
            continue;
        }
        bool found = false;
        for (const Letter& letter : turkishLetters) {
            if (letter.unicode == unicode) {
                text.bytes[text.size++] = static_cast<char>(letter.byte);
                found = true;
            }
        }
        if (!found) {
            letterWithoutWindows1254Byte();
        }
    }
    return text;
}

// The UTF-16 unit of a Windows-1254 byte, for a console that shows letters in Unicode. The five bytes
// that the code page leaves undefined stand for the replacement character.
constexpr char16_t windows1254ToUtf16(unsigned char byte) {
    constexpr char16_t from0x80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178,
    };
    switch (byte) {
    case 0xD0:
        return u'Ğ';
    case 0xDD:
        return u'İ';
    case 0xDE:
        return u'Ş';
    case 0xF0:
        return u'ğ';
    case 0xFD:
        return u'ı';
    case 0xFE:
        return u'ş';
    default:
        return byte >= 0x80 && byte < 0xA0 ? from0x80[byte - 0x80] : char16_t{byte};
    }
}

// A Windows-1254 byte as UTF-8, for a terminal that shows UTF-8: one to three bytes at out, how many
// returned.
constexpr std::size_t windows1254ToUtf8(unsigned char byte, char* out) {
    const char16_t unit = windows1254ToUtf16(byte);
    if (unit < 0x80) {
        out[0] = static_cast<char>(unit);
        return 1;
    }
    if (unit < 0x800) {
        out[0] = static_cast<char>(0xC0 | unit >> 6);
        out[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | unit >> 12);
    out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (unit & 0x3F));
    return 3;
}

// A Windows-1254 byte as ASCII, for a terminal whose character set has no Turkish letters: the letter
// without its marks, as gettext falls back on, and '?' for any other byte beyond ASCII.
constexpr char windows1254WithoutMarks(unsigned char byte) {
    if (byte < 0x80) {
        return static_cast<char>(byte);
    }
    constexpr struct {
        unsigned char byte;
        char plain;
    } letters[] = {{0xFD, 'i'}, {0xFE, 's'}, {0xF0, 'g'}, {0xE7, 'c'}, {0xC7, 'C'}, {0xF6, 'o'},
                   {0xFC, 'u'}, {0xDD, 'I'}, {0xDE, 'S'}, {0xD0, 'G'}, {0xD6, 'O'}, {0xDC, 'U'}};
    for (const auto& letter : letters) {
        if (letter.byte == byte) {
            return letter.plain;
        }
    }
    return '?';
}
