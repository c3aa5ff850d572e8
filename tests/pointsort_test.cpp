// The ordering of points, and pointsort's runs byte for byte.
#include "pointsort.hpp"
#include "case_name.hpp"
#include "distance.hpp"
#include "process.hpp"
#include "stand_ins.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Formats the float as a double, because printf-style varargs take floats as doubles; 64 bytes
// hold even the largest float written out in full with its sign and six decimals.
std::string sixDecimals(float value) {
    char text[64];
    (void)std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

TEST(Distance, FromTheOrigin) {
    struct Case {
        Point point;
        const char* shown;
    };
    // For the first point, 144 + 100 + 25 = 269, whose square root 16.4012195 shows as 16.401220;
    // negative coordinates square to the same sums as positive ones.
    const Case cases[] = {
        {{12, 10, 5}, "16.401220"}, {{2, 5, 2}, "5.744563"},    {{4, 2, 0}, "4.472136"},
        {{8, 3, 4}, "9.433981"},    {{10, 12, 1}, "15.652476"}, {{0, 0, 0}, "0.000000"},
        {{-3, -4, 0}, "5.000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sixDecimals(distance(c.point.x, c.point.y, c.point.z)), c.shown)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
    // The exact equality requires the result to be the double square root of the sum rounded once
    // to float.
    EXPECT_EQ(distance(12, 10, 5), static_cast<float>(std::sqrt(269.0)));
}

TEST(Distance, SumBeyond32BitsWrapsToNotANumber) {
    // 50000 squared is 2500000000, which wraps to a negative sum.
    EXPECT_TRUE(std::isnan(distance(50000, 0, 0)));
    // 65536 squared wraps to exactly 0.
    EXPECT_EQ(distance(65536, 0, 0), 0.0f);
}

// ascending gives 1 only for a strictly smaller first distance, while descending gives 1 for
// greater or equal, so neither swaps equal keys the same way; any comparison with NaN is false, so
// both give 0.
TEST(Comparators, EqualDistancesAndNotANumber) {
    const float nan = std::nanf("");
    EXPECT_EQ(ascending(4, 5), 1);
    EXPECT_EQ(ascending(5, 5), 0);
    EXPECT_EQ(ascending(6, 5), 0);
    EXPECT_EQ(descending(4, 5), 0);
    EXPECT_EQ(descending(5, 5), 1);
    EXPECT_EQ(descending(6, 5), 1);
    EXPECT_EQ(ascending(nan, 5), 0);
    EXPECT_EQ(ascending(5, nan), 0);
    EXPECT_EQ(descending(nan, 5), 0);
    EXPECT_EQ(descending(5, nan), 0);
}

// Swapping a record with itself must keep its coordinates, so the swap cannot clear one side
// before it has read the other.
TEST(Swap, ExchangesAllCoordinatesAndLeavesARecordWithItselfAlone) {
    Point a{1, 2, 3};
    Point b{4, 5, 6};
    swap(&a, &b);
    EXPECT_EQ((std::vector{a.x, a.y, a.z, b.x, b.y, b.z}), (std::vector{4, 5, 6, 1, 2, 3}));
    swap(&a, &a);
    EXPECT_EQ((std::vector{a.x, a.y, a.z}), (std::vector{4, 5, 6}));
}

// Flattens points into coordinate triples so gtest can compare whole lists and print them on a
// mismatch.
std::vector<std::vector<std::int32_t>> coordinates(const std::vector<Point>& points) {
    std::vector<std::vector<std::int32_t>> all;
    all.reserve(points.size());
    for (const Point& p : points) {
        all.push_back({p.x, p.y, p.z});
    }
    return all;
}

// Three points lie at distance 5 and one at about 1.73; ascending leaves the three ties in the
// reverse of their input order, descending in their input order.
TEST(SelectionSort, TiesGoWhereTheComparatorContractPutsThem) {
    const std::vector<Point> ties{{3, 4, 0}, {0, 0, 5}, {1, 1, 1}, {5, 0, 0}};
    std::vector<Point> up = ties;
    selectionSort(up.data(), 4, ascending);
    EXPECT_EQ(coordinates(up), coordinates({{1, 1, 1}, {5, 0, 0}, {0, 0, 5}, {3, 4, 0}}));
    std::vector<Point> down = ties;
    selectionSort(down.data(), 4, descending);
    EXPECT_EQ(coordinates(down), coordinates({{3, 4, 0}, {0, 0, 5}, {5, 0, 0}, {1, 1, 1}}));
}

// Reset before each use; countingAscending has to be a plain function because selectionSort takes
// the comparator as a function pointer.
int comparisons = 0;
std::int32_t countingAscending(float a, float b) {
    ++comparisons;
    return ascending(a, b);
}

// Five records take 4 + 3 + 2 + 1 = 10 comparisons, the same as for unsorted input, so the sort
// never stops early.
TEST(SelectionSort, SortedInputIsStillPassedOverInFull) {
    std::vector<Point> sorted{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}};
    comparisons = 0;
    selectionSort(sorted.data(), 5, countingAscending);
    EXPECT_EQ(comparisons, 10);
    EXPECT_EQ(coordinates(sorted), coordinates({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}}));
}

// &only serves as a one-record array; with a count of 0 or 1 no comparator call is made and the
// record stays as it was.
TEST(SelectionSort, OneOrNoRecordIsLeftUntouched) {
    for (std::int32_t count : {0, 1}) {
        Point only{7, 8, 9};
        comparisons = 0;
        selectionSort(&only, count, countingAscending);
        EXPECT_EQ(comparisons, 0) << count;
        EXPECT_EQ(coordinates({only}), coordinates({{7, 8, 9}}));
    }
}

// Distances are shown to two decimals, as 16.401220 becomes 16.40, and the prompt ends without a
// newline.
const std::string listing =
    "Point 1: (12, 10, 5) :Distance to orijin: 16.40\n"
    "Point 2: (2, 5, 2) :Distance to orijin: 5.74\n"
    "Point 3: (4, 2, 0) :Distance to orijin: 4.47\n"
    "Point 4: (8, 3, 4) :Distance to orijin: 9.43\n"
    "Point 5: (10, 12, 1) :Distance to orijin: 15.65\n"
    "\nEnter 1 to sort ascending order,\nEnter 2 to sort in descending order:";
// Ordered by distance: 4.47, 5.74, 9.43, 15.65, 16.40.
const std::string ascendingList = "(4, 2, 0) \n(2, 5, 2) \n(8, 3, 4) \n(10, 12, 1) \n(12, 10, 5) \n";
const std::string descendingList = "(12, 10, 5) \n(10, 12, 1) \n(8, 3, 4) \n(2, 5, 2) \n(4, 2, 0) \n";

struct AnswerCase {
    const char* name;
    std::string input;
    const std::string* list;
};

// Only an answer read as the number 1 sorts ascending, with leading blanks, a plus sign, trailing
// text or later numbers all allowed; every other answer, or none, sorts descending, including
// 4294967297, which is 2^32 + 1 and would become 1 if cut to 32 bits.
const AnswerCase answerCases[] = {
    {"One", "1\n", &ascendingList},
    {"OneWithBlanksAndSign", "  \n\t+1  ", &ascendingList},
    {"OneRunningIntoAWord", "1x\n", &ascendingList},
    {"OneAmongSeveral", "1 2 3\n", &ascendingList},
    {"Two", "2\n", &descendingList},
    {"Zero", "0\n", &descendingList},
    {"Three", "3\n", &descendingList},
    {"MinusOne", "-1\n", &descendingList},
    {"Eleven", "11\n", &descendingList},
    {"Word", "one\n", &descendingList},
    {"BeyondThirtyTwoBits", "4294967297\n", &descendingList},
    {"NoInput", "", &descendingList},
    {"OnlyBlanks", "  \n", &descendingList},
};

class PointsortAnswers : public testing::TestWithParam<AnswerCase> {};

// Every answer, even an unreadable one, ends with status 0 and nothing on standard error.
TEST_P(PointsortAnswers, ListsSortsAndListsAgain) {
    const Finished run = runProgram(POINTSORT, GetParam().input);
    EXPECT_EQ(run.output, listing + *GetParam().list);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Pointsort, PointsortAnswers, testing::ValuesIn(answerCases), CaseName());

// The answer is sent only once the prompt has been read from the pipe, so the test passes only if
// the program writes the prompt out before waiting for input.
TEST(Pointsort, AnswersThePromptOnlyAfterItArrivesOverPipes) {
    Dialogue dialogue(POINTSORT);
    ASSERT_TRUE(dialogue.awaitEnding("in descending order:")) << dialogue.output();
    dialogue.send("1\n");
    const Finished run = dialogue.finish();
    EXPECT_EQ(run.output, listing + ascendingList);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
}

// The first allocation fails, and no listing appears before the message, so the array is requested
// before anything is printed.
TEST(Pointsort, ArrayThatCannotBeAllocatedEndsInTheMessageWithMinusOne) {
    FailingHeap heap(0);
    const CourseRun run = runCourse(pointsort, "1\n", heap.heap());
    EXPECT_EQ(run.output, "Bellekte yer ayrilamadi!!");
    EXPECT_EQ(run.status, -1);
}

// The run makes exactly one allocation and frees it before returning.
TEST(Pointsort, CourseReleasesItsArray) {
    FailingHeap heap;
    const CourseRun run = runCourse(pointsort, "2\n", heap.heap());
    EXPECT_EQ(run.output, listing + descendingList);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(heap.allocations(), 1);
    EXPECT_EQ(heap.outstanding(), 0u);
}

}  // namespace
