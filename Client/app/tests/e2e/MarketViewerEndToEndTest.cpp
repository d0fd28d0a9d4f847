// The market viewer in the running program against the simulated broker: opened from the
// menu, fed by live level 1, option quotes, top lists and high/low hits, handing symbols to
// a montage, and releasing what it subscribed.

#include "AppFixture.h"
#include "CGridCell_MktView.h"
#include "CMarketInfo.h"
#include "CMktViewGrid.h"
#include "CWndMdiFrm.h"
#include "EventBuses.h"
#include "MktViewMenu.h"
#include "frmMktViewer.h"
#include "frmTrade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstring>
#include <map>
#include <set>

namespace {

using namespace e2e;

class MarketViewerEndToEnd : public AppFixture
{
protected:
    static int Column(frmMktViewer* viewer, int id)
    {
        for (int column = 0; column < viewer->GetGrid()->GetColumnCount(); ++column)
        {
            if (viewer->GetColumnId(column) == id)
                return column;
        }
        return -1;
    }

    static std::string Text(frmMktViewer* viewer, int row, int id)
    {
        return viewer->GetGrid()->GetItemText(row, Column(viewer, id));
    }
};

TEST_F(MarketViewerEndToEnd, ViewerFiveWatchesLiveQuotesAndHandsSymbolsOn)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    GetSystem().WriteCfgStr("MKTVIEW", "COLOR", "19,3158064,2631720,0,8388608,128,4210752,0");
    frmMktViewer* viewer = OpenViewer(4);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Market Viewer5");
    QPointer<CWndMdiFrm> frame = viewer->GetMdiFrame();
    ASSERT_TRUE(frame);
    frame->resize(760, 300);
    OpenViewer(7);
    EXPECT_NE(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), frame);
    EXPECT_EQ(OpenViewer(4), viewer);
    EXPECT_EQ(CWndFrm::GetRegistered("frmMktViewer").size(), 2u);
    EXPECT_EQ(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), frame);

    const std::vector<std::string> universe = broker->GetMarket().Universe();
    const std::string option = broker->GetMarket().Options().front().symbol;
    CMktViewGrid* grid = viewer->GetGrid();
    grid->EditCellText(1, viewer->GetSymbolColumn(), universe[1].c_str());
    grid->EditCellText(2, viewer->GetSymbolColumn(), universe[2].c_str());
    grid->EditCellText(3, viewer->GetSymbolColumn(), option.c_str());

    // Level 1 fills the rows, and a bid change flashes its cell.
    auto* bid = dynamic_cast<CGridCell_MktView*>(grid->GetCell(1, Column(viewer, kColBid)));
    ASSERT_TRUE(RunUntil([&] { return bid->IsFlashing(); }));
    EXPECT_NE(Text(viewer, 1, kColBid), "0");
    EXPECT_NE(Text(viewer, 1, kColSize), "0 x 0");
    // Each row fills from its own snapshot, which may come after the first row's flash.
    EXPECT_TRUE(RunUntil([&] { return Text(viewer, 2, kColPrevClose) != "0"; }));

    // The option row follows the option's quotes.
    ASSERT_TRUE(RunUntil([&] { return !Text(viewer, 3, kColBid).empty(); }));
    const std::string first = Text(viewer, 3, kColLast) + Text(viewer, 3, kColHigh);
    EXPECT_TRUE(RunUntil([&] { return Text(viewer, 3, kColBid) != "0"; }));
    EXPECT_NE(Text(viewer, 3, kColPrevClose), "0");
    EXPECT_TRUE(
        RunUntil([&] { return Text(viewer, 3, kColLast) + Text(viewer, 3, kColHigh) != first; }));
    Grab(frame, "-user");

    // A double click outside the symbol hands it to a montage.
    CRect cell;
    ASSERT_TRUE(grid->GetCellRect(2, Column(viewer, kColLast), &cell));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left + 4, cell.top + 4));
    std::vector<CWndFrm*> montages = CWndFrm::GetRegistered("frmTrade");
    ASSERT_EQ(montages.size(), 1u);
    EXPECT_EQ(static_cast<frmTrade*>(montages.front())->GetSymbolText(), universe[2]);

    // Closing releases every subscription the viewer took; the quote manager keeps what
    // another window still shows.
    const auto key = [](const std::string& symbol) { return std::make_pair(symbol, "0"); };
    EXPECT_EQ(HeldByServer()[key(universe[1])], 1);
    frame->close();
    ASSERT_TRUE(RunUntil([&] {
        auto held = HeldByServer();
        return held[key(universe[1])] == 0 && held[key(option)] == 0;
    }));
    EXPECT_EQ(HeldByServer()[key(universe[2])], 1) << "the montage still shows it";
    EXPECT_TRUE(RunUntil([&] { return frame.isNull(); }));
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM4", "001"), universe[1].c_str());
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTMDSYM4", "003"), option.c_str());
    EXPECT_NE(std::string(GetSystem().ReadCfgStr("MKTVIEW4", "COL")), "");
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(MarketViewerEndToEnd, ListModesFollowTheServersListsAndHits)
{
    // Lists again within a third of a second, and a walk fast enough for 22 new extremes
    // within a second.
    brokerOptions.topListMs = 300;
    brokerOptions.quoteRate = 2000;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    GetSystem().WriteCfgStr("MKTMDSYM0", "001", "XAB");
    GetSystem().WriteCfgStr("MKTVIEW", "COLOR", "19,3158064,2631720,0,8388608,128,4210752,0");
    frmMktViewer* viewer = OpenViewer(0);
    ASSERT_NE(viewer, nullptr);
    QPointer<CWndMdiFrm> frame = viewer->GetMdiFrame();
    frame->resize(760, 420);

    int topLists = 0;
    auto count = [](int, void* context, void*, int) {
        ++*static_cast<int*>(context);
        return 0;
    };
    AddEventListener(EvTopList, &topLists, count);
    // The rows hold the client's copy of top list 1, slot by slot.
    auto showsList = [&] {
        const char* block = MarketInfoStore->GetTopListTitle(1);
        for (int row = 1; row <= 20; ++row)
        {
            const char* slot = block + (row - 1) * 10;
            if (viewer->GetRowSymbol(row) != std::string(slot, strnlen(slot, 10)))
                return false;
        }
        return viewer->GetRowSymbol(1) != "";
    };
    viewer->OnCommand(33105);
    EXPECT_EQ(viewer->windowTitle(), "Market Viewer  --- Nasdaq Most Active");
    ASSERT_TRUE(RunUntil([&] { return topLists >= 1 && showsList(); }));
    const int seen = topLists;
    ASSERT_TRUE(RunUntil([&] { return topLists > seen; }));
    EXPECT_TRUE(showsList());
    for (int row = 1; row <= 20 && !viewer->GetRowSymbol(row).empty(); ++row)
        EXPECT_GE(viewer->GetRowSymbol(row).size(), 4u) << "Nasdaq symbols";
    Grab(frame, "-toplist");

    int hits = 0;
    AddEventListener(EvHiLowHit, &hits, count);
    viewer->OnCommand(33113);
    ASSERT_TRUE(RunUntil([&] { return hits >= 22; }));
    EXPECT_EQ(viewer->GetGrid()->GetRowCount(), 21);
    RemoveEventListener(EvHiLowHit, &hits, count);
    RemoveEventListener(EvTopList, &topLists, count);

    viewer->OnCommand(33114);
    // The symbols the server still streams, besides the lists: the user's list is subscribed
    // again as the lists are dropped, and the two requests may reach the server in any order.
    auto symbolsHeld = [this] {
        int symbols = 0;
        for (const auto& [pair, on] : HeldByServer())
            symbols += on != 0 && !pair.first.empty() ? 1 : 0;
        return symbols;
    };
    EXPECT_TRUE(RunUntil([&] {
        auto held = HeldByServer();
        return held[{"", "0"}] == 0 && held[{"", "2"}] == 0 && symbolsHeld() == 1;
    })) << symbolsHeld()
        << " symbols held: only the user's list should still be subscribed";
    EXPECT_EQ(viewer->GetRowSymbol(1), "XAB");
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The demo desktop keeps two viewers: the user's list, and one in the Nasdaq actives mode that
// fills from the server's list.
TEST_F(MarketViewerEndToEnd, TheDemoDesktopOpensAListViewerAndAnActivesViewer)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] { return CWndFrm::GetRegistered("frmMktViewer").size() == 2; }));
    frmMktViewer* actives = nullptr;
    for (CWndFrm* wnd : CWndFrm::GetRegistered("frmMktViewer"))
    {
        auto* viewer = static_cast<frmMktViewer*>(wnd);
        if (viewer->windowTitle().endsWith("Nasdaq Most Active"))
            actives = viewer;
    }
    ASSERT_NE(actives, nullptr);
    EXPECT_TRUE(RunUntil([&] { return !actives->GetRowSymbol(1).empty(); }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
