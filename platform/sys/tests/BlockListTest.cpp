#include "BlockList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

// Small blocks, so that a few hundred steps split, merge and drop blocks many times.
struct Where
{
    std::map<int, const platform::ListBlock<int>*>* blocks;
    void operator()(int value, const platform::ListBlock<int>* block) const
    {
        (*blocks)[value] = block;
    }
};

// Inserts and erases anywhere against a plain vector: the elements, their order, walks both
// ways, and the block each element was last placed in.
TEST(BlockList, KeepsOrderAndPlacesThroughSplitsAndMerges)
{
    std::map<int, const platform::ListBlock<int>*> blocks;
    platform::BlockList<int, Where, 4> list(Where{&blocks});
    std::vector<int> plain;
    std::mt19937 random(11);
    int next = 1;
    for (int step = 0; step < 3000; ++step)
    {
        const std::size_t count = plain.size();
        // Grows for the first third, then shrinks and grows by turns.
        const bool erase = count > 0 && random() % (step < 1000 ? 4 : 2) == 0;
        const std::size_t at = random() % (count + (erase ? 0 : 1));
        if (erase)
        {
            blocks.erase(plain[at]);
            list.erase(at);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
        }
        else
        {
            list.insert(at, next);
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), next++);
        }
        ASSERT_EQ(list.size(), plain.size());
        ASSERT_TRUE(std::equal(list.begin(), list.end(), plain.begin(), plain.end()))
            << "step " << step;
        for (std::size_t i = 0; i < plain.size(); ++i)
        {
            ASSERT_EQ(list[i], plain[i]);
            const auto* block = blocks.at(plain[i]);
            ASSERT_LE(block->start, i);
            ASSERT_EQ(block->items[i - block->start], plain[i]) << "step " << step;
        }
    }
    const platform::BlockList<int, Where, 4>& shown = list;
    std::vector<int> backwards;
    for (auto it = shown.end(); it != shown.begin();)
        backwards.push_back(*--it);
    EXPECT_TRUE(std::equal(backwards.rbegin(), backwards.rend(), plain.begin(), plain.end()));
    if (!plain.empty())
    {
        EXPECT_EQ(*(shown.begin() + static_cast<std::ptrdiff_t>(plain.size() / 2)),
                  plain[plain.size() / 2]);
    }
}

TEST(BlockList, ResizesAndAssigns)
{
    platform::BlockList<int, platform::NoPlacement, 4> list;
    list.assign(30, 7);
    EXPECT_EQ(list.size(), 30u);
    EXPECT_EQ(std::count(list.begin(), list.end(), 7), 30);
    list.resize(5);
    list.push_back(9);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{7, 7, 7, 7, 7, 9}));
    list.resize(0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

} // namespace
