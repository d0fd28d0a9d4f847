/*
 * Drives the risk window through its registered frame class, grids, menus and dialogs, and checks
 * the texts, colours, settings, files and feed references it leaves. The fixture puts its own
 * market info, sound player, admin hooks and clock in place before the frame is made, so a test
 * can count calls and move time by hand. Settings are written before Open(), because the new
 * window picks them up. A menu command is prepared by MenuItems() on the cell it is to act on,
 * then run by OnCommand(). Answers to modal dialogs are queued in prompts before the command that
 * shows them.
 */
#include "frmRiskCtrl.h"

#include "BlotterFixture.h"
#include "CColumnChooser.h"
#include "CMarginCalcDlg.h"
#include "CMarketInfo.h"
#include "CRiskCfgDlg.h"
#include "CSelectRouteDlg.h"
#include "CSymbolData.h"
#include "CWndMdiFrm.h"
#include "DlgItem.h"
#include "FileSave.h"
#include "MarginCalc.h"
#include "RiskColumns.h"
#include "SoundPlayer.h"
#include "WndClass.h"
#include "st_AccRisk.h"
#include "viewRiskCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Stands in for the windows the hooks would open. Repeated calls are kept as repeated entries, so
// a test that compares the whole list also proves that nothing was opened twice.
class RecordingAdmin : public AdminHooks
{
public:
    // The name is copied into a std::string, so the record doesn't depend on the caller's buffer.
    void OpenAdminOrders(const char* accountName) override { orders.emplace_back(accountName); }
    void OpenRiskLimitFrame(int accountId) override { riskLimits.push_back(accountId); }
    std::vector<std::string> orders;
    std::vector<int> riskLimits;
};

class RiskCtrlTest : public tradewndtest::BlotterFixture
{
protected:
    // The globals are replaced before the frame is made, and the two positions give ACC1001 and
    // ACC1002 something to show. ACC2001 starts without a position from here.
    RiskCtrlTest()
    {
        // The old pointer has to be taken before the next line overwrites it; the destructor puts
        // it back.
        m_oldInfo = MarketInfoStore;
        MarketInfoStore = &m_info;
        platform::SetSoundPlayer(&sounds);
        SetAdminHooks(&admin);
        // Time stands still until a test adds to s_ticks, so any number of refreshes can fall into
        // one period.
        CSystem::SetTickSource([] { return s_ticks; });
        Hold(1001, "XAA", 100);
        Hold(1002, "XBB", 50);
        MakeFrame();
    }
    // The windows go first, while the market info and hooks they use are still in place: a closing
    // window gives its feed references back to m_info. The old store pointer must be back before
    // the members are destroyed, or it would point to a dead m_info.
    ~RiskCtrlTest() override
    {
        CloseAll();
        FreeSymbolStore();
        CSystem::SetTickSource(nullptr);
        SetAdminHooks(nullptr);
        platform::SetSoundPlayer(nullptr);
        MarketInfoStore = m_oldInfo;
    }

    // Stores a position of PosType 1 with all other fields zero, the cost included. A second call
    // for the same account and symbol replaces the shares, and 0 shares ends the holding. The
    // symbol must fit p.Symbol with its terminator.
    static void Hold(int account, const char* symbol, int shares)
    {
        st_Position p{};
        p.AccountId = account;
        std::strcpy(p.Symbol, symbol);
        p.PosType = 1;
        p.Shares = shares;
        p.InitShare = shares;
        StorePosition(p, 0xFFFF);
    }

