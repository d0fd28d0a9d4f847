// The single-venue book, the level 1 ticker, the market clock and the NOII list in the running
// program against the simulated broker, each opened from its menu command.

#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CL1TickerDlg.h"
#include "CWndMdiFrm.h"
#include "Clock.h"
#include "GrabShot.h"
#include "NumberFormat.h"
#include "QuoteRole.h"
#include "RecordingDC.h"
#include "TempFolder.h"
#include "TickerTable.h"
#include "WndNOII.h"
#include "frmIsldBook.h"
#include "frmL1Ticker.h"
#include "frmMktClock.h"

#include <QComboBox>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <sstream>

namespace {

using namespace e2e;

// Each test sets brokerOptions and any configuration lines first, then starts the broker and the
// program, opens its window by command, and compares what the window shows with the broker's own
// market or request list.
class SmallWindowsEndToEnd : public AppFixture
{
protected:
    // Starts the broker (with the servers' clock at fixedTime, 0 for the real one) and the
    // program over a configuration with the lines added, and logs on.
    void StartAndLogOnWith(const std::string& lines, int32_t fixedTime = 0)
    {
        // The assertion macros leave only the function they stand in, so callers wrap this method
        // in ASSERT_NO_FATAL_FAILURE too; otherwise a test would run on with no app.
        ASSERT_NO_FATAL_FAILURE(StartBroker(fixedTime));
        {
            // Appending keeps what Config.cfg already holds, and binary mode writes the "\r\n" of
            // the lines unchanged. The inner scope closes the stream, so the lines are on disk
            // before InitInstance gets the folder.
            std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
            cfg << lines;
        }
        // Has to come before InitInstance: no logon command is run here, and the next wait is
        // already for LoggedOn.
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
    }

    // Null when the command leaves no window of the class or more than one, so calling it again
    // also shows that a second window was not made. The cast is unchecked: cls must be the class
    // of T.
    template <class T> static T* Open(int command, const WndClass& cls)
    {
        CommandRegistry::Get().Run(command);
        const auto windows = CWndFrm::GetRegistered(&cls);
        return windows.size() == 1 ? static_cast<T*>(windows.front()) : nullptr;
    }

    // How often the quote server was asked for (symbol, type), as "subscribe"/"remove" texts.
    int CountQuoteRequests(const std::string& text) const
    {
        // The whole text must match, so a "type 0" request for a symbol is not counted with a
        // "type 3" request for the same symbol.
        int count = 0;
        for (const auto& request : broker->QuoteServer1()->Requests())
            count += request.type == 20 && request.text == text ? 1 : 0;
        return count;
    }

