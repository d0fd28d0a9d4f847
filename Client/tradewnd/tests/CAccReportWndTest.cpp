// The P/L report window: its labels, rows and total row as AccReport gives them, the colours,
// the refresh timer, the drill-down popup with its filter and saved settings, and Export.
#include "CAccReportWnd.h"

#include "AppCommands.h"
#include "BlotterFixture.h"
#include "CAccReportFrm.h"
#include "CGridCell.h"
#include "CGridPopupFrame.h"
#include "CSymbolData.h"
#include "CTradeListGrid.h"
#include "FrameSession.h"
#include "RiskColumns.h"

#include <QCheckBox>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using tradewndtest::BlotterFixture;

// Lets a test choose the trader's role flags; 0 stands for a user without the administrator role.
class AdminSession : public FrameSession
{
public:
    int GetTraderFlags() const override { return flags; }
    int flags = 0;
};

class AccReportWnd : public BlotterFixture
{
protected:
    // Gives account 1001 a partly closed XAB position and an open XAC one, and account 2001 a
    // single XAB trade that only some views may list. The quotes are fixed so that the expected
    // profit figures can be worked out by hand.
    AccReportWnd()
    {
        SetFrameSession(&session);
        Fill(7001, "XAB", true, 100, 10.0);
        Fill(7002, "XAB", false, 50, 9.0);
        Fill(7003, "XAC", true, 100, 5.0);
        st_Trade other = Trade(7004, "XAB");
        other.Account = 2001;
        other.stentrid = 102;
        Store(other);
        CSymbolData* xab = GetSymbol("XAB", 1);
        xab->m_bid = 9;
        xab->m_ask = 9.1;
        CSymbolData* xac = GetSymbol("XAC", 1);
        xac->m_bid = 5.5;
        xac->m_ask = 5.6;
    }
    // Runs before the session member is destroyed and before the base fixture deletes leftover
    // windows, so the global session pointer is cleared in time. Resetting the shell executor
    // drops a callback that may refer to a finished test's locals.
    ~AccReportWnd() override
    {
        FreeSymbolStore();
        SetFrameSession(nullptr);
        AppCommands::SetShellExecutor(nullptr);
    }

    // Replaces the status bits outright: without kBuy the trade counts as a sale. The time is the
    // fixture's clock, so the trade falls on its current day.
    static void Fill(int id, const char* symbol, bool buy, int qty, double price)
    {
        st_Trade trade = Trade(id, symbol);
        trade.StatusBit = st_Trade::kOpen | (buy ? st_Trade::kBuy : 0);
        trade.qty = qty;
        trade.price = price;
        trade.e_date = static_cast<std::int32_t>(kNow);
        Store(trade);
    }

    // Creates the main frame on first use only, since MakeFrame would replace an existing one.
    // Account 0 opens the report over all accounts.
    CAccReportFrm* Open(int accountId)
    {
        if (!frame)
            MakeFrame();
        CAccReportFrm* frm = CAccReportFrm::Open(accountId);
        EXPECT_NE(nullptr, frm);
        QApplication::processEvents();
        return frm;
    }

    // The symbols the popup lists.
    static std::string Listed(CTradeListGrid& grid)
    {
        // Starts below the heading row and joins columns 1 and 7 as symbol/account pairs, each
        // followed by a space.
        std::string text;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            text += grid.GetItemText(row, 1) + "/" + grid.GetItemText(row, 7) + " ";
        return text;
    }

    AdminSession session;
};

