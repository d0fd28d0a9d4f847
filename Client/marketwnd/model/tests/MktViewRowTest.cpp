/*
 * Checks the text, arrow, direction and flash of the viewer's cells, and the order in which
 * columns sort. MktViewRow::Change is tested first, since the change columns rest on its rules.
 * One fixed quote record then runs through QuoteCell column by column, and an option record
 * through OptionCell, which reads the update mask with other bits. The last table feeds displayed
 * texts to MktViewColumns::Compare, which treats them as numbers or plain text depending on the
 * column.
 */
#include "MktViewRow.h"

#include "CSymbolData.h"
#include "MktViewColumns.h"
#include "st_Option.h"

#include <gtest/gtest.h>

namespace {

struct ChangeRow
{
    const char* name;
    double last;
    double base;
    const char* change; // nullptr: no change shown
    const char* percent;
    int direction;
};

class ChangeRule : public ::testing::TestWithParam<ChangeRow>
{
};

TEST_P(ChangeRule, FormatsTheChangeAndItsDirection)
{
    const ChangeRow& row = GetParam();
    const MktViewChange change = MktViewRow::Change(row.last, row.base);
    // Stops here on a mismatch, so that the texts below are compared just when a change was both
    // expected and given.
    ASSERT_EQ(change.present, row.change != nullptr);
    if (row.change != nullptr)
    {
        EXPECT_EQ(change.change, row.change);
        EXPECT_EQ(change.percent, row.percent);
    }
    EXPECT_EQ(change.direction, row.direction);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChangeRule,
    ::testing::Values(ChangeRow{"ZeroBaseShowsNothing", 10, 0, nullptr, nullptr, 0},
                      ChangeRow{"TinyBaseShowsNothing", 10, 0.0000009, nullptr, nullptr, 0},
                      ChangeRow{"SmallNegativeBaseCounts", 0, -0.0000002, "0", "-100", 1},
                      ChangeRow{"RiseOfFivePercent", 21, 20, "1", "5", 1},
                      ChangeRow{"PercentAboveOneKeepsOneDecimal", 11.234, 10, "1.234", "12.3", 1},
                      ChangeRow{"MinusOnePercentUsesTwoDecimals", 9.9, 10, "-0.1", "-1", -1},
                      ChangeRow{"SmallPercentUsesTwoDecimals", 100.5, 100, "0.5", "0.5", 1},
                      ChangeRow{"FiveE8IsNoRise", 10.00000005, 10, "0", "0", 0},
                      // A fall too small for the decimals shown is a zero, without a sign.
                      ChangeRow{"MinusFiveE7IsNoFall", 9.9999995, 10, "0", "0", 0},
                      ChangeRow{"MinusTwoE6Falls", 9.999998, 10, "0", "0", -1}),
    [](const auto& row) { return std::string(row.param.name); });

// A quote with its previous values already moved, as the level 1 handler leaves them.
struct QuoteRecord : CSymbolData
{
    QuoteRecord() : CSymbolData("ABC")
    {
        m_bid = 10.25;
        m_ask = 10.5;
        m_bidSize = 3;
        m_askSize = 7;
        m_last = 10.5;
        // Below m_last, so the tick is a rise. The change columns use m_prevClose instead: 10.5
        // against 10 gives 0.5 and 5 percent.
        m_prevLast = 10.25;
        m_high = 11;
        m_low = 10;
        m_open = 10;
        m_prevClose = 10;
        m_price2 = 9.75;
        m_quantity = 1234567;
        // Too large for 32 bits, so any narrowing on the way to the text would alter the digits.
        m_imbalance = -5000000000LL;
    }
};

// mask holds the bits of the fields that an update touched, image is the arrow's index or -1 for
// none, and flash tells whether the cell should start to flash.
struct CellRow
{
    const char* name;
    int id;
    int mask;
    const char* text;
    int image;
    int direction;
    bool flash;
};

class QuoteCells : public ::testing::TestWithParam<CellRow>
{
};

TEST_P(QuoteCells, ShowTheColumnsField)
{
    const CellRow& row = GetParam();
    QuoteRecord q;
    MktViewCell cell;
    ASSERT_TRUE(MktViewRow::QuoteCell(row.id, q, row.mask, cell));
    EXPECT_EQ(cell.text, row.text);
    EXPECT_EQ(cell.image, row.image);
    EXPECT_EQ(cell.direction, row.direction);
    EXPECT_EQ(cell.flash, row.flash);
}

// The mask bits are 0x08 bid, 0x02 ask, 0x10 bid size and 0x04 ask size; either size bit flashes
// the shared size cell. 0xFFFF contains them all but marks a full refresh, which must not set the
// whole row flashing. Range is high minus low, 11 - 10, and the change from the open is 10.5 - 10.
INSTANTIATE_TEST_SUITE_P(
    Table, QuoteCells,
    ::testing::Values(CellRow{"TickOfALastRiseIsTheLargeUpArrow", kColTick, 0, "", 6, 0, false},
                      CellRow{"ChangeRises", kColChange, 0, "0.5", -1, 1, false},
                      CellRow{"PercentChange", kColPctChange, 0, "5", -1, 1, false},
                      CellRow{"LastInPrice", kColLast, 0, "10.5", -1, 0, false},
                      CellRow{"BidFlashesOnItsBit", kColBid, 0x08, "10.25", -1, 0, true},
                      CellRow{"BidKeepsStillOnTheAskBit", kColBid, 0x02, "10.25", -1, 0, false},
                      CellRow{"AskFlashesOnItsBit", kColAsk, 0x02, "10.5", -1, 0, true},
                      CellRow{"SizeFlashesOnTheBidSize", kColSize, 0x10, "3 x 7", -1, 0, true},
                      CellRow{"SizeFlashesOnTheAskSize", kColSize, 0x04, "3 x 7", -1, 0, true},
                      CellRow{"FullRefreshNeverFlashes", kColBid, 0xFFFF, "10.25", -1, 0, false},
                      CellRow{"VolumeWithCommas", kColVolume, 0, "1,234,567", -1, 0, false},
                      CellRow{"TodayClose", kColTodayClose, 0, "9.75", -1, 0, false},
                      CellRow{"Range", kColRange, 0, "1", -1, 0, false},
                      CellRow{"ImbalanceIs64Bit", kColImbalance, 0, "-5000000000", -1, 0, false},
                      CellRow{"ChangeFromOpen", kColChgFromOpen, 0, "0.5", -1, 1, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(QuoteCells, WithoutALastSaleThePreviousCloseStandsIn)
{
    QuoteRecord q;
    q.m_last = 0;
    q.m_prevClose = 9.5;
    MktViewCell last;
    MktViewCell change;
    MktViewCell fromOpen;
    MktViewRow::QuoteCell(kColLast, q, 0, last);
    MktViewRow::QuoteCell(kColChange, q, 0, change);
    MktViewRow::QuoteCell(kColChgFromOpen, q, 0, fromOpen);
    EXPECT_EQ(last.text, "9.5");
    EXPECT_EQ(change.text, "0");
    EXPECT_EQ(fromOpen.text, "-0.5");
    EXPECT_EQ(fromOpen.direction, -1);
}

// False means that QuoteCell has no content for the id, so a caller must check the result before
// using the cell.
TEST(QuoteCells, TheSymbolColumnAndUnknownIdsAreLeftAlone)
{
    QuoteRecord q;
    MktViewCell cell;
    EXPECT_FALSE(MktViewRow::QuoteCell(kColSymbol, q, 0, cell));
    EXPECT_FALSE(MktViewRow::QuoteCell(20, q, 0, cell));
}

// AtHigh and AtLow are judged separately and do not exclude each other. The choice is left to
// MktViewPaint::CellBack, where the low colour wins.
TEST(QuoteCells, HighEqualToLowMarksBoth)
{
    QuoteRecord q;
    q.m_high = q.m_low = q.m_last = 10.5;
    EXPECT_TRUE(MktViewRow::AtHigh(q));
    EXPECT_TRUE(MktViewRow::AtLow(q));
}

// The option mask is not the stock mask: 0x04 flashes the bid here, where for a stock it is the
// ask size, and 0x40 flashes the size. Passing one kind of mask to the other function would flash
// the wrong cells.
TEST(OptionCells, FlashByTheOptionQuoteBitsAndLeaveTheStockColumns)
{
    st_Option o;
    o.bid = 1.5;
    o.ask = 1.75;
    o.bidSize = 10;
    o.askSize = 20;
    o.last = 1.6;
    MktViewCell bid;
    MktViewCell ask;
    MktViewCell size;
    MktViewRow::OptionCell(kColBid, o, 0x04, bid);
    MktViewRow::OptionCell(kColAsk, o, 0x04, ask);
    MktViewRow::OptionCell(kColSize, o, 0x40, size);
    EXPECT_TRUE(bid.flash);
    EXPECT_FALSE(ask.flash);
    EXPECT_TRUE(size.flash);
    EXPECT_EQ(size.text, "10 x 20");

    MktViewCell change;
    MktViewRow::OptionCell(kColChange, o, 0, change);
    EXPECT_EQ(change.text, "") << "no previous close";

    MktViewCell kept;
    // These columns have no option value; OptionCell must report false for them.
    for (int id : {kColSymbol, kColImbalance, kColCompanyName, kColChgFromOpen, kColPctChgFromOpen})
        EXPECT_FALSE(MktViewRow::OptionCell(id, o, 0, kept)) << id;
}

// a and b are cell texts as displayed, and order is the exact result: -1 when a sorts first, 0 for
// equal, 1 when b does.
struct CompareRow
{
    const char* name;
    int id;
    const char* a;
    const char* b;
    int order;
};

class CompareCells : public ::testing::TestWithParam<CompareRow>
{
};

TEST_P(CompareCells, OrdersByTheColumnsKind)
{
    const CompareRow& row = GetParam();
    EXPECT_EQ(MktViewColumns::Compare(row.id, row.a, row.b), row.order);
}

// Numeric columns read the leading number, so "10 1/16" equals "10" and an empty text equals "0".
// Volume drops its commas, making 1,000 greater than 999, and size compares the part before the x,
// 3 against 12. Change from open compares as text, so "9" sorts after "10".
INSTANTIATE_TEST_SUITE_P(
    Table, CompareCells,
    ::testing::Values(CompareRow{"PricesByNumber", kColLast, "9.5", "10", -1},
                      CompareRow{"FractionsByTheirWholePart", kColBid, "10 1/16", "10", 0},
                      CompareRow{"NegativeChanges", kColChange, "-0.5", "-1", 1},
                      CompareRow{"EmptyIsZero", kColPctChange, "", "0", 0},
                      CompareRow{"VolumeSkipsCommas", kColVolume, "1,000", "999", 1},
                      CompareRow{"SizeByItsBidSize", kColSize, "3 x 9", "12 x 1", -1},
                      CompareRow{"SymbolsByText", kColSymbol, "MSFT", "AAPL", 1},
                      CompareRow{"TickByText", kColTick, "", "", 0},
                      CompareRow{"ChangeFromOpenByText", kColChgFromOpen, "9", "10", 1},
                      CompareRow{"CompanyByText", kColCompanyName, "Alpha", "Beta", -1}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