    // Finds buttons by their visible text and clicks each match; a text that matches none clicks
    // nothing and reports nothing. The cast from void* adjusts no address, so the pointer must be
    // that of the dialog's QWidget.
    static void ClickButton(void* dialog, const char* text)
    {
        for (QPushButton* button : static_cast<QWidget*>(dialog)->findChildren<QPushButton*>())
        {
            if (button->text() == text)
                button->click();
        }
    }
};

// The book's filled rows, side by side: "price size" of each order, bids then asks.
std::string GridBook(frmIsldBook* book)
{
    // Row 0 is the heading. Bids are in columns 0 and 1, asks in 3 and 4, and the shorter side
    // leaves empty price cells, which are skipped. A book with two bids and one ask reads "1.25
    // 100, 1.24 200, | 1.27 300, ".
    CGridCtrl* grid = book->GetGrid();
    std::ostringstream bids;
    std::ostringstream asks;
    for (int row = 1; row < grid->GetRowCount(); ++row)
    {
        if (!grid->GetItemText(row, 0).empty())
            bids << grid->GetItemText(row, 0) << ' ' << grid->GetItemText(row, 1) << ", ";
        if (!grid->GetItemText(row, 3).empty())
            asks << grid->GetItemText(row, 3) << ' ' << grid->GetItemText(row, 4) << ", ";
    }
    return bids.str() + "| " + asks.str();
}

// The simulator's book in the same text form as GridBook, so that the two compare as strings. Any
// change to the separators or the price format has to be made in both; an empty book gives "| " in
// each.
std::string SimBook(const simserver::VenueBook& book)
{
    std::ostringstream out;
    for (const auto* side : {&book.bids, &book.asks})
    {
        for (const simserver::VenueOrder& o : *side)
            out << PriceToStrS(o.Price()) << ' ' << o.shares << ", ";
        out << (side == &book.bids ? "| " : "");
    }
    return out.str();
}

TEST_F(SmallWindowsEndToEnd, TheBookFollowsTheVenuesAddsChangesAndRemovals)
{
    // The broker is started inside StartAndLogOnWith, so its options are set before that call.
    brokerOptions.quoteRate = 500;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOnWith("ISBOOK:Colb1:16777152\r\nISBOOK:Colb2:12648384\r\n"
                                              "ISBOOK:GROUPSZ:0.02\r\n"));
    auto* book = Open<frmIsldBook>(AppCommands::ID_ECN_BOOK, frmIsldBook::kClass);
    ASSERT_NE(book, nullptr);
    QPointer<CWndMdiFrm> frame = book->GetMdiFrame();
    frame->resize(300, 420);
    const std::string symbol = broker->GetMarket().Universe()[1];
    book->OnScriptCmd(("Symbol " + symbol).c_str());
    auto& quotes = static_cast<simserver::QuoteRole&>(broker->QuoteServer1()->GetRole());
    // Read after the symbol is set, so that the packets waited for are streamed while the book is
    // already on it.
    const uint64_t before = quotes.StreamedPackets();
    ASSERT_TRUE(RunUntil([&] { return quotes.StreamedPackets() > before + 300; }));
    // Stops the stream so that the simulator's book stands still. With quotes still coming, the
    // grid would be compared with a moving target; now the wait only has to let the packets under
    // way arrive.
    quotes.SetRate(0);
    ASSERT_TRUE(RunUntil([&] {
        return GridBook(book) == SimBook(broker->GetMarket().SingleVenueBook(symbol, 0));
    })) << GridBook(book)
        << "\n"
        << SimBook(broker->GetMarket().SingleVenueBook(symbol, 0));
    // rfind with position 0 tests the beginning only: the title must start with the symbol between
    // two blanks.
    EXPECT_EQ(book->windowTitle().toStdString().rfind(" " + symbol + " ", 0), 0u);
    GrabShot(frame, "-book");

