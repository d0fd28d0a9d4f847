#include "BlotterRows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The index against a plain list of ids after every step of a mixed run of inserts and
// removes at the top, the bottom and in between, long enough for the rows to fill several
// blocks.
TEST(BlotterRows, EveryIdFindsItsRowAfterInsertsAndRemovesAnywhere)
{
    BlotterRows rows;
    std::vector<int> shown;
    std::mt19937 random(7);
    int next = 1;
    for (int step = 0; step < 1200; ++step)
    {
        const int count = static_cast<int>(shown.size());
        if (count > 0 && random() % 4 == 0)
        {
            const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
            rows.Remove(row);
            shown.erase(shown.begin() + (row - 1));
        }
        else
        {
            const int row = 1 + static_cast<int>(random() % static_cast<unsigned>(count + 1));
            rows.Insert(row, next);
            shown.insert(shown.begin() + (row - 1), next++);
        }
        ASSERT_EQ(rows.Count(), static_cast<int>(shown.size()));
        for (int row = 1; row <= rows.Count(); ++row)
        {
            ASSERT_EQ(rows.IdAt(row), shown[static_cast<size_t>(row - 1)]) << "step " << step;
            ASSERT_EQ(rows.Find(shown[static_cast<size_t>(row - 1)]), row) << "step " << step;
        }
    }
    EXPECT_EQ(rows.Find(next), -1);
    EXPECT_EQ(rows.IdAt(0), 0);
    EXPECT_EQ(rows.IdAt(rows.Count() + 1), 0);
    rows.Insert(1, rows.IdAt(rows.Count())); // an id shown already moves
    EXPECT_EQ(rows.Count(), static_cast<int>(shown.size()));
    EXPECT_EQ(rows.Find(shown.back()), 1);
}

struct SortedCase
{
    const char* name;
    std::vector<int> rows; // the sort keys of the rows in order; 0 stands for a missing record
    int key;
    int expected;
};

class SortedPosition : public ::testing::TestWithParam<SortedCase>
{
};

TEST_P(SortedPosition, LandsAfterEveryRowThatDoesNotSortAfterIt)
{
    const SortedCase& c = GetParam();
    BlotterRows rows;
    for (size_t i = 0; i < c.rows.size(); ++i)
        rows.Insert(static_cast<int>(i) + 1, static_cast<int>(i) + 1);
    // A missing record sorts after every record.
    auto compare = [&](int row) {
        const int other = c.rows[static_cast<size_t>(rows.IdAt(row) - 1)];
        return other == 0 ? -1 : (c.key > other) - (c.key < other);
    };
    EXPECT_EQ(rows.SortedPosition(compare), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BlotterRows, SortedPosition,
    ::testing::Values(SortedCase{"FirstRecord", {}, 5, 1}, SortedCase{"BeforeRowOne", {3, 5}, 1, 1},
                      SortedCase{"AfterAnEqualRow", {1, 3, 5, 7}, 3, 3},
                      SortedCase{"AfterEqualRowsInARow", {1, 3, 3, 3, 7}, 3, 5},
                      SortedCase{"AfterAnEqualLastRow", {1, 3, 5}, 5, 4},
                      SortedCase{"InBetween", {1, 3, 5, 7, 9}, 6, 4},
                      SortedCase{"Append", {1, 3}, 9, 3},
                      SortedCase{"BeforeARowWithoutItsRecord", {1, 3, 0}, 7, 3},
                      SortedCase{"OnlyRowsWithoutRecords", {0, 0}, 7, 1}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
