#include "MgmtRowIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rows as the index finds them, checked against its own key list.
std::string Rows(const MgmtRowIndex<>& index)
{
    std::string out;
    for (int row = 1; index.HasRow(row); ++row)
    {
        EXPECT_EQ(index.Find(index.KeyAt(row)), row);
        out += (row > 1 ? "," : "") + std::to_string(index.KeyAt(row));
    }
    return out;
}

TEST(MgmtRowIndex, KeepsEveryRowAcrossInsertsRemovalsAndSorts)
{
    MgmtRowIndex<> index;
    index.Append(10);
    EXPECT_EQ(index.InsertTop(20), 1);
    EXPECT_EQ(index.InsertTop(30), 1);
    EXPECT_EQ(index.Append(40), 4);
    index.InsertTop(50);
    EXPECT_EQ(Rows(index), "50,30,20,10,40");
    // A row in the upper half, then one in the lower half.
    index.Remove(2);
    EXPECT_EQ(Rows(index), "50,20,10,40");
    index.Remove(3);
    EXPECT_EQ(Rows(index), "50,20,40");
    index.InsertTop(60);
    index.Remove(1);
    EXPECT_EQ(Rows(index), "50,20,40");
    EXPECT_EQ(index.Find(30), -1);
    index.Reorder({40, 50, 20});
    EXPECT_EQ(Rows(index), "40,50,20");
    index.Remove(3);
    index.Remove(1);
    EXPECT_EQ(Rows(index), "50");
    index.Clear();
    EXPECT_EQ(index.Count(), 0);
    EXPECT_EQ(index.Find(50), -1);
}

} // namespace
