// The console: its texts, buffers, flushes and reads at every buffer edge, with every kernel.
#include "console.hpp"
#include "case_name.hpp"
#include "command_line.hpp"
#include "cp1254.hpp"
#include "stand_ins.hpp"
#if defined(__i386__)
#include "process.hpp"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Because text is constexpr, cp1254 turns each Turkish letter into its one Windows-1254 byte while
// compiling, and the trailing " a." must pass through unchanged.
TEST(Cp1254, TurkishLettersBecomeTheirSingleBytes) {
    constexpr auto text = cp1254("ıİşŞğĞçÇöÖüÜ a.");
    EXPECT_EQ(std::string_view(text), "\xFD\xDD\xFE\xDE\xF0\xD0\xE7\xC7\xF6\xD6\xFC\xDC a.");
}

TEST(Cp1254, EveryByteHasTheUnicodeLetterAConsoleShows) {
    struct Letter {
        unsigned char byte;
        char16_t unicode;
    };
    // The cases cover plain ASCII, a control byte, each Turkish letter, both ends of the 0x80 to
    // 0x9F block, and 0x81, which Windows-1254 leaves unassigned and which is expected to come
    // back as U+FFFD.
    for (const Letter letter :
         {Letter{'A', u'A'}, Letter{'\n', u'\n'}, Letter{0xFD, u'ı'}, Letter{0xFE, u'ş'}, Letter{0xF0, u'ğ'},
          Letter{0xE7, u'ç'}, Letter{0xC7, u'Ç'}, Letter{0xF6, u'ö'}, Letter{0xFC, u'ü'}, Letter{0xDD, u'İ'},
          Letter{0xDE, u'Ş'}, Letter{0xD0, u'Ğ'}, Letter{0x80, u'€'}, Letter{0x9F, u'Ÿ'},
          Letter{0x81, u'\uFFFD'}}) {
        // Streaming int{letter.byte} makes a failure name the byte as a number rather than as a
        // glyph the terminal may not show.
        EXPECT_EQ(windows1254ToUtf16(letter.byte), letter.unicode) << int{letter.byte};
    }
    // Every text the programs write comes back as the letters it was written in.
    constexpr auto written = cp1254("Çıkış için 6'e basınız. Geçerli bir giriş, lütfen, değerini");
    const std::string_view text = written;
    const std::u16string_view letters = u"Çıkış için 6'e basınız. Geçerli bir giriş, lütfen, değerini";
    // Each letter is one byte on one side and one UTF-16 unit on the other, so the sizes must
    // match; asserting it first keeps letters[k] in range below.
    ASSERT_EQ(text.size(), letters.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The cast keeps bytes above 0x7F from turning negative where char is signed, before they
        // reach windows1254ToUtf16.
        EXPECT_EQ(windows1254ToUtf16(static_cast<unsigned char>(text[k])), letters[k]) << k;
    }
}

TEST(Cp1254, LetterAfterATurkishLetterStaysItself) {
    constexpr auto text = cp1254("için");
    // The expected bytes are i, 0xE7, i, n: the letter that follows a converted one must be
    // neither swallowed nor altered.
    EXPECT_EQ(std::string_view(text), std::string("i\xE7") + "in");
}

// Each float is widened before rounding, and the results match what printf gives for the widened
// double; for example, 0.125f is exact, so two decimals meet a tie and give 0.12, not 0.13.
TEST(ConsoleOutput, FixedDecimalsOfWidenedSinglePrecision) {
    StringStreams streams;
    {
        Console console(streams.streams());
        console.writeFixed(16.4012203f, 2);
        console.writeChar(' ');
        console.writeFixed(18.0f, 0);
        console.writeChar(' ');
        console.writeFixed(0.004629629664f, 8);
        console.writeChar(' ');
        console.writeFixed(0.125f, 2);
    }
    EXPECT_EQ(streams.output, "16.40 18 0.00462963 0.12");
}

TEST(ConsoleOutput, TextLongerThanTheBufferArrivesWholeAndInOrder) {
    // Every seventh byte is a digit taken from its position, so a dropped, repeated or reordered
    // piece of the 200000 bytes changes the text.
    std::string large(200000, 'a');
    for (std::size_t i = 0; i < large.size(); i += 7) {
        large[i] = static_cast<char>('0' + i % 10);
    }
    StringStreams streams;
    {
        Console console(streams.streams());
        console.write("<");
        console.write(large);
        console.writeLine(">");
    }
    EXPECT_EQ(streams.output, "<" + large + ">\n");
}

