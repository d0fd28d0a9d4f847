// The position window: rows from position records and their order, type filters and
// zero-share rows, the kinds' keys, option and company-name updates, the idle refresh, the
// drag of a row's symbol and the desktop block.
#include "wndPosition.h"

#include "BlotterFixture.h"
#include "CGridCellBase.h"
#include "CSymDragGrid.h"
#include "CSymbolData.h"
#include "EventBuses.h"
#include "PositionColumns.h"
#include "st_Option.h"

#include <QMimeData>

#include <cstring>

namespace {

using tradewndtest::BlotterFixture;

// Checks the position window against stored positions, quotes, options and written settings,
// mostly by comparing the text of the whole grid or of one column. A position stored with Hold
// before the window is made tests the load, and one stored afterwards tests the update. Symbol
// quotes only note a change, which ProcessIdleUpdates then turns into row updates. Settings are
// written before the window is made or given its kind, as it reads them then. Teardown deletes the
// windows before the symbol and option records.
class PositionWindow : public BlotterFixture
{
protected:
    // The windows go before the symbol records they subscribed.
    ~PositionWindow() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        FreeSymbolStore();
        FreeOptionStore();
    }
    // Shares are given as a positive number for a short too; type 3 is what makes the window show
    // them as negative.
    static st_Position* Hold(int account, const char* symbol, int shares, int type = 1,
                             double avgcost = 10.5)
    {
        st_Position p{};
        p.AccountId = account;
        std::strcpy(p.Symbol, symbol);
        p.PosType = static_cast<std::uint8_t>(type);
        p.Shares = shares;
        p.Avgcost = avgcost;
        return StorePosition(p, 0xFFFF);
    }
    static std::string Column(const wndPosition& wnd, int id)
    {
        std::string text;
        const int column = wnd.ColumnOf(id);
        for (int row = 1; row < wnd.GetGrid()->GetRowCount(); ++row)
            text += wnd.GetGrid()->GetItemText(row, column) + " ";
        return text;
    }
    // Makes an ordinary window first and then switches it to the wanted kind, so the settings of
    // that kind are in force when it is returned.
    static wndPosition* MakeKind(int kind)
    {
        auto* wnd = Make<wndPosition>();
        wnd->SetVariant(kind);
        wnd->SetKind(kind);
        return wnd;
    }
};

TEST_F(PositionWindow, ListsTheTradersPositionsByAccountThenSymbol)
{
    Hold(1002, "AAA", 100);
    Hold(1001, "BBB", 200);
    Hold(2001, "CCC", 300); // another trader's account
    auto* wnd = Make<wndPosition>();
    // Stored last and after the window was made, yet it belongs in row 1: the order goes by
    // account, then symbol. "CCC" has no row because the trader has no access to account 2001.
    Hold(1001, "AAA", 50, 2);
    // Quote records without prices yet: no unrealized P/L rather than the whole cost lost.
    EXPECT_EQ(wnd->Dump(), "AAA|ACC1001|50|10.5|0.00||0|0|Margin|0.00\n"
                           "BBB|ACC1001|200|10.5|0.00||0|0|Cash|0.00\n"
                           "AAA|ACC1002|100|10.5|0.00||0|0|Cash|0.00\n");
}

TEST_F(PositionWindow, RowsAreStripedAfterTheLoadAndAfterARowComesInBetween)
{
    Hold(1001, "AAA", 100);
    Hold(1001, "CCC", 200);
    Hold(1002, "BBB", 300);
    auto* wnd = Make<wndPosition>();
    // Gives one bar for each row and an "x" for each cell with the wrong background, so three
    // correct rows read "|||". Odd rows take the first stripe colour, even rows the second.
    const auto stripes = [wnd] {
        std::string text;
        for (int row = 1; row < wnd->GetGrid()->GetRowCount(); ++row)
        {
            const auto back = static_cast<COLORREF>(
                wnd->GetColours()[row % 2 ? wndPosition::kStrip1 : wndPosition::kStrip2]);
            for (int column = 0; column < wnd->GetGrid()->GetColumnCount(); ++column)
                text += wnd->GetGrid()->GetCell(row, column)->GetBackColour() == back ? "" : "x";
            text += "|";
        }
        return text;
    };
    // With equal stripe colours the check below would pass whatever the rows look like.
    ASSERT_NE(wnd->GetColours()[wndPosition::kStrip1], wnd->GetColours()[wndPosition::kStrip2]);
    EXPECT_EQ(stripes(), "|||");
    Hold(1001, "BBB", 50); // lands second: the rows below it change stripe
    EXPECT_EQ(Column(*wnd, PositionColumns::kSymb), "AAA BBB CCC BBB ");
    EXPECT_EQ(stripes(), "||||");
}

