/*
 * Checks which positions a grid shows, how an event changes a position's row and how rows keep
 * their identity while others leave. Show reads a filter band and refills the grid from the store.
 * OnPositionChanged works on the position it is given, which need not be in the store, and adds,
 * rewrites or removes one row. New rows go in at the bottom, so at the cap it is the top row that
 * leaves. Row numbers count from 1, while grid.rows counts from 0.
 */
#include "PosMgmtModel.h"

#include "AdminModelFixture.h"
#include "CSymbolData.h"
#include "st_Account.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::TextSink;

class PosModel : public AdminModelFixture
{
protected:
    PosModel()
    {
        // Account, symbol, type, shares, bid.
        model.Settings().SetColumns({1, 2, 3, 5, 10}, PosMgmtModel::kColumnCount);
    }

    static st_Position Pos(std::int32_t account, const char* symbol, int type, int shares)
    {
        st_Position position{};
        position.AccountId = account;
        // Copies at most one byte less than the array holds. Together with the zeroed position
        // this keeps Symbol terminated, with longer texts cut short.
        std::strncpy(position.Symbol, symbol, sizeof position.Symbol - 1);
        position.PosType = static_cast<std::uint8_t>(type);
        position.PosInt3 = 1;
        // Given as a positive count for shorts too; the minus sign appears when the row is shown.
        position.Shares = shares;
        return position;
    }
    void Show(const PosFilterInput& band = {})
    {
        // The band must be read before the fill, because FillGrid goes by the filter last read. If
        // it is refused, this returns to the test with the grid as it was.
        ASSERT_TRUE(model.Filter().Read(band));
        model.FillGrid();
    }

    TextSink grid;
    PosMgmtModel model{grid};
};

TEST_F(PosModel, FlatPositionsLeaveUnlessClosedPositionsAreShown)
{
    StorePosition(Pos(kAccount, "XAA", 2, 300), 0xFFF);
    StorePosition(Pos(kAccount, "XAB", 3, 0), 0xFFF);
    Show();
    // The first cell of each row is empty here, hence the leading bar, and the five chosen columns
    // follow. XAB has no shares and is left out.
    EXPECT_EQ(grid.Dump(), "|ACC1001|XAA|Margin|300|N/A");
    EXPECT_EQ(grid.rows[0].text, PosMgmtModel::kMarginColour);

    // Changes the grid but not the store, which keeps 300 shares. That is why XAA is back with 300
    // after the next Show.
    model.OnPositionChanged(Pos(kAccount, "XAA", 2, 0));
    EXPECT_EQ(grid.Dump(), "");

    PosFilterInput closed;
    closed.showFlat = true;
    Show(closed);
    // Every position of the store, flat ones too; shorts show negative shares.
    model.OnPositionChanged(Pos(kAccount, "XAB", 3, 40));
    EXPECT_EQ(grid.Dump(), "|ACC1001|XAB|Short|-40|N/A\n|ACC1001|XAA|Margin|300|N/A");
    EXPECT_EQ(grid.rows[0].text, PosMgmtModel::kShortColour);
}

TEST_F(PosModel, APositionOfAMissingOrDeletedAccountIsNotShown)
{
    // No account has this id, so the position gets no row although it has shares.
    model.OnPositionChanged(Pos(4444, "XAA", 1, 10));
    EXPECT_EQ(grid.Dump(), "");
    model.OnPositionChanged(Pos(kAccount, "XAA", 1, 10));
    ASSERT_EQ(grid.rows.size(), 1u);
    // Marks the account as deleted. The grid does not follow by itself: the next event for the
    // position takes the row out, even with 20 shares.
    GetAccount(kAccount)->AccFlags = 2;
    model.OnPositionChanged(Pos(kAccount, "XAA", 1, 20));
    EXPECT_EQ(grid.Dump(), "");
}

TEST_F(PosModel, ARowThatStopsPassingStaysAsItWas)
{
    PosFilterInput margin;
    margin.symbol = "XAA";
    Show(margin);
    model.OnPositionChanged(Pos(kAccount, "XAA", 1, 10));
    margin.symbol = "XAB";
    // Reads the new filter without a fill, so the XAA row stays in the grid although it no longer
    // passes.
    ASSERT_TRUE(model.Filter().Read(margin));
    model.OnPositionChanged(Pos(kAccount, "XAA", 1, 99));
    // The event with 99 shares neither rewrites nor removes the row. The order grid differs here:
    // its rows leave when they stop passing.
    EXPECT_EQ(grid.Dump(), "|ACC1001|XAA|Cash|10|N/A");
}