// Output that cannot be delivered ends the run with status 1, whether it goes out with a flush or, as a
// text longer than the buffer, at once.
TEST(ConsoleOutputDeathTest, OutputThatCannotBeDeliveredEndsTheRunWithStatusOne) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no process can be started here to end: the end-to-end tests hold the status";
#else
#if defined(__i386__)
    // underLauncher comes from process.hpp and is only compiled for i386.
    if (underLauncher()) {
        GTEST_SKIP() << "qemu-user for i386 never brings a death test's child back: the end-to-end tests "
                        "hold the status";
    }
#endif
    // The read function yields no bytes and the write function reports failure on every call, so
    // nothing written can ever be delivered.
    const Streams refusing{nullptr, [](void*, char*, std::size_t) -> std::size_t { return 0; },
                           [](void*, const char*, std::size_t) { return false; }, nullptr};
    // 10000 bytes is more than the 4096-byte buffer, so this write goes out at once. std::_Exit(0)
    // ends the child without running the console's destructor, so status 1 can only come from the
    // write itself.
    EXPECT_EXIT(
        {
            Console console(refusing, 4096);
            console.write(std::string(10000, 'x'));
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
    // The prompt fits in the buffer, so here it is the explicit flush that must fail.
    EXPECT_EXIT(
        {
            Console console(refusing, 4096);
            console.write("input 1 : ");
            console.flush();
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "");
#endif
}

// The console stays alive through the checks, so the only output recorded is what reached the
// stream before the read.
TEST(ConsoleFlushing, PromptIsDeliveredBeforeTheReadWaits) {
    StringStreams streams{"5 6"};
    Console console(streams.streams());
    console.write("input 1 : ");
    EXPECT_EQ(console.readInt().value, 5);
    ASSERT_FALSE(streams.deliveredAtRead.empty());
    // 10 is the length of "input 1 : ", so the whole prompt was delivered before the first read.
    EXPECT_EQ(streams.deliveredAtRead.front(), 10u);
}

TEST(ConsoleFlushing, PromptGoesOutLaterWhenTheInputIsAlreadyThere) {
    StringStreams streams{"5 6\n"};
    // With the input marked as already there, the console need not flush before reading. A single
    // read takes all of "5 6\n" and finds nothing delivered, and the second readInt is served from
    // the buffer.
    streams.typedAhead = true;
    {
        Console console(streams.streams());
        console.write("input 1 : ");
        EXPECT_EQ(console.readInt().value, 5);
        console.write("input 2 : ");
        EXPECT_EQ(console.readInt().value, 6);
        EXPECT_EQ(streams.deliveredAtRead, std::vector<std::size_t>{0});
    }
    // Both prompts reach the output only when the console is destroyed.
    EXPECT_EQ(streams.output, "input 1 : input 2 : ");
}

TEST(ConsoleFlushing, InputAlreadyThereCostsNoWrite) {
    StringStreams streams{"5 6 7\n"};
    {
        Console console(streams.streams());
        console.write("a");
        console.readInt();
        console.write("b");
        console.readInt();
        console.write("c");
        console.readInt();
        // Only the first readInt had to fetch input, and it flushed "a" first. "5 6 7\n" then sits
        // in the buffer, so "b" and "c" wait until destruction.
        EXPECT_EQ(streams.output, "a");
    }
    EXPECT_EQ(streams.output, "abc");
}

}  // namespace

namespace {

// Inputs built from the pieces a reader has to tell apart, in every order.
std::string randomTokens(std::mt19937& random, std::size_t count) {
    // The pieces are blanks of several kinds, numbers at and beyond the 32-bit limits, lone signs,
    // doubled signs, leading zeros and digits running into letters, joined with no blanks forced
    // between them.
    static const char* const pieces[] = {
        " ",        "  ",        "\n",         "\t",          "\r\n",       "0",           "7",
        "42",       "-5",        "+9",         "255",         "1000",       "-1000",       "1234567",
        "12345678", "123456789", "2147483647", "-2147483648", "2147483648", "99999999999", "x",
        "-",        "+",         "3a",         "--1",         "007",        "abc",
    };
    // The bounds are inclusive, so every index from 0 to size - 1 can be picked.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        text += pieces[pick(random)];
    }
    return text;
}

// The tokens of the whole text as the codec reads them.
std::vector<IntRead> codecReads(const std::string& text) {
    // The whole text is scanned as one range, with a fresh TokenScan for each token. The first end
    // outcome stops the loop and is not stored.
    std::vector<IntRead> reads;
    const char* next = text.data();
    for (;;) {
        TokenScan scan;
        next = scanToken(scan, next, text.data() + text.size());
        const IntRead read = tokenRead(scan);
        if (read.outcome == ReadOutcome::end) {
            return reads;
        }
        reads.push_back(read);
    }
}

TEST(ConsoleReads, AgreeWithTheCodecAtEveryBufferEdge) {
    // A fixed seed makes every round, and any failure, the same on each run.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        // The round number sets the count of pieces, cycling from 1 to 40.
        const std::string input = randomTokens(random, static_cast<std::size_t>(1 + round % 40));
        const std::vector<IntRead> expected = codecReads(input);
        // StringStreams hands the input over 1 byte, 5 bytes or all of it at a time, so tokens are
        // split across reads at every place.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::string::npos}) {
            for (const std::size_t bufferSize :
                 {std::size_t{32}, std::size_t{37}, Console::defaultBufferSize}) {
                SCOPED_TRACE("input '" + input + "', chunk " + std::to_string(chunk) + ", buffer " +
                             std::to_string(bufferSize));
                StringStreams streams{input, chunk};
                Console console(streams.streams(), bufferSize);
                for (const IntRead& read : expected) {
                    const IntRead got = console.readInt();
                    ASSERT_EQ(got.outcome, read.outcome);
                    ASSERT_EQ(got.value, read.value);
                }
                // A read after the end must report the end again rather than anything else.
                EXPECT_EQ(console.readInt().outcome, ReadOutcome::end);
                EXPECT_EQ(console.readInt().outcome, ReadOutcome::end);
            }
        }
    }
}

