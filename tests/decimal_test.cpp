// The codec on byte ranges, and every kernel this processor runs held to its plain ways.
#include "decimal.hpp"
#include "case_name.hpp"
#include "kernels.hpp"
#include "kernels/processor.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The text with the stop mark and the room behind it that the quick way may look at.
std::string withStopMark(const std::string& text) {
    return text + std::string(parseSlack, '\0');
}

// Every token of the text, each taken the quick way where it can be and the careful way otherwise.
std::vector<IntRead> readAll(const std::string& text) {
    const std::string buffer = withStopMark(text);
    const char* next = buffer.data();
    const char* const last = buffer.data() + text.size();
    std::vector<IntRead> reads;
    for (;;) {
        const WholeInt whole = parseWholeInt(next, last);
        if (whole.next != nullptr) {
            reads.push_back({ReadOutcome::value, whole.value});
            next = whole.next;
            continue;
        }
        TokenScan scan;
        next = scanToken(scan, next, last);
        const IntRead read = tokenRead(scan);
        if (read.outcome == ReadOutcome::end) {
            return reads;
        }
        reads.push_back(read);
    }
}

// Every token of the text, the careful way alone, fed one byte at a time.
std::vector<IntRead> readByteByByte(const std::string& text) {
    std::vector<IntRead> reads;
    std::size_t at = 0;
    for (;;) {
        TokenScan scan;
        while (scan.stage != TokenScan::Stage::done && at < text.size()) {
            const char* stop = scanToken(scan, text.data() + at, text.data() + at + 1);
            at += static_cast<std::size_t>(stop - (text.data() + at));
        }
        const IntRead read = tokenRead(scan);
        if (read.outcome == ReadOutcome::end) {
            return reads;
        }
        reads.push_back(read);
    }
}

constexpr IntRead value(std::int32_t v) {
    return {ReadOutcome::value, v};
}
constexpr IntRead invalid{ReadOutcome::invalid, 0};

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<IntRead> reads;
};

const ReadCase readCases[] = {
    {"PlainNumber", "42", {value(42)}},
    {"WhiteSpaceAndSigns", "  -7\n+8\t\r\v\f9 ", {value(-7), value(8), value(9)}},
    {"EveryLength",
     "1 12 123 1234 12345 123456 1234567 12345678 123456789 1234567890",
     {value(1), value(12), value(123), value(1234), value(12345), value(123456), value(1234567),
      value(12345678), value(123456789), value(1234567890)}},
    {"EveryLengthWithASign",
     "-1 +12 -123 +1234 -12345 +123456 -1234567 +12345678 -123456789 -1234567890",
     {value(-1), value(12), value(-123), value(1234), value(-12345), value(123456), value(-1234567),
      value(12345678), value(-123456789), value(-1234567890)}},
    {"LeadingZeros",
     "007 -000 0000000000000000005 -00000000002147483648",
     {value(7), value(0), value(5), value(-2147483647 - 1)}},
    {"JustInside32Bits",
     "2147483647 -2147483648 +2147483647",
     {value(2147483647), value(-2147483647 - 1), value(2147483647)}},
    {"JustOutside32Bits", "2147483648 -2147483649 5", {invalid, invalid, value(5)}},
    {"TenDigitsBeyond32Bits", "9999999999 -4294967296 4294967297", {invalid, invalid, invalid}},
    {"FarOutside32Bits", "123456789012345678901234567890 1", {invalid, value(1)}},
    {"WordBeforeNumber", "abc 5", {invalid, value(5)}},
    {"NumberRunsIntoWord", "12abc 3", {value(12), invalid, value(3)}},
    {"NumberRunsIntoTheBytesBesideTheDigits",
     "12:3 45/ 6",
     {value(12), invalid, value(45), invalid, value(6)}},
    {"LoneDigits", "1\n2x 3-4 0", {value(1), value(2), invalid, value(3), value(-4), value(0)}},
    {"LongNumberRunsIntoWord", "-1234567890x 7", {value(-1234567890), invalid, value(7)}},
    {"OverlongNumberRunsIntoWord", "99999999999x\n4", {invalid, value(4)}},
    {"SignAlone", "+ 4 -", {invalid, value(4), invalid}},
    {"SignBeforeSign", "--5 +-5", {invalid, invalid}},
    {"NothingAtAll", "", {}},
    {"OnlyWhiteSpace", " \n\t ", {}},
    {"NumberAtTheVeryEnd", "3 -2147483648", {value(3), value(-2147483647 - 1)}},
};