TEST_F(PosModel, TheTraderFilterGoesThroughAccessEntriesWithRights)
{
    // The trader has an entry for both accounts, but the second carries no rights. An entry alone
    // is not enough, so XAB and XAC stay out.
    TradingStores::Access(kTrader, kAccount, 0x9);
    TradingStores::Access(kTrader, kTraining, 0);
    StorePosition(Pos(kAccount, "XAA", 1, 10), 0xFFF);
    StorePosition(Pos(kTraining, "XAB", 1, 10), 0xFFF);
    StorePosition(Pos(kTraining, "XAC", 1, 10), 0xFFF);
    PosFilterInput band;
    band.trader = "trader1";
    Show(band);
    EXPECT_EQ(grid.Dump(), "|ACC1001|XAA|Cash|10|N/A");
    // An unknown trader name makes Read fail instead of giving a filter that nothing passes.
    band.trader = "nobody";
    EXPECT_FALSE(model.Filter().Read(band));
}

TEST_F(PosModel, BidAndAskComeFromTheSymbolAtEachEvent)
{
    model.Settings().SetColumns({2, 9, 10, 11}, PosMgmtModel::kColumnCount);
    Show();
    st_Position position = Pos(kAccount, "XQA", 1, 100);
    position.Avgcost = 10;
    model.OnPositionChanged(position);
    EXPECT_EQ(grid.Dump(), "|XQA|N/A|N/A|N/A");
    CSymbolData* data = GetSymbol("XQA", 1);
    // Setting prices does not touch the grid; the row takes them up at the position's next event.
    data->m_bid = 10.5;
    data->m_ask = 10.6;
    model.OnPositionChanged(position);
    // The 50 is 100 shares times (10.5 - 10), the bid less the average cost. The ask would have
    // given 60.
    EXPECT_EQ(grid.Dump(), "|XQA|50|10.5|10.6");
}

// Guards against finding rows by their visible key cells: with the key columns left out every
// event appended a duplicate.
TEST_F(PosModel, RowsAreFoundByTheirKeyWhateverColumnsAreShown)
{
    model.Settings().SetColumns({5}, PosMgmtModel::kColumnCount);
    Show();
    for (int shares : {10, 20, 30})
        model.OnPositionChanged(Pos(kAccount, "XAA", 1, shares));
    model.OnPositionChanged(Pos(kAccount, "XAA", 2, 5));
    // Three events for one key rewrite one row, ending at 30. Type 2 of the same account and
    // symbol is a key of its own and gets a second row.
    EXPECT_EQ(grid.Dump(), "|30\n|5");

    // A click fills the band from the row's position, not from grid cells.
    PosFilterInput values;
    ASSERT_TRUE(model.RowClickValues(2, values));
    EXPECT_EQ(values.type + "|" + values.symbol + "|" + values.account + "|" + values.trader,
              "Margin|XAA|ACC1001|");
    EXPECT_FALSE(model.RowClickValues(3, values));
}

TEST_F(PosModel, RowsTakenOutLeaveTheirTagsAndTheRestKeepTheirs)
{
    model.Settings().SetColumns({2}, PosMgmtModel::kColumnCount);
    model.Settings().maxRows = 2;
    Show();
    model.OnPositionChanged(Pos(kAccount, "XAA", 1, 10));
    model.OnPositionChanged(Pos(kAccount, "XAB", 1, 20));
    ASSERT_EQ(grid.Dump(), "|XAA\n|XAB");
    // The tags are noted before any row moves. A tag stays with its position while the row number
    // changes, so code that holds on to a row should keep the tag.
    const std::intptr_t xaa = grid.rows[0].key;
    const std::intptr_t xab = grid.rows[1].key;

    // The oldest row leaves at the cap, and a flat position leaves wherever it is.
    model.OnPositionChanged(Pos(kAccount, "XAC", 1, 30));
    ASSERT_EQ(grid.Dump(), "|XAB\n|XAC");
    EXPECT_EQ(model.RowOfTag(xaa), -1);
    // XAB moved up from row 2 when XAA left, and its tag follows it there.
    EXPECT_EQ(model.RowOfTag(xab), 1);
    EXPECT_EQ(model.RowOfTag(grid.rows[1].key), 2);
    model.OnPositionChanged(Pos(kAccount, "XAB", 1, 0));
    EXPECT_EQ(model.RowOfTag(xab), -1);

    // What is left arrived after what left: the next row at the cap takes XAC out.
    model.OnPositionChanged(Pos(kAccount, "XAD", 1, 40));
    model.OnPositionChanged(Pos(kAccount, "XAE", 1, 50));
    // XAC was alone after XAB left, and XAD filled the grid to its cap of 2. XAE is one too many
    // and pushes out XAC, the oldest of those left.
    EXPECT_EQ(grid.Dump(), "|XAD\n|XAE");
}

} // namespace