TEST(ConsoleBuffers, WithoutRoomOnTheHeapSmallBuffersServe) {
    std::string input;
    for (int k = 0; k < 20000; ++k) {
        // k * 7919 - 50000 gives values of both signs and many lengths, with a line end after
        // every tenth.
        input += std::to_string(k * 7919 - 50000) + (k % 10 == 0 ? "\n" : " ");
    }
    const auto run = [&input](std::size_t bufferSize) {
        StringStreams streams{input};
        {
            Console console(streams.streams(), bufferSize);
            for (IntRead read = console.readInt(); read.outcome == ReadOutcome::value;
                 read = console.readInt()) {
                console.writeInt(read.value, 4);
                // Values divisible by 3 get a short separator and the rest a 5000-byte run, so
                // short and long writes alternate.
                console.write(read.value % 3 == 0 ? "   " : std::string(5000, '.'));
            }
        }
        return streams.output;
    };
    // No heap gives this much, so the console falls back on the buffers it holds itself.
    const std::string small = run(std::numeric_limits<std::size_t>::max() / 2);
    // EXPECT_TRUE on == keeps a failure from printing both outputs, which run to many megabytes.
    EXPECT_TRUE(small == run(Console::defaultBufferSize));
    // Each of the 20000 values takes at least its four-character field, so the output must be
    // longer than 80000 bytes.
    EXPECT_GT(small.size(), 20000u * 4);
}

// Each token is read with readInt through the default buffer; the results serve as the reference
// that readInts is checked against.
std::vector<IntRead> readOneByOne(const std::string& input, std::size_t chunk) {
    StringStreams streams{input, chunk};
    Console console(streams.streams());
    std::vector<IntRead> reads;
    for (IntRead read = console.readInt(); read.outcome != ReadOutcome::end; read = console.readInt()) {
        reads.push_back(read);
    }
    return reads;
}