    // Returns null after a recorded failure, so callers assert on the result before using it.
    frmRiskCtrl* Open()
    {
        const MdiFrameClass* cls = FindMdiFrameClass("frmRiskCtrl");
        EXPECT_NE(cls, nullptr);
        if (cls == nullptr || cls->create(frmRiskCtrl::kResource) == nullptr)
            return nullptr;
        // This is the new window as long as no other is open; tests that open twice call Close()
        // in between.
        return frmRiskCtrl::OpenWindows().front();
    }
    // The pointer is dead after this call.
    static void Close(frmRiskCtrl* wnd)
    {
        wnd->Frame()->close();
        // Qt runs deferred deletions from the event loop, and none is running here. Delivering
        // them by hand completes the deletion before the test looks at what the closed window left
        // behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void CloseAll()
    {
        for (frmRiskCtrl* wnd : frmRiskCtrl::OpenWindows())
            Close(wnd);
    }
    // Column texts of every account-grid row but the heading, a row a line.
    static std::string Rows(frmRiskCtrl* wnd, int col)
    {
        // The summary row is included and each row ends with a newline, so a grid without accounts
        // gives "(0)\n" and not an empty text.
        std::string text;
        CGridCtrl* grid = wnd->AccountGrid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
            text += grid->GetItemText(row, col) + "\n";
        return text;
    }
    // Searches the account column by exact name and stops before the summary. Gives -1 for an
    // account that isn't shown. A row number found here is good only until the rows are sorted,
    // filtered or rebuilt in another order.
    static int RowOf(frmRiskCtrl* wnd, const char* name)
    {
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
        {
            if (wnd->AccountGrid()->GetItemText(row, 1) == name)
                return row;
        }
        return -1;
    }

    CMarketInfo m_info;
    CMarketInfo* m_oldInfo = nullptr;
    platform::RecordingSoundPlayer sounds;
    RecordingAdmin admin;
    // Static, so the lambda given to SetTickSource() can read it without a capture. It isn't set
    // back between tests, so they may rely on differences but not on the value 1000.
    static inline std::uint32_t s_ticks = 1000;
};

TEST_F(RiskCtrlTest, ListsTheVisibleAccountsWithTheSummaryLast)
{
    // The training flag hides ACC2001 at first: two accounts fill rows 1 and 2 and the summary is
    // row 3. With the box ticked and all listed, three accounts push it to row 4.
    GetAccount(2001)->AccFlags |= st_Account::kTraining;
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->AccountGrid()->GetColumnCount(), 2); // no "COLUMN": Trader and Account
    std::string names = Rows(wnd, 1);
    // The order of the accounts isn't promised before a sort, so both are accepted.
    EXPECT_TRUE(names == "ACC1001\nACC1002\n(2)\n" || names == "ACC1002\nACC1001\n(2)\n") << names;
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(3, 0), "SUMMARY");

    wnd->Panel()->TrainingCheck()->setChecked(true);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ALL);
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(4, 1), "(3)");

    // Every column but the first sorts by number, "Account" too: the summary stays last.
    wnd->MenuItems(wnd->AccountGrid(), 1, 1);
    wnd->OnCommand(frmRiskCtrl::ID_SORT_DESC);
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(4, 1), "(3)");
    // The clicked column is the one sorted, so this click moves the sort from column 1 to column
    // 0.
    wnd->MenuItems(wnd->AccountGrid(), 2, 0);
    wnd->OnCommand(frmRiskCtrl::ID_SORT_ASC);
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(4, 0), "SUMMARY");

    // A search by symbol lists one name per position; Filter shows only those.
    wnd->Panel()->Edit()->setText("XBB");
    // The search fills the panel's list; the grid is narrowed by the Filter button that follows.
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_SYMBOL);
    EXPECT_EQ(wnd->Panel()->Listed(), std::vector<std::string>{"ACC1002"});
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_FILTER);
    EXPECT_EQ(Rows(wnd, 1), "ACC1002\n(1)\n");
    // The one account left shows its positions.
    EXPECT_EQ(wnd->SelectedAccount(), 1002);
    EXPECT_EQ(wnd->DetailGrid()->GetItemText(1, 0), "XBB");
    EXPECT_EQ(wnd->DetailGrid()->GetItemText(1, 3), "50");

    // A search without a hit must filter everything away, not lift the filter. The detail grid
    // then keeps its heading row alone, as no account is left to show.
    wnd->Panel()->Edit()->setText("NOPE");
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ACCOUNT);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_FILTER);
    EXPECT_EQ(Rows(wnd, 1), "(0)\n");
    EXPECT_EQ(wnd->DetailGrid()->GetRowCount(), 1);
}

