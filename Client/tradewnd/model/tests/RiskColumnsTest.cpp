/*
 * Checks the text and colour of the risk table's cells, the column names, the summary row and the
 * loss sound. Most tests start from one set of figures, change at most a few of them, and compare
 * the formatted cell. The P&L colour and sound tests pass a loss and thresholds directly, and the
 * trader cell is built from the stored accounts, branches and access entries.
 */
#include "RiskColumns.h"

#include "RiskSettings.h"
#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The figures are chosen so that the derived columns come out round. For example, MEQ/Req is 4000
// / 2000 = 200.00, P&L is 5000 - 6000 = -1000.00, Comm is 45 - 5 = 40.00 with the ECN fee taken
// out, and BP% matches (20000 + 500) / 25000 = 82.00%. Changing one value here shifts expectations
// in the cell, edge and summary tests.
RiskFigures Sample()
{
    RiskFigures f;
    f.equity = 5000;
    f.marginEquity = 4000;
    f.requiredEquity = 2000;
    f.marketValue = 10000;
    f.startEquity = 6000;
    f.buyingPower = 20000;
    f.startOvernightBP = 15000;
    f.startBP = 25000;
    f.heldBP = 300;
    f.ordBP = 500;
    f.posBP = 700;
    f.tickets = 7;
    f.commission = 45;
    f.ecnFee = 5;
    f.secFee = 1.25;
    f.nasdFee = 0.5;
    f.shares = 900;
    f.openOrders = 3;
    f.netPL = -120.5;
    f.realizedPL = 80;
    f.unrealizedPL = -33.25;
    f.branchText = "HQ:Head";
    return f;
}

struct ColumnCase
{
    int id;
    const char* name;
    const char* text;
};

class RiskColumnCell : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(RiskColumnCell, WritesItsFigureUnderItsName)
{
    const ColumnCase& c = GetParam();
    EXPECT_STREQ(RiskColumns::Name(c.id), c.name);
    // For ids 1 and 2 only the name is checked, so their empty texts in the table below are
    // placeholders.
    if (c.id > 2)
    {
        const RiskCell cell = RiskColumns::Cell(c.id, Sample(), RiskSettings{});
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.background, RiskCell::kRiskWhite);
    }
}

// Need is empty here because the margin equity of 4000 covers the requirement of 2000. EQ/BP is
// exactly 25.00 and still white, which fixes one side of its colour bound.
INSTANTIATE_TEST_SUITE_P(
    EveryId, RiskColumnCell,
    ::testing::Values(ColumnCase{1, "Trader", ""}, ColumnCase{2, "Account", ""},
                      ColumnCase{3, "Equity", "5000.00"}, ColumnCase{4, "Marg Eq", "4000.00"},
                      ColumnCase{5, "Req Eq", "2000.00"}, ColumnCase{6, "MKV", "10000.00"},
                      ColumnCase{7, "MEQ/Req", "200.00"}, ColumnCase{8, "EQ/Req", "250.00"},
                      ColumnCase{9, "MEQ/MKV", "40.00"}, ColumnCase{10, "EQ/MKV", "50.00"},
                      ColumnCase{11, "P&L", "-1000.00"}, ColumnCase{12, "Need", ""},
                      ColumnCase{13, "MEQ/BP", "20.00"}, ColumnCase{14, "EQ/BP", "25.00"},
                      ColumnCase{15, "BP", "20000.00"}, ColumnCase{16, "NBP", "15000.00"},
                      ColumnCase{17, "TKTS", "7"}, ColumnCase{18, "EQ%", "50.00"},
                      ColumnCase{19, "Branch", "HQ:Head"}, ColumnCase{20, "ECNFEE", "5.00"},
                      ColumnCase{21, "SECFEE", "1.25"}, ColumnCase{22, "NASDFEE", "0.50"},
                      ColumnCase{23, "InitBP", "25000.00"}, ColumnCase{24, "BP%", "82.00%"},
                      ColumnCase{25, "CurrHoldBP", "300.00"}, ColumnCase{26, "Share", "900"},
                      ColumnCase{27, "Comm", "40.00"}, ColumnCase{28, "Net P&L", "-120.50"},
                      ColumnCase{29, "Re P&L", "80.00"}, ColumnCase{30, "Un P&L", "-33.25"},
                      ColumnCase{31, "OpenOrders", "3"}, ColumnCase{32, "OrdBP", "500.00"},
                      ColumnCase{33, "PosBP", "700.00"}),
    [](const auto& row) { return "Id" + std::to_string(row.param.id); });