// The environment's KONSOL_KERNEL forces each kernel that this processor runs by its name, and an empty
// one leaves the best.
TEST(KernelChoice, TheEnvironmentNamesEachKernelThisProcessorRuns) {
    // The third argument of setenv, 1, replaces any value already set.
    const auto force = [](const char* name) {
#ifdef _WIN32
        _putenv_s("KONSOL_KERNEL", name);
#else
        setenv("KONSOL_KERNEL", name, 1);
#endif
    };
    for (const DecimalKernel* kernel : usableDecimalKernels()) {
        force(kernel->name);
        EXPECT_EQ(environmentKernel("test"), kernel) << kernel->name;
    }
    force("");
    // An empty name selects the first of the usable kernels.
    EXPECT_EQ(environmentKernel("test"), usableDecimalKernels().kernels[0]);
}

TEST(ConsoleReadInts, EveryKernelAgreesWithReadsOneByOneAtEveryBufferEdge) {
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        // Long enough, some of them, for the kernels' blocks of 64 bytes and more to come into play.
        const std::string input =
            randomTokens(random, static_cast<std::size_t>(1 + round % 40 * (round % 4)));
        const std::size_t chunk = round % 3 == 0 ? 1 : round % 3 == 1 ? 5 : std::string::npos;
        const std::vector<IntRead> expected = readOneByOne(input, chunk);
        for (const DecimalKernel* kernel : usableDecimalKernels()) {
            for (const std::size_t bufferSize :
                 {std::size_t{32}, std::size_t{150}, Console::defaultBufferSize}) {
                SCOPED_TRACE("input '" + input + "', chunk " + std::to_string(chunk) + ", buffer " +
                             std::to_string(bufferSize) + ", kernel " + kernel->name);
                StringStreams streams{input, chunk};
                Console console(streams.streams(), bufferSize, *kernel);
                std::size_t k = 0;
                while (k < expected.size()) {
                    // Runs of values in one call, each stopped by the read that gives none.
                    std::vector<std::int32_t> values(expected.size() - k);
                    // readInts fills values until a read gives none and returns that read's
                    // outcome, or value when every slot was filled.
                    const ReadOutcome outcome = console.readInts(values.data(), values.size());
                    std::size_t read = 0;
                    // This counts the leading reads that gave values; they must match the values
                    // stored in this call.
                    while (k + read < expected.size() && expected[k + read].outcome == ReadOutcome::value) {
                        ASSERT_EQ(values[read], expected[k + read].value);
                        ++read;
                    }
                    k += read;
                    if (k == expected.size()) {
                        EXPECT_EQ(outcome, ReadOutcome::value);
                        break;
                    }
                    // The read that stopped the call is consumed by it, so k steps past it before
                    // the next call.
                    ASSERT_EQ(outcome, expected[k].outcome);
                    ++k;
                }
                EXPECT_EQ(console.readInt().outcome, ReadOutcome::end);
            }
        }
    }
}

TEST(ConsoleWriteInts, AgreesWithWritesOneByOne) {
    // -2147483647 - 1 spells INT32_MIN, because the literal 2147483648 does not fit in an int.
    const std::vector<std::int32_t> values = {0,   5,    -5,   99,        100,        255,
                                              999, 1000, -999, 123456789, 2147483647, -2147483647 - 1};
    // Widths run past 11, the length of INT32_MIN, so fields wider than any number are also
    // covered.
    for (int width : {0, 1, 2, 3, 4, 5, 11, 12, 13, 20}) {
        for (std::string_view separator : {"", "   ", ", ", "0123456789"}) {
            StringStreams one;
            StringStreams all;
            {
                Console single(one.streams());
                Console batch(all.streams());
                for (std::int32_t value : values) {
                    single.writeInt(value, width);
                    single.write(separator);
                }
                // writeInts puts the separator after every value, the last one included, just as
                // the loop above does.
                batch.writeInts(values.data(), values.size(), {static_cast<std::size_t>(width), separator});
            }
            EXPECT_EQ(all.output, one.output) << "width " << width << ", separator '" << separator << "'";
        }
    }
    char expected[64];
    StringStreams streams;
    {
        Console console(streams.streams());
        for (std::int32_t value : values) {
            for (int width : {0, 3, 4, 13, 20}) {
                console.writeInt(value, width);
                console.writeChar('|');
            }
        }
    }
    std::string printed;
    for (std::int32_t value : values) {
        for (int width : {0, 3, 4, 13, 20}) {
            (void)std::snprintf(expected, sizeof expected, "%*d|", width, value);
            printed += expected;
        }
    }
    EXPECT_EQ(streams.output, printed);
}

