/*
 * Tests the texts shown in the order columns. One table of flags and prices checks the order type;
 * then a sample order is run through the column table and its cells are compared as one string,
 * and its side bits are changed to check the side text.
 */
#include "OrderMgmtColumns.h"

#include "AdminModelFixture.h"

#include <gtest/gtest.h>

namespace {

using admintest::AdminModelFixture;

struct TypeCase
{
    const char* name;
    std::int32_t flags;
    std::int32_t options;
    double stop;
    double trail;
    const char* text;
};

class OrderTypeText : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(OrderTypeText, FollowsTheStopBits)
{
    const TypeCase& c = GetParam();
    st_Order order{};
    order.StatusBit = c.flags;
    order.OrderOpts = c.options;
    order.stopprice = c.stop;
    order.trailprice = c.trail;
    EXPECT_EQ(OrderMgmtColumns::OrderType(order), c.text);
}

constexpr std::int32_t kStop = st_Order::kStop;
constexpr std::int32_t kMarket = st_Order::kMarket;

// Without kStop the text is M, L or P, and P wins over the market bit. With it, the market bit
// chooses SM or SL. Trailing shows the trail price, 0.5, even though the stop is 12; with a trail
// of 0 it shows the stop as a percentage, 2%. Trailing and range together give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderTypeText,
    ::testing::Values(
        TypeCase{"Market", kMarket, 0, 0, 0, "M"}, TypeCase{"Limit", 0, 0, 0, 0, "L"},
        TypeCase{"TypeP", kMarket, st_Order::kOptTypeP, 0, 0, "P"},
        TypeCase{"StopMarket", kStop | kMarket, 0, 12.5, 0, "SM:12.5"},
        TypeCase{"StopLimit", kStop, 0, 12.25, 0, "SL:12.25"},
        TypeCase{"TrailingWithTrail", kStop | st_Order::kTrailing, 0, 12, 0.5, "TL:0.5"},
        TypeCase{"TrailingWithoutTrail", kStop | st_Order::kTrailing, 0, 2, 0, "TL:2%"},
        TypeCase{"Range", kStop | st_Order::kRange, 0, 1.5, 0, "RG:1.5"},
        TypeCase{"TrailingAndRange", kStop | st_Order::kTrailing | st_Order::kRange, 0, 1, 1, ""}),
    [](const auto& row) { return row.param.name; });

TEST_F(AdminModelFixture, OrderColumnsShowTheOrderTexts)
{
    st_Order order = MakeOrder(9001);
    // This bit and the option below show up in the route cell, as SIMX.nr.p.
    order.StatusBit |= OrderMgmtColumns::kNotHeld;
    order.OrderOpts |= st_Order::kOptRouteSuffixP;
    order.TriggerTag = 20;
    order.origoid = 8999;
    order.ClientSeq = 7;
    order.Tif = 5;
    std::string row;
    for (const MgmtColumn<st_Order>& column : OrderMgmtColumns::Table())
    {
        if (column.id == 1 || column.id == 17)
            continue; // times: the server clock's texts
        row += column.format(order) + "|";
    }
    // Every cell ends in a bar, so the two bars after the route mark an empty cell. A change to
    // the table's order changes this string.
    EXPECT_EQ(row, "HQ|trader1|XAA|B|100|100|20|10.5|L|SIMX.nr.p||Accepted|5|ACC1001|9001|8999|"
                   "trader1|7|");
    // Clearing the buy bit alone gives S; the short bit on top of that gives SS.
    order.StatusBit &= ~st_Order::kBuy;
    EXPECT_STREQ(OrderMgmtColumns::SideText(order), "S");
    order.StatusBit |= st_Order::kShort;
    EXPECT_STREQ(OrderMgmtColumns::SideText(order), "SS");
}

} // namespace