TEST_F(PositionWindow, AShortShowsNegativeSharesAndAPositiveDiffBelowItsCost)
{
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0", "1,2,9,3,13,");
    CSymbolData* symbol = GetSymbol("XSH", 1);
    // Bid and ask differ so that the result shows which one is used: 10.5 - 10.0 = 0.5 is the cost
    // less the ask, while the bid would give 1.0.
    symbol->m_bid = 9.5;
    symbol->m_ask = 10.0;
    Hold(1001, "XSH", 300, 3, 10.5);
    auto* wnd = Make<wndPosition>();
    EXPECT_EQ(wnd->Dump(), "XSH|ACC1001|Short|-300|0.5\n");
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 4)->GetTextColour(), 0xFF8080u);
}

// The colour text is the full COLOUR setting, whose last number holds the show flags. 271 is 15 +
// 256, so the two cases differ only in bit eight.
struct ZeroCase
{
    const char* name;
    const char* colour;
    const char* expected;
};

class ZeroShares : public PositionWindow, public ::testing::WithParamInterface<ZeroCase>
{
};

TEST_P(ZeroShares, RowsOfZeroSharesFollowBitEight)
{
    GetSystem().WriteCfgStr(wndPosition::kSection, "COLOUR", GetParam().colour);
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0", "1,2,9,3,");
    Hold(1001, "XAA", 100);
    auto* wnd = Make<wndPosition>();
    // The position has a row with 100 shares when it drops to zero, so the hidden case must remove
    // a row and not merely refuse one.
    Hold(1001, "XAA", 0);
    EXPECT_EQ(wnd->Dump(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroShares,
    ::testing::Values(ZeroCase{"Hidden", "0,16711680,255,13158600,14803425,16777215,65535,15", ""},
                      ZeroCase{"Shown", "0,16711680,255,13158600,14803425,16777215,65535,271",
                               "XAA|ACC1001|Cash|0\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PositionWindow, ShowsNoRowsWithoutSymbolAccountAndType)
{
    // Column 9, the type, is missing from the list. Only the heading row is left, both for the
    // position loaded at the start and for the one that arrives later.
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0", "1,2,3,");
    Hold(1001, "XAA", 100);
    auto* wnd = Make<wndPosition>();
    Hold(1001, "XBB", 100);
    EXPECT_EQ(wnd->GetGrid()->GetRowCount(), 1);
}

TEST_F(PositionWindow, KindOneReadsAndWritesItsOwnKeysAndSharesTheWidths)
{
    CSystem& system = GetSystem();
    // Seven colours and then the show flags: the last colour is 7 and the flags are 8.
    system.WriteCfgStr(wndPosition::kSection, "COLOUR1", "1,2,3,4,5,6,7,8");
    system.WriteCfgStr(wndPosition::kSection, "NColSet1", "1,2,9,");
    // The list of widths is indexed by column id. Entry 1 is 77, and column id 1 stands at grid
    // position 0.
    system.WriteCfgStr(wndPosition::kSection, "COLWidth", "0,77");
    auto* wnd = MakeKind(1);
    EXPECT_EQ(wnd->GetColours()[wndPosition::kBullets], 7);
    EXPECT_EQ(wnd->GetShowFlags(), 8);
    EXPECT_EQ(wnd->GetColumns(), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(wnd->GetGrid()->GetColumnWidth(0), 77);

    wnd->TakeSettings(wnd->GetColours(), 15, {1, 2, 9, 3}, "", "Bullets");
    char text[64];
    system.ReadCfgBuf(wndPosition::kSection, "COLOUR1", text, sizeof text);
    EXPECT_STREQ(text, "1,2,3,4,5,6,7,15");
    system.ReadCfgBuf(wndPosition::kSection, "NColSet1", text, sizeof text);
    EXPECT_STREQ(text, "1,2,9,3,");
    system.ReadCfgBuf(wndPosition::kSection, "COLOUR", text, sizeof text);
    // The settings of kind 0 have no number in their key and must stay untouched when kind 1 is
    // saved.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(system.GetSettings().posWndTitles[1], "Bullets");
    system.ReadCfgBuf(wndPosition::kTitleSection, "Title1", text, sizeof text);
    EXPECT_STREQ(text, "Bullets");
}

// Guards the fault where a script window (kind -1) stored its title before the title slots.
TEST_F(PositionWindow, AScriptWindowKeepsItsTitleAsItsCaptionOnly)
{
    auto* wnd = MakeKind(-1);
    // A copy, because auto drops any reference; the comparison after TakeSettings needs the old
    // titles.
    const auto titles = GetSystem().GetSettings().posWndTitles;
    wnd->TakeSettings(wnd->GetColours(), 15, {1, 2, 9}, "", "Mine");
    EXPECT_EQ(GetSystem().GetSettings().posWndTitles, titles);
    EXPECT_STREQ(wnd->GetBaseCaption(), "Mine");
    char text[64];
    GetSystem().ReadCfgBuf(wndPosition::kTitleSection, "Title-1", text, sizeof text);
    EXPECT_STREQ(text, "");
    GetSystem().ReadCfgBuf(wndPosition::kSection, "NColSet-1", text, sizeof text);
    EXPECT_STREQ(text, "1,2,9,");
    // The columns of a script window go under a key with its own kind, "NColSet-1", but its
    // colours go under the plain "COLOUR".
    GetSystem().ReadCfgBuf(wndPosition::kSection, "COLOUR", text, sizeof text);
    EXPECT_GT(std::strlen(text), 4u);
}

TEST_F(PositionWindow, OptionRowsQuoteTheOptionAndCompanyNamesArrive)
{
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0", "1,2,9,7,8,17,");
    st_Option* option = GetOptionFor("+XOPAB", "XOP");
    ASSERT_NE(option, nullptr);
    option->bid = 1.25;
    option->ask = 1.5;
    Hold(1001, "+XOPAB", 10, 2);
    Hold(1001, "XOP", 100);
    auto* wnd = Make<wndPosition>();
    // "+XOPAB" sorts before "XOP". The option's row shows the option's bid, and the share row
    // shows 0 as its symbol has no quote yet.
    EXPECT_EQ(Column(*wnd, 7), "1.25 0 ");
    option->bid = 1.3;
    // The new bid is in the grid right after the option event, with no idle pass in between.
    FireOption(option, 0xFF);
    EXPECT_EQ(Column(*wnd, 7), "1.3 0 ");

    CSymbolData* symbol = GetSymbol("XOP", 1);
    std::strcpy(symbol->m_companyName, "Xop Corp");
    FireEvent(EvCompanyName, symbol, 0);
    // The option's row has no company name and adds only its space, so the text starts with one.
    EXPECT_EQ(Column(*wnd, 17), " Xop Corp ");
}

TEST_F(PositionWindow, ManyLevelOneUpdatesRefreshTheSymbolsRowOncePerIdlePass)
{
    Hold(1001, "XLV", 100);
    Hold(1001, "XBB", 100);
    auto* wnd = Make<wndPosition>();
    CSymbolData* symbol = GetSymbol("XLV", 1);
    for (int i = 0; i < 100; ++i)
    {
        symbol->m_bid = 10 + i / 100.0;
        FireLv1(symbol, CSymbolData::kBid);
    }
    // Until the idle pass no row has been touched. The pass then does one update with the last
    // bid, 10 + 99 / 100 = 10.99.
    EXPECT_EQ(wnd->GetIdleRowUpdates(), 0);
    CWndFrm::ProcessIdleUpdates(2);
    EXPECT_EQ(wnd->GetIdleRowUpdates(), 1);
    EXPECT_EQ(Column(*wnd, 7), "0 10.99 ");
}

// A quote change refreshes every account's row of the symbol, each with its own shares, P/L
// and "Diff" beside the symbol's prices: the rows then read as in a window opened afresh.
TEST_F(PositionWindow, ALevelOneChangeLeavesEveryRowOfTheSymbolAsAFreshWindowShowsIt)
{
    // All seventeen columns are shown, so the comparison at the end covers every value a quote can
    // change.
    GetSystem().WriteCfgStr(wndPosition::kSection, "NColSet0",
                            "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,");
    CSymbolData* symbol = GetSymbol("XLV", 1);
    symbol->m_bid = 10;
    symbol->m_ask = 10.2;
    symbol->m_last = 10.1;
    Hold(1001, "XLV", 100, 1, 9.5);
    // Two of the three rows share account and symbol and differ only in type, so a refresh that
    // stopped at the first match would miss one. XBB must not be counted.
    Hold(1002, "XLV", 300, 3, 11);
    Hold(1002, "XLV", 40, 2, 10.25);
    Hold(1001, "XBB", 100);
    auto* wnd = Make<wndPosition>();
    const std::string before = wnd->Dump();
    symbol->m_bid = 10.75;
    symbol->m_ask = 10.8;
    symbol->m_last = 10.77;
    FireLv1(symbol, CSymbolData::kBid);
    CWndFrm::ProcessIdleUpdates(2);
    EXPECT_EQ(wnd->GetIdleRowUpdates(), 3);
    // Shows that the quote really changed the text; otherwise two windows that both missed it
    // could still agree.
    EXPECT_NE(wnd->Dump(), before);
    EXPECT_EQ(wnd->Dump(), Make<wndPosition>()->Dump());
}

TEST_F(PositionWindow, ARowDragsItsSymbolAndNoDragComesFromAnEmptySymbolOrTheHeading)
{
    Hold(1001, "XAA", 100);
    Hold(1001, "XBB", 100);
    auto* wnd = Make<wndPosition>();
    CSymDragGrid* grid = wnd->GetGrid();
    // The leading spaces must not reach the drag data, where the symbol starts at byte 8 of 20 and
    // ends with a zero byte.
    grid->SetItemText(1, 0, "  XAA");
    std::unique_ptr<QMimeData> drag(grid->MakeRowDrag(1));
    ASSERT_NE(drag, nullptr);
    const QByteArray bytes = drag->data(CWndFrm::kSymDragFormat);
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_STREQ(bytes.constData() + 8, "XAA");
    EXPECT_EQ(grid->MakeRowDrag(0), nullptr);
    grid->SetItemText(2, 0, "");
    EXPECT_EQ(grid->MakeRowDrag(2), nullptr);
}

TEST_F(PositionWindow, ADataClearRefillsFromTheNewSession)
{
    Hold(1001, "XAA", 100);
    auto* wnd = Make<wndPosition>();
    GetSystem().ClearTradeData();
    GetTradingWindowHooks().OnTradeDataCleared();
    EXPECT_EQ(wnd->Dump(), "");
    // Clearing the trade data drops the access entries too, so the new session has to supply one
    // before an account shows again.
    st_AccAccess entry{};
    entry.TraderId = kTrader;
    entry.AccountId = 1002;
    entry.AccFlags = 1;
    // The position is stored before the access entry, so it is the access notice that has to bring
    // in the rows of positions already held.
    Hold(1002, "XCC", 100);
    StoreAccAccess(entry, 2);
    GetTradingWindowHooks().OnAccAccessChanged(entry, 2);
    EXPECT_EQ(Column(*wnd, 1), "XCC ");
}

} // namespace
