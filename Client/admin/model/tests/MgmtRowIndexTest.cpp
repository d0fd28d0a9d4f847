#include "MgmtRowIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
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

// Guards the slot run's rebuilds (an end out of room, half the slots dead) and its counts:
// thousands of insertions at both ends and removals anywhere, checked against a plain list.
TEST(MgmtRowIndex, MatchesAPlainListThroughManyChanges)
{
    MgmtRowIndex<> index;
    std::deque<int> plain;
    std::mt19937 random(7);
    int next = 1;
    for (int step = 0; step < 6000; ++step)
    {
        const unsigned pick = random() % 10;
        // More insertions than removals early, then more removals, so the run grows, shrinks
        // and empties.
        const bool grow = step < 3000 ? pick < 6 : pick < 3;
        if (grow || plain.empty())
        {
            if (random() % 2 != 0)
            {
                EXPECT_EQ(index.InsertTop(next), 1);
                plain.push_front(next++);
            }
            else
            {
                EXPECT_EQ(index.Append(next), static_cast<int>(plain.size()) + 1);
                plain.push_back(next++);
            }
        }
        else
        {
            const int row = 1 + static_cast<int>(random() % plain.size());
            index.Remove(row);
            plain.erase(plain.begin() + (row - 1));
        }
        if (step % 1500 == 1499)
        {
            std::vector<int> keys(plain.begin(), plain.end());
            std::shuffle(keys.begin(), keys.end(), random);
            plain.assign(keys.begin(), keys.end());
            index.Reorder(keys);
        }
        ASSERT_EQ(index.Count(), static_cast<int>(plain.size()));
        if (step % 7 == 0)
        {
            for (std::size_t i = 0; i < plain.size(); ++i)
            {
                ASSERT_EQ(index.KeyAt(static_cast<int>(i) + 1), plain[i]) << "step " << step;
                ASSERT_EQ(index.Find(plain[i]), static_cast<int>(i) + 1) << "step " << step;
            }
        }
    }
    EXPECT_EQ(index.Find(next), -1);
}

// Room made ahead of a fill, on an empty index and on one with rows (some taken out), moves
// no row: each key is still found at its row, and the rows after it append behind them.
TEST(MgmtRowIndex, KeepsItsRowsWhenRoomIsMadeAhead)
{
    MgmtRowIndex<> index;
    index.Reserve(100);
    for (int key = 1; key <= 40; ++key)
        index.Append(key);
    index.InsertTop(0);
    index.Remove(3);
    index.Remove(10);
    const std::string before = Rows(index);
    index.Reserve(5000);
    EXPECT_EQ(Rows(index), before);
    for (int key = 100; key < 5100; ++key)
    {
        const int row = index.Append(key);
        ASSERT_EQ(row, index.Count());
    }
    EXPECT_EQ(index.Find(0), 1);
    EXPECT_EQ(index.Find(5099), index.Count());
    EXPECT_EQ(Rows(index).substr(0, before.size()), before);
}

// Each key's payload stays with it through rebuilds of the run, room made ahead, removals
// and sorts.
TEST(MgmtRowIndex, KeepsEachKeysPayloadWithItsRow)
{
    MgmtRowIndex<int, long> index;
    std::mt19937 random(11);
    std::deque<int> plain;
    index.Reserve(50);
    for (int key = 1; key <= 3000; ++key)
    {
        if (random() % 4 == 0 && !plain.empty())
        {
            const int row = 1 + static_cast<int>(random() % plain.size());
            EXPECT_EQ(index.PayloadAt(row), 7L * index.KeyAt(row));
            index.Remove(row);
            plain.erase(plain.begin() + (row - 1));
        }
        else if (key % 2 != 0)
        {
            index.InsertTop(key, 7L * key);
            plain.push_front(key);
        }
        else
        {
            index.Append(key, 7L * key);
            plain.push_back(key);
        }
        if (key % 1000 == 0)
        {
            std::vector<int> keys(plain.begin(), plain.end());
            std::shuffle(keys.begin(), keys.end(), random);
            plain.assign(keys.begin(), keys.end());
            index.Reorder(keys);
            index.Reserve(500);
        }
    }
    ASSERT_EQ(index.Count(), static_cast<int>(plain.size()));
    for (int row = 1; index.HasRow(row); ++row)
    {
        ASSERT_EQ(index.KeyAt(row), plain[static_cast<std::size_t>(row - 1)]);
        ASSERT_EQ(index.PayloadAt(row), 7L * index.KeyAt(row)) << "row " << row;
    }
}

} // namespace
