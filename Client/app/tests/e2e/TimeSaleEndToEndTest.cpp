// Time and sale windows in the running program against the simulated broker: opened by their
// commands, fed by the history and live prints of a typed symbol, batching a burst and
// catching up at idle, NYSE tape lines while the symbol's book is held, the history sent
// again after a reconnect, the window limit, the venue executions, and what closing releases.

#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CQuoteMessageHandlers.h"
#include "CTmSaleList.h"
#include "CWndMdiFrm.h"
#include "QuoteRole.h"
#include "Session.h"
#include "frmTimeSell.h"
#include "wndEcnTmSell.h"

#include <QTest>

#include <map>
#include <set>
#include <tuple>

namespace {

using namespace e2e;

class TimeSaleEndToEnd : public AppFixture
{
protected:
    // Starts the program with a two-second quote reconnect, the print list's tape lines on
    // and colours of its own for each class.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartBroker());
        {
            std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
            cfg << "Connection:HeartBeat:5|3|0|2\r\n"
                << "TimeSell:Grid:65\r\n"
                << "TimeSell:Column:1,2,3,4,5,7,8\r\n"
                << "TimeSell:ColWidth:60,40,60,40,20,50,50\r\n"
                << "TSColor:BackGround:2105376\r\n"
                << "TSColor:AboveAsk:16711935\r\n"
                << "TSColor:AtAsk:16744448\r\n"
                << "TSColor:Between:12632256\r\n"
                << "TSColor:AtBid:4227327\r\n"
                << "TSColor:BelowBid:255\r\n"
                << "TSColor:Tape:65535\r\n";
        }
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
    }

    template <class Window> static std::vector<Window*> Windows()
    {
        std::vector<Window*> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&Window::kClass))
            windows.push_back(static_cast<Window*>(wnd));
        return windows;
    }

    // Types the symbol into the window as the trader does.
    static void Type(CWndFrm* wnd, const std::string& symbol)
    {
        QWidget* target = wnd->findChild<QWidget*>(QString::number(CWndFrm::kPaneId));
        QTest::keyClicks(target, QString::fromLatin1(symbol.c_str()));
        QTest::keyClick(target, Qt::Key_Return);
    }

    // Whether the list's print rows, newest first, are the symbol's newest stored prints in
    // order, each shown once and none missing between them, but for those counted in batch
    // mode and not shown yet; up to limit rows.
    static bool RowsFollowTheHistory(const CTmSaleList* list, const std::string& symbol,
                                     int limit = TmSaleRows::kMaxRows)
    {
        const CSymbolData* record = GetSymbol(symbol.c_str(), 0);
        if (record == nullptr)
            return false;
        const st_TmSale* print = record->m_newestPrint;
        for (int i = 0; i < list->GetRows().GetBatchCount() && print != nullptr; ++i)
            print = print->older;
        int shown = 0;
        for (const st_TmSaleRow* row = list->GetRows().GetNewest(); row && shown < limit;
             row = row->older)
        {
            if (row->kind != 0)
                continue;
            if (print == nullptr || row->price != print->price || row->size != print->size ||
                row->flags != print->flags || row->exchange != print->exchange)
                return false;
            print = print->older;
            ++shown;
        }
        return shown > 0;
    }

    // The colour classes of the list's print rows.
    static std::set<int> Classes(const CTmSaleList* list)
    {
        std::set<int> classes;
        for (const st_TmSaleRow* row = list->GetRows().GetNewest(); row; row = row->older)
        {
            if (row->kind == 0)
                classes.insert(TmSaleColourClass(row->flags));
        }
        return classes;
    }

    void SetRate(uint32_t rate)
    {
        static_cast<simserver::QuoteRole&>(broker->QuoteServer1()->GetRole()).SetRate(rate);
    }
};

