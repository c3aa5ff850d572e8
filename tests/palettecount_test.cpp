// palettecount's runs byte for byte, its blocks, and its refusal of images that cannot fit.
#include "palettecount.hpp"
#include "case_name.hpp"
#include "file_tree.hpp"
#include "process.hpp"
#include "reckoning.hpp"
#include "stand_ins.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string opening =
    "Renk Paleti: 0, 128, 255\n"
    "Lutfen resim boyutlarini satir ve sutun olarak siraiyla giriniz: \n";
const std::string matrixHeading = "Resim Matrisi: \n";
const std::string emptyBin = "   0      0   \n";
const std::string outOfMemory = "Bellekte yer ayrilamadi!!";
const std::string unreadable = "Gecersiz giris!!\n";

std::string rowRequests(int rows) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        text += std::to_string(r) + ". satir elemanlarini giriniz: \n";
    }
    return text;
}

// A run: standard input, what follows the opening lines, and the exit status.
struct Run {
    const char* name;
    std::string input;
    std::string afterOpening;
    int status;
};

const Run runs[] = {
    {"WorkedExample", "2 3\n0 128 255\n255 0 128\n",
     rowRequests(2) + matrixHeading + "  0   128   255   \n255     0   128   \n" +
         "   0      2   \n 128      2   \n 255      2   \n",
     0},
    {"LaterPixelSetsTheValue", "1 2\n10 20\n",
     rowRequests(1) + matrixHeading + " 10    20   \n" + "  20      2   \n" + emptyBin + emptyBin, 0},
    {"LastPixelAtABinsLowerEdge", "1 2\n200 127\n",
     rowRequests(1) + matrixHeading + "200   127   \n" + emptyBin + " 127      2   \n" + emptyBin, 0},
    {"LinesEndingInCarriageReturns", "1 2\r\n5 300\r\n",
     rowRequests(1) + matrixHeading + "  5   300   \n" + "   5      1   \n" + emptyBin + " 300      1   \n",
     0},
    {"BinBoundaries", "1 6\n126 127 253 254 -1 -126\n",
     rowRequests(1) + matrixHeading + "126   127   253   254    -1   -126   \n" +
         "-126      3   \n 253      2   \n 254      1   \n",
     0},
    {"PixelsBeyondTheBinsCountInTheNearest", "2 2\n-127 381\n1000 -5000\n",
     rowRequests(2) + matrixHeading + "-127   381   \n1000   -5000   \n" + "-5000      2   \n" + emptyBin +
         "1000      2   \n",
     0},
    {"WideValuesAreNotCut", "1 2 2147483647 -2147483648",
     rowRequests(1) + matrixHeading + "2147483647   -2147483648   \n" + "-2147483648      1   \n" + emptyBin +
         "2147483647      1   \n",
     0},
    {"NumbersAnywhereOnTheLines", "2\n2 1\n2 3 4",
     rowRequests(2) + matrixHeading + "  1     2   \n  3     4   \n" + "   4      4   \n" + emptyBin +
         emptyBin,
     0},
    {"LastPixelsOfTheBinsStandFarApart", "2 3\n1 200 300\n2 3 4\n",
     rowRequests(2) + matrixHeading + "  1   200   300   \n  2     3     4   \n" +
         "   4      4   \n 200      1   \n 300      1   \n",
     0},
    {"ZeroRows", "0 5\n", matrixHeading + emptyBin + emptyBin + emptyBin, 0},
    {"ZeroRowsWithNegativeColumns", "0 -3\n", matrixHeading + emptyBin + emptyBin + emptyBin, 0},
    {"ZeroColumns", "2 0\n", rowRequests(2) + matrixHeading + "\n\n" + emptyBin + emptyBin + emptyBin, 0},
    {"NegativeRows", "-1 5\n", outOfMemory, 255},
    {"NegativeColumns", "2 -1\n", outOfMemory, 255},
    {"SizeNotANumber", "x 2\n", unreadable, 1},
    {"SizeBeyond32Bits", "2147483648 1\n", unreadable, 1},
    {"ColumnsMissing", "2", unreadable, 1},
    {"NoInput", "", unreadable, 1},
    {"PixelNotANumber", "2 2\n1 2\n3 x\n", rowRequests(2) + unreadable, 1},
    {"PixelRunsIntoAWord", "1 3\n1 2x 3\n", rowRequests(1) + unreadable, 1},
    {"PixelsMissing", "2 2\n1 2\n3", rowRequests(2) + unreadable, 1},
};