TEST_F(RiskCtrlTest, FilterShowsAnAccountOnceHoweverManyPositionsMatch)
{
    // guards "(2)" and doubled figures for one account holding two futures
    Hold(1001, "#FA", 1);
    Hold(1001, "#FB", 1);
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_FUTURES);
    // ACC1001 is listed twice, once for each "#" position, while its XAA doesn't count as a
    // future. The filter has to fold the two names into one row.
    EXPECT_EQ(wnd->Panel()->Listed(), (std::vector<std::string>{"ACC1001", "ACC1001"}));
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_FILTER);
    EXPECT_EQ(Rows(wnd, 1), "ACC1001\n(1)\n");
}

TEST_F(RiskCtrlTest, TheSummaryIsTheSumOfItsRowsAndLeavesOutARowThatIsNoNumber)
{
    // Five column ids make grid columns 0 to 4, so the checks below on column 3 read id 11 and
    // those on column 4 read id 30.
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,3,11,30");
    CSymbolData* xaa = GetSymbol("XAA", 1);
    xaa->m_bid = 10;
    xaa->m_ask = 10.01;
    xaa->m_prevClose = 9;
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    const int acc1001 = RowOf(wnd, "ACC1001");
    // The summary follows the last account directly. The number stays right through the refresh
    // below because no account is added or removed.
    const int summary = wnd->LastAccountRow() + 1;
    ASSERT_GT(acc1001, 0);
    // guards a summary that followed the rows only on the refresh timer
    xaa->m_bid = 12;
    // Just the quote arrives, with no Refresh(), so the summary must follow by itself. The gain is
    // 100 shares * (12 - 9) = 300.00; figures left at the old bid of 10 would give 100.00.
    CSymbolData* const quoted[] = {xaa};
    wnd->OnBulkQuote(quoted);
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(acc1001, 3), "300.00");
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(summary, 3), "300.00");
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(summary, 2), "300.00");

    // guards one position of no cost turning the firm's figures into "-nan"
    st_Position bad = *GetPosition(1001, "XAA", 1);
    // A NaN spreads through every sum it enters. The account's cell must therefore be blanked and
    // coloured, and the account kept out of the total before adding.
    bad.Avgcost = std::numeric_limits<double>::quiet_NaN();
    StorePosition(bad, 0xFFFF);
    wnd->Refresh();
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(acc1001, 4), "");
    EXPECT_EQ(wnd->AccountGrid()->GetItemBkColour(acc1001, 4), RiskColumns::kNotFinite);
    // ACC1002 and ACC2001 are summed; ACC1001 is left out.
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(summary, 1), "(2)");
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(summary, 3), "0.00");
}

// Checks the reference counts in m_info, which outlives the window and can still be asked after
// the close.
TEST_F(RiskCtrlTest, BulkFeedAsksOnlyForWhatChangedAndReleasesAllAtClose)
{
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(m_info.GetBulkFeedCount("XAA"), 1);
    EXPECT_EQ(m_info.GetBulkFeedCount("XBB"), 1);
    // Asking again for a symbol already subscribed would raise its count to 2, and one release at
    // close would then leave the feed running.
    wnd->Refresh(); // unchanged: still one reference each
    EXPECT_EQ(m_info.GetBulkFeedCount("XAA"), 1);

    // One symbol comes and one goes in the same refresh: XCC is new, and XBB has no holder once
    // its shares are 0. XAA must be left as it is.
    Hold(2001, "XCC", 10);
    Hold(1002, "XBB", 0);
    wnd->Refresh();
    EXPECT_EQ(m_info.GetBulkFeedCount("XCC"), 1);
    EXPECT_EQ(m_info.GetBulkFeedCount("XBB"), 0);
    EXPECT_EQ(wnd->Subscribed(), (std::set<std::string>{"XAA", "XCC"}));

    Close(wnd);
    EXPECT_TRUE(frmRiskCtrl::OpenWindows().empty());
    EXPECT_EQ(m_info.GetBulkFeedCount("XAA"), 0);
    EXPECT_EQ(m_info.GetBulkFeedCount("XCC"), 0);
}