class DecimalReads : public testing::TestWithParam<ReadCase> {};

TEST_P(DecimalReads, QuickWayAndPiecesAgree) {
    const std::vector<IntRead> quick = readAll(GetParam().text);
    const std::vector<IntRead> pieces = readByteByByte(GetParam().text);
    ASSERT_EQ(quick.size(), GetParam().reads.size());
    ASSERT_EQ(pieces.size(), GetParam().reads.size());
    for (std::size_t k = 0; k < quick.size(); ++k) {
        SCOPED_TRACE("read " + std::to_string(k));
        EXPECT_EQ(quick[k].outcome, GetParam().reads[k].outcome);
        EXPECT_EQ(quick[k].value, GetParam().reads[k].value);
        EXPECT_EQ(pieces[k].outcome, GetParam().reads[k].outcome);
        EXPECT_EQ(pieces[k].value, GetParam().reads[k].value);
    }
}

INSTANTIATE_TEST_SUITE_P(Decimal, DecimalReads, testing::ValuesIn(readCases), CaseName());

TEST(DecimalReads, QuickWayTakesEveryWhole32BitNumberUpToElevenCharacters) {
    for (const char* text : {"0 ", "-0\n", "+7x", "1234567 ", "12345678 ", "-1234567890 ", "2147483647\n",
                             "-2147483648 ", "+2147483647 ", "  \n 99\t"}) {
        const std::string buffer = withStopMark(text);
        const WholeInt whole = parseWholeInt(buffer.data(), buffer.data() + std::strlen(text));
        EXPECT_NE(whole.next, nullptr) << "'" << text << "'";
    }
    // Each of these either goes on behind the end of what is there, or is no plain 32-bit number.
    for (const char* text : {"5", "-2147483648", "+ ", "- 1", "x1", "2147483648 ", "-2147483649 ",
                             "12345678901 ", "00000000000 ", ""}) {
        const std::string buffer = withStopMark(text);
        EXPECT_EQ(parseWholeInt(buffer.data(), buffer.data() + std::strlen(text)).next, nullptr)
            << "'" << text << "'";
    }
}

TEST(DecimalWrites, FieldsAsPrintfWritesThem) {
    const std::int32_t values[] = {0,          5,
                                   -5,         9,
                                   10,         99,
                                   100,        255,
                                   999,        1000,
                                   -999,       -1000,
                                   123456789,  1234567890,
                                   -12,        10000,
                                   999999,     -1234567,
                                   99999999,   -10000000,
                                   100000000,  999999999,
                                   1000000000, -99999,
                                   2147483647, -2147483647 - 1};
    // The count of digits comes from the count of bits: every power of ten and the number before it, of
    // either sign, meet each edge between two counts.
    std::vector<std::int32_t> edges(std::begin(values), std::end(values));
    for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
        const auto p = static_cast<std::int32_t>(power);
        for (const std::int32_t v : {p - 1, p, 1 - p, -p}) {
            edges.push_back(v);
        }
    }
    for (const std::int32_t v : edges) {
        for (const std::size_t width : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 12u}) {
            char expected[32];
            (void)std::snprintf(expected, sizeof expected, "%*d", static_cast<int>(width), v);
            char field[fieldRoom];
            const std::size_t size = formatInt(field, v, width);
            EXPECT_EQ(std::string(field, size), expected) << v << " in width " << width;
        }
    }
}

// ---- The kernels: every one this processor runs, held to the plain ways on every input.

