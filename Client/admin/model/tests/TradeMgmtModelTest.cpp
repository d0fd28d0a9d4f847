/*
 * Checks the trade grid's model and its column texts against a text grid and the trade store. Seed
 * stores three trades that differ in status, side, account, symbol, route, branch and trader, Read
 * sets the filter, and FillGrid lists what passes with the newest on top. SetRow then applies
 * single live trades. Totals and RowClickValues work on the filled grid, and the column texts are
 * tested on a bare trade.
 */
#include "TradeMgmtModel.h"

#include "AdminModelFixture.h"
#include "TradeMgmtColumns.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::TextSink;

class TradeModel : public AdminModelFixture
{
protected:
    TradeModel()
    {
        // The store is shared between tests, so it is freed before and after each one; a leftover
        // trade would appear in the next FillGrid.
        FreeTrades();
        // Symbol, B/S, route and account.
        model.Settings().SetColumns({4, 3, 7, 10}, TradeMgmtColumns::kCount);
    }
    ~TradeModel() override { FreeTrades(); }

    // A buy of trader1 on ACC1001 (branch HQ, route SIMX, token "T<id>"), stored.
    static st_Trade Trade(std::int32_t id)
    {
        st_Trade trade = MakeTrade(0);
        trade.TradeID = id;
        // The order id follows from the trade id, 2 giving 9002, so the expected row of an order
        // filter is known.
        trade.OrderID = 9000 + id;
        std::snprintf(trade.Cloid, sizeof trade.Cloid, "T%d", id);
        return trade;
    }
    // Kept apart from Trade so that a test can change the trade before storing it, or hand it to
    // SetRow without a Put.
    static void Put(const st_Trade& trade) { trade.Upsert(st_Trade::kFullMask); }

    // Trade 1: the plain buy; 2: a canceled training sell on TRN1003 in XTEST; 3: a short on
    // ISLD in branch EST by admin1.
    static void Seed()
    {
        Put(Trade(1));
        st_Trade training = Trade(2);
        training.Account = kTraining;
        // Assigned rather than or-ed in: losing kOpen makes the trade canceled, and losing kBuy
        // makes it a sell.
        training.StatusBit = st_Trade::kTraining;
        std::strcpy(training.symb, "XTEST");
        Put(training);
        st_Trade shortSale = Trade(3);
        shortSale.StatusBit = st_Trade::kOpen | st_Trade::kShort;
        shortSale.Trader = kAdmin;
        shortSale.Branch = 2;
        std::strcpy(shortSale.route, "ISLD");
        Put(shortSale);
    }

    TextSink grid;
    TradeMgmtModel model{grid};
};

struct FilterCase
{
    const char* name;
    OrderFilterInput band;
    const char* tradeId;
    // The expected trade ids from the top row down.
    const char* ids;
};

class TradeFilter : public TradeModel, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(TradeFilter, ShowsTheMatchingTradesNewestOnTop)
{
    Seed();
    ASSERT_TRUE(model.Filter().Read(GetParam().band, GetParam().tradeId, false));
    model.FillGrid();
    EXPECT_EQ(grid.Ids(), GetParam().ids);
}

// Lets a case set one field within the table's braces; the other fields keep their defaults and so
// do not filter.
OrderFilterInput Band(void (*set)(OrderFilterInput&))
{
    OrderFilterInput band;
    set(band);
    return band;
}