TEST_F(RiskCtrlTest, IgnoredAccountsAreSavedAtCloseAndReadByTheNextWindow)
{
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    const int row = RowOf(wnd, "ACC2001");
    auto items = wnd->MenuItems(wnd->AccountGrid(), row, 1);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(),
              (std::pair<int, std::string>{frmRiskCtrl::ID_IGNORE, "Ignore this account"}));
    // The heading row and the summary offer no account.
    EXPECT_NE(wnd->MenuItems(wnd->AccountGrid(), 0, 1).front().first, frmRiskCtrl::ID_IGNORE);
    // The look at the heading's menu changed the cell the next command acts on, so the account is
    // clicked again before it is ignored.
    wnd->MenuItems(wnd->AccountGrid(), row, 1);
    wnd->OnCommand(frmRiskCtrl::ID_IGNORE);
    EXPECT_TRUE(wnd->IsIgnored("ACC2001"));
    EXPECT_EQ(wnd->AccountGrid()->GetItemBkColour(row, 1), RiskColumns::kIgnored);
    Close(wnd);

    // Read after Close(), since the list is written when the window closes: one name a line, ended
    // by CR LF.
    std::string text;
    ASSERT_TRUE(platform::LoadFile(GetSystem().GetPath(0, "RiskAccFilter.txt"), text));
    EXPECT_EQ(text, "ACC2001\r\n");
    wnd = Open();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->IsIgnored("ACC2001"));
    // The row is looked up afresh, as the new window has built its own grid.
    EXPECT_EQ(wnd->AccountGrid()->GetItemBkColour(RowOf(wnd, "ACC2001"), 0), RiskColumns::kIgnored);
}

