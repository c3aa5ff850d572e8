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

// The Turkish letters of Windows-1254, the one table of them: each letter, its byte, and the letter
// without its marks.
struct TurkishLetter {
    char16_t unicode;
    unsigned char byte;
    char plain;
};
inline constexpr TurkishLetter turkishLetters[] = {
    {u'ı', 0xFD, 'i'}, {u'ş', 0xFE, 's'}, {u'ğ', 0xF0, 'g'}, {u'ç', 0xE7, 'c'},
    {u'Ç', 0xC7, 'C'}, {u'ö', 0xF6, 'o'}, {u'ü', 0xFC, 'u'}, {u'İ', 0xDD, 'I'},
    {u'Ş', 0xDE, 'S'}, {u'Ğ', 0xD0, 'G'}, {u'Ö', 0xD6, 'O'}, {u'Ü', 0xDC, 'U'},
};

// Never defined: a call to it cannot be evaluated at compile time, which stops the compilation.
void letterWithoutWindows1254Byte();

template <std::size_t N>
consteval Cp1254Text<N> cp1254(const char (&utf8)[N]) {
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
        // Any letter outside ASCII and the table stops the compilation.
        bool found = false;
        for (const TurkishLetter& letter : turkishLetters) {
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

// The UTF-16 unit of a Windows-1254 byte, for a console that shows letters in Unicode: the Turkish
// letters, the code page's own signs from 0x80 to 0x9F, and ISO-8859-1's character for every other
// byte. The five bytes that the code page leaves undefined stand for the replacement character.
constexpr char16_t windows1254ToUtf16(unsigned char byte) {
    constexpr char16_t from0x80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178,
    };
    for (const TurkishLetter& letter : turkishLetters) {
        if (letter.byte == byte) {
            return letter.unicode;
        }
    }
    return byte >= 0x80 && byte < 0xA0 ? from0x80[byte - 0x80] : char16_t{byte};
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
    for (const TurkishLetter& letter : turkishLetters) {
        if (letter.byte == byte) {
            return letter.plain;
        }
    }
    return '?';
}