    frame->close();
    EXPECT_TRUE(RunUntil([&] { return CountQuoteRequests("remove " + symbol + " type 3") == 1; }));
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(SmallWindowsEndToEnd, ATickerShowsTheListSetInItsDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOnWith(
        "L1TIKER:colup:16711680\r\nL1TIKER:coldn:255\r\nL1TIKER:colbkr:16777215\r\n"
        "L1TIKER:flag:1\r\n"));
    auto* ticker = Open<frmL1Ticker>(AppCommands::ID_L1_TICKER, frmL1Ticker::kClass);
    ASSERT_NE(ticker, nullptr);
    QPointer<CWndMdiFrm> frame = ticker->GetMdiFrame();
    frame->resize(360, 300);
    const auto universe = broker->GetMarket().Universe();
    const std::vector<std::string> symbols{universe[2], universe[3], universe[4]};
    // Queued before the click, because a modal dialog does not return to the test until it is
    // closed. The lambda holds symbols by reference, so the vector must outlive the dialog.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CL1TickerDlg*>(dialog);
        dlg->GetNameBox()->setCurrentText("Demo");
        dlg->GetSymbolBox()->setPlainText(
            QString::fromStdString(symbols[0] + "\n" + symbols[1] + "\n" + symbols[2]));
        ClickButton(dialog, "Save");
        ClickButton(dialog, "Commit");
    });
    // A right click on the tape opens the dialog.
    CGridCtrl* grid = ticker->GetGrid();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, QPoint(20, 30));
    // The queued answer is used up, which shows that the right click did open the dialog.
    ASSERT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(ticker->windowTitle(), "L1 Ticker--Demo");
    // Exactly one subscription for each symbol: a second request for the same one would fail the
    // wait.
    ASSERT_TRUE(RunUntil([&] {
        return std::all_of(symbols.begin(), symbols.end(), [&](const std::string& symbol) {
            return CountQuoteRequests("subscribe " + symbol + " type 0") == 1;
        });
    }));
    ASSERT_TRUE(RunUntil([&] { return grid->GetRowCount() > 20; }));
    // A symbol without a row gets 0 from operator[] in the check below, and so fails it.
    std::map<std::string, int> rows;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        ++rows[grid->GetItemText(row, 0)];
    for (const std::string& symbol : symbols)
        EXPECT_GT(rows[symbol], 0) << symbol;
    GrabShot(frame, "-ticker");

    frame->close();
    // The QPointer turns null once the frame is destroyed. From here on ticker and grid must not
    // be used; the rest works on symbols and the broker's requests.
    ASSERT_TRUE(RunUntil([&] { return frame.isNull(); }));
    // This wait takes one removal or more; the idle passes after it give a surplus one time to
    // arrive before the count is checked to be exactly 1.
    ASSERT_TRUE(RunUntil([&] {
        for (const std::string& symbol : symbols)
        {
            if (CountQuoteRequests("remove " + symbol + " type 0") == 0)
                return false;
        }
        return true;
    }));
    RunIdlePasses(3);
    for (const std::string& symbol : symbols)
        EXPECT_EQ(CountQuoteRequests("remove " + symbol + " type 0"), 1) << symbol;
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(SmallWindowsEndToEnd, TheClockCountsTheServersTimeDownToTheClose)
{
    // 14:30:00 on the server's clock, which the order logon hands over.
    constexpr int32_t kServerTime = 1699972200;
    // The two readings around the logon bound the moment at which the server's time was taken
    // over.
    const std::time_t beforeLogon = platform::Now();
    ASSERT_NO_FATAL_FAILURE(StartAndLogOnWith("MKTCLOCK:INIT:0,0,560,40,16,2,0\r\n", kServerTime));
    const std::time_t loggedOn = platform::Now();

    auto* clock = Open<frmMktClock>(32922, frmMktClock::kClass);
    ASSERT_NE(clock, nullptr);
    // 0x10 is the 16 in the configuration line above, as 560 and 40 there are the size checked
    // below.
    EXPECT_EQ(clock->GetClockFlags(), 0x10);
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(clock->size(), QSize(560, 40));
    // Paints the clock into a recording device and returns the first text drawn. An empty result
    // matches none of the expected lines, so a clock that draws nothing fails.
    auto shown = [&] {
        RecordingDC dc(CRect(0, 0, clock->width(), clock->height()));
        clock->Paint(dc);
        const auto texts = dc.Of("text");
        return texts.empty() ? std::string() : texts.front().text;
    };
    // 5,400 s to the close at the logon, less the seconds since: the logon reply was read
    // between beforeLogon and loggedOn, and the clock is painted between the next two readings,
    // however long each took on this machine.
    const std::time_t beforePaint = platform::Now();
    const std::string text = shown();
    const std::time_t afterPaint = platform::Now();
    std::vector<std::string> expected;
    // Readings of 100 and 102 around the logon and 103 twice around the painting allow 1 to 3
    // seconds late, so 5399 to 5397 left: "01:29:59" to "01:29:57".
    for (int late = static_cast<int>(beforePaint - loggedOn);
         late <= static_cast<int>(afterPaint - beforeLogon); ++late)
    {
        char line[40];
        const int left = 5400 - late;
        std::snprintf(line, sizeof line, "%02d:%02d:%02d To Market Close", left / 3600,
                      left / 60 % 60, left % 60);
        expected.emplace_back(line);
    }
    EXPECT_NE(std::find(expected.begin(), expected.end(), text), expected.end()) << text;
    GrabShot(clock->GetHostFrame(), "-clock");

    // The book takes the activation from the clock, so that the repeated clock command below has
    // to bring the clock back to the front.
    QWidget* other =
        Open<frmIsldBook>(AppCommands::ID_ECN_BOOK, frmIsldBook::kClass)->GetHostFrame();
    EXPECT_EQ(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), other);
    EXPECT_EQ(Open<frmMktClock>(32922, frmMktClock::kClass), clock) << "one clock at a time";
    EXPECT_EQ(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), clock->GetHostFrame());
    // The clock's place is written as it closes at the exit, which then saves the store.
    EXPECT_EQ(app->ExitInstance(), 0);
    // Read only after ExitInstance. The test never moves or resizes the clock, so the line must
    // come back as it was given at the start.
    const std::string saved = platform::ReadWholeFile(folder / "Config.cfg");
    EXPECT_NE(saved.find("MKTCLOCK:INIT:0,0,560,40,16,2,0"), std::string::npos) << saved;
}

