/*
 * Feeds made-up prints and quote lines into a row list and checks which become rows, how they are
 * ordered and which row is first in view. Add sends one print through AddPrint with the fixture's
 * symbol and settings, so a test sets its filters before it adds. AddMany prices its prints by a
 * running number, which lets a price identify its row in the trimming and scrolling tests. In
 * batch mode prints are only counted, and CatchUp later fills the rows from the symbol's own
 * history.
 */
#include "TmSaleRows.h"

#include "CSymbolData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

st_TmSale Print(double price, int size = 100, int flags = 0, char exchange = 't')
{
    return st_TmSale{price, size, flags, 1700000000, exchange, nullptr, nullptr};
}

class PrintRows : public ::testing::Test
{
protected:
    PrintRows() : symbol("IBM")
    {
        symbol.m_bid = 9.99;
        symbol.m_ask = 10.01;
        symbol.m_bidSize = 3;
        symbol.m_askSize = 4;
    }

    TmSaleRows::Outcome Add(const st_TmSale& print, bool batch = false)
    {
        // The false marks the print as not forced; a forced print becomes a row even when batch is
        // set.
        return rows.AddPrint(&symbol, print, settings, false, batch);
    }
    // n prints priced 1, 2, ... n after those already added.
    void AddMany(int n)
    {
        for (int i = 0; i < n; ++i)
            Add(Print(++next));
    }
    double FirstVisiblePrice() const
    {
        // -1 stands for an empty view, a price no test here adds.
        return rows.GetFirstVisible() ? rows.GetFirstVisible()->price : -1;
    }

    CSymbolData symbol;
    TmSaleSettings settings;
    TmSaleRows rows;
    // Last price AddMany used. It runs on between calls, so 300 prints and then one more end at
    // 301.
    double next = 0;
};

// One case of the size filter. As the table shows, sign 0 lets through sizes below the count, 1 at
// most, 2 above and 3 at least the count.
struct FilterRow
{
    const char* name;
    bool on;
    int sign;
    int shares;
    int size;
    bool shown;
};

class SizeFilter : public PrintRows, public ::testing::WithParamInterface<FilterRow>
{
};

TEST_P(SizeFilter, LetsThroughWhatTheSignAllows)
{
    const FilterRow& row = GetParam();
    settings.sizeFilterOn = row.on;
    settings.filterSign = row.sign;
    settings.filterShares = row.shares;
    EXPECT_EQ(Add(Print(10, row.size)), row.shown ? TmSaleRows::kShown : TmSaleRows::kDropped);
    EXPECT_EQ(rows.GetCount(), row.shown ? 1 : 0);
}