TEST_F(AccReportWnd, ShowsTheRowsTheTotalAndTheLabels)
{
    GetAccount(1001)->Balance.StartEquity = 25000;
    CAccReportFrm* frm = Open(1001);
    ASSERT_NE(nullptr, frm);
    EXPECT_TRUE(frm->IsPoppedOut());
    EXPECT_EQ(nullptr, frm->GetRuntimeClass());
    EXPECT_EQ("Account Report  --- ACC1001", frm->windowTitle().toStdString());
    CAccReportWnd& report = *frm->GetReport();
    EXPECT_EQ("P/L report for ACC1001", report.windowTitle().toStdString());
    // The equity the risk window shows for the account.
    EXPECT_EQ(AccReport::Money(RiskFigures::Collect(*GetAccount(1001)).equity, 2),
              report.LabelText(AccReport::IDC_EQUITY));
    EXPECT_EQ("2", report.LabelText(AccReport::IDC_SYMBOLS));
    // XAB: 50 of the 100 bought at 10 were sold at 9, and the other 50 are valued at the bid of 9,
    // so -50 - 50 = -100; less 0.012 and 0.005 that is -100.017, shown as -100.02. XAC gains 100 *
    // (5.5 - 5) = 50. The total comes from unrounded figures: -50.017 gives -50.02.
    EXPECT_EQ("XAB|2|100|10.000|50|9.000|50|9.000|-100.02|0|0.000|0.000|0.012|0.005\n"
              "XAC|1|100|5.000|0|0.000|100|5.500|50.00|0|0.000|0.000|0.000|0.000\n"
              "TOTAL|3|200||50||||-50.02|||||\n",
              report.Dump());
    CGridCtrl& grid = *report.GetGrid();
    // Rows 1 and 3 are negative and take the loss colour, row 2 is a gain and must not. Row 3 is
    // the total, after the heading and two symbols.
    EXPECT_EQ(CAccReportWnd::kLossText, grid.GetCell(1, AccReport::kPLColumn)->GetTextColour());
    EXPECT_NE(CAccReportWnd::kLossText, grid.GetCell(2, AccReport::kPLColumn)->GetTextColour());
    EXPECT_EQ(CAccReportWnd::kLossText, grid.GetCell(3, AccReport::kPLColumn)->GetTextColour());
    for (int column = 0; column < AccReport::kColumns; ++column)
        EXPECT_EQ(CAccReportWnd::kTotalBack, grid.GetCell(3, column)->GetBackColour()) << column;
    EXPECT_EQ(700, grid.GetItemFont(3, 0)->lfWeight);

    // Enter and Esc leave the report open.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&report, &esc);
    EXPECT_TRUE(report.isVisible());
    GrabShot(frm, "-report");
}

TEST_F(AccReportWnd, RefreshesOnTheTimerOnlyWhenAsked)
{
    CAccReportFrm* frm = Open(1001);
    ASSERT_NE(nullptr, frm);
    CAccReportWnd& report = *frm->GetReport();
    EXPECT_TRUE(report.IsTimerRunning());
    // Stored after the report was built, so it can appear only through a refresh.
    Fill(7010, "XAD", true, 100, 1.0);
    // Calls the handler directly instead of waiting for the timer. The timer runs from the start,
    // but a tick changes nothing until the box is checked.
    report.OnTimer(CAccReportWnd::kTimerId);
    EXPECT_EQ(std::string::npos, report.Dump().find("XAD"));
    report.GetAutoRefresh()->setChecked(true);
    report.OnTimer(CAccReportWnd::kTimerId);
    EXPECT_NE(std::string::npos, report.Dump().find("XAD|1|100"));
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AccReportWnd, UnknownAccountSaysInvalidTrader)
{
    // An account that is not known still opens a frame, titled with the bare number because there
    // is no name to show, and the grid stays empty.
    CAccReportFrm* frm = Open(4242);
    ASSERT_NE(nullptr, frm);
    EXPECT_EQ("Account Report  --- 4242", frm->windowTitle().toStdString());
    EXPECT_EQ("Invalid Trader", frm->GetReport()->windowTitle().toStdString());
    EXPECT_EQ("", frm->GetReport()->Dump());
}

struct DrillCase
{
    const char* name;
    int accountId;
    int row; // 0: the total row
    int traderFlags;
    const char* listed;
};

class AccReportDrillDown : public AccReportWnd, public ::testing::WithParamInterface<DrillCase>
{
};

TEST_P(AccReportDrillDown, ListsTheTradesBehindTheRow)
{
    const DrillCase& c = GetParam();
    session.flags = c.traderFlags;
    CAccReportFrm* frm = Open(c.accountId);
    ASSERT_NE(nullptr, frm);
    CAccReportWnd& report = *frm->GetReport();
    // The total row's index depends on the number of symbols, so the case's 0 is translated into
    // the last row here.
    report.OpenTrades(c.row == 0 ? report.GetGrid()->GetRowCount() - 1 : c.row);
    ASSERT_NE(nullptr, report.GetTradeList());
    EXPECT_TRUE(report.GetPopup()->isVisible());
    // Symbol and account columns, newest first.
    EXPECT_EQ(c.listed, Listed(*report.GetTradeList()));
}