TEST_F(SmallWindowsEndToEnd, NoiiItemsBecomeRowsAndLinesOfTheLog)
{
    brokerOptions.noiiRate = 50;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    auto* noii = Open<WndNOII>(33124, WndNOII::kClass);
    ASSERT_NE(noii, nullptr);
    QPointer<CWndMdiFrm> frame = noii->GetMdiFrame();
    frame->resize(760, 300);
    ASSERT_TRUE(RunUntil([&] { return noii->GetAddedRows() >= 4; }));
    ASSERT_TRUE(RunIdlePasses(2));
    EXPECT_EQ(noii->windowTitle(), WndNOII::kCaption);

    // Every line of the log is whole, and the last line of each symbol is its row.
    const std::string log = platform::ReadWholeFile(folder / "NOIIData.txt");
    // Later lines overwrite earlier ones of the same symbol, which leaves the newest for each.
    std::map<std::string, std::string> lastLine;
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ASSERT_FALSE(line.empty());
        // getline takes off the "\n" only; the "\r" must still be there and is removed before the
        // fields are compared.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        ASSERT_EQ(std::count(line.begin(), line.end(), ':'), 8) << line;
        lastLine[line.substr(0, line.find(':'))] = line;
        ++count;
    }
    CGridCtrl* grid = noii->GetGrid();
    // A symbol can be logged many times but has a single row, so lines may outnumber rows while
    // the distinct symbols must equal them. Running the event loop between reading the log and
    // comparing the rows could let new items in and break the match.
    EXPECT_GE(count, noii->GetAddedRows());
    EXPECT_EQ(static_cast<int>(lastLine.size()), noii->GetAddedRows());
    for (int row = 1; row <= noii->GetAddedRows(); ++row)
    {
        // Cells are found by column name, so the check does not depend on the order of the
        // columns.
        auto cell = [&](const char* name) {
            return grid->GetItemText(row, noii->FindColumn(name));
        };
        const std::string line = lastLine[cell("Symbol")];
        // Cuts the line four characters before its last colon. Two more of the eight colons lie in
        // those four characters, which leaves the five that separate the first six fields, symbol
        // to imbalance shares.
        EXPECT_EQ(line.substr(0, line.rfind(':') - 4),
                  cell("Symbol") + ":" + cell("CurrRefPrice") + ":" + cell("NearPrice") + ":" +
                      cell("FarPrice") + ":" + cell("PairedShares") + ":" + cell("ImblShares"));
    }
    GrabShot(frame, "-noii");

    // Opened only to take the activation from the list, so that the second command is seen to
    // bring it back.
    Open<frmIsldBook>(AppCommands::ID_ECN_BOOK, frmIsldBook::kClass);
    EXPECT_EQ(Open<WndNOII>(33124, WndNOII::kClass), noii) << "one NOII list at a time";
    EXPECT_EQ(app->GetMainFrame()->GetMdiClient()->activeSubWindow(), frame);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(SmallWindowsEndToEnd, TheDemoDesktopBringsBackTheBookTheTickerTheClockAndTheNoiiList)
{
    // The demo's desktop is put in place before the start, and StartAndLogOnWith then adds the
    // symbols of the "Demo" list to the configuration.
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    brokerOptions.noiiRate = 50;
    ASSERT_NO_FATAL_FAILURE(StartAndLogOnWith("L1TICKSYM:Demo:XAA,XAC,\r\n"));
    // Null unless exactly one window of the class is open, so the wait below also fails on a
    // window restored twice.
    auto one = [](const WndClass& cls) {
        const auto windows = CWndFrm::GetRegistered(&cls);
        return windows.size() == 1 ? windows.front() : nullptr;
    };
    // No command is run here: the four windows have to come from the desktop alone.
    ASSERT_TRUE(RunUntil([&] {
        return one(frmIsldBook::kClass) && one(frmL1Ticker::kClass) && one(frmMktClock::kClass) &&
               one(WndNOII::kClass);
    }));
    EXPECT_STREQ(static_cast<frmIsldBook*>(one(frmIsldBook::kClass))->GetBookSymbol(), "XABC");
    auto* ticker = static_cast<frmL1Ticker*>(one(frmL1Ticker::kClass));
    EXPECT_EQ(ticker->GetListName(), "Demo");
    EXPECT_EQ(CountTickerSlots(), 1) << "the restored ticker takes a slot and is fed";
    EXPECT_TRUE(RunUntil([&] { return ticker->GetGrid()->GetRowCount() > 5; }));
    auto* noii = static_cast<WndNOII*>(one(WndNOII::kClass));
    EXPECT_TRUE(RunUntil([&] { return noii->GetAddedRows() > 0; }));
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
        EXPECT_TRUE(wnd->isVisible()) << wnd->GetRuntimeClass()->name << " shows";
    GrabShot(app->GetMainFrame(), "-desktop");
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