class PalettecountRuns : public testing::TestWithParam<Run> {};

TEST_P(PalettecountRuns, WritesExactlyThis) {
    const Finished run = runProgram(PALETTECOUNT, GetParam().input);
    EXPECT_EQ(run.output, opening + GetParam().afterOpening);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Palettecount, PalettecountRuns, testing::ValuesIn(runs), CaseName());

// KONSOL_KERNEL may name any kernel this processor runs, and nothing else: a name of another is refused
// before the dialogue, with the names it runs, after --help and --version have had their answer.
TEST(Palettecount, TakesAKernelThatTheEnvironmentNamesAndRefusesOneItCannotRun) {
    SKIP_WITHOUT_POSIX("a shell to set the environment");
    const std::string program = "exec " + programCommand(PALETTECOUNT);
    const std::string input = "1 3\n0 128 255\n";
    const std::string image = opening + rowRequests(1) + matrixHeading + "  0   128   255   \n" +
                              "   0      1   \n 128      1   \n 255      1   \n";
    const Finished refused = runShell(program, input, {"KONSOL_KERNEL=bogus"});
    const std::string_view told = refused.errors;
    const std::string_view refusal =
        "palettecount: KONSOL_KERNEL: 'bogus' is not a kernel this processor runs (";
    ASSERT_TRUE(told.starts_with(refusal) && told.ends_with("generic plain)\n")) << told;
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.status, 2);
    const Finished version = runShell(program + " --version", "", {"KONSOL_KERNEL=bogus"});
    EXPECT_EQ(version.errors, "");
    EXPECT_EQ(version.status, 0);

    // Each name it runs, as the refusal lists them, reads the image as the best kernel does, and so does
    // an empty name.
    std::vector<std::string> names = {""};
    for (std::string_view listed = told.substr(refusal.size(), told.size() - refusal.size() - 2);
         !listed.empty();) {
        names.emplace_back(listed.substr(0, listed.find(' ')));
        listed.remove_prefix(std::min(listed.size(), names.back().size() + 1));
    }
    for (const std::string& name : names) {
        const Finished run = runShell(program, input, {"KONSOL_KERNEL=" + name});
        EXPECT_EQ(run.output, image) << name;
        EXPECT_EQ(run.errors, "") << name;
        EXPECT_EQ(run.status, 0) << name;
    }
}

TEST(Palettecount, SizesBeyondAMemoryLimitEndInTheMessage) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    if (underLauncher()) {
        GTEST_SKIP()
            << "the emulator or checker that runs the program needs more address space than the limit leaves";
    }
    SKIP_WITHOUT_POSIX("ulimit");
    // The row table of the first cannot be had; in the second a row late in the image cannot.
    for (const char* size : {"2147483647 2147483647", "100000 100000"}) {
        const Finished run = runShell("ulimit -v 200000; exec " + programCommand(PALETTECOUNT), size);
        EXPECT_EQ(run.output, opening + outOfMemory) << size;
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 255);
    }
}

TEST(Palettecount, ImageThatNeedsExactlyTheRoomLeftFits) {
    SKIP_WITHOUT_POSIX("the machine's memory told in files under a root");
    // A row of 246 pixels takes 992 bytes of the heap with its bookkeeping, and the row table 32: one
    // KiB, all the machine has. One pixel more takes a step of 16 bytes more.
    const FileTree machine{{"proc/meminfo", "MemAvailable: 1 kB\nSwapFree: 0 kB\n"}};
    const Heap heap = reckonedRuntimeHeap(machine.root().c_str());
    // Taken: the image is built, and its pixels are then missing.
    const CourseRun fits = runCourse(palettecount, "1 246\n", heap);
    EXPECT_EQ(fits.output, opening + rowRequests(1) + unreadable);
    EXPECT_EQ(fits.status, 1);
    const CourseRun refused = runCourse(palettecount, "1 247\n", heap);
    EXPECT_EQ(refused.output, opening + outOfMemory);
    EXPECT_EQ(refused.status, -1);
}

