// The dice table and the two programs around it.
#include "dicelist.hpp"
#include "dicetable.hpp"
#include "process.hpp"
#include "stand_ins.hpp"
#include "sumtable.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sums 3 to 18, one line each, as writeTable and both programs give them. The shares are float
// sums, so 10 and 11, with 27 outcomes of 216 each, show 0.12499997 rather than 0.125.
const std::string distribution =
    "3\t0.00462963\n"
    "4\t0.01388889\n"
    "5\t0.02777778\n"
    "6\t0.04629630\n"
    "7\t0.06944445\n"
    "8\t0.09722221\n"
    "9\t0.11574072\n"
    "10\t0.12499997\n"
    "11\t0.12499997\n"
    "12\t0.11574072\n"
    "13\t0.09722221\n"
    "14\t0.06944445\n"
    "15\t0.04629630\n"
    "16\t0.02777778\n"
    "17\t0.01388889\n"
    "18\t0.00462963\n";

TEST(SumTable, ShareIsOneOutcomeInSinglePrecision) {
    // 1.0 / 216 is worked out in double and then narrowed, so outcomeShare must equal that float
    // exactly.
    EXPECT_EQ(outcomeShare, static_cast<float>(1.0 / 216));
}

TEST(SumTable, FillsEveryTotalAndWritesItsLine) {
    FailingHeap heap;
    // A null table ends the test here, before fillTable could use it.
    SumBin** table = allocateTable(heap.heap());
    ASSERT_NE(table, nullptr);
    fillTable(table);
    for (std::int32_t b = 0; b < sumCount; ++b) {
        // Bin b holds the total b + 3: bin 0 is 3 and the last bin is 18.
        EXPECT_EQ(table[b]->sum, static_cast<float>(b + 3));
    }
    StringStreams streams;
    {
        Console console(streams.streams());
        writeTable(console, table);
    }
    EXPECT_EQ(streams.output, distribution);
    releaseTable(heap.heap(), table);
    // releaseTable must give back the table and every bin.
    EXPECT_EQ(heap.outstanding(), 0u);
}

TEST(SumTable, TableIsUninitialisedAndBinsZeroFilled) {
    FailingHeap heap;
    releaseTable(heap.heap(), allocateTable(heap.heap()));
    // One request for the pointer table and one per bin: 1 + 16 = 17.
    ASSERT_EQ(heap.requests().size(), 17u);
    // The table holds pointers to the bins.
    EXPECT_EQ(heap.requests()[0],
              "uninitialised " + std::to_string(16 * sizeof(SumBin*)));  // NOLINT(bugprone-sizeof-expression)
    for (std::size_t k = 1; k < heap.requests().size(); ++k) {
        // Each bin is its own zero-filled request, so a bin starts zeroed before fillTable sets
        // it.
        EXPECT_EQ(heap.requests()[k], "zero-filled 1x8");
    }
}

TEST(Dicetable, WritesTheHeaderAnEmptyLineAndTheDistribution) {
    // Empty and non-empty input give the same output.
    for (const char* input : {"", "1 2 3\n"}) {
        const Finished run = runProgram(DICETABLE, input);
        EXPECT_EQ(run.output, "Toplam\tOlasilik\n\n" + distribution);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Dicelist, WritesTheBareDistribution) {
    for (const char* input : {"", "x\n"}) {
        const Finished run = runProgram(DICELIST, input);
        EXPECT_EQ(run.output, distribution);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(DiceTablePrograms, AnAllocationThatFailsEndsTheRunWithTheProgramsMessage) {
    // The pointer table is allocation 0, the bins 1 to 16.
    for (int failing : {0, 1, 16}) {
        FailingHeap tableHeap(failing);
        const CourseRun table = runCourse(dicetable, "", tableHeap.heap());
        EXPECT_EQ(table.output, "Bellek ayr\xFDlamad\xFD...\n") << failing;
        EXPECT_EQ(table.status, -1);
        FailingHeap listHeap(failing);
        const CourseRun list = runCourse(dicelist, "", listHeap.heap());
        // Unlike dicetable's message, this one has no newline. Both runs end with status -1.
        EXPECT_EQ(list.output, "Bellekte yer ayrilamadi!!") << failing;
        EXPECT_EQ(list.status, -1);
    }
}

TEST(DiceTablePrograms, ReleaseEverythingAfterACompleteRun) {
    for (auto course : {dicetable, dicelist}) {
        FailingHeap heap;
        EXPECT_EQ(runCourse(course, "", heap.heap()).status, 0);
        // A complete run makes exactly 17 allocations and releases all of them.
        EXPECT_EQ(heap.allocations(), 17);
        EXPECT_EQ(heap.outstanding(), 0u);
    }
}

}  // namespace
