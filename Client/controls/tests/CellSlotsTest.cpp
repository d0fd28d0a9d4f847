#include "CellSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

using namespace controls;

namespace {

constexpr std::size_t kSlot = 64;
constexpr std::size_t kPerSlab = CellSlots::kSlabBytes / kSlot - 1; // fits whatever the start

std::vector<char*> TakeMany(CellSlots& pool, std::size_t count)
{
    std::vector<char*> taken;
    for (std::size_t i = 0; i < count; ++i)
        taken.push_back(static_cast<char*>(pool.Take()));
    return taken;
}

} // namespace

// A list filled after others went: whatever order their cells came back in, the next ones
// are laid out one after the other again, in the memory already held.
TEST(CellSlots, SlotsGivenBackInAnyOrderAreTakenAgainInOrderBeforeANewSlab)
{
    CellSlots pool(kSlot);
    // Across a slab's end, so that two slabs hold the freed pool.
    std::vector<char*> taken = TakeMany(pool, kPerSlab + 1000);
    ASSERT_EQ(pool.SlabCount(), 2u);
    std::vector<char*> order = taken;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (char* slot : order)
        pool.Give(slot);

    // The older slab's first, each from its lowest address up: the order they were first
    // taken in, as in fresh slabs.
    const std::vector<char*> again = TakeMany(pool, taken.size());
    ASSERT_EQ(again.size(), taken.size());
    const auto first = std::mismatch(again.begin(), again.end(), taken.begin());
    EXPECT_EQ(first.first, again.end()) << "slot " << (first.first - again.begin());
    // The newer slab is carved on from where the first fill left it.
    EXPECT_EQ(static_cast<char*>(pool.Take()), taken.back() + kSlot);
    EXPECT_EQ(pool.SlabCount(), 2u);
}

TEST(CellSlots, ARunIsTakenOnlyWhereTheNextSlotsAreAllFree)
{
    CellSlots pool(kSlot);
    char* row = pool.TakeRun(10);
    ASSERT_NE(row, nullptr);
    auto at = [&](std::size_t i) { return row + i * kSlot; };
    pool.Give(at(3));
    pool.Give(at(4));
    pool.Give(at(7));

    EXPECT_EQ(pool.TakeRun(2), at(3));
    // The lowest free slot, 7, has a taken one after it: no run, slot by slot instead.
    EXPECT_EQ(pool.TakeRun(2), nullptr);
    EXPECT_EQ(pool.Take(), at(7));
    EXPECT_EQ(pool.TakeRun(3), at(10));
    EXPECT_EQ(pool.TakeRun(0), nullptr);

    pool.GiveRun(at(2), 4);
    EXPECT_EQ(pool.TakeRun(4), at(2));
    // A few pool short of the slab's end, a run longer than what is left is not taken past it.
    TakeMany(pool, kPerSlab - 18);
    EXPECT_EQ(pool.TakeRun(64), nullptr);
    EXPECT_EQ(pool.SlabCount(), 1u);
}