TEST(RiskColumnTexts, DialogDiffersOnlyForTheFourLongDescriptions)
{
    for (int id = 1; id <= RiskColumns::kCount; ++id)
    {
        const bool own = id == 26 || id == 31 || id == 32 || id == 33;
        // The conversion to std::string makes this compare the characters and not two pointers.
        EXPECT_EQ(std::string(RiskColumns::DialogText(id)) != RiskColumns::Name(id), own) << id;
    }
    EXPECT_STREQ(RiskColumns::DialogText(31), "Number of Open Orders");
    // 0 and 34 are the ids just outside the table, and both must give an empty name instead of
    // reading past it.
    EXPECT_STREQ(RiskColumns::Name(0), "");
    EXPECT_STREQ(RiskColumns::Name(34), "");
}

struct EdgeCase
{
    const char* name;
    // A lambda without captures converts to this plain function pointer. It alters a fresh sample
    // in each case, so no change carries over to the next.
    void (*change)(RiskFigures&);
    int id;
    const char* text;
    COLORREF background;
};

class RiskColumnEdge : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(RiskColumnEdge, GuardsAndColours)
{
    const EdgeCase& c = GetParam();
    RiskFigures f = Sample();
    c.change(f);
    const RiskCell cell = RiskColumns::Cell(c.id, f, RiskSettings{});
    EXPECT_EQ(cell.text, c.text);
    EXPECT_EQ(cell.background, c.background);
}

// A ratio whose divisor is too small shows 9999.00. The guard is wider than zero, since a
// requirement of 1 and a buying power of 100 trigger it as well. EQ% divides the same figures as
// EQ/MKV but is capped at 100.00. The colours are COLORREF values with blue in the high byte, so
// 0x7D7DFF is a light red and 0x7DFFFF a light yellow. 5000 / 20001 prints as 25.00 but is yellow,
// because the colour follows the unrounded ratio, whereas EQ/MKV is yellow at 25 exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskColumnEdge,
    ::testing::Values(
        EdgeCase{"NoRequirementMeqReq", [](RiskFigures& f) { f.requiredEquity = 0; }, 7, "9999.00",
                 0xFFFFFF},
        EdgeCase{"NoRequirementEqReq", [](RiskFigures& f) { f.requiredEquity = 1; }, 8, "9999.00",
                 0xFFFFFF},
        EdgeCase{"NoMarketValueEqMkv", [](RiskFigures& f) { f.marketValue = 0; }, 10, "9999.00",
                 0xFFFFFF},
        EdgeCase{"NoMarketValueEqPercentCapped", [](RiskFigures& f) { f.marketValue = 0; }, 18,
                 "100.00", 0xFFFFFF},
        EdgeCase{"SmallBuyingPowerMeqBp", [](RiskFigures& f) { f.buyingPower = 100; }, 13,
                 "9999.00", 0xFFFFFF},
        EdgeCase{"SmallBuyingPowerEqBp", [](RiskFigures& f) { f.buyingPower = 100; }, 14, "9999.00",
                 0xFFFFFF},
        EdgeCase{"NoStartBuyingPower", [](RiskFigures& f) { f.startBP = 0; }, 24, "N/A", 0xFFFFFF},
        EdgeCase{"MarginBelowRequirement", [](RiskFigures& f) { f.requiredEquity = 5000; }, 7,
                 "80.00", 0x7D7DFF},
        EdgeCase{"NeedShownWhenShort", [](RiskFigures& f) { f.requiredEquity = 5000; }, 12,
                 "1000.00", 0xFFFFFF},
        EdgeCase{"LowEquityToMarket", [](RiskFigures& f) { f.marketValue = 20000; }, 10, "25.00",
                 0x7DFFFF},
        EdgeCase{"LowEquityToBuyingPower", [](RiskFigures& f) { f.buyingPower = 20001; }, 14,
                 "25.00", 0x7DFFFF}),
    [](const auto& row) { return std::string(row.param.name); });

struct PnlCase
{
    const char* name;
    double pnl;
    int red;
    int yellow;
    int green;
    COLORREF colour;
};

class RiskPnlColour : public ::testing::TestWithParam<PnlCase>
{
};