// A text of tokens as the programs meet them, and the odd ones between: numbers of every width with
// signs and leading zeros, blanks of every kind and length, and now and then a token that only the
// careful way takes, among them the bytes on either side of the digits. Long runs of plain numbers cross many
// 64-byte edges. An image's text holds only digits, spaces and line ends, which the kernels take a quicker
// way.
std::string mixedText(std::mt19937& random, std::size_t tokens, int oddPercent, bool imageText) {
    static const char* const odd[] = {
        "abc",        "-",          "+",           "+-3",         "--5",
        "12x",        "2147483648", "-2147483649", "99999999999", "000000000000001",
        "-00000007",  "5-3",        "7+8",         "\x80\xff",    "-2147483648",
        "2147483647", "+0",         "-0",          "1/2",         "9:0",
        "\xb0\xb9",   "12:3",       "45/",         "678/9",       "1234:"};
    static const char blanks[] = " \t\n\v\f\r";
    auto below = [&](std::uint32_t n) { return static_cast<std::size_t>(random() % n); };
    std::string text;
    for (std::size_t k = 0; k < tokens; ++k) {
        const std::size_t gap = below(10) < 8 ? 1 : below(70);
        for (std::size_t g = 0; g < gap; ++g) {
            text += blanks[below(10) < 7 ? 0 : imageText ? 2 : below(6)];
        }
        if (below(100) < static_cast<std::uint32_t>(oddPercent)) {
            text += odd[below(std::size(odd))];
            continue;
        }
        const std::size_t sign = imageText ? 2 : below(8);
        text += sign == 0 ? "-" : sign == 1 ? "+" : "";
        text += std::string(below(8) == 0 ? below(4) : 0, '0');
        // Mostly the short numbers of an image, so that plain blocks run on and meet the long ones.
        const std::size_t width = below(10) < 8 ? 1 + below(4) : 1 + below(10);
        std::uint64_t number = random() % 10;
        for (std::size_t place = 1; place < width; ++place) {
            number = number * 10 + random() % 10;
        }
        text += std::to_string(number);
    }
    return text;
}

// Reads the text in runs of counts that random picks, every kernel held to the plain way at each run.
void expectEveryKernelReadsAsThePlainWay(const UsableKernels& kernels, const std::string& text,
                                         std::size_t size, std::mt19937& random, std::uint32_t longestRun) {
    const std::string buffer = withStopMark(text);
    const char* const last = buffer.data() + size;
    const char* next = buffer.data();
    while (next < last) {
        const auto count = static_cast<std::size_t>(1 + random() % longestRun);
        std::vector<std::int32_t> expected(count);
        const ParsedInts want = parseInts(next, last, expected.data(), count);
        for (const DecimalKernel* kernel : kernels) {
            // Room for count and no more, as a kernel may write all of it: the sanitized build catches a
            // write behind it.
            std::vector<std::int32_t> values(count);
            const ParsedInts got = kernel->parseInts(next, last, values.data(), count);
            ASSERT_EQ(got.count, want.count) << kernel->name;
            ASSERT_EQ(got.next, want.next) << kernel->name;
            for (std::size_t k = 0; k < want.count; ++k) {
                ASSERT_EQ(values[k], expected[k]) << kernel->name << ", number " << k;
            }
        }
        // Whatever the bulk way leaves, the careful way takes.
        next = want.next;
        if (want.count < count) {
            TokenScan scan;
            next = scanToken(scan, next, last);
        }
    }
}

// The list takes a kernel for one processor exactly where this processor runs it, as the compiler's own
// check of the processor tells it.
TEST(DecimalKernelList, TakesEveryKernelThisProcessorRuns) {
    std::map<std::string, bool> runs;
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    runs["avx2"] =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    runs["avx512"] = runs["avx2"] && __builtin_cpu_supports("avx512f") &&
                     __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
                     __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
#endif
    std::string listed;
    std::string expected;
    for (const DecimalKernel& kernel : decimalKernels()) {
        listed += std::string(kernel.name) + " ";
        if (runs.count(kernel.name) == 0 || runs[kernel.name]) {
            expected += std::string(kernel.name) + " ";
        }
    }
    std::string usable;
    for (const DecimalKernel* kernel : usableDecimalKernels()) {
        usable += std::string(kernel->name) + " ";
    }
    EXPECT_EQ(usable, expected) << "of " << listed;
    EXPECT_EQ(chosenDecimalKernel(""), usableDecimalKernels().kernels[0]);
    // A name is taken exactly where this processor runs its kernel, and no other name is.
    for (const DecimalKernel& kernel : decimalKernels()) {
        const bool running = expected.find(std::string(kernel.name) + " ") != std::string::npos;
        EXPECT_EQ(chosenDecimalKernel(kernel.name), running ? &kernel : nullptr) << kernel.name;
    }
    for (const char* name : {"bogus", "AVX2", "avx", "gener", "plain "}) {
        EXPECT_EQ(chosenDecimalKernel(name), nullptr) << name;
    }
}