// Category 1 leaves out trade 2, which carries kTraining, 2 keeps only that one, and 0 takes both
// kinds. The blank in front of EST does not spoil the match.
INSTANTIATE_TEST_SUITE_P(
    Fields, TradeFilter,
    ::testing::Values(
        FilterCase{"Empty", {}, "", "3,2,1"},
        FilterCase{"OrderId", Band([](OrderFilterInput& b) { b.orderId = "9002"; }), "", "2"},
        FilterCase{"TradeId", {}, "3", "3"},
        FilterCase{"Open", Band([](OrderFilterInput& b) { b.status = "Open"; }), "", "3,1"},
        FilterCase{"Canceled", Band([](OrderFilterInput& b) { b.status = "Canceled"; }), "", "2"},
        FilterCase{"Branch", Band([](OrderFilterInput& b) { b.branch = " EST"; }), "", "3"},
        FilterCase{"Symbol", Band([](OrderFilterInput& b) { b.symbol = "XTEST"; }), "", "2"},
        FilterCase{"Route", Band([](OrderFilterInput& b) { b.route = "ISLD"; }), "", "3"},
        FilterCase{"Trader", Band([](OrderFilterInput& b) { b.trader = "admin1"; }), "", "3"},
        FilterCase{"Account", Band([](OrderFilterInput& b) { b.account = "TRN1003"; }), "", "2"},
        FilterCase{"Token", Band([](OrderFilterInput& b) { b.token = "T1"; }), "", "1"},
        FilterCase{"Both", Band([](OrderFilterInput& b) { b.category = 0; }), "", "3,2,1"},
        FilterCase{"Real", Band([](OrderFilterInput& b) { b.category = 1; }), "", "3,1"},
        FilterCase{"Training", Band([](OrderFilterInput& b) { b.category = 2; }), "", "2"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeModel, AnUnknownNameLeavesTheFilterAsItWas)
{
    OrderFilterInput band;
    band.symbol = "XAA";
    ASSERT_TRUE(model.Filter().Read(band, "", false));
    band.trader = "nobody";
    // The refused call also passes true for the marks. Options still being 0 afterwards shows that
    // no part of a refused input is taken.
    EXPECT_FALSE(model.Filter().Read(band, "", true));
    EXPECT_EQ(model.Filter().common.symbol, "XAA");
    EXPECT_EQ(model.Filter().options, 0);
}

struct TextCase
{
    const char* name;
    const char* route;
    std::int32_t flags;
    double commission;
    const char* text; // route with marks | Comm# | Capacity
};

// Needs neither stores nor a grid, since these texts are made from the trade alone.
class TradeCellText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TradeCellText, FollowsTheFlagsAndTheCommission)
{
    const TextCase& c = GetParam();
    st_Trade trade{};
    std::strcpy(trade.route, c.route);
    trade.StatusBit = c.flags;
    trade.Commision = c.commission;
    const auto table = TradeMgmtColumns::Table();
    // Columns 13 and 16 are looked up by the numbers SetColumns uses, not by their place in a
    // layout.
    EXPECT_EQ(TradeMgmtColumns::RouteText(trade, TradeMgmtColumns::kLiquidityMarks) + "|" +
                  FindMgmtColumn(table, 13)->format(trade) + "|" +
                  FindMgmtColumn(table, 16)->format(trade),
              c.text);
    // Without the option the route stands alone.
    EXPECT_EQ(TradeMgmtColumns::RouteText(trade, 0), c.route);
}

constexpr std::int32_t kAdded = st_Trade::kAddedLiquidity;

// The mark is + with kAddedLiquidity and - without it, then r for routed out or b for a box
// position; SNET and SMTG take no marks. A negative commission shows as empty, but 0 shows as 0.
// For the capacity, no bit gives P, bit 16 A and bit 17 RLS; with both set, as in 3 << 16, bit 16
// wins and gives A.
INSTANTIATE_TEST_SUITE_P(
    Cases, TradeCellText,
    ::testing::Values(
        TextCase{"AddedAndRoutedOut", "ISLD", kAdded | st_Trade::kRouteOut, 1.5, "ISLD+r|1.5|P"},
        TextCase{"RemovedInABox", "ARCA", st_Trade::kBoxPosition | (1 << 16), 0, "ARCA-b|0|A"},
        TextCase{"SnetPlain", "SNET", kAdded, -1, "SNET||P"},
        TextCase{"SmtgPlain", "SMTG", st_Trade::kRouteOut | (1 << 17), 2, "SMTG|2|RLS"},
        TextCase{"BothCapacityBits", "ISLD", 3 << 16, -0.5, "ISLD-||A"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeModel, RowsFollowTheFilterAndMarkTheRouteWhenAsked)
{
    OrderFilterInput open;
    open.status = "Open";
    // True switches the marks on. The seeded trades lack kAddedLiquidity, so their routes end in a
    // minus sign.
    ASSERT_TRUE(model.Filter().Read(open, "", true));
    Seed();
    model.FillGrid();
    EXPECT_EQ(grid.Dump(), "3|XAA|SS|ISLD-|ACC1001\n1|XAA|B|SIMX-|ACC1001");
    EXPECT_EQ(grid.rows[0].text, model.Settings().sell);
    EXPECT_EQ(grid.rows[1].text, model.Settings().buy);

    st_Trade added = Trade(4);
    added.StatusBit |= kAdded | st_Trade::kRouteOut;
    std::strcpy(added.route, "ISLD");
    // Trade 4 was not Put into the store: SetRow works from the trade it is given and inserts a
    // new row at the top.
    model.SetRow(added, st_Trade::kFullMask);
    EXPECT_EQ(grid.Ids(), "4,3,1");
    // cells[0] holds the trade id, so the route, third of the chosen columns, is cells[3].
    EXPECT_EQ(grid.rows[0].cells[3], "ISLD+r");

    // Canceled: it no longer passes and leaves.
    st_Trade canceled = Trade(1);
    canceled.StatusBit = st_Trade::kBuy;
    model.SetRow(canceled, st_Trade::kFullMask);
    EXPECT_EQ(grid.Ids(), "4,3");
    EXPECT_EQ(model.Rows().Find(3), 2);
}

// Net shares are bought less sold, 100 - 200 = -100, while the amounts go the other way, 2100 -
// 1050 = 1050. The ticket grid's totals differ in leaving training tickets and test symbols out.
TEST_F(TradeModel, StatCountsBothSidesWithTheNetShares)
{
    Seed();
    ASSERT_TRUE(model.Filter().Read({}, "", false));
    model.FillGrid();
    // Buy 100 at 10.5; two sells of 100 at 10.5, the training one and the test symbol counted.
    EXPECT_EQ(model.Totals(), "Number:3\r\nbuy:1, shares:100 $amt:1050.000000\r\n"
                              "sale:2,shares:200, $amt:2100.000000\r\n"
                              "NetShare: -100, sale-buy:1050.000000\r\n");
}

// Guards against reading the band's values from grid cells a rearranged layout moved.
TEST_F(TradeModel, ARowClickTakesItsValuesFromTheTrade)
{
    // Only the symbol is on the grid, so the other values have to be looked up through the row's
    // trade.
    model.Settings().SetColumns({4}, TradeMgmtColumns::kCount);
    Seed();
    ASSERT_TRUE(model.Filter().Read({}, "", false));
    model.FillGrid();
    OrderFilterInput values;
    // Row 1 is the top row and therefore trade 3, the newest.
    ASSERT_TRUE(model.RowClickValues(1, values));
    EXPECT_EQ(values.status + "|" + values.branch + "|" + values.route + "|" + values.symbol + "|" +
                  values.trader + "|" + values.account + "|" + values.token,
              "Open|EST|ISLD|XAA|admin1|ACC1001|T3");
    // Trade rows start at 1, so row 0 is refused. After FreeTrades the grid still has its rows,
    // but trade 3 is no longer found and the click fails.
    EXPECT_FALSE(model.RowClickValues(0, values));
    FreeTrades();
    EXPECT_FALSE(model.RowClickValues(1, values));
}

TEST_F(TradeModel, SortIsNumericForTheIdQuantityPriceRouteAndOrderId)
{
    // Column 0, the trade id, precedes the six chosen ones, giving n for the id and then n, t, n,
    // n, n, t for 5, 4, 18, 6, 7 and 13. Commission, column 13, sorts as text here, unlike in the
    // ticket grid.
    model.Settings().SetColumns({5, 4, 18, 6, 7, 13}, TradeMgmtColumns::kCount);
    std::string kinds;
    for (int col = 0; col <= 6; ++col)
        kinds += model.IsNumericColumn(col) ? "n" : "t";
    EXPECT_EQ(kinds, "nntnnnt");
}

} // namespace
