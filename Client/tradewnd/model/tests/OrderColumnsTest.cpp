/*
 * Checks the texts that orders and trades show in their grid cells. Side and type texts are driven
 * from tables of status bits and prices, while the trigger names need a live CPerDefOrderManager
 * and stored trigger sets. The last test joins the cells of one order and one trade into a row, so
 * that a column that moves or changes its format shows up.
 */
#include "OrderColumns.h"

#include "CPerDefOrderManager.h"
#include "TradeColumns.h"
#include "TradeWndFixture.h"

#include <cstring>
#include <string>

namespace {

using tradewndtest::TradeWndFixture;

struct SideCase
{
    const char* name;
    int flags;
    const char* symbol;
    const char* text;
};

class SideText : public ::testing::TestWithParam<SideCase>
{
};

TEST_P(SideText, NamesTheSideAndForOptionsTheOpeningOrClosingOne)
{
    const SideCase& c = GetParam();
    EXPECT_EQ(BlotterTexts::SideText(c.flags, c.symbol), c.text);
}

// Bits of the order's status. Selling has no bit of its own: an order with neither kBuy nor kShort
// is a sell.
constexpr int kBuy = 0x40;
constexpr int kShort = 0x80;
constexpr int kClose = 1 << 22;

// The symbol decides whether an order counts as an option, as "+XAA^C" does here. Only then does
// kClose matter, choosing between "Open" and "Close"; for a stock it is ignored. A short sale of
// an option reads "S Open" and not "SS".
INSTANTIATE_TEST_SUITE_P(
    BlotterTexts, SideText,
    ::testing::Values(SideCase{"Buy", kBuy, "XAA", "B"}, SideCase{"Sell", 0, "XAA", "S"},
                      SideCase{"Short", kShort, "XAA", "SS"},
                      SideCase{"BuyToCloseAStock", kBuy | kClose, "XAA", "B"},
                      SideCase{"OptionBuyOpen", kBuy, "+XAA^C", "B Open"},
                      SideCase{"OptionBuyClose", kBuy | kClose, "+XAA^C", "B Close"},
                      SideCase{"OptionSellClose", kClose, "+XAA^C", "S Close"},
                      SideCase{"OptionShortOpen", kShort, "+XAA^C", "S Open"}),
    [](const auto& row) { return std::string(row.param.name); });

// The three prices are given for each row because the stop kinds read different ones: the stop
// price, the trail price, or the stop and the limit together.
struct TypeCase
{
    const char* name;
    int flags;
    int options;
    double price, stop, trail;
    bool triggerOrder;
    const char* text;
};

class TypeText : public ::testing::TestWithParam<TypeCase>
{
};

TEST_P(TypeText, ShowsTheOrderTypeWithItsStopPrices)
{
    const TypeCase& c = GetParam();
    st_Order order{};
    order.StatusBit = c.flags;
    order.OrderOpts = c.options;
    order.price = c.price;
    order.stopprice = c.stop;
    order.trailprice = c.trail;
    EXPECT_EQ(OrderColumns::TypeText(order, c.triggerOrder), c.text);
}

constexpr int kMarket = 0x200;
constexpr int kStop = 0x400;
constexpr int kTrailing = 0x800;
constexpr int kRange = 0x4000000;

// Without kStop the text is a bare letter. With it, kMarket tells "SM" from "SL". A trailing stop
// shows its trail price, or, when that is 0, the stop price as a percentage: 2 gives "TL:2%". A
// range shows stop and limit, "RG:9.5,10". Trailing and range together match no kind and give an
// empty text. A trigger order adds ".T".
INSTANTIATE_TEST_SUITE_P(
    OrderColumns, TypeText,
    ::testing::Values(
        TypeCase{"StopMarket", kStop | kMarket, 0, 0, 12.5, 0, false, "SM:12.5"},
        TypeCase{"StopLimit", kStop, 0, 13, 12.5, 0, false, "SL:12.5"},
        TypeCase{"TrailingStop", kStop | kTrailing, 0, 0, 12.5, 0.25, false, "TL:0.25"},
        TypeCase{"PercentTrail", kStop | kTrailing, 0, 0, 2, 0, false, "TL:2%"},
        TypeCase{"Range", kStop | kRange, 0, 10, 9.5, 0, false, "RG:9.5,10"},
        TypeCase{"UnknownStopKind", kStop | kTrailing | kRange, 0, 10, 9.5, 0, false, ""},
        TypeCase{"TypeP", kMarket, st_Order::kOptTypeP, 0, 0, 0, false, "P"},
        TypeCase{"Market", kMarket, 0, 0, 0, 0, false, "M"},
        TypeCase{"Limit", 0, 0, 10, 0, 0, false, "L"},
        TypeCase{"LimitWithTriggerOrder", 0, 0, 10, 0, 0, true, "L.T"},
        TypeCase{"StopWithTriggerOrder", kStop | kMarket, 0, 0, 3, 0, true, "SM:3.T"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeWndFixture, TriggersShowTheServerMarkOrTheNamesOfBothTriggerSets)
{
    // TriggersText is not handed a manager, so it has to find the names through this one, which
    // must stay alive until the last check.
    CPerDefOrderManager manager;
    for (auto [id, name] : {std::pair{1, "Exit"}, {2, "Hedge"}})
    {
        auto* order = new st_PerDefOrder;
        order->id = id;
        std::strcpy(order->name, name);
        manager.m_orders.Add(id, order);
    }
    auto* group = new st_PerDefOrderGroup;
    group->id = 1;
    std::strcpy(group->name, "Basket");
    manager.m_groups.Add(1, group);

    st_Order order = Order(9001);
    order.origoid = 555; // the client tag of a set made before the order had its id
    EXPECT_EQ(OrderColumns::TriggersText(order, false), "");
    // Each pair is an id and a kind: 0 names a single order and 1 a group. Id 1 is used for both,
    // so {1, 0} gives "Exit" and {1, 1} gives "Basket".
    AddTriggerSet(9001, {{1, 0}, {1, 1}});
    AddTriggerSet(555, {{2, 0}});
    // The set under the order's id comes first and the one under its client tag after it, and a
    // comma follows each name, the last included.
    EXPECT_EQ(OrderColumns::TriggersText(order, false), "Exit,Basket,Hedge,");
    // The server mark replaces the names, although both sets are still there.
    EXPECT_EQ(OrderColumns::TriggersText(order, true), "T");
    EXPECT_EQ(OrderColumns::Text(OrderColumns::kTriggers, order, false), "Exit,Basket,Hedge,");
}

TEST_F(TradeWndFixture, CellsOfAnOrderAndATrade)
{
    st_Order order = Order(9001);
    order.Account = 4242; // unknown: shown by its id
    order.StatusBit |= OrderColumns::kNotHeldBit;
    // Times are left out: they show in the server's time zone.
    std::string row;
    // Column ids count from 1. The bar after each cell keeps empty cells visible, so a shift by
    // one column cannot go unnoticed.
    for (int id = 1; id <= OrderColumns::kCount; ++id)
        row += (id == OrderColumns::kTime ? "" : OrderColumns::Text(id, order, false)) + "|";
    EXPECT_EQ(row, "X|Accepted|XAA|B|100|100|10|SIMX|L||DAY||4242|C9001|Y||");

    st_Trade trade = Trade(7001);
    trade.StatusBit |= st_Trade::kCash;
    trade.SetEcnFee(-0.2);
    // Fees and P/L are rounded to two decimals, 12.346 to "12.35" and -0.2 to "-0.20", while the
    // price stays at "10.5".
    trade.SetRealizedPL(12.346);
    row.clear();
    for (int id = 1; id <= TradeColumns::kCount; ++id)
        row += (id == TradeColumns::kTime ? "" : TradeColumns::Text(id, trade)) + "|";
    EXPECT_EQ(row, "|XAA|B|10.5|100|SIMX||ACC1001|Cash|C7001|-|-0.20|12.35|");
}

} // namespace