// Made-up processors, as cpuid and xgetbv would tell of them: each feature needs its own bit, and the
// wide ones the system's saving of the registers they take; a kernel runs where each of its features is.
TEST(ProcessorFeatures, FollowCpuidAndTheSavedStatesAndChooseTheKernels) {
    // leaf 1: POPCNT, OSXSAVE, AVX; leaf 7: BMI, AVX2, BMI2, AVX-512 F and BW, VBMI, VBMI2.
    constexpr std::uint32_t leaf1 = 1U << 23 | 1U << 27 | 1U << 28;
    constexpr std::uint32_t leaf7b = 1U << 3 | 1U << 5 | 1U << 8 | 1U << 16 | 1U << 30;
    constexpr std::uint32_t leaf7c = 1U << 1 | 1U << 6;
    constexpr ProcessorFeatures scalar = popcntFeature | bmiFeature | bmi2Feature;
    constexpr ProcessorFeatures everything =
        scalar | avx2Feature | avx512fFeature | avx512bwFeature | avx512vbmiFeature | avx512vbmi2Feature;
    struct Processor {
        const char* what;
        ProcessorWords words;
        ProcessorFeatures features;
        std::string kernels;  // of those for particular x86-64 processors
    };
    const Processor processors[] = {
        {"everything", {7, leaf1, leaf7b, leaf7c, 0xE7}, everything, "avx512 avx2 "},
        {"nothing", {}, 0, ""},
        {"no leaf 7", {6, leaf1, leaf7b, leaf7c, 0xE7}, 0, ""},
        {"the system saves no AVX state", {7, leaf1, leaf7b, leaf7c, 0x03}, scalar, ""},
        {"the system saves AVX but not AVX-512",
         {7, leaf1, leaf7b, leaf7c, 0x07},
         scalar | avx2Feature,
         "avx2 "},
        {"no opmask registers saved", {7, leaf1, leaf7b, leaf7c, 0xE5}, scalar, ""},
        {"no xgetbv", {7, leaf1 & ~(1U << 27), leaf7b, leaf7c, 0xE7}, scalar, ""},
        {"no AVX", {7, leaf1 & ~(1U << 28), leaf7b, leaf7c, 0xE7}, scalar, ""},
        {"no POPCNT", {7, leaf1 & ~(1U << 23), leaf7b, leaf7c, 0xE7}, everything & ~popcntFeature, ""},
        {"no BMI", {7, leaf1, leaf7b & ~(1U << 3), leaf7c, 0xE7}, everything & ~bmiFeature, ""},
        {"no BMI2", {7, leaf1, leaf7b & ~(1U << 8), leaf7c, 0xE7}, everything & ~bmi2Feature, "avx2 "},
        {"no AVX2", {7, leaf1, leaf7b & ~(1U << 5), leaf7c, 0xE7}, everything & ~avx2Feature, ""},
        {"no AVX-512 F",
         {7, leaf1, leaf7b & ~(1U << 16), leaf7c, 0xE7},
         everything & ~avx512fFeature,
         "avx2 "},
        {"no AVX-512 BW",
         {7, leaf1, leaf7b & ~(1U << 30), leaf7c, 0xE7},
         everything & ~avx512bwFeature,
         "avx2 "},
        {"VBMI without VBMI2", {7, leaf1, leaf7b, 1U << 1, 0xE7}, everything & ~avx512vbmi2Feature, "avx2 "},
        {"VBMI2 without VBMI", {7, leaf1, leaf7b, 1U << 6, 0xE7}, everything & ~avx512vbmiFeature, "avx2 "},
    };
    for (const Processor& processor : processors) {
        SCOPED_TRACE(processor.what);
        const ProcessorFeatures features = featuresOf(processor.words);
        EXPECT_EQ(features, processor.features);
        for (const DecimalKernel& kernel : decimalKernels()) {
            const std::string name = kernel.name;
            const bool x86 = name == "avx512" || name == "avx2";
            EXPECT_EQ(runsKernel(features, kernel),
                      !x86 || processor.kernels.find(name + " ") != std::string::npos)
                << name;
        }
    }
}

