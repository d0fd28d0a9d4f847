// The top-list window and the high/low hit list in the running program against the simulated
// broker: opened from the menu, fed by the server's lists and hits, handing symbols to the
// montages, and releasing the market-wide feeds they took.

#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CMarketInfo.h"
#include "CWndMdiFrm.h"
#include "EventBuses.h"
#include "QuoteRole.h"
#include "WireWriter.h"
#include "frmMktMover.h"
#include "frmMktViewer.h"
#include "frmToplist.h"
#include "frmTrade.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

namespace {

using namespace e2e;

// Drives the top-list window and the high/low hit list through the whole client, from menu command
// to painted cell. The tests set the broker's options, start the program, open windows by command
// and then compare three views of the same data: what the broker holds, what event listeners
// receive and what the windows show. Nearly everything crosses the link to the broker, so results
// are awaited with RunUntil before they are checked. Counts held by the server show whether a
// window took its market-wide feed and gave it back.
class TopListEndToEnd : public AppFixture
{
protected:
    // Takes the last window registered under className after the command has run, or null when
    // there is none. It does not tell a new window from one that was already open. The cast is
    // unchecked, so T and className must name the same class.
    template <class T> static T* OpenByCommand(int command, const char* className)
    {
        CommandRegistry::Get().Run(command);
        std::vector<CWndFrm*> open = CWndFrm::GetRegistered(className);
        return open.empty() ? nullptr : static_cast<T*>(open.back());
    }

    // Whether every column shows the client's copy of its list, slot by slot.
    static bool ShowsLists(frmToplist* window)
    {
        for (int list = 1; list <= 6; ++list)
        {
            // A list is one block of 20 slots of 10 bytes, and grid row 1 is slot 0: row 6 reads
            // the bytes from offset 50.
            const char* block = MarketInfoStore->GetTopListTitle(list);
            for (int row = 1; row <= 20; ++row)
            {
                const char* slot = block + (row - 1) * 10;
                // A symbol that fills all 10 bytes has no terminator, so strnlen keeps the read
                // inside the slot.
                if (window->GetGrid()->GetItemText(row, list) !=
                    std::string(slot, strnlen(slot, 10)))
                    return false;
            }
        }
        return true;
    }

    static std::string Column(frmToplist* window, int column)
    {
        std::string text;
        for (int row = 1; row <= 20; ++row)
            text += window->GetGrid()->GetItemText(row, column) + "|";
        return text;
    }

    // Gives a point 4 pixels in from the cell's left and top edges, which is enough to hit it. A
    // failed lookup is recorded but does not stop the test.
    static QPoint CellCentre(CGridCtrl* grid, int row, int column)
    {
        CRect cell;
        EXPECT_TRUE(grid->GetCellRect(row, column, &cell));
        return QPoint(cell.left + 4, cell.top + 4);
    }