TEST_F(TimeSaleEndToEnd, ATypedSymbolShowsItsHistoryLivePrintsTapeLinesAndABurst)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CommandRegistry::Get().Run(AppCommands::ID_TIME_SALE);
    ASSERT_EQ(Windows<frmTimeSell>().size(), 1u);
    frmTimeSell* wnd = Windows<frmTimeSell>().front();
    QPointer<CWndMdiFrm> frame = wnd->GetMdiFrame();
    ASSERT_TRUE(frame);
    RunIdlePasses(2);
    EXPECT_EQ(wnd->size().width(), 200);
    EXPECT_EQ(wnd->size().height(), 300);
    frame->resize(460, 420);
    const std::string symbol = broker->GetMarket().Universe()[1];
    Type(wnd, symbol);
    EXPECT_EQ(wnd->GetSymbol(), symbol);
    EXPECT_EQ(wnd->windowTitle().toStdString(), "       " + symbol);
    CTmSaleList* list = wnd->GetList();

    // The history first, then live prints in every colour class.
    ASSERT_TRUE(RunUntil([&] { return list->GetRows().GetCount() >= 10; }));
    ASSERT_TRUE(RunUntil([&] { return Classes(list).size() == 5; }));
    EXPECT_TRUE(RowsFollowTheHistory(list, symbol));
    EXPECT_EQ((HeldByServer()[{symbol, "0"}]), 1);
    EXPECT_EQ((HeldByServer()[{symbol, "2"}]), 1);
    EXPECT_EQ((HeldByServer()[{symbol, "1"}]), 0) << "the window takes no level 2";

    // NYSE quote lines while the book is held, here by the test itself.
    net::GetQuoteManagerLink().Subscribe(symbol.c_str(), 1);
    ASSERT_TRUE(RunUntil([&] {
        for (const st_TmSaleRow* row = list->GetRows().GetNewest(); row; row = row->older)
        {
            if (row->kind == 1 && row->bid > 0)
                return true;
        }
        return false;
    }));
    net::GetQuoteManagerLink().Unsubscribe(symbol.c_str(), 1);
    Grab(frame, "-timesale");

    // A burst: the prints are only counted, and the rows move only when the list catches up
    // at idle, newest on top.
    SetRate(4000);
    ASSERT_TRUE(RunUntil(
        [&] { return net::GetTmSaleBatchMode() == 1 && list->GetRows().GetBatchCount() > 0; }));
    const st_TmSaleRow* top = list->GetRows().GetNewest();
    ASSERT_TRUE(RunUntil([&] {
        return net::GetTmSaleBatchMode() == 1 && list->GetRows().GetNewest() != top &&
               RowsFollowTheHistory(list, symbol, 50);
    }));
    EXPECT_LE(list->GetRows().GetCount(), TmSaleRows::kMaxRows);
    SetRate(200);
    ASSERT_TRUE(RunUntil([] { return net::GetTmSaleBatchMode() == 0; }));

    // The eleventh window is refused; closing releases the symbol.
    for (int i = 0; i < 10; ++i)
        CommandRegistry::Get().Run(AppCommands::ID_TIME_SALE);
    EXPECT_EQ(Windows<frmTimeSell>().size(), 10u);
    bool refused = false;
    for (const std::string& text : prompts.Texts())
        refused = refused || text == "you can open no more than 10 TimeSale window!";
    EXPECT_TRUE(refused);
    frame->close();
    ASSERT_TRUE(RunUntil([&] {
        auto held = HeldByServer();
        return held[{symbol, "0"}] == 0 && held[{symbol, "2"}] == 0;
    }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TimeSaleEndToEnd, TheDemoDesktopOpensBothWindowsOnSimulatorSymbols)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(RunUntil(
        [] { return Windows<frmTimeSell>().size() == 1 && Windows<wndEcnTmSell>().size() == 1; }));
    frmTimeSell* prints = Windows<frmTimeSell>().front();
    wndEcnTmSell* venues = Windows<wndEcnTmSell>().front();
    EXPECT_EQ(prints->GetSymbol(), "XAA");
    EXPECT_EQ(venues->GetSymbol(), "XAC");
    EXPECT_TRUE(RunUntil([&] {
        return prints->GetList()->GetRows().GetCount() > 10 &&
               venues->GetGrid()->GetRowCount() > 20;
    }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

// Fault: the history sent again after a reconnect was shown below the rows already there.
TEST_F(TimeSaleEndToEnd, AfterAQuoteReconnectEachPrintIsShownOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CommandRegistry::Get().Run(AppCommands::ID_TIME_SALE);
    ASSERT_EQ(Windows<frmTimeSell>().size(), 1u);
    frmTimeSell* wnd = Windows<frmTimeSell>().front();
    const std::string symbol = broker->GetMarket().Universe()[2];
    wnd->SetSymbol(symbol.c_str());
    CTmSaleList* list = wnd->GetList();
    ASSERT_TRUE(RunUntil([&] { return list->GetRows().GetCount() >= 30; }));

    const int subscribes = CountRequests(*broker->QuoteServer1(), 20);
    broker->QuoteServer1()->Run([&] {
        for (const auto& session : broker->QuoteServer1()->Sessions())
            session->Close();
    });
    ASSERT_TRUE(RunUntil([] { return !net::GetQuoteManagerLink().AllLoggedOn(); }));
    ASSERT_TRUE(RunUntil(
        [&] { return LoggedOn() && CountRequests(*broker->QuoteServer1(), 20) > subscribes; }));
    ASSERT_TRUE(RunUntil([&] { return list->GetRows().GetCount() > 60; }));
    EXPECT_TRUE(RowsFollowTheHistory(list, symbol));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(TimeSaleEndToEnd, VenueExecutionsOfFiveBooksInTheirColours)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CommandRegistry::Get().Run(32909);
    ASSERT_EQ(Windows<wndEcnTmSell>().size(), 1u);
    wndEcnTmSell* wnd = Windows<wndEcnTmSell>().front();
    QPointer<CWndMdiFrm> frame = wnd->GetMdiFrame();
    frame->resize(320, 420);
    const std::string symbol = broker->GetMarket().Universe()[3];
    Type(wnd, symbol);
    EXPECT_EQ(wnd->windowTitle().toStdString(), "EcnTmSell " + symbol);
    CGridCtrl* grid = wnd->GetGrid();
    const EcnTmSellSettings& settings = wnd->GetSettings();
    auto seen = [&] {
        std::set<std::string> books;
        std::set<std::string> sides;
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            books.insert(grid->GetItemText(row, wndEcnTmSell::kColEcn));
            sides.insert(grid->GetItemText(row, wndEcnTmSell::kColSide));
        }
        return std::make_pair(books, sides);
    };
    ASSERT_TRUE(RunUntil([&] {
        const auto [books, sides] = seen();
        return books.size() == 5 && sides.size() == 4;
    }));
    for (int row = 1; row < grid->GetRowCount(); ++row)
    {
        const std::string side = grid->GetItemText(row, wndEcnTmSell::kColSide);
        const uint32_t colour = settings.colours[side[0] == 'S' ? EcnTmSellSettings::kExeAtAsk
                                                                : EcnTmSellSettings::kExeAtBid];
        EXPECT_EQ(grid->GetCell(row, wndEcnTmSell::kColPrice)->GetTextColour(), colour);
        const std::string book = grid->GetItemText(row, wndEcnTmSell::kColEcn);
        const int type = book == "ISB"   ? 1
                         : book == "INB" ? 2
                         : book == "BUB" ? 3
                         : book == "ACB" ? 4
                                         : 5;
        EXPECT_EQ(grid->GetItemBkColour(row, wndEcnTmSell::kColEcn), settings.BookColour(type));
    }
    Grab(frame, "-ecn");
    EXPECT_EQ((HeldByServer()[{symbol, "6"}]), 1);
    frame->close();
    ASSERT_TRUE(RunUntil([&] { return HeldByServer()[{symbol, "6"}] == 0; }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