TEST(ConsoleWrite, ALineOfPiecesIsPrintfsAtEveryBufferEdge) {
    struct Line {
        std::int32_t first, second, result;
    };
    const std::vector<Line> lines = {{0, 0, 0},
                                     {7, -7, -49},
                                     {999, 1000, -1000},
                                     {99999999, 100000000, -123456789},
                                     {2147483647, -2147483647 - 1, -1}};
    const std::string longText(5000, '.');
    std::string printed;
    char text[64];
    for (int round = 0; round < 3; ++round) {
        for (const Line& line : lines) {
            (void)std::snprintf(text, sizeof text, "%d * %d = %d\n", line.first, line.second, line.result);
            printed += text;
        }
    }
    for (const Line& line : lines) {
        printed += longText + std::to_string(line.first) + "|\n";
    }
    // Fields and fixed decimals among the pieces, counts beyond 32 bits and fields wider than any number
    // among them.
    const std::int64_t counts[] = {0, -7, 2147483648, -9000000000, 123456789012345};
    for (std::size_t k = 0; k < std::size(lines); ++k) {
        (void)std::snprintf(text, sizeof text, "%4lld|%14lld|%.*f\t%.8f\n", static_cast<long long>(counts[k]),
                            static_cast<long long>(lines[k].first), static_cast<int>(k),
                            lines[k].second / 7.0,
                            static_cast<double>(static_cast<float>(lines[k].result) / 3.0F));
        printed += text;
    }
    // From the smallest buffer, which no line of three numbers fits, to one that holds them all.
    for (const std::size_t bufferSize :
         {std::size_t{1}, std::size_t{90}, std::size_t{97}, std::size_t{4096}, Console::defaultBufferSize}) {
        StringStreams streams;
        {
            Console console(streams.streams(), bufferSize);
            // Lines one after another meet the buffer's end at every place.
            for (int round = 0; round < 3; ++round) {
                for (const Line& line : lines) {
                    // One write call mixes ints, text and chars, and must print them exactly as
                    // snprintf printed the line.
                    console.write(line.first, " * ", line.second, ' ', '=', ' ', line.result, '\n');
                }
            }
            for (const Line& line : lines) {
                // With 5000 bytes in front, the number after the text lands beyond the end of
                // every buffer under test.
                console.write(std::string_view{longText}, line.first, "|\n");
            }
            for (std::size_t k = 0; k < std::size(lines); ++k) {
                const Line& line = lines[k];
                console.write(Field{counts[k], 4}, '|', Field{line.first, 14}, '|',
                              Fixed{line.second / 7.0, static_cast<int>(k)}, '\t',
                              Fixed{static_cast<float>(line.result) / 3.0F, 8}, '\n');
            }
        }
        // EXPECT_TRUE keeps a failure from printing the full outputs.
        EXPECT_TRUE(streams.output == printed) << "buffer " << bufferSize;
    }
}

TEST(ConsoleWriteInts, EveryKernelWritesManyFieldsAcrossTheBufferEdge) {
    std::vector<std::int32_t> values(300000);
    for (std::size_t k = 0; k < values.size(); ++k) {
        // The values fall from -500 to 1499; for example, k = 1 gives 7919 % 2000 - 500 = 1419.
        values[k] = static_cast<std::int32_t>(k * 7919 % 2000) - 500;
    }
    std::string printed;
    char field[32];
    for (std::int32_t value : values) {
        (void)std::snprintf(field, sizeof field, "%3d   ", value);
        printed += field;
    }
    for (const DecimalKernel* kernel : usableDecimalKernels()) {
        StringStreams streams;
        {
            Console console(streams.streams(), Console::defaultBufferSize, *kernel);
            console.writeInts(values.data(), values.size(), threePlaceField);
        }
        // One console per kernel writes all 300000 fields at once, so the kernel's output crosses
        // the buffer's end many times.
        EXPECT_TRUE(streams.output == printed) << kernel->name;
    }
}

}  // namespace
