// The risk control window in the running program against the simulated broker: the program
// logs on as admin1 and opens Admin > Account Monitor; the window lists the firm's accounts,
// asks the quote server's bulk feed for the symbols they hold and gives them back at close.
#include "AppFixture.h"
#include "CAccInfoFrm.h"
#include "CColumnChooser.h"
#include "CGridCtrl.h"
#include "CRiskCfgDlg.h"
#include "CTradePanel.h"
#include "CWndMdiFrm.h"
#include "FileSave.h"
#include "RiskColumns.h"
#include "SoundPlayer.h"
#include "frmRiskCtrl.h"
#include "frmTrade.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "viewRiskCtrl.h"
#include "wndEventLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

using namespace e2e;

class RiskCtrlEndToEnd : public AppFixture
{
protected:
    void StartAsAdministrator()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.admin1", "admin"));
        ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    }
    static QAction* MenuItem(int id) { return CMainFrame::GetMainFrame()->GetMenu().Find(id); }

    // The bulk-feed requests (60) of a sub-code both quote servers received: the symbols of
    // the lists, or the flags bytes for sub-code 3.
    std::multiset<std::string> BulkRequests(uint8_t sub)
    {
        std::multiset<std::string> out;
        for (simserver::SimServer* server : {broker->QuoteServer1(), broker->QuoteServer2()})
        {
            if (server == nullptr)
                continue;
            for (const simserver::Request& r : server->Requests())
            {
                if (r.type != 60 || r.bytes.size() < 5 || r.bytes[4] != sub)
                    continue;
                simserver::WireReader reader(r.bytes, 5);
                if (sub == 3)
                {
                    out.insert(std::to_string(reader.Byte()));
                    continue;
                }
                for (std::string name = reader.Str(); !name.empty() && !reader.Bad();
                     name = reader.Str())
                    out.insert(name);
            }
        }
        return out;
    }
    static std::string Joined(const std::multiset<std::string>& symbols)
    {
        std::string out;
        for (const std::string& symbol : symbols)
            out += symbol + " ";
        return out;
    }
    // The symbols of the positions with shares of the accounts in the store.
    static std::multiset<std::string> HeldSymbols(bool training)
    {
        std::set<std::string> symbols;
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            const st_Account* account = GetAccount(node->value->AccountId);
            if (node->value->Shares != 0 && account && (training || !account->IsTraining()))
                symbols.insert(node->value->Symbol);
        }
        return {symbols.begin(), symbols.end()};
    }
    static std::set<std::string> Names(bool training)
    {
        std::set<std::string> names;
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            if (training || !node->value->IsTraining())
                names.insert(node->value->AccName);
        }
        return names;
    }
    static frmRiskCtrl* OpenFromMenu()
    {
        QAction* item = MenuItem(32869);
        if (item == nullptr)
            return nullptr;
        const size_t before = frmRiskCtrl::OpenWindows().size();
        ChooseAction(item);
        if (!RunUntil([&] { return frmRiskCtrl::OpenWindows().size() > before; }))
            return nullptr;
        return frmRiskCtrl::OpenWindows().front();
    }
    static void Close(frmRiskCtrl* wnd)
    {
        wnd->Frame()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static int RowOf(frmRiskCtrl* wnd, const char* name)
    {
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
        {
            if (wnd->AccountGrid()->GetItemText(row, 1) == name)
                return row;
        }
        return -1;
    }
    static std::set<std::string> Rows(frmRiskCtrl* wnd)
    {
        std::set<std::string> names;
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
            names.insert(wnd->AccountGrid()->GetItemText(row, 1));
        return names;
    }
};