TEST_F(RiskCtrlTest, ConfigRefusesBadChoicesAndWritesTheTakenOnes)
{
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    // The handler runs while the command has the dialog open. A refused OnOK() leaves the dialog
    // usable, so one dialog can go through five refusals before its choices are taken.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CRiskCfgDlg*>(dialog);
        // The first two columns are the right ones in the wrong order, which is refused as well.
        dlg->GetChooser()->SetColumns(RiskColumns::Names(), {2, 1, 6});
        EXPECT_FALSE(dlg->OnOK());
        dlg->GetChooser()->SetColumns(RiskColumns::Names(), {1, 2, 6, 11});
        // 9 is the largest whole number below the limit of 10.
        dlg->Edit(CRiskCfgDlg::IDC_REFRESH)->setText("9");
        EXPECT_FALSE(dlg->OnOK());
        // The whole text must be a number: reading just the leading digits would take this as 20.
        dlg->Edit(CRiskCfgDlg::IDC_REFRESH)->setText("20x");
        EXPECT_FALSE(dlg->OnOK());
        dlg->Edit(CRiskCfgDlg::IDC_REFRESH)->setText("20");
        // Fault guarded: thresholds that were no numbers were stored as 0 (off).
        dlg->Edit(CRiskCfgDlg::IDC_RED)->setText("abc");
        EXPECT_FALSE(dlg->OnOK());
        dlg->Edit(CRiskCfgDlg::IDC_RED)->setText("1000");
        // "nan" can be read as a floating-point number, and every ordered comparison with it is
        // false. A check for "below 0 or above the maximum" alone would let it through.
        dlg->Edit(CRiskCfgDlg::IDC_SND_THRESHOLD)->setText("nan");
        EXPECT_FALSE(dlg->OnOK());
        dlg->Edit(CRiskCfgDlg::IDC_SND_THRESHOLD)->setText("50");
        EXPECT_TRUE(dlg->OnOK());
    });
    wnd->OnCommand(frmRiskCtrl::ID_CONFIG);
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{"trader and account has to be first two column!",
                                        "The refresh seconds can't be less than 10 seconds",
                                        "The refresh seconds can't be less than 10 seconds",
                                        "Red (loss): a whole number from 0 to 2147483647",
                                        "EQ sound threshold: a number from 0 to 9999999999"}));
    // Ids 6 and 11 come after trader and account, so they are grid columns 2 and 3. The open
    // window takes them over at once.
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(0, 2), "MKV");
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(0, 3), "P&L");
    EXPECT_STREQ(GetSystem().ReadCfgStr("RISK", "COLUMN"), "1,2,6,11");
    EXPECT_EQ(GetSystem().ReadCfgInt("RISK", "REFRESHSECONDS"), 20);
    EXPECT_EQ(GetSystem().ReadCfgInt("RISK", "PNLREDLOSSBG"), 1000);
    // The setting is in seconds and the timer in milliseconds: 20 * 1000.
    EXPECT_EQ(wnd->RefreshInterval(), 20000);

    // A cancelled dialog changes nothing.
    prompts.AnswerModal(IDCANCEL);
    wnd->OnCommand(frmRiskCtrl::ID_CONFIG);
    EXPECT_EQ(wnd->AccountGrid()->GetColumnCount(), 4);
}

TEST_F(RiskCtrlTest, RecordsTheMarketValueOfEachSummary)
{
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,6");
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    const std::string path = temp / "mkv.csv";
    prompts.AnswerPath(path);
    // The click is on grid column 2, which is id 6, the market value.
    wnd->MenuItems(wnd->AccountGrid(), 1, 2);
    wnd->OnCommand(frmRiskCtrl::ID_RECORD);
    EXPECT_TRUE(wnd->IsRecording());
    const auto items = wnd->MenuItems(wnd->AccountGrid(), 1, 2);
    EXPECT_NE(std::find(items.begin(), items.end(),
                        std::pair<int, std::string>{frmRiskCtrl::ID_RECORD, "Stop Record MKV"}),
              items.end());
    // Two refreshes while recording make two lines. Starting and stopping write none, and the
    // refresh after the stop must add none.
    wnd->Refresh();
    wnd->Refresh();
    wnd->OnCommand(frmRiskCtrl::ID_RECORD);
    EXPECT_FALSE(wnd->IsRecording());
    wnd->Refresh();
    std::string text;
    ASSERT_TRUE(platform::LoadFile(path, text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text[2], '/') << text; // "mm/dd/yy hh:mm:ss,total"
}

// The realized loss of 1200 is beyond the limit of 1000 from the start. The sound may come again
// in a later period, but the limits window may not.
TEST_F(RiskCtrlTest, LossAlertSoundsOncePerPeriodAndOpensTheLimitsOnce)
{
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,11");
    GetSystem().WriteCfgStr("RISK", "PNLLOSSSOUNDFILE", "loss.wav");
    st_Account& account = *GetAccount(1001);
    account.Balance.RealizedPL = -1200;
    st_AccRisk risk{};
    risk.AccountId = 1001;
    risk.MaxNetLoss = 1000;
    SetAccRisk(account, risk);
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    // The clock doesn't move here, so opening the window and five refreshes together give one
    // sound.
    for (int i = 0; i < 5; ++i)
        wnd->Refresh();
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"loss.wav"});
    EXPECT_EQ(admin.riskLimits, std::vector<int>{1001});

    s_ticks += 30000; // one refresh period later
    wnd->Refresh();
    wnd->Refresh();
    EXPECT_EQ(sounds.Played().size(), 2u);
    EXPECT_EQ(admin.riskLimits.size(), 1u);

    // Ignored, the account neither sounds nor alerts.
    s_ticks += 30000;
    wnd->MenuItems(wnd->AccountGrid(), RowOf(wnd, "ACC1001"), 1);
    wnd->OnCommand(frmRiskCtrl::ID_IGNORE);
    wnd->Refresh();
    EXPECT_EQ(sounds.Played().size(), 2u);
    account.FreeTables();
}