TEST(Palettecount, RowsOf128KiBAndMoreAreReckonedInWholePages) {
#ifndef __GLIBC__
    GTEST_SKIP() << "glibc's layout of the heap's blocks: other C libraries lay theirs out otherwise";
#endif
    // glibc maps such rows on their own: 131072 bytes and the heap's 16 take 33 pages each.
    constexpr std::size_t needed = 32 + 2 * 33 * 4096;
    for (const std::size_t room : {needed, needed - 1}) {
        FailingHeap heap(FailingHeap::never, room);
        const CourseRun run = runCourse(palettecount, "2 32768\n", heap.heap());
        EXPECT_EQ(run.status, room == needed ? 1 : -1) << room;
        EXPECT_EQ(heap.requests().empty(), room != needed) << room;
    }
}

TEST(Palettecount, ImageBeyondWhatTheMachineCanGiveIsRefusedBeforeAnyRequest) {
    // Ten rows of 1000 pixels need some 40 KB, twenty some 80 KB: a machine of 64 KiB holds one.
    constexpr std::size_t room = 64 << 10;
    FailingHeap refusing(FailingHeap::never, room);
    const CourseRun refused = runCourse(palettecount, "20 1000\n", refusing.heap());
    EXPECT_EQ(refused.output, opening + outOfMemory);
    EXPECT_EQ(refused.status, -1);
    EXPECT_TRUE(refusing.requests().empty());

    std::string input = "10 1000\n";
    for (int k = 0; k < 10 * 1000; ++k) {
        input += k % 1000 == 999 ? "300\n" : "7 ";
    }
    FailingHeap accepting(FailingHeap::never, room);
    const CourseRun accepted = runCourse(palettecount, input, accepting.heap());
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.output.substr(accepted.output.size() - std::size_t{3} * 15),
              "   7   9990   \n" + emptyBin + " 300     10   \n");
    EXPECT_EQ(accepting.requests().size(), 1u + 10u + 4u);
    EXPECT_EQ(accepting.outstanding(), 0u);
}

// Sizes whose image no heap of this processor could give: the bytes it needs are beyond what a size
// holds. On a 32-bit processor they wrap to a small block when reckoned carelessly.
std::vector<std::string> sizesBeyondTheAddressSpace() {
    std::vector<std::string> sizes{"2147483647 2147483647"};
    if (sizeof(void*) == 4) {
        sizes.insert(sizes.end(), {"1073741825 0", "1073741824 0", "1 1073741824", "2147483647 0",
                                   "536870912 2", "65536 65537", "2000000000 1", "1000000000 2"});
    }
    return sizes;
}

TEST(Palettecount, SizesBeyondTheAddressSpaceAreRefusedBeforeAnyRequest) {
    for (const std::string& size : sizesBeyondTheAddressSpace()) {
        FailingHeap heap;
        const CourseRun run = runCourse(palettecount, size, heap.heap());
        EXPECT_EQ(run.output, opening + outOfMemory) << size;
        EXPECT_EQ(run.status, -1) << size;
        EXPECT_TRUE(heap.requests().empty()) << size;
        // The program as it runs, with no limit but the machine's, ends at once. Where there is a shell,
        // its time limit stops a run that starts to build the image.
#ifdef _WIN32
        const Finished program = runProgram(PALETTECOUNT, size);
#else
        const Finished program = runShell("exec timeout -s KILL 20 " + programCommand(PALETTECOUNT), size);
#endif
        EXPECT_EQ(program.output, opening + outOfMemory) << size;
        EXPECT_EQ(program.errors, "");
        EXPECT_EQ(program.status, 255) << size;
    }
}

TEST(Palettecount, SizesFarBeyondTheMachineEndInTheMessageAtOnce) {
    SKIP_WITHOUT_POSIX("the machine's memory told in files under a root");
    // A machine of 1 GiB with no swap, as its files tell: only the reckoning stands between these sizes
    // and tens of gigabytes.
    const FileTree machine{
        {"proc/meminfo", "MemTotal: 2097152 kB\nMemAvailable: 1048576 kB\nSwapFree: 0 kB\n"}};
    const Heap heap = reckonedRuntimeHeap(machine.root().c_str());
    for (const char* size : {"2000000000 1", "1000000000 2", "40000 10000"}) {
        const CourseRun run = runCourse(palettecount, size, heap);
        EXPECT_EQ(run.output, opening + outOfMemory) << size;
        EXPECT_EQ(run.status, -1) << size;
    }
    const CourseRun fits = runCourse(palettecount, "1 3 0 128 255", heap);
    EXPECT_EQ(fits.status, 0);
    EXPECT_EQ(fits.output.substr(fits.output.size() - std::size_t{3} * 15),
              "   0      1   \n 128      1   \n 255      1   \n");
}