TEST_P(RiskPnlColour, FollowsTheThresholdsInOrder)
{
    const PnlCase& c = GetParam();
    RiskSettings s;
    s.redLoss = c.red;
    s.yellowLoss = c.yellow;
    s.greenProfit = c.green;
    EXPECT_EQ(RiskColumns::PnlColour(c.pnl, s), c.colour);
}

// Red is tested before yellow: a loss of 1500.75 is past both 1000 and 500 and turns red. With red
// at 2000 the same loss is only yellow. A threshold of 0 switches its colour off, so even -5000
// stays white when all three are 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskPnlColour,
    ::testing::Values(PnlCase{"RedPastRed", -1500.75, 1000, 500, 0, 0xB3B3FF},
                      PnlCase{"YellowPastYellowOnly", -1500.75, 2000, 1000, 0, 0xAAFFFF},
                      PnlCase{"UnderBothIsWhite", -400, 2000, 1000, 0, 0xFFFFFF},
                      PnlCase{"UnderOnePastTruncatesToZero", 0.4, 1, 1, 0, 0xFFFFFF},
                      PnlCase{"SmallLossTruncatesToZero", -0.9, 1, 1, 1, 0xFFFFFF},
                      PnlCase{"GreenPastGreen", 250, 1000, 500, 200, 0xCFFEAF},
                      PnlCase{"ThresholdsOff", -5000, 0, 0, 0, 0xFFFFFF}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RiskPnlSound, NeedsThresholdLossAndFile)
{
    RiskSettings s;
    s.lossSoundThreshold = 500;
    EXPECT_FALSE(RiskColumns::PnlLossSound(-600, s)); // no file
    s.lossSoundFile = "loss.wav";
    // A threshold of 500 is met by a loss of 500.9 but not by one of 499.9. A threshold of 0 turns
    // the sound off even with a file set.
    EXPECT_TRUE(RiskColumns::PnlLossSound(-500.9, s));
    EXPECT_FALSE(RiskColumns::PnlLossSound(-499.9, s));
    s.lossSoundThreshold = 0;
    EXPECT_FALSE(RiskColumns::PnlLossSound(-5000, s));
}

TEST(RiskSummary, SumsTheRowsAndLeavesRatiosEmpty)
{
    RiskTotals totals;
    totals.Add(Sample());
    RiskFigures second = Sample();
    // Only the requirement differs between the two rows, so the other sums are twice the sample's
    // value. Need becomes 6000 - 4000 = 2000 for this row against 2000 - 4000 = -2000 for the
    // first.
    second.requiredEquity = 6000;
    totals.Add(second);
    EXPECT_EQ(RiskColumns::SummaryText(1, totals), "SUMMARY");
    EXPECT_EQ(RiskColumns::SummaryText(2, totals), "(2)");
    EXPECT_EQ(RiskColumns::SummaryText(3, totals), "10000.00");
    EXPECT_EQ(RiskColumns::SummaryText(11, totals), "-2000.00");
    // Need is summed also where an account has no need (-2000 + 2000).
    EXPECT_EQ(RiskColumns::SummaryText(12, totals), "0.00");
    EXPECT_EQ(RiskColumns::SummaryText(17, totals), "14");
    EXPECT_EQ(RiskColumns::SummaryText(27, totals), "80.00");
    // Percentages of separate accounts cannot be added up, so ratio columns stay blank in the
    // summary.
    EXPECT_EQ(RiskColumns::SummaryText(7, totals), "");
    EXPECT_EQ(RiskColumns::SummaryText(24, totals), "");
    EXPECT_EQ(RiskColumns::SummaryText(2, RiskTotals{}), "(0)");
}

using RiskTraderCell = tradewndtest::TradeWndFixture;

TEST_F(RiskTraderCell, NamesBranchAndTradersWithBothBits)
{
    st_Account* account = GetAccount(1001);
    account->AccInt2 = 2;
    st_AccAccess other{};
    other.TraderId = 102;
    other.AccountId = 1001;
    // 0x0B is bits 1, 2 and 8. An entry needs bits 1 and 8 to be named, and the extra bit 2 does
    // not exclude it.
    other.AccFlags = 0x0B;
    AddAccAccess(other);
    // In store order: the newest entry of an account first.
    EXPECT_EQ(RiskColumns::TraderCell(*account, false), "EST:trader2,trader1");
    // ACC1002's only entry lacks bit 8.
    EXPECT_EQ(RiskColumns::TraderCell(*GetAccount(1002), true), "*:");
}

} // namespace
