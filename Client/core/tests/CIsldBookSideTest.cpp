/*
 * Checks the order and upkeep of one side of an order book by dumping its linked entries as
 * ref:shares text, so a misplaced, stray or miscounted entry fails a single string comparison.
 */
#include "CIsldBookSide.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Dump(const CIsldBookSide& side)
{
    std::string out;
    for (const st_IsldBookEntry* o = side.GetFirst(); o; o = o->next)
        out += (out.empty() ? "" : " ") + std::to_string(o->ref) + ":" + std::to_string(o->shares);
    return out;
}

} // namespace

TEST(IsldBookSide, SortsBidsDownOthersUpNewOrdersBehindEqualPrices)
{
    CIsldBookSide bids;
    bids.Insert(1, 'B', 10.00, 100, 0);
    bids.Insert(2, 'B', 10.05, 100, 0);
    // Ties with ref 1 at 10.00 and must queue behind it, while ref 2 leads at 10.05.
    bids.Insert(3, 'B', 10.00, 100, 0);
    EXPECT_EQ(Dump(bids), "2:100 1:100 3:100");
    CIsldBookSide asks;
    asks.Insert(1, 'S', 10.05, 100, 0);
    asks.Insert(2, 'S', 10.00, 100, 0);
    asks.Insert(3, 'S', 10.05, 100, 0);
    EXPECT_EQ(Dump(asks), "2:100 1:100 3:100");
}

TEST(IsldBookSide, UpdateSetsSharesAndRemovesAtZero)
{
    CIsldBookSide side;
    side.Insert(1, 'B', 10.00, 100, 0);
    side.Insert(2, 'B', 9.00, 100, 0);
    EXPECT_EQ(side.Update(9, 0, 5), nullptr);
    EXPECT_EQ(Dump(side), "1:100 2:100");
    st_IsldBookEntry* order = side.Update(2, 40, 5);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->time, 5);
    // Null here means the entry was removed, yet an unknown ref also gives null.
    EXPECT_EQ(side.Update(1, 0, 6), nullptr);
    EXPECT_EQ(Dump(side), "2:40");
    EXPECT_EQ(side.Find(1), nullptr);
    EXPECT_EQ(side.Find(2), order);
}