TEST_F(RiskCtrlEndToEnd, TheMonitorListsTheFirmsAccountsAndFollowsTheirSymbols)
{
    ASSERT_NO_FATAL_FAILURE(StartAsAdministrator());
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,6,11");
    ASSERT_NE(MenuItem(32869), nullptr);
    ChooseAction(MenuItem(32869));
    ASSERT_TRUE(RunUntil([] { return !frmRiskCtrl::OpenWindows().empty(); }));
    frmRiskCtrl* wnd = frmRiskCtrl::OpenWindows().front();

    const std::set<std::string> names = Rows(wnd);
    EXPECT_EQ(names, Names(false));
    EXPECT_EQ(names.count("TRN1003"), 0u);
    EXPECT_EQ(names.count("ACC1001"), 1u);
    wnd->Panel()->TrainingCheck()->setChecked(true);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ALL);
    EXPECT_EQ(Rows(wnd).count("TRN1003"), 1u);
    wnd->Panel()->TrainingCheck()->setChecked(false);
    wnd->Panel()->OnButton(viewRiskCtrl::IDC_ALL);

    // The quote server hears the held symbols once and the flags at every refresh: those of
    // the training accounts too, as the window showed them a moment ago.
    wnd->Refresh();
    const std::multiset<std::string> held = HeldSymbols(true);
    ASSERT_FALSE(held.empty());
    ASSERT_TRUE(RunUntil([&] { return BulkRequests(1) == held && BulkRequests(3).size() >= 3; }))
        << Joined(BulkRequests(1)) << " / " << Joined(held);
    EXPECT_EQ(*BulkRequests(3).begin(), "19");

    // The feed's quotes move ACC1001's market value and P&L.
    const auto cells = [&] {
        CGridCtrl* grid = wnd->AccountGrid();
        for (int row = 1; row <= wnd->LastAccountRow(); ++row)
        {
            if (grid->GetItemText(row, 1) == "ACC1001")
                return grid->GetItemText(row, 2) + " " + grid->GetItemText(row, 3);
        }
        return std::string();
    };
    const std::string before = cells();
    EXPECT_FALSE(before.empty());
    ASSERT_TRUE(RunUntil([&] { return cells() != before; })) << before;

    // Selecting ACC1001 shows its positions.
    wnd->ShowDetail(GetAccountByName("ACC1001")->AccountId, true);
    std::set<std::string> detail;
    for (int row = 1; row < wnd->DetailGrid()->GetRowCount(); ++row)
        detail.insert(wnd->DetailGrid()->GetItemText(row, 0));
    std::set<std::string> positions;
    {
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            if (node->value->AccountId == 1001)
                positions.insert(node->value->Symbol);
        }
    }
    for (const std::string& symbol : positions)
        EXPECT_TRUE(detail.count(symbol) || detail.count("*" + symbol)) << symbol;
    Grab(wnd->Frame(), "-risk");

    // Closing gives every symbol back.
    wnd->Frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(RunUntil([&] { return BulkRequests(2) == held; }));
}