TEST_F(RiskCtrlTest, LinkedOrderWindowOpensOnTheUsersSelectionOnly)
{
    GetSystem().WriteCfgInt("RISK", "LINKWITHORDERSFLAG", 1);
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    const int row = RowOf(wnd, "ACC1001");
    wnd->AccountGrid()->SetFocusCell(row, 1);
    // The notification of a changed selection is built by hand and passed straight to the window.
    // The two refreshes after it keep the account selected but must not open its orders again.
    st_GridNotify notify;
    notify.hwndFrom = wnd->AccountGrid();
    notify.code = controls::kGridNotifySelChanged;
    wnd->OnGridNotify(notify);
    EXPECT_EQ(wnd->SelectedAccount(), 1001);
    EXPECT_EQ(wnd->DetailGrid()->GetItemText(1, 0), "XAA");
    wnd->Refresh();
    wnd->Refresh();
    EXPECT_EQ(admin.orders, std::vector<std::string>{"ACC1001"});
}

TEST_F(RiskCtrlTest, PlacementRoundTripsAndIsFittedIntoTheArea)
{
    // The text holds left, right, top, bottom: width 610 - 10 = 600 and height 420 - 20 = 400. The
    // saved text below follows the same way, 30 + 500 = 530 and 40 + 300 = 340.
    GetSystem().WriteCfgStr("frmRiskCtrl", "WindowPos", "10,610,20,420,");
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->Frame()->geometry(), QRect(10, 20, 600, 400));
    wnd->Frame()->setGeometry(30, 40, 500, 300);
    wnd->ShowDetail(1001, true);
    GrabShot(wnd->Frame(), "-risk");
    Close(wnd);
    EXPECT_STREQ(GetSystem().ReadCfgStr("frmRiskCtrl", "WindowPos"), "30,530,40,340,");

    // A place far outside the area is moved in but not shrunk: the size stays 5600 - 5000 by 5400
    // - 5000.
    GetSystem().WriteCfgStr("frmRiskCtrl", "WindowPos", "5000,5600,5000,5400,");
    wnd = Open();
    ASSERT_NE(wnd, nullptr);
    const QRect area = wnd->Frame()->mdiArea()->viewport()->rect();
    EXPECT_LE(wnd->Frame()->geometry().right(), area.right() + 1);
    EXPECT_EQ(wnd->Frame()->geometry().size(), QSize(600, 400));
}

// Gives null when the control isn't a Widget. The callers use the result unchecked, so id and type
// must belong together.
template <class Widget> Widget* DlgItemOf(QWidget* dialog, int id)
{
    return qobject_cast<Widget*>(controls::GetDlgItem(dialog, id));
}

