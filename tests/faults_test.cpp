// Output that cannot be written, and a reader that goes away.
#include "case_name.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include <string>

namespace {

// A program, its name, and an input that makes it write.
struct Writer {
    const char* name;
    std::string program;
    std::string called;
    std::string input;
};

const Writer writers[] = {
    {"Pointsort", POINTSORT, "pointsort", "1\n"},
    {"Menucalc", MENUCALC, "menucalc", "1 2 3\n6\n"},
    {"Palettecount", PALETTECOUNT, "palettecount", "1 1\n5\n"},
    {"PalettecountFailing", PALETTECOUNT, "palettecount", "1 -1\n"},
    {"Dicetable", DICETABLE, "dicetable", ""},
    {"Dicelist", DICELIST, "dicelist", ""},
};

class FullDisk : public testing::TestWithParam<Writer> {};

// The run ends with status 1 and one line on standard error, as GNU's programs say it.
TEST_P(FullDisk, OutputThatCannotBeWrittenEndsTheRunWithStatusOne) {
    SKIP_WITHOUT_POSIX("/dev/full");
    const Finished run =
        runShell("exec " + programCommand(GetParam().program) + " > /dev/full", GetParam().input);
    EXPECT_EQ(run.errors, GetParam().called + ": write error: No space left on device\n");
    EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, FullDisk, testing::ValuesIn(writers), CaseName());

// Each of these would write gigabytes: the program is ended by SIGPIPE soon after its reader has gone,
// or the test's own time limit stops it.
TEST(ReaderGoesAway, EndsTheProgramSoonAfter) {
    SKIP_WITHOUT_POSIX("a shell's pipeline into head");
    const std::string huge[][2] = {
        {MENUCALC, "5 2000000000\n"},
        {PALETTECOUNT, "10000000 0\n"},
    };
#ifndef _WIN32
    // The shell tells how the program ended: 128 and the signal's number. WebAssembly has no signals:
    // there the program ends with status 1.
#ifdef PROGRAMS_ON_WASI
    const std::string endedBySigpipe = "status 1";
    // node 20's V8 breaks down as it ends a module that has freed or holds millions of blocks, whatever
    // the module's own status.
    const std::string_view unlike = PALETTECOUNT;
#else
    const std::string endedBySigpipe = "status " + std::to_string(128 + SIGPIPE);
    const std::string_view unlike;
#endif
    for (const auto& [program, input] : huge) {
        if (program == unlike) {
            continue;
        }
        std::string command = "(";
        command.append(programCommand(program)).append("; echo \"status $?\" >&2) | head -c 1");
        const Finished run = runShell(command, input);
        EXPECT_EQ(run.output.size(), 1u) << program;
        EXPECT_EQ(run.errors, endedBySigpipe + "\n") << program;
    }
#endif
}

// The same over pipes that the test holds: the program stops at once, as it stops on any system when its
// reader has gone: by SIGPIPE on POSIX systems, with status 1 on Windows and WebAssembly.
TEST(ReaderGoesAway, OverPipesEndsTheProgramAtOnce) {
    Dialogue dialogue(POINTSORT);
    ASSERT_TRUE(dialogue.awaitEnding("descending order:"));
    dialogue.stopReading();
    dialogue.send("1\n");
    const Finished run = dialogue.finish();
    EXPECT_EQ(run.errors, "");
#if defined(_WIN32) || defined(PROGRAMS_ON_WASI)
    EXPECT_EQ(run.status, 1);
#else
    EXPECT_EQ(run.status, -SIGPIPE);
#endif
}

}  // namespace