    // Builds a fresh list on each call, so a montage that has closed is not carried over from an
    // earlier one.
    static std::vector<frmTrade*> Montages()
    {
        std::vector<frmTrade*> montages;
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
            montages.push_back(static_cast<frmTrade*>(wnd));
        return montages;
    }
};

TEST_F(TopListEndToEnd, TopListFollowsTheServerAndHandsSymbolsOn)
{
    // The lists come once, as the window subscribes; the test sends the next itself.
    brokerOptions.topListMs = 600000;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    int lists = 0;
    // The lambda captures nothing, so the counter travels through the context pointer. Removing
    // the listener later takes the same pair of context and function.
    auto count = [](int, void* context, void*, int) {
        ++*static_cast<int*>(context);
        return 0;
    };
    // Listening starts before the window opens, so that the list its subscription brings is
    // counted.
    AddEventListener(EvTopList, &lists, count);

    frmToplist* window = OpenByCommand<frmToplist>(AppCommands::ID_TOP_LIST, "frmToplist");
    ASSERT_NE(window, nullptr);
    QPointer<CWndMdiFrm> frame = window->GetMdiFrame();
    ASSERT_TRUE(frame);
    frame->resize(620, 420);
    CGridCtrl* grid = window->GetGrid();
    EXPECT_EQ(grid->GetItemText(0, 1), "NASActive");
    EXPECT_EQ(grid->GetItemText(0, 6), "LSTLost");
    EXPECT_EQ(grid->GetItemText(20, 0), "20");
    // The count is needed as well as the comparison: an empty grid would match an empty store
    // before anything had arrived.
    ASSERT_TRUE(RunUntil([&] { return lists >= 1 && ShowsLists(window); }));
    for (int list = 1; list <= 6; ++list)
        EXPECT_FALSE(grid->GetItemText(1, list).empty()) << list;
    // The next list, crafted: list 1 with two symbols, the slots between them empty.
    simserver::WireWriter w = simserver::WireWriter::ByteType(18);
    // Slot numbers on the wire start at 0 while grid rows start at 1, so slot 0 lands in row 1 and
    // slot 5 in row 6.
    w.Byte(1).Byte(2).Byte(0).Str("ZQXA").Byte(5).Str("ZQXB").Byte(0);
    // Taken before the push, so that the wait below ends only on a list that came after it.
    const int seen = lists;
    broker->QuoteServer1()->Push(w.Finish());
    ASSERT_TRUE(RunUntil([&] { return lists > seen; }));
    EXPECT_EQ(grid->GetItemText(1, 1), "ZQXA");
    EXPECT_EQ(grid->GetItemText(6, 1), "ZQXB");
    // Also covers the slots that the crafted list leaves empty and the five other lists.
    EXPECT_TRUE(ShowsLists(window));
    Grab(frame, "-toplist");

    // The command again brings the one window forward.
    OpenByCommand<frmMktViewer>(AppCommands::ID_VIEWER_FIRST, "frmMktViewer");
    // The viewer has to take the activation first; otherwise the check that the command activates
    // the top list again would prove nothing.
    EXPECT_NE(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), frame);
    EXPECT_EQ(OpenByCommand<frmToplist>(AppCommands::ID_TOP_LIST, "frmToplist"), window);
    EXPECT_EQ(CWndFrm::GetRegistered("frmToplist").size(), 1u);
    EXPECT_EQ(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), frame);

    // A double click shows the cell's symbol in the linked montage.
    RemoveEventListener(EvTopList, &lists, count);
    // The symbols are read from the grid because the server chooses those of lists 4 and 5. Only
    // the first is known here, from the crafted list.
    const std::string a = grid->GetItemText(1, 1);
    const std::string b = grid->GetItemText(2, 4);
    const std::string c = grid->GetItemText(3, 5);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 1, 1));
    ASSERT_EQ(Montages().size(), 1u);
    frmTrade* montage = Montages().front();
    EXPECT_EQ(montage->GetSymbolText(), a);

    // Two right clicks within the wait: only the second reaches the first montage.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 2, 4));
    // Sent with no RunUntil after the first click, so the first symbol is still pending when this
    // one replaces it.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 3, 5));
    EXPECT_EQ(window->GetPendingSymbol(), c);
    std::set<std::string> shown;
    ASSERT_TRUE(RunUntil([&] {
        // The symbol is sampled on each poll, before the wait is tested, so that a passing
        // appearance of the first click's symbol can be noticed too.
        shown.insert(montage->GetSymbolText());
        return !window->IsWaiting();
    }));
    EXPECT_EQ(montage->GetSymbolText(), c);
    EXPECT_EQ(shown.count(b), 0u) << "the first click was replaced";

    // With no montage open a right click comes to nothing, and nothing waits.
    QPointer<QWidget> montageFrame = montage->GetMdiFrame();
    montageFrame->close();
    // The window leaves the registry while events run, so this must be awaited. From here on the
    // old montage pointer must not be used.
    ASSERT_TRUE(RunUntil([&] { return Montages().empty(); }));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(grid, 1, 2));
    // The wait starts whether or not a montage is open; the lack of one shows only when it ends.
    // Unlike the double click above, a right click opens no montage.
    EXPECT_TRUE(window->IsWaiting());
    ASSERT_TRUE(RunUntil([&] { return !window->IsWaiting(); }));
    EXPECT_EQ(window->GetPendingSymbol(), "");
    EXPECT_TRUE(Montages().empty());

    // The key with "0" is the top-list feed and the one with "2" the hit-list feed. Indexing the
    // returned map yields 0 for a missing key, so a released feed reads as 0 below.
    EXPECT_EQ((HeldByServer()[{"", "0"}]), 1);
    frame->close();
    ASSERT_TRUE(RunUntil([&] { return HeldByServer()[{"", "0"}] == 0; }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TopListEndToEnd, HighLowListFillsBothHalvesAndFilters)
{
    brokerOptions.quoteRate = 2000;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    std::vector<HiLowHitRecord> hits;
    // Copies the record out, so that the vector does not depend on how long the event's data
    // lives.
    auto record = [](int, void* context, void* data, int) {
        static_cast<std::vector<HiLowHitRecord>*>(context)->push_back(
            *static_cast<HiLowHitRecord*>(data));
        return 0;
    };
    AddEventListener(EvHiLowHit, &hits, record);

    frmMktMover* mover = OpenByCommand<frmMktMover>(AppCommands::ID_HIGH_LOW, "frmMktMover");
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->HoldsFeed());
    QPointer<CWndMdiFrm> frame = mover->GetMdiFrame();
    frame->resize(720, 420);
    EXPECT_EQ(frame->windowTitle(), "High Low Hit List");
    CMktMoverList* list = mover->GetList();
    ASSERT_TRUE(RunUntil(
        [&] { return list->GetHits().LowCount() >= 3 && list->GetHits().HighCount() >= 3; }));
    // Newest on top: the last hit of each side that arrived heads its half.
    auto newest = [&](int flags) {
        // Flag 1 marks a high and 2 a low. With hits flagged 1, 2, 1 the search from the end gives
        // the third for 1 and the second for 2.
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        {
            if (it->flags == flags)
                return std::string(it->symbol);
        }
        return std::string();
    };
    EXPECT_EQ(std::string(list->GetHits().Highs().front().symbol), newest(1));
    EXPECT_EQ(std::string(list->GetHits().Lows().front().symbol), newest(2));

    // A volume filter that only a crafted hit passes: at its reference price, with a
    // 19-character symbol. The simulator's own hits are dropped from then on.
    MktMoverSettings settings = list->GetSettings();
    // The other settings keep their current values. With minimum and maximum equal, the range
    // admits a single volume.
    settings.filter = MktMoverSettings::kFilterVolume;
    settings.volumeMin = 1234;
    settings.volumeMax = 1234;
    list->SetSettings(settings);
    // Both counts are taken after the filter is set and before the push, so the crafted hit is the
    // only addition expected.
    const int highs = list->GetHits().HighCount();
    const int lows = list->GetHits().LowCount();
    simserver::SymbolQuote crafted;
    crafted.symbol = "ABCDEFGHIJKLMNOPQRS";
    crafted.high = 25.5;
    crafted.low = 20;
    // The previous close equals the high, which is why price and reference are both expected to be
    // 25.5.
    crafted.prevClose = 25.5;
    crafted.volume = 1234;
    broker->QuoteServer1()->Push(simserver::QuoteRole::HiLowHit(crafted, true, 0));
    ASSERT_TRUE(RunUntil(
        [&] { return std::string(list->GetHits().Highs().front().symbol) == crafted.symbol; }));
    EXPECT_DOUBLE_EQ(list->GetHits().Highs().front().price, 25.5);
    EXPECT_DOUBLE_EQ(list->GetHits().Highs().front().reference, 25.5);
    // The listener still sees hits that the list filters out. Five more of them show that the
    // filter had something to drop before the counts are compared.
    const size_t seen = hits.size();
    ASSERT_TRUE(RunUntil([&] { return hits.size() >= seen + 5; }));
    // A half holds at most 50 hits: 12 highs become 13, but 50 stay 50 because the oldest gives
    // way.
    EXPECT_EQ(list->GetHits().HighCount(), std::min(highs + 1, 50));
    EXPECT_EQ(list->GetHits().LowCount(), lows);
    EXPECT_EQ(std::string(list->GetHits().Highs().front().symbol), crafted.symbol);
    RemoveEventListener(EvHiLowHit, &hits, record);
    Grab(frame, "-hilo");

    // A double click on the newest low shows it in a montage.
    const std::string low = list->GetHits().Lows().front().symbol;
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(20, MktMoverGeometry::RowY(0) + 4));
    ASSERT_EQ(Montages().size(), 1u);
    EXPECT_EQ(Montages().front()->GetSymbolText(), low);

    // A viewer showing the server's lists keeps both feeds when the windows close.
    frmMktViewer* viewer =
        OpenByCommand<frmMktViewer>(AppCommands::ID_VIEWER_FIRST, "frmMktViewer");
    ASSERT_NE(viewer, nullptr);
    viewer->OnCommand(33105);
    viewer->OnCommand(33113);
    frmToplist* tops = OpenByCommand<frmToplist>(AppCommands::ID_TOP_LIST, "frmToplist");
    ASSERT_NE(tops, nullptr);
    // The server reports 1 for each feed although the viewer and a window both use it.
    ASSERT_TRUE(RunUntil([&] {
        auto held = HeldByServer();
        return held[{"", "0"}] == 1 && held[{"", "2"}] == 1;
    }));
    tops->GetMdiFrame()->close();
    frame->close();
    ASSERT_TRUE(RunUntil([&] {
        return CWndFrm::GetRegistered("frmMktMover").empty() &&
               CWndFrm::GetRegistered("frmToplist").empty();
    }));
    // Gives a wrongly sent release time to reach the broker; checked at once, the counts could
    // still be the old ones.
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ((HeldByServer()[{"", "0"}]), 1);
    EXPECT_EQ((HeldByServer()[{"", "2"}]), 1);
    // The viewer is now the last user of both feeds, so this command must bring them down to 0 at
    // the server.
    viewer->OnCommand(33114);
    ASSERT_TRUE(RunUntil([&] {
        auto held = HeldByServer();
        return held[{"", "0"}] == 0 && held[{"", "2"}] == 0;
    }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TopListEndToEnd, TheDemoDesktopOpensTheTopListAndTheHitList)
{
    // The desktop has to be in place before the program starts, since the windows awaited below
    // are opened by no command.
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    brokerOptions.quoteRate = 2000;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_TRUE(RunUntil([] {
        return CWndFrm::GetRegistered("frmToplist").size() == 1 &&
               CWndFrm::GetRegistered("frmMktMover").size() == 1;
    }));
    auto* tops = static_cast<frmToplist*>(CWndFrm::GetRegistered("frmToplist")[0]);
    auto* mover = static_cast<frmMktMover*>(CWndFrm::GetRegistered("frmMktMover")[0]);
    EXPECT_TRUE(RunUntil([&] { return !tops->GetGrid()->GetItemText(1, 1).empty(); }));
    EXPECT_TRUE(RunUntil([&] {
        return mover->GetList()->GetHits().HighCount() > 0 &&
               mover->GetList()->GetHits().LowCount() > 0;
    }));
    // A saved desktop that could not be read would show up among the recorded prompts.
    for (const std::string& text : prompts.Texts())
        EXPECT_EQ(text.find("damaged"), std::string::npos) << text;
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TopListEndToEnd, AHitListRefusesATraderWithoutThePermission)
{
    ASSERT_NO_FATAL_FAILURE(StartBroker(0, [](simserver::FixtureBroker& fixture) {
        // Clears this one bit for each user and leaves the other flags alone, so the result does
        // not depend on who logs on.
        for (simserver::FixtureUser& user : fixture.users)
            user.trader.flags &= ~frmMktMover::kHiLowPermission;
    }));
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    // The window itself still opens without the permission; only the feed is withheld.
    frmMktMover* mover = OpenByCommand<frmMktMover>(AppCommands::ID_HIGH_LOW, "frmMktMover");
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(mover->HoldsFeed());
    mover->GetMdiFrame()->resize(560, 200);
    ASSERT_TRUE(RunIdlePasses(3));
    // Uses count instead of indexing, because a value of 0 could also mean a feed that was taken
    // and released. The key must be absent.
    EXPECT_EQ(HeldByServer().count({"", "2"}), 0u) << "nothing subscribed";
    Grab(mover->GetMdiFrame(), "-refused");
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