TEST_F(RiskCtrlTest, MenusOfferTheCalculatorAndTheDetailGridCovering)
{
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    auto ids = [](const std::vector<std::pair<int, std::string>>& items) {
        std::vector<int> list;
        for (const auto& item : items)
            list.push_back(item.first);
        return list;
    };
    const std::vector<int> detail = ids(wnd->MenuItems(wnd->DetailGrid(), 1, 0));
    // The first eight ids are compared, so later entries may change freely. A menu shorter than
    // eight would run past its end here.
    EXPECT_EQ(std::vector<int>(detail.begin(), detail.begin() + 8),
              (std::vector<int>{frmRiskCtrl::ID_MONTAGE, frmRiskCtrl::ID_COVER, 0,
                                frmRiskCtrl::ID_SORT_ASC, frmRiskCtrl::ID_SORT_DESC,
                                frmRiskCtrl::ID_AUTO_FIT, 0, frmRiskCtrl::ID_CALCULATOR}));
    const std::vector<int> accounts = ids(wnd->MenuItems(wnd->AccountGrid(), 1, 1));
    EXPECT_EQ(std::vector<int>(accounts.begin(), accounts.begin() + 8),
              (std::vector<int>{frmRiskCtrl::ID_IGNORE, frmRiskCtrl::ID_SORT_ASC,
                                frmRiskCtrl::ID_SORT_DESC, frmRiskCtrl::ID_AUTO_FIT, 0,
                                frmRiskCtrl::ID_CALCULATOR, 0, frmRiskCtrl::ID_SHOW_ALL}));
}

TEST_F(RiskCtrlTest, CalculatorShowsTheLinesOfTheClickedAccount)
{
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    // The expected lines come from the same calculation the dialog should show, taken before it
    // opens; nothing changes the account in between.
    std::vector<std::string> expected;
    ASSERT_TRUE(margincalc::Calculate(1001, expected));
    QStringList shown;
    QString account;
    // The texts are copied out inside the handler, because the dialog is there just while the
    // command runs.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CMarginCalcDlg*>(dialog);
        EXPECT_EQ(dlg->windowTitle(), "Dialog");
        account = DlgItemOf<QLineEdit>(dlg, CMarginCalcDlg::IDC_ACCOUNT)->text();
        for (int i = 0; i < dlg->Lines()->count(); ++i)
            shown << dlg->Lines()->item(i)->text();
        GrabShot(dlg, "-margincalc");
    });
    wnd->MenuItems(wnd->AccountGrid(), RowOf(wnd, "ACC1001"), 1);
    wnd->OnCommand(frmRiskCtrl::ID_CALCULATOR);
    EXPECT_EQ(account, "ACC1001");
    // Stops the test on a wrong count, since front() on an empty list isn't allowed.
    ASSERT_EQ(shown.size(), static_cast<int>(expected.size()));
    EXPECT_EQ(shown.front().toStdString(), expected.front());

    // The heading row opens nothing; an account gone from the store is told.
    wnd->MenuItems(wnd->AccountGrid(), 0, 1);
    wnd->OnCommand(frmRiskCtrl::ID_CALCULATOR);
    // The one text is that of the first dialog; the click on the heading has added none.
    EXPECT_EQ(prompts.Texts().size(), 1u);
    // The message comes from the constructor, without the dialog being run.
    CMarginCalcDlg gone(nullptr, 4242);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"can't find this account!"});
    EXPECT_EQ(gone.Lines()->count(), 0);
}

