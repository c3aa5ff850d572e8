// The programs on the standard streams as other programs may hand them over: non-blocking, slow, or
// with a small stack. Each run must give the bytes and the status of a plain run.
#include "case_name.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NonBlockingOutput, SlowReaderThatStartsLateGetsEveryByte) {
    SKIP_WITHOUT_POSIX("non-blocking descriptors");
    // Some 2 MB of countdown: more than the pipe holds, so the program meets a full pipe many times.
    const std::string input = "5 300000\n1 2 3\n6\n";
    const Finished plain = runProgram(MENUCALC, input);
    ASSERT_GT(plain.output.size(), 2'000'000u);
    const Finished slow = runIntoSlowReader(MENUCALC, input);
    EXPECT_EQ(slow.output.size(), plain.output.size());
    EXPECT_TRUE(slow.output == plain.output);
    EXPECT_EQ(slow.errors, "");
    EXPECT_EQ(slow.status, 0);
}

// A program and its answers, cut into the pieces in which they arrive.
struct Arrival {
    const char* name;
    std::string program;
    std::vector<std::string> pieces;
};

const Arrival arrivals[] = {
    {"PointsortAnswer", POINTSORT, {"1", "\n"}},
    {"MenucalcSession", MENUCALC, {"3\n", "6", "\n7\n", "5 3", "\n", "6\n"}},
    {"PalettecountImage", PALETTECOUNT, {"2 ", "3\n", "0 128 ", "255\n255 0", " 128\n"}},
};

class NonBlockingInput : public testing::TestWithParam<Arrival> {};

TEST_P(NonBlockingInput, AnswersArrivingInPiecesGiveThePlainRun) {
    SKIP_WITHOUT_POSIX("non-blocking descriptors");
    std::string whole;
    for (const std::string& piece : GetParam().pieces) {
        whole += piece;
    }
    const Finished plain = runProgram(GetParam().program, whole);
    const Finished pieces = runWithPiecesApart(GetParam().program, GetParam().pieces);
    EXPECT_EQ(pieces.output, plain.output);
    EXPECT_EQ(pieces.errors, "");
    EXPECT_EQ(pieces.status, plain.status);
    EXPECT_EQ(pieces.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, NonBlockingInput, testing::ValuesIn(arrivals), CaseName());

struct ShortRun {
    const char* name;
    std::string program;
    std::string input;
};

const ShortRun shortRuns[] = {
    {"Pointsort", POINTSORT, "1\n"},
    {"Palettecount", PALETTECOUNT, "2 2\n1 2\n3 4\n"},
    {"Dicetable", DICETABLE, ""},
    {"Dicelist", DICELIST, ""},
    {"Menucalc", MENUCALC, "3 6 7\n5 5\n6\n"},
};

class SmallStack : public testing::TestWithParam<ShortRun> {};

TEST_P(SmallStack, RunsWithAStackOf128KiB) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers' runtimes need a larger stack of their own";
#endif
    SKIP_WITHOUT_POSIX("ulimit");
    const Finished plain = runProgram(GetParam().program, GetParam().input);
    const Finished small =
        runShell("ulimit -s 128 && exec " + programCommand(GetParam().program), GetParam().input);
    EXPECT_EQ(small.output, plain.output);
    EXPECT_EQ(small.errors, "");
    EXPECT_EQ(small.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, SmallStack, testing::ValuesIn(shortRuns), CaseName());

}  // namespace