// The two account 0 cases open the same row with the same data and differ only in the role: the
// administrator also gets trade 7004 of account 2001. It is listed first because of its place in
// the newest-first order.
const DrillCase kDrillCases[] = {
    {"SymbolRow", 1001, 1, 0, "XAB/ACC1001 XAB/ACC1001 "},
    {"TotalRowListsEverySymbol", 1001, 0, 0, "XAC/ACC1001 XAB/ACC1001 XAB/ACC1001 "},
    {"AllAccountsListsTheVisibleAccounts", 0, 1, 0, "XAB/ACC1001 XAB/ACC1001 "},
    {"AnAdministratorSeesEveryAccount", 0, 1, FrameSession::kRoleAdmin,
     "XAB/ACC2001 XAB/ACC1001 XAB/ACC1001 "},
};

INSTANTIATE_TEST_SUITE_P(Cases, AccReportDrillDown, ::testing::ValuesIn(kDrillCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AccReportWnd, PopupKeepsItsPlaceAndTheListItsSettings)
{
    // Must be written before the popup opens, as the list takes its columns from the stored
    // setting.
    GetSystem().WriteCfgStr(CAccReportWnd::kPopupSection, "COLID", "2,3,5");
    CAccReportFrm* frm = Open(1001);
    ASSERT_NE(nullptr, frm);
    frm->GetReport()->OpenTrades(1);
    CGridPopupFrame* popup = frm->GetReport()->GetPopup();
    EXPECT_EQ(QRect(100, 100, 100, 200), popup->geometry());
    CTradeListGrid& list = *frm->GetReport()->GetTradeList();
    EXPECT_EQ((std::vector<int>{2, 3, 5}), list.GetSettings().Columns());
    // Columns 2, 3 and 5 come out as symbol, side and quantity, with the later sale above the
    // purchase.
    EXPECT_EQ("XAB|S|50\nXAB|B|100\n", list.Dump());
    list.SetColumnWidth(1, 77);
    popup->setGeometry(300, 200, 400, 250);
    GrabShot(popup, "-report-popup");
    // Closing and then running the deferred deletes finishes the windows off before their settings
    // are read back.
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    char text[64] = {};
    GetSystem().ReadCfgBuf(CAccReportWnd::kPopupSection, "WndPos", text, sizeof text);
    // The stored order is left, right, top, bottom: a popup at 300, 200 sized 400 by 250 ends at
    // 700 and 450, hence 300,700,200,450.
    EXPECT_STREQ("300,700,200,450", text);
    GetSystem().ReadCfgBuf(CAccReportWnd::kPopupSection, "COLID", text, sizeof text);
    EXPECT_STREQ("2,3,5", text);

    CAccReportFrm* again = Open(1001);
    ASSERT_NE(nullptr, again);
    again->GetReport()->OpenTrades(1);
    EXPECT_EQ(QRect(300, 200, 400, 250), again->GetReport()->GetPopup()->geometry());
    EXPECT_EQ(77, again->GetReport()->GetTradeList()->GetColumnWidth(1));
}

TEST_F(AccReportWnd, ExportWritesTheListAndOpensIt)
{
    std::vector<std::string> opened;
    // Stands in for the shell, recording verb and file so that no program starts; returning true
    // reports success.
    AppCommands::SetShellExecutor(
        [&](const char* verb, const std::string& file, const std::vector<std::string>&) {
            opened.push_back(std::string(verb) + " " + file);
            return true;
        });
    CAccReportFrm* frm = Open(1001);
    ASSERT_NE(nullptr, frm);
    frm->GetReport()->OpenTrades(2);
    const std::string path = temp.Path() + "/trades.csv";
    // The path has to be queued before the command runs, because the export asks for it while
    // OnCommand is still executing.
    prompts.AnswerPath(path);
    frm->GetReport()->GetTradeList()->OnCommand(CTradeListGrid::ID_EXPORT);
    EXPECT_EQ((std::vector<std::string>{"open " + path}), opened);
    std::ifstream in(path);
    std::string heading;
    std::getline(in, heading);
    // Position 0 means that the file starts with the heading, with nothing in front of it.
    EXPECT_EQ(0u, heading.find("Time,Symb,Side"));
}

} // namespace