TEST(Palettecount, CountsBeyond32BitsAreTheTrueCounts) {
    // The counts of an image of more than four billion pixels so far, and one more row.
    std::vector<std::int32_t> row(10, 0);
    row.back() = 300;
    std::int64_t counts[binCount] = {4'294'967'290, 0, 2'147'483'647};
    countBins(row.data(), 10, counts);
    EXPECT_EQ(counts[0], 4'294'967'299);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 2'147'483'648);

    std::int32_t* const matrix[] = {row.data()};
    PaletteBin bins[binCount] = {};
    PaletteBin* const palette[] = {&bins[0], &bins[1], &bins[2]};
    binPixels(matrix, 1, 10, counts, palette);
    EXPECT_EQ(bins[0].count, 4'294'967'299);
    EXPECT_EQ(bins[0].value, 0);
    EXPECT_EQ(bins[2].value, 300);

    StringStreams streams;
    {
        Console console(streams.streams());
        console.writeInt(bins[0].count, 4);
        console.writeChar('|');
        console.writeInt(std::int64_t{-5'000'000'000}, 14);
        console.writeChar('|');
        console.writeInt(std::int64_t{12}, 4);
    }
    EXPECT_EQ(streams.output, "4294967299|   -5000000000|  12");
}

TEST(Palettecount, UnreadableEndsReleaseTheImage) {
    for (const char* input : {"x 2\n", "2 3\n1 2 3\n4 x 6\n", "2 3\n1 2 3\n4", "3 1\n"}) {
        FailingHeap heap;
        runCourse(palettecount, input, heap.heap());
        EXPECT_EQ(heap.outstanding(), 0u) << input;
    }
}

TEST(Palettecount, RowsAreUninitialisedAndBinsZeroFilledAndAllReleased) {
    FailingHeap heap;
    const CourseRun run = runCourse(palettecount, "2 3\n0 128 255\n255 0 128\n", heap.heap());
    EXPECT_EQ(run.status, 0);
    const std::string bin = "zero-filled 1x" + std::to_string(sizeof(PaletteBin));
    EXPECT_EQ(heap.requests(),
              (std::vector<std::string>{"uninitialised " + std::to_string(2 * sizeof(int*)),
                                        "uninitialised 12", "uninitialised 12",
                                        "zero-filled 3x" + std::to_string(sizeof(int*)), bin, bin, bin}));
    EXPECT_EQ(heap.outstanding(), 0u);
}

TEST(Palettecount, EmptyRowsAskForNoBlock) {
    FailingHeap heap;
    const CourseRun run = runCourse(palettecount, "3 0\n", heap.heap());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(heap.requests().front(), "uninitialised " + std::to_string(3 * sizeof(int*)));
    EXPECT_EQ(heap.requests().size(), 5u);
    EXPECT_EQ(heap.outstanding(), 0u);
}

TEST(Palettecount, EachAllocationThatFailsEndsTheRunWithTheMessage) {
    const std::string input = "2 3\n0 128 255\n255 0 128\n";
    const std::string printed = rowRequests(2) + matrixHeading + "  0   128   255   \n255     0   128   \n";
    struct Failure {
        const char* what;
        int allocation;
        std::string before;
    };
    const Failure failures[] = {
        {"row table", 0, ""},          {"first row", 1, ""},      {"last row", 2, ""},
        {"palette table", 3, printed}, {"first bin", 4, printed}, {"last bin", 6, printed},
    };
    for (const Failure& failure : failures) {
        FailingHeap heap(failure.allocation);
        const CourseRun run = runCourse(palettecount, input, heap.heap());
        std::string expected = opening;
        expected += failure.before;
        expected += outOfMemory;
        EXPECT_EQ(run.output, expected) << failure.what;
        EXPECT_EQ(run.status, -1) << failure.what;
    }
}

}  // namespace