TEST_F(RiskCtrlTest, CoverCommandAsksFirstAndKeepsTheSelectionItTookBefore)
{
    st_Position shortPos{};
    shortPos.AccountId = 1001;
    std::strcpy(shortPos.Symbol, "XCC");
    shortPos.PosType = 3;
    shortPos.Shares = 40;
    StorePosition(shortPos, 0xFFFF);
    frmRiskCtrl* wnd = Open();
    ASSERT_NE(wnd, nullptr);
    wnd->ShowDetail(1001, false);
    CGridCtrl* detail = wnd->DetailGrid();
    // The heading and two positions, XAA and XCC, which are the rows 1 and 2 selected below.
    ASSERT_EQ(detail->GetRowCount(), 3);

    // Nothing selected.
    wnd->OnCommand(frmRiskCtrl::ID_COVER);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Please select positions to cover."});
    prompts.Clear();

    struct Flow
    {
        const char* name;
        int dialog;        // the route dialog's answer
        const char* route; // chosen there
        int question;      // the answer to the question; 0: not asked
        size_t queued;
    };
    // The order matters: the first three flows must leave nothing queued, and the last one leaves
    // the run going for the checks after the loop. A route of blanks counts as no route, so no
    // question follows it.
    for (const Flow& flow :
         {Flow{"cancelled", IDCANCEL, "SIMXL", 0, 0}, Flow{"empty route", IDOK, "  ", 0, 0},
          Flow{"answered No", IDOK, "SIMXL", IDNO, 0},
          Flow{"answered Yes", IDOK, "SIMXL", IDYES, 2}})
    {
        SCOPED_TRACE(flow.name);
        detail->SetSelectedRange(1, 0, 2, 0);
        prompts.AnswerModal(flow.dialog, [&](void* dialog) {
            auto* dlg = static_cast<CSelectRouteDlg*>(dialog);
            auto* routes = DlgItemOf<QComboBox>(dlg, CSelectRouteDlg::IDC_ROUTES);
            // The route is added at the end and picked there, so the flow doesn't depend on the
            // routes the dialog already lists.
            routes->addItem(flow.route);
            routes->setCurrentIndex(routes->count() - 1);
            DlgItemOf<QComboBox>(dlg, CSelectRouteDlg::IDC_STRATEGY)
                ->setCurrentIndex(CSelectRouteDlg::kAggressively);
            // The refresh timer refills the detail grid while the dialog is up; the
            // selection stays (it was lost on every rebuild, so covering with quotes
            // streaming answered "Please select positions to cover.").
            wnd->Refresh();
            EXPECT_TRUE(detail->IsCellSelected(1, 0));
            EXPECT_TRUE(detail->IsCellSelected(2, 0));
            if (flow.dialog == IDOK)
                DlgItemOf<QPushButton>(dlg, IDOK)->click();
        });
        // An answer is queued only where a question is expected. Pending() being 0 afterwards
        // shows that the dialog and the question both came up.
        if (flow.question != 0)
            prompts.Answer(flow.question);
        wnd->OnCommand(frmRiskCtrl::ID_COVER);
        EXPECT_EQ(prompts.Pending(), 0u);
        // Two selected rows give two queued orders. The timer runs only when there is something to
        // send.
        EXPECT_EQ(wnd->Cover().Queue().size(), flow.queued);
        EXPECT_EQ(wnd->IsCoverTimerActive(), flow.queued != 0);
    }
    const std::vector<platform::ScriptedPrompts::Record> records = prompts.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text, "Do you want to cover all selected positions on SIMXL ?");
    EXPECT_EQ(records.back().buttons, "Yes,No");
    EXPECT_EQ(wnd->Cover().LastRoute(), "SIMXL");
    EXPECT_EQ(wnd->Cover().LastStrategy(), CSelectRouteDlg::kAggressively);

    // A second command during the run asks nothing.
    prompts.Clear();
    // A row is selected again, so the silence is due to the run in progress; with no selection the
    // command would have shown its message.
    detail->SetSelectedRange(1, 0, 1, 0);
    wnd->OnCommand(frmRiskCtrl::ID_COVER);
    EXPECT_TRUE(prompts.Texts().empty());

    // Without an order connection both orders fail: one message for the tick.
    wnd->OnCoverTick();
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{
                  "Sending of some covering orders failed. Please check outstanding orders."});
    // The first tick used up both orders. The second finds nothing to send, stops the cover timer
    // and starts the settle timer.
    wnd->OnCoverTick();
    EXPECT_FALSE(wnd->IsCoverTimerActive());
    EXPECT_TRUE(wnd->IsSettleTimerActive());
    // The run ends after the full number of settle ticks, not with the last order sent.
    for (int tick = 0; tick < CoverRun::kSettleTicks; ++tick)
        wnd->OnSettleTick();
    EXPECT_FALSE(wnd->IsSettleTimerActive());
    EXPECT_FALSE(wnd->Cover().IsRunning());
}

} // namespace