// The window's commands against the running program, and the loss alert of an account whose
// maximum loss the broker lowers below its loss while the window is open.
TEST_F(RiskCtrlEndToEnd, CommandsAndTheLossAlertReachTheProgramsWindows)
{
    platform::RecordingSoundPlayer sounds;
    platform::SetSoundPlayer(&sounds);
    struct Restore
    {
        ~Restore() { platform::SetSoundPlayer(nullptr); }
    } restore;
    // ACC1001's XAA was bought far above the market: the account is at a loss. admin1 may
    // trade it, so a montage can take it.
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn(
        [](simserver::FixtureBroker& fixture) {
            for (auto& p : fixture.positions)
                if (p.accountId == 1001 && p.symbol == "XAA")
                    p.avgCost = 1000;
            simserver::SimAccess access;
            access.trader = 301;
            access.account = 1001;
            access.permissions = 0x09;
            access.deal = 1;
            fixture.access.push_back(access);
        },
        "SIM.admin1", "admin"));
    ASSERT_TRUE(RunUntil([] { return GetAccountByName("ACC4002") != nullptr; }));
    GetSystem().WriteCfgStr("RISK", "COLUMN", "1,2,6,11");
    GetSystem().WriteCfgStr("RISK", "PNLLOSSSOUNDFILE", "loss.wav");
    frmRiskCtrl* wnd = OpenFromMenu();
    ASSERT_NE(wnd, nullptr);

    // Ignore ACC2001; closing writes the file and the next window reads it.
    int row = RowOf(wnd, "ACC2001");
    ASSERT_GT(row, 0);
    wnd->MenuItems(wnd->AccountGrid(), row, 1);
    wnd->OnCommand(frmRiskCtrl::ID_IGNORE);
    Close(wnd);
    std::string text;
    ASSERT_TRUE(platform::LoadFile(GetSystem().GetPath(0, "RiskAccFilter.txt"), text));
    EXPECT_EQ(text, "ACC2001\r\n");
    wnd = OpenFromMenu();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->IsIgnored("ACC2001"));
    EXPECT_EQ(wnd->AccountGrid()->GetItemBkColour(RowOf(wnd, "ACC2001"), 1), RiskColumns::kIgnored);

    // Config changes the columns and writes them.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<CRiskCfgDlg*>(dialog);
        dlg->GetChooser()->SetColumns(RiskColumns::Names(), {1, 2, 11, 6});
        EXPECT_TRUE(dlg->OnOK());
    });
    wnd->MenuItems(wnd->AccountGrid(), 1, 1);
    wnd->OnCommand(frmRiskCtrl::ID_CONFIG);
    EXPECT_STREQ(GetSystem().ReadCfgStr("RISK", "COLUMN"), "1,2,11,6");
    ASSERT_EQ(wnd->AccountGrid()->GetColumnCount(), 4);
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(0, 2), "P&L");
    EXPECT_EQ(wnd->AccountGrid()->GetItemText(0, 3), "MKV");

    // Record MKV: a line per summary until stopped.
    const std::string record = folder / "mkv.csv";
    prompts.AnswerPath(record);
    wnd->MenuItems(wnd->AccountGrid(), 1, 1);
    wnd->OnCommand(frmRiskCtrl::ID_RECORD);
    ASSERT_TRUE(wnd->IsRecording());
    wnd->Refresh();
    wnd->Refresh();
    wnd->OnCommand(frmRiskCtrl::ID_RECORD);
    ASSERT_TRUE(platform::LoadFile(record, text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;

    // Montage on a position of ACC1001 opens one on the symbol, with the account.
    wnd->ShowDetail(1001, true);
    int xaa = -1;
    for (int r = 1; r < wnd->DetailGrid()->GetRowCount(); ++r)
        if (wnd->DetailGrid()->GetItemText(r, 0) == "XAA")
            xaa = r;
    ASSERT_GT(xaa, 0);
    wnd->MenuItems(wnd->DetailGrid(), xaa, 0);
    wnd->OnCommand(frmRiskCtrl::ID_MONTAGE);
    frmTrade* montage = frmTrade::GetFirstMontage();
    ASSERT_NE(montage, nullptr);
    EXPECT_STREQ(montage->GetSymbolText(), "XAA");
    ASSERT_NE(montage->GetTradePanel()->GetAccount(), nullptr);
    EXPECT_EQ(montage->GetTradePanel()->GetAccount()->AccountId, 1001);

    // The broker lowers ACC1001's maximum loss below its loss: one sound, one limits window,
    // however many refreshes and quotes follow within the period.
    EXPECT_TRUE(sounds.Played().empty());
    simserver::SimAccRisk risk;
    risk.account = 1001;
    risk.maxLoss = 1000;
    broker->OrderServer()->Run([&] { broker->Orders()->SetAccRisk(risk); });
    const auto limitFrames = [] {
        size_t n = 0;
        for (QWidget* widget : QApplication::allWidgets())
            n += dynamic_cast<CAccInfoFrm*>(widget) != nullptr;
        return n;
    };
    const auto alerts = [] {
        std::string log;
        for (CWndFrm* frame : CWndFrm::GetRegistered(&wndEventLog::kClass))
            log += static_cast<wndEventLog*>(frame)->Dump();
        size_t n = 0;
        for (size_t at = log.find("Attention! Maximum loss"); at != std::string::npos;
             at = log.find("Attention! Maximum loss", at + 1))
            ++n;
        return n;
    };
    ASSERT_FALSE(CWndFrm::GetRegistered(&wndEventLog::kClass).empty());
    ASSERT_TRUE(RunUntil([&] {
        wnd->Refresh();
        return !sounds.Played().empty();
    }));
    wnd->Refresh();
    ASSERT_TRUE(RunIdlePasses(3));
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"loss.wav"});
    EXPECT_EQ(limitFrames(), 1u);
    EXPECT_EQ(alerts(), 1u);
}

// A trader whose rights restrict the session gets the risk window in place of the desktop.
TEST_F(RiskCtrlEndToEnd, ARestrictedSessionGetsTheMonitorAtDesktopLoad)
{
    ASSERT_NO_FATAL_FAILURE(UseDemoDesktop());
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn(
        [](simserver::FixtureBroker& fixture) { fixture.users[0].trader.rights[0] |= 0x8000000; }));
    ASSERT_TRUE(RunUntil([] { return !frmRiskCtrl::OpenWindows().empty(); }));
    EXPECT_EQ(frmRiskCtrl::OpenWindows().size(), 1u);
}

} // namespace