// Sizes sit right at the limits, such as 99 and 100 for "at least 100". With sign 0 and count 0
// nothing can pass, because no print is smaller than zero; the last row keeps those two values but
// switches the filter off, and its print is shown.
INSTANTIATE_TEST_SUITE_P(Table, SizeFilter,
                         ::testing::Values(FilterRow{"AtLeastHides99", true, 3, 100, 99, false},
                                           FilterRow{"AtLeastShows100", true, 3, 100, 100, true},
                                           FilterRow{"AboveHides100", true, 2, 100, 100, false},
                                           FilterRow{"AtMostShows100", true, 1, 100, 100, true},
                                           FilterRow{"AtMostHides101", true, 1, 100, 101, false},
                                           FilterRow{"BelowZeroHidesAll", true, 0, 0, 0, false},
                                           FilterRow{"BelowZeroHidesBig", true, 0, 0, 5000, false},
                                           FilterRow{"NegativeCountAbove", true, 2, -5, 0, true},
                                           FilterRow{"UnknownSignHidesNothing", true, 7, 0, 1,
                                                     true},
                                           FilterRow{"OffHidesNothing", false, 0, 0, 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PrintRows, ARowCarriesThePrintAndTheQuoteOfItsMoment)
{
    // The flags value needs more than eight bits, so a row that stored it in a byte would fail
    // here.
    Add(Print(10.01, 300, 0x4001, 'p'));
    const st_TmSaleRow* row = rows.GetNewest();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, 0);
    EXPECT_EQ(row->flags, 0x4001);
    EXPECT_EQ(row->exchange, 'p');
    EXPECT_EQ(row->symbol, &symbol);
    EXPECT_EQ(row->bid, 9.99);
    EXPECT_EQ(row->askSize, 4);
    EXPECT_EQ(row->time, 1700000000);
}

TEST_F(PrintRows, TheExchangeFilterHidesItsLettersOnly)
{
    // A set bit shows its exchange. Clearing one bit drops 'p', while 'y' and a zero letter own no
    // bit and get through even when the whole mask is 0.
    settings.exchangeMask = 0xFFFFFFFF & ~0x020u; // ARCA off
    EXPECT_EQ(Add(Print(10, 100, 0, 'p')), TmSaleRows::kDropped);
    EXPECT_EQ(Add(Print(10, 100, 0, 'y')), TmSaleRows::kShown) << "no bit: never filtered";
    settings.exchangeMask = 0;
    EXPECT_EQ(Add(Print(10, 100, 0, 0)), TmSaleRows::kShown);
    EXPECT_EQ(Add(Print(10, 100, 0, 't')), TmSaleRows::kDropped);
}

TEST_F(PrintRows, NysePricesTickUpAndDownBeyondTheEpsilon)
{
    settings.exchangeMask = ~0x002u; // the NYSE prints are hidden and still tick
    Add(Print(10.00, 100, 0, 'n'));
    EXPECT_EQ(rows.GetTickDirection(), 0) << "the first NYSE print has nothing to compare";
    Add(Print(10.000005, 100, 0, 'n'));
    EXPECT_EQ(rows.GetTickDirection(), 0) << "equal within 0.00001";
    // 10.02 is above the last price by more than the epsilon, so the direction becomes 1 although
    // the row itself is filtered out.
    Add(Print(10.02, 100, 0, 'n'));
    EXPECT_EQ(rows.GetTickDirection(), 1);
    EXPECT_EQ(rows.GetCount(), 0);

    settings.exchangeMask = 0xFFFFFFFF;
    Add(Print(10.01, 100, 0, 'n'));
    Add(Print(10.05, 100, 0, 't'));
    // Newest row first, with ">" at the first visible one. The last number is the tick: 10.01
    // after 10.02 gives 2 for down, and the 't' print carries 0 because only NYSE prints tick.
    EXPECT_EQ(rows.Dump(), ">P10.05/100/0/t/0\nP10.01/100/0/n/2\n");

    rows.Clear();
    EXPECT_EQ(rows.GetLastNysePrice(), 0);
    settings.sizeFilterOn = true;
    settings.filterSign = TmSaleSettings::kAtLeast;
    settings.filterShares = 500;
    // 100 shares are under the 500 asked for. The size filter therefore has to run before the tick
    // is worked out, and the exchange filter after it.
    Add(Print(9, 100, 0, 'n'));
    EXPECT_EQ(rows.GetLastNysePrice(), 0) << "a print the size filter drops does not tick";
}

TEST_F(PrintRows, TheThreeHundredAndFirstRowDropsTheOldest)
{
    AddMany(300);
    EXPECT_EQ(rows.GetCount(), 300);
    EXPECT_EQ(rows.GetOldest()->price, 1);
    AddMany(1);
    EXPECT_EQ(rows.GetCount(), 300);
    EXPECT_EQ(rows.GetOldest()->price, 2);
    EXPECT_EQ(FirstVisiblePrice(), 301);
}

TEST_F(PrintRows, AScrolledViewMovesAlongWithNewRows)
{
    AddMany(10);
    rows.Scroll(TmSaleRows::kLineDown, 0, 5);
    rows.Scroll(TmSaleRows::kLineDown, 0, 5);
    // Two lines down from the newest of ten rows, 10 - 2 = 8.
    EXPECT_EQ(FirstVisiblePrice(), 8);
    AddMany(1);
    // The position counts rows from the newest, so keeping it at 2 shows 9 once row 11 is on top.
    EXPECT_EQ(rows.GetScrollPos(), 2);
    EXPECT_EQ(FirstVisiblePrice(), 9);
    rows.Scroll(TmSaleRows::kPageDown, 0, 5);
    // A page is the third argument: 2 + 5 = 7 rows down, and 11 - 7 = 4.
    EXPECT_EQ(FirstVisiblePrice(), 4);
    rows.Scroll(TmSaleRows::kBottom, 0, 5);
    EXPECT_EQ(rows.GetScrollPos(), 11);
    EXPECT_EQ(FirstVisiblePrice(), 1) << "past the end stops at the oldest row";
    rows.Scroll(TmSaleRows::kThumbPosition, 250, 5);
    // A thumb position of 250 is limited to the row count, 11.
    EXPECT_EQ(rows.GetScrollPos(), 11);
    rows.Scroll(TmSaleRows::kPageUp, 0, 50);
    EXPECT_EQ(rows.GetScrollPos(), 0);
    EXPECT_EQ(FirstVisiblePrice(), 11);
}

// Fault: rows added under a held thumb were never trimmed, and afterwards only one went per
// print, so a long hold grew the list for good.
TEST_F(PrintRows, RowsAddedUnderAHeldThumbStayUntilItIsReleased)
{
    AddMany(300);
    // Tracking the thumb starts the hold, which lasts until kEndScroll. Position 5 of 300 rows
    // shows 300 - 5 = 295.
    rows.Scroll(TmSaleRows::kThumbTrack, 5, 20);
    EXPECT_EQ(FirstVisiblePrice(), 295);
    AddMany(50);
    EXPECT_EQ(rows.GetCount(), 350);
    EXPECT_EQ(FirstVisiblePrice(), 295) << "the view stands still";
    // The position grows by the 50 new rows, from 5 to 55, which is what keeps 350 - 55 = 295 in
    // view.
    EXPECT_EQ(rows.GetScrollPos(), 55);
    EXPECT_EQ(rows.AddQuoteLine(&symbol, 1, 2, 3, 4, 5), TmSaleRows::kHeld);
    rows.Scroll(TmSaleRows::kEndScroll, 0, 20);
    EXPECT_EQ(rows.GetCount(), 300);
    EXPECT_EQ(FirstVisiblePrice(), 295);
    AddMany(1);
    EXPECT_EQ(rows.GetCount(), 300);

    // Held at the very end: the rows in view are the ones trimmed, and the view lands on
    // the oldest row that stays.
    rows.Scroll(TmSaleRows::kThumbTrack, 300, 20);
    AddMany(20);
    rows.Scroll(TmSaleRows::kEndScroll, 0, 20);
    EXPECT_EQ(rows.GetCount(), 300);
    EXPECT_EQ(rows.GetFirstVisible(), rows.GetOldest());
    // Prints run up to 371 by now. The quote line held earlier takes one of the 300 places,
    // leaving 299 for prints, and 371 - 299 + 1 = 73.
    EXPECT_EQ(rows.GetOldest()->price, 73);
}

TEST_F(PrintRows, BatchModeCountsAndTheCatchUpTakesTheNewestOfTheHistory)
{
    for (int i = 1; i <= 250; ++i)
        symbol.AddTmSale(Print(i));
    // These prints are priced 0, so a row showing 1 to 250 can only have come from the symbol's
    // history.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(Add(Print(0), true), TmSaleRows::kCounted);
    EXPECT_EQ(rows.GetCount(), 0);
    EXPECT_EQ(rows.GetBatchCount(), 300);
    // 300 prints were counted but the catch-up stops at the 200 newest of the history, 250 down to
    // 51.
    EXPECT_EQ(rows.CatchUp(&symbol, settings), CSymbolData::kMaxPrints);
    EXPECT_EQ(rows.GetBatchCount(), 0);
    EXPECT_EQ(rows.GetCount(), 200);
    EXPECT_EQ(rows.GetNewest()->price, 250) << "newest on top";
    EXPECT_EQ(rows.GetOldest()->price, 51);
    EXPECT_EQ(FirstVisiblePrice(), 250);

    Add(Print(0), true);
    Add(Print(0), true);
    // The two counted prints are not in the history, so its two newest, 249 and 250, are added
    // once more. The count is then zero and a further catch-up adds nothing.
    EXPECT_EQ(rows.CatchUp(&symbol, settings), 2);
    EXPECT_EQ(rows.GetNewest()->price, 250);
    EXPECT_EQ(rows.GetNewest()->older->price, 249);
    EXPECT_EQ(rows.CatchUp(&symbol, settings), 0);
}

TEST_F(PrintRows, AForcedPrintIsShownInBatchMode)
{
    // Force wins over batch: the print is shown at once and not just counted.
    EXPECT_EQ(rows.AddPrint(&symbol, Print(10), settings, true, true), TmSaleRows::kShown);
    EXPECT_EQ(rows.AddQuoteLine(&symbol, 9.5, 10.5, 2, 3, 0), TmSaleRows::kShown);
    EXPECT_EQ(rows.Dump(), ">Q9.5/10.5/2x3\nP10/100/0/t/0\n");
}

} // namespace