TEST(DecimalBulkWays, ReadTheTokensAsTheQuickWayDoesOneByOne) {
    const UsableKernels kernels = usableDecimalKernels();
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const bool imageText = round % 5 == 0;
        const std::string text =
            mixedText(random, 1 + random() % 400, round % 3 == 0 ? 0 : 2 + round % 20, imageText);
        // The edge of the buffer anywhere, as when the rest has yet to arrive.
        const std::size_t size = round % 2 == 0 ? text.size() : random() % (text.size() + 1);
        SCOPED_TRACE("round " + std::to_string(round) + ": '" + text.substr(0, size) + "'");
        expectEveryKernelReadsAsThePlainWay(kernels, text, size, random, round % 4 == 0 ? 3 : 600);
    }
}

// An image's text is read a quicker way than others: each odd token, at every place of a window in
// such a text, must stop the kernels where it stops the plain way.
TEST(DecimalBulkWays, ReadOneOddTokenAnywhereInAnImagesText) {
    const UsableKernels kernels = usableDecimalKernels();
    std::mt19937 random(13);
    const std::string row = "12 0 255 7 99 100 31 5 250 8 64 1 200 33 9 180 77 4 123 6 2 45\n";
    for (const char* odd : {"-", "-4", "5-3", "+", "+6", "\t", "\r\n", "\v", "\f", "abc", "\x80", "\xff",
                            "12345", "/", ":", "\xb5", "12:3", "45/", "123:"}) {
        // At every place of the first 64 bytes and a little beyond.
        for (std::size_t place = 0; place < row.size(); ++place) {
            std::string text = row.substr(0, place);
            text.append(" ").append(odd).append(" ").append(row).append(row).append(row);
            SCOPED_TRACE(std::string("'") + odd + "' at " + std::to_string(place));
            expectEveryKernelReadsAsThePlainWay(kernels, text, text.size(), random, 600);
        }
    }
}

// Every byte value just before a number, inside it and just after it, at every place of a window: a
// kernel's test of a byte for a blank, a sign or a digit must agree with the plain way's for each.
TEST(DecimalBulkWays, ReadEveryByteValueBesideAndInsideANumber) {
    const UsableKernels kernels = usableDecimalKernels();
    std::mt19937 random(17);
    const std::string row = "12 0 255 7 99 100 31 5 250 8 64 1 200 33 9 180 77 4 123 6 2 45 17 3 8\n";
    for (int value = 0; value < 256; ++value) {
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
            std::string token = "123";
            token.insert(at, 1, static_cast<char>(value));
            for (std::size_t place = 0; place < 64; ++place) {
                std::string text = row.substr(0, place);
                text.append(token).append(" ").append(row).append(row);
                SCOPED_TRACE("byte " + std::to_string(value) + " in '" + token + "' at " +
                             std::to_string(place));
                expectEveryKernelReadsAsThePlainWay(kernels, text, text.size(), random, 600);
            }
        }
    }
}

TEST(DecimalBulkWays, WriteTheFieldsAsFormatIntDoesOneByOne) {
    const UsableKernels kernels = usableDecimalKernels();
    std::mt19937 random(11);
    for (const FieldForm form :
         {threePlaceField, FieldForm{4, "   "}, FieldForm{0, " "}, FieldForm{3, ""}, FieldForm{12, "\n"}}) {
        for (int round = 0; round < 150; ++round) {
            // Mostly what an image holds, now and then any 32-bit value; in a third of the rounds, now and
            // then a value at an edge of the writers' quick checks instead.
            static constexpr std::int32_t edges[] = {0,   9,   10,   99,   100,  255, 256,       511,
                                                     512, 999, 1000, 1023, 1024, -1,  INT32_MIN, INT32_MAX};
            std::vector<std::int32_t> values(random() % 200);
            for (std::int32_t& v : values) {
                v = random() % 50 != 0 ? static_cast<std::int32_t>(random() % 1000)
                    : round % 3 == 0   ? edges[random() % std::size(edges)]
                                       : static_cast<std::int32_t>(random());
            }
            std::string expected;
            for (const std::int32_t v : values) {
                char field[fieldRoom];
                expected.append(field, formatInt(field, v, form.width));
                expected += form.separator;
            }
            for (const DecimalKernel* kernel : kernels) {
                std::string out(
                    values.size() * formattedRoom(form.width, form.separator.size()) + formatSlack, '\0');
                const std::size_t size =
                    kernel->formatInts(out.data(), values.data(), values.size(), form.width, form.separator);
                ASSERT_EQ(out.substr(0, size), expected)
                    << kernel->name << ", width " << form.width << ", round " << round;
            }
        }
    }
}

}  // namespace
