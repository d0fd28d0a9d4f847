// Nothing the trader makes is lost when the program dies. Each row makes one kind of change in
// the running program, a child process that runs this same test against the broker of the
// parent; once its change is on disk the child says so and the parent kills it with SIGKILL,
// starts the program again on the same folder and finds the change there. Rows that delete
// start from a configuration that holds what they delete.

#include "AppFixture.h"
#include "CAdvComboBox.h"
#include "CAlertManager.h"
#include "CAlertRuleDlg.h"
#include "CAlertSettingDlg.h"
#include "CBasketDefineDlg.h"
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketOrderPanel.h"
#include "CDefOrderDlg.h"
#include "CGridCtrl.h"
#include "CMktViewGrid.h"
#include "CPerDefOrderManager.h"
#include "CStepKeyDlg.h"
#include "CTradePanel.h"
#include "CTriggerOrderDlg.h"
#include "DlgItem.h"
#include "OrderTriggers.h"
#include "TradePanelIds.h"
#include "frmHotkeyCfg.h"
#include "frmMessage.h"
#include "frmMktViewer.h"
#include "frmPerDefOrder.h"
#include "frmTrade.h"
#include "st_Order.h"
#include "st_TriggerOrder.h"
#include "st_TriggerSet.h"
#include "viewMessage.h"
#include "wndAlert.h"
#include "wndTriggerOrders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <utility>
#include <vector>

namespace {

using namespace e2e;
using namespace tradepanel;

// Set in the child: the folder of the program to run.
constexpr const char* kChildFolder = "PELMORA_KILLED_PROGRAM_FOLDER";
// What the child prints once its change is on disk.
constexpr const char* kOnDisk = "[ change on disk ]";

// Declared ahead because the functions in KillCase take the fixture by reference, while the
// fixture's base class in turn needs KillCase complete.
class KilledProgram;

// One row of the suite, filled as an aggregate, so the order of the members is the order of the
// values in the rows at the end. The defaults for the logon let a row leave those two out;
// RiskAccountIgnored gives its own.
struct KillCase
{
    // Becomes the last part of the test's name and so of the filter the parent passes to its
    // child. It must be unique in the suite and made of letters, digits or underscores, as
    // GoogleTest demands.
    const char* name;
    std::string config;                                     // lines the folder starts with
    std::vector<std::pair<std::string, std::string>> files; // name, content
    // An ASSERT in here returns from this function alone and throws nothing, so RunChild looks at
    // HasFailure afterwards.
    std::function<void(KilledProgram&)> make;               // in the child
    // Runs in a process that did not make the change, so what it finds was read back from the
    // folder or came from the broker.
    std::function<void(KilledProgram&)> find;               // in the parent, started again
    const char* id = "SIM.trader1";
    const char* password = "pass1";
};

// GoogleTest finds this by argument lookup and prints the row's name with it. Without it a failure
// would show the struct as raw bytes.
void PrintTo(const KillCase& row, std::ostream* out)
{
    *out << row.name;
}

// The fixture of both processes: the child goes through RunChild, the parent through
// KillThenStartAgain. The rows' functions are free functions, not members, so what they need of
// AppFixture is made public here, and the helpers are public too.
class KilledProgram : public AppFixture, public ::testing::WithParamInterface<KillCase>
{
public:
    using AppFixture::app;
    using AppFixture::OpenRiskMonitor;
    using AppFixture::OpenViewer;
    using AppFixture::prompts;
    using AppFixture::RunUntil;

    // The child: the program over the parent's folder, logged on; the change; then it waits to
    // be killed.
    void RunChild(const std::string& dir)
    {
        // A parent that ends first takes the child with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The folder and the scripted logon are set before the program is made, so that it starts
        // on the parent's files and has its answer ready when it asks for the logon.
        GetSystem().SetProgramFolder(dir);
        ScriptLogon(GetParam().id, GetParam().password);
        app = std::make_unique<CPelmoraApp>();
        // Being logged on is not enough: the pass over the trigger sets has to end as well, or it
        // could still be at work on the sets while the row makes its change.
        if (!app->InitInstance(dir.c_str()) || !RunUntil(LoggedOn, 60s) ||
            !RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }, 30s))
            ChildFails("the child could not log on");
        // The helpers that open windows keep the event loop running while they wait, so make can
        // drive the program as a user would and returns when its change is made in memory.
        GetParam().make(*this);
        // The marker below is a promise that the change has reached the disk, so the pending
        // configuration write is waited for first. Without this the kill could land before the
        // write and the row would fail by chance.
        GetSystem().WaitCfgCommitted();
        // Catches failed EXPECTs and ASSERTs of the row alike. The marker is then not printed, and
        // the parent reports the child's output instead of killing it and looking for a change
        // that was not made.
        if (HasFailure())
            ChildFails("the change could not be made");
        std::printf("%s\n", kOnDisk);
        // Standard output is a pipe here and therefore fully buffered. Unflushed, the marker would
        // stay in the child and the parent would wait out its 180 seconds.
        std::fflush(stdout);
        // The condition never holds, so the program simply goes on running, as it would for a
        // trader, until SIGKILL arrives. The ten minutes are well above the parent's 180 seconds.
        RunUntil([] { return false; }, std::chrono::minutes(10));
        ChildFails("the child was not killed");
    }

    // The parent: the broker and the folder, the child until its change is on disk, SIGKILL,
    // then the program again on the folder.
    void KillThenStartAgain()
    {
        // Set before the broker is started, so that the row's lines are in place when the fixture
        // prepares the folder.
        extraConfig = GetParam().config;
        // An ASSERT that fails inside a called function ends that function alone; the macro
        // carries the failure on and ends this one too.
        ASSERT_NO_FATAL_FAILURE(StartBroker());
        // Each stream is a temporary that closes at the end of its statement, so the content is
        // written out before the child starts. Binary mode keeps the \r\n line ends as given.
        for (const auto& [name, content] : GetParam().files)
            std::ofstream(folder / name, std::ios::binary) << content;
        // What the child's own fixture makes goes into the folder, which this process removes.
        const std::string childTemp = folder / "child-temp";
        // SIGKILL runs no destructors, so the child cannot remove its own temporary files. The
        // directory has to exist before TMPDIR points to it.
        std::filesystem::create_directory(childTemp);

        // Suite and test name together pick this one row, for example
        // Rows/KilledProgram.AChangeMadeIsFoundAfterTheProgramIsKilled/AlertAdded.
        const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable alone tells the child its role. Without it the child would act as a parent
        // and start a child of its own, and so on.
        env.insert(kChildFolder, QString::fromStdString(folder.Path()));
        env.insert("TMPDIR", QString::fromStdString(childTemp));
        child.setProcessEnvironment(env);
        // Error output is merged in, so that the failure message below shows everything the child
        // said.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromStdString(std::string("--gtest_filter=") +
                                            test.test_suite_name() + "." + test.name())});
        std::string output;
        // RunUntil keeps this process's event loop going meanwhile. It also stops when the child
        // has ended, or could not be started, so that a failed change does not cost the full 180
        // seconds.
        const bool onDisk = RunUntil(
            [&] {
                // The text is collected over the calls and searched as a whole, because the marker
                // may arrive split over two reads.
                output += child.readAll().toStdString();
                return output.find(kOnDisk) != std::string::npos ||
                       child.state() == QProcess::NotRunning;
            },
            180s);
        // onDisk is also true when the child merely ended, so the marker is looked for again. If
        // it is missing, the change was not made.
        const bool made = onDisk && output.find(kOnDisk) != std::string::npos;
        // On Unix QProcess::kill sends SIGKILL, which the child can neither catch nor delay: no
        // destructor, exit handler or late save runs.
        child.kill();
        // The dead child is waited for before the program starts again, so that two processes do
        // not work on the folder at once.
        child.waitForFinished(30000);
        ASSERT_TRUE(made) << output << child.readAll().toStdString();
        // Qt reports CrashExit for a process ended by a signal. A child that left through
        // ChildFails would show NormalExit, and the row would then prove nothing about a kill.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";

        // The same user logs on again, in this process. The change was made in another one, so
        // nothing of it can linger in memory here.
        ScriptLogon(GetParam().id, GetParam().password);
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn, 30s));
        // Rows about triggers count trigger sets and their alerts, so find may not run before this
        // pass is over.
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }, 30s));
    }

    // ---- what the rows use ----

    static CAlertManager& Alerts() { return *GetSystem().GetAlertManager(); }
    static CPerDefOrderManager& Orders() { return *GetSystem().GetPerDefOrderManager(); }

    // Gives the first alert with that name, or null. The rows look by name because an alert added
    // through the dialogs gets an id that the test does not choose. The pointer is to the
    // manager's own entry and must not be kept past a deletion.
    static const st_Alert* AlertNamed(const std::string& name)
    {
        for (auto* node = Alerts().m_items.GetFirst(); node; node = Alerts().m_items.GetNext(node))
        {
            if (name == node->value->name)
                return node->value;
        }
        return nullptr;
    }
    // Works as AlertNamed does, over the predefined orders. Template rows are found by it too,
    // since their OrderId (t1, t2) becomes the name.
    static const st_PerDefOrder* OrderNamed(const std::string& name)
    {
        for (auto* node = Orders().m_orders.GetFirst(); node;
             node = Orders().m_orders.GetNext(node))
        {
            if (name == node->value->name)
                return node->value;
        }
        return nullptr;
    }
    // Returns the group's key, not the group, so that it can be compared with an order's groupId.
    // Zero means there is none, which is why the rows test for a basket with != 0.
    static int GroupNamed(const std::string& name)
    {
        for (auto* node = Orders().m_groups.GetFirst(); node;
             node = Orders().m_groups.GetNext(node))
        {
            if (name == node->value->name)
                return node->key;
        }
        return 0;
    }

    // The window the menu command opens (or brings forward); null when none does.
    template <class Wnd> Wnd* OpenFromMenu(int command)
    {
        // The command goes through the menu's own action, so the path a user takes is tested as
        // well. The window need not exist when the call returns; hence the polling below.
        ChooseAction(app->GetMainFrame()->GetMenu().Find(command));
        Wnd* wnd = nullptr;
        RunUntil([&] {
            // The cast is sound because windows are registered under the class name, and
            // Wnd::kClass is that of the type cast to. On a timeout wnd stays null and callers
            // assert on it.
            const auto open = CWndFrm::GetRegistered(&Wnd::kClass);
            wnd = open.empty() ? nullptr : static_cast<Wnd*>(open.front());
            return wnd != nullptr;
        });
        return wnd;
    }
    wndAlert* OpenAlertList() { return OpenFromMenu<wndAlert>(AppCommands::ID_ALERT); }
    frmPerDefOrder* OpenBasket() { return OpenFromMenu<frmPerDefOrder>(AppCommands::ID_BASKET); }

    // Unlike OpenFromMenu this looks for the window right after the command, without waiting. The
    // dialog belongs to the window and is gone once that closes.
    static CHotKeyCfgDlg* OpenHotkeys()
    {
        CommandRegistry::Get().Run(AppCommands::ID_HOT_KEY);
        frmHotkeyCfg* wnd = frmHotkeyCfg::GetOpen();
        return wnd != nullptr ? wnd->GetDialog() : nullptr;
    }
    // The dialogs name their controls by the decimal id, so id 1178 is found as "1178". The id
    // must exist in the dialog, as the result is used at once.
    static void Click(QWidget* dialog, int id)
    {
        dialog->findChild<QAbstractButton*>(QString::number(id))->click();
    }
    // OK of the hotkey window, which then closes.
    static void SaveHotkeys(CHotKeyCfgDlg& dlg)
    {
        // The window closes on OK, so dlg must not be used after this function. Waiting for that
        // also lets HotkeyRows open a fresh window that has read the saved file.
        Click(&dlg, CHotKeyCfgDlg::kOkId);
        EXPECT_TRUE(RunUntil([] { return frmHotkeyCfg::GetOpen() == nullptr; }));
    }
    // "key name script" of each row of the hotkey window opened anew.
    static std::vector<std::string> HotkeyRows()
    {
        std::vector<std::string> rows;
        // Gives an empty list when the window does not open. A row reads, for example, "F8 Old buy
        // SHARE=100;BUY".
        if (CHotKeyCfgDlg* dlg = OpenHotkeys())
        {
            for (const HotKeyRow& row : dlg->GetRows())
                rows.push_back(row.key + " " + row.name + " " + row.script);
        }
        return rows;
    }

    // The symbols of viewer n from top to bottom. Blank rows are left out, so a cleared first row
    // followed by XAB gives just {"XAB"}.
    static std::vector<std::string> ViewerSymbols(int n)
    {
        std::vector<std::string> symbols;
        frmMktViewer* viewer = OpenViewer(n);
        if (viewer == nullptr)
            return symbols;
        // Row 0 is the header.
        for (int row = 1; row < viewer->GetGrid()->GetRowCount(); ++row)
        {
            const std::string symbol =
                viewer->GetGrid()->GetItemText(row, viewer->GetSymbolColumn());
            if (!symbol.empty())
                symbols.push_back(symbol);
        }
        return symbols;
    }

    // Sends predefined order 1 (a buy resting below the market); its order id once open.
    static int32_t SendRestingOrder()
    {
        // Its price is the bid's less two dollars.
        EXPECT_TRUE(RunUntil([] {
            // With a bid above 3 the order's price, two dollars less, stays above 1 and is thus a
            // valid one: a bid of 3.50 gives 1.50.
            const CSymbolData* quote = GetSymbol("XAA", 0);
            return quote != nullptr && quote->m_bid > 3;
        }));
        // The keys known beforehand are noted, because the store may already hold orders and the
        // new one is told apart by a key not in this set.
        std::set<int32_t> before;
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            before.insert(node->key);
        // A copy is sent, so that whatever Execute does to the object leaves the stored order as
        // it was. The row's configuration must hold order 1.
        st_PerDefOrder order = *Orders().GetOrder(1);
        std::string error;
        EXPECT_EQ(order.Execute(error), 1) << error;
        int32_t id = 0;
        RunUntil([&] {
            for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            {
                // A positive OrderID and an open state are both required, since an entry can be in
                // the store before the order is open.
                if (!before.contains(node->key) && node->value->OrderID > 0 &&
                    node->value->IsOpen())
                    id = node->value->OrderID;
            }
            return id != 0;
        });
        // Still 0 when no new order opened in time; callers assert that it is positive.
        return id;
    }
    // The trigger sets that send predefined order 2.
    static int SetsSendingOrderTwo()
    {
        int sets = 0;
        CLockedIntMap<st_TriggerSet*>& all = GetSystem().GetTriggerSets();
        for (auto* node = all.GetFirst(); node; node = all.GetNext(node))
        {
            // The group flag matters because a slot can also name a group, and a group numbered 2
            // is not order 2. Each matching slot adds 1, so a set with order 2 in two slots would
            // count twice.
            for (int slot = 0; slot < st_TriggerSet::kSlots; ++slot)
                sets += node->value->triggers[slot] == 2 && !node->value->isGroup[slot];
        }
        return sets;
    }
    static int OrderTriggerAlerts()
    {
        int items = 0;
        // Attaching a trigger to an order also makes an alert, known by the start of its name.
        // rfind with position 0 tests for that prefix. Counting these shows that set and alert
        // come and go together.
        for (auto* node = Alerts().m_items.GetFirst(); node; node = Alerts().m_items.GetNext(node))
            items += std::string(node->value->name).rfind("_WndOrder_Tgr_", 0) == 0;
        return items;
    }

    // A montage's limit buy resting two dollars below the bid, with a trigger order sent from
    // its Trigger button; the primary order's id.
    int32_t SendTriggerOrder()
    {
        // EXPECT is used throughout because ASSERT needs a function that returns void; callers
        // judge the returned id instead.
        EXPECT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_MONTAGE));
        // Several montages may be registered, so the last one is taken.
        auto* montage = static_cast<frmTrade*>(CWndFrm::GetRegistered("frmTrade").back());
        CTradePanel& panel = *montage->GetTradePanel();
        panel.SetCheck(kIdLockAccount, true);
        montage->SetSymbol("XAA");
        // Price and route arrive after the symbol is set. The bid must exceed 3 so that the price
        // two dollars below it is still positive, and SIMX must be known before SetRoute.
        EXPECT_TRUE(RunUntil([&] { return panel.GetPrice(1) > 3 && panel.HasRoute("SIMX"); }));
        dynamic_cast<CAdvComboBox*>(panel.Item(kIdAccount))->SelectString(-1, "ACC1001");
        panel.OnAccountChange();
        EXPECT_TRUE(panel.SetRoute("SIMX"));
        panel.SetText(kIdShares, "100");
        // A bid of 25.50 gives "23.50", too low to be filled, so the primary order stays open
        // while its trigger order is sent.
        panel.SetText(kIdPrice, Price(panel.GetPrice(1) - 2));
        dynamic_cast<QAbstractButton*>(panel.Item(kIdBuy))->click();
        EXPECT_TRUE(RunUntil([&] {
            // The order is waited for until it has an id and is open, because the trigger order
            // below refers to it by that id.
            return panel.GetPendingOrder().OrderID != 0 && panel.GetPendingOrder().IsOpen();
        }));
        const int32_t primary = panel.GetPendingOrder().OrderID;
        // A dollar above the ask, so the sell would not fill at once either.
        const std::string sell = Price(GetSymbol("XAA", 0)->m_ask + 1);
        // The answer has to be queued before the Trigger button is clicked: the click opens a
        // modal dialog and does not return until it is closed.
        prompts.AnswerModal(IDOK, [sell](void* shown) {
            auto* dialog = static_cast<CTriggerOrderDlg*>(shown);
            dialog->GetCombo(CTriggerOrderDlg::IDC_SHARES)->setEditText("100");
            dialog->GetEdit(CTriggerOrderDlg::IDC_PRICE)->setText(QString::fromStdString(sell));
            dialog->GetButton(CTriggerOrderDlg::IDC_SEND)->click();
        });
        dynamic_cast<QAbstractButton*>(panel.Item(kIdTrigger))->click();
        EXPECT_TRUE(RunUntil([&] { return FindTriggerOrderByPrimary(primary) != nullptr; }));
        return primary;
    }
    // Counts entries whose Status lacks the 0x40 bit, apart from the fixture's own.
    // TriggerOrderSent expects exactly one after the restart and TriggerOrderDeleted expects none.
    static int LiveTriggerOrders()
    {
        int live = 0;
        for (auto* node = TriggerOrderStore.GetFirst(); node;
             node = TriggerOrderStore.GetNext(node))
        {
            // The broker's fixture holds one on order 9001 of its own.
            live += (node->value->Status & 0x40) == 0 &&
                    std::string(node->value->PrimaryText) != "F=9001";
        }
        return live;
    }

    // Two decimals with a point, as the price boxes take it: 12.3 gives "12.30".
    static std::string Price(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

private:
    // Ends the child with what it has printed as the explanation. _Exit skips destructors and
    // buffered output, hence the flush. The parent sees the process end without the marker and
    // shows this text in its failure.
    [[noreturn]] static void ChildFails(const char* why)
    {
        std::printf("%s\n", why);
        std::fflush(stdout);
        std::_Exit(1);
    }
};

TEST_P(KilledProgram, AChangeMadeIsFoundAfterTheProgramIsKilled)
{
    // Both processes run this same test; the variable set by the parent decides which half is
    // done.
    if (const char* dir = std::getenv(kChildFolder))
    {
        RunChild(dir);
        return;
    }
    // If the second start failed there is no program to look into, so find is not run.
    ASSERT_NO_FATAL_FAILURE(KillThenStartAgain());
    GetParam().find(*this);
}

// A predefined order in the form the configuration keeps: a buy of shares of XAA by ACC1001,
// two dollars below the bid on SIMX, in group.
std::string StoredOrder(int id, const char* name, int group, int shares)
{
    // StoredOrder(7, "doomed order", 1, 10) gives the name line, then PDO7:SEC: with group 1, then
    // PDO7:PRICE:10,-2 and the rest. The flags are written as a decimal sum. snprintf cuts text
    // beyond 399 characters, so names must stay short.
    char text[400];
    std::snprintf(text, sizeof text,
                  "PDO%d:PDONAME:%s\r\n"
                  "PDO%d:SEC:%d,ACC1001,XAA,%d,SIMX,,0\r\n"
                  "PDO%d:PRICE:%d,-2,0,0,65531,0\r\n",
                  id, name, id, group,
                  st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy | st_PerDefOrder::kPriceBid, id,
                  shares);
    return text;
}

// An alert on XAA's bid that never holds (below a cent).
const std::string kStoredAlert = "ALERT5:ALERTNAME:doomed alert\r\n"
                                 "ALERT5:SEC:XAA,1,0\r\n"
                                 "ALERT5:CONDST:B10.01\r\n";

// One key:name:script per line. The order counts: F8 is row 1 and F9 row 2 of the hotkey window,
// and the functions below address them by those numbers.
const std::string kHotkeys = "F8:Old buy:SHARE=100;BUY\r\nF9:Old sell:SHARE=100;SELL\r\n";

// Adds an alert through the list's setting and rule dialogs.
void AddAlert(KilledProgram& t)
{
    wndAlert* list = t.OpenAlertList();
    ASSERT_NE(list, nullptr);
    // Two modal dialogs are nested. This answer serves the setting dialog; the one for the rule
    // dialog is queued inside it, just before OnAdd opens that. Queued in any other order, an
    // answer would meet the wrong dialog and its cast would be wrong.
    t.prompts.AnswerModal(IDOK, [&t](void* dialog) {
        auto* setting = static_cast<CAlertSettingDlg*>(dialog);
        setting->GetEdit(CAlertSettingDlg::IDC_NAME)->setText("kept alert");
        setting->GetEdit(CAlertSettingDlg::IDC_SYMBOL)->setText("XAA");
        t.prompts.AnswerModal(IDOK, [](void* shown) {
            auto* rule = static_cast<CAlertRuleDlg*>(shown);
            rule->GetItemList()->setCurrentText("L1 BID");
            rule->GetOperatorList()->setCurrentText("<");
            // Item, operator and value together are stored as "B10.01", which the row compares
            // after the restart. A bid below a cent does not occur, so the alert stays untouched
            // by quotes.
            rule->GetValueBox()->setEditText("0.01");
            rule->OnOK();
        });
        setting->OnAdd();
        setting->GetButton(IDOK)->click();
    });
    // Returns when both dialogs are closed, so the new alert can be checked right away.
    list->OnCommand(wndAlert::ID_ALERT_ADD);
    EXPECT_NE(KilledProgram::AlertNamed("kept alert"), nullptr);
}

void DeleteAlert(KilledProgram& t)
{
    wndAlert* list = t.OpenAlertList();
    ASSERT_NE(list, nullptr);
    CGridCtrl* grid = list->GetGrid();
    for (int row = 1; row < grid->GetRowCount(); ++row)
    {
        // The item data of the first column is the alert's id, and 5 comes from ALERT5 in
        // kStoredAlert. Delete acts on the focused row, so that row is focused first.
        if (grid->GetItemData(row, 0) == 5)
            grid->SetFocusCell(row, 1);
    }
    list->OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(KilledProgram::Alerts().GetAlert(5), nullptr);
}

void AddPredefinedOrder(KilledProgram& t)
{
    frmPerDefOrder* wnd = t.OpenBasket();
    ASSERT_NE(wnd, nullptr);
    // Puts the order panel into the state for a new order before its boxes are filled.
    ASSERT_EQ(wnd->OnScriptCmd("Insert"), 1);
    CBasketOrderPanel& panel = *wnd->GetOrderPanel();
    panel.GetEdit(CBasketOrderPanel::IDC_NAME)->setText("kept order");
    // Names the basket from the row's configuration, so the order joins group Alpha; find checks
    // that it is still there after the restart.
    panel.GetCombo(CBasketOrderPanel::IDC_BASKET)->setEditText("Alpha");
    panel.GetCombo(CBasketOrderPanel::IDC_ACCOUNT)->setEditText("ACC1001");
    QComboBox* side = panel.GetCombo(CBasketOrderPanel::IDC_ACTION);
    side->setCurrentIndex(side->findText("BUY"));
    panel.GetEdit(CBasketOrderPanel::IDC_SYMBOL)->setText("XAA");
    panel.GetCombo(CBasketOrderPanel::IDC_SHARES)->setEditText("10");
    panel.GetCombo(CBasketOrderPanel::IDC_ROUTE)->setEditText("SIMX");
    // A price relative to the bid, entered as text.
    panel.GetCombo(CBasketOrderPanel::IDC_PRICE)->setEditText("Bid-2");
    panel.OnAdd();
    EXPECT_NE(KilledProgram::OrderNamed("kept order"), nullptr);
}

void DeletePredefinedOrder(KilledProgram& t)
{
    frmPerDefOrder* wnd = t.OpenBasket();
    ASSERT_NE(wnd, nullptr);
    CBasketGridPanel& grid = *wnd->GetGridPanel();
    // The header and the single stored order. This makes sure that row 1, focused next, is order
    // 7.
    ASSERT_EQ(grid.GetGrid()->GetRowCount(), 2);
    grid.GetGrid()->SetFocusCell(1, 0);
    grid.OnDelete();
    EXPECT_EQ(KilledProgram::Orders().GetOrder(7), nullptr);
}

void LoadTemplate(KilledProgram& t)
{
    frmPerDefOrder* wnd = t.OpenBasket();
    ASSERT_NE(wnd, nullptr);
    // Queued first, because LoadFile asks about the unknown basket while it runs.
    t.prompts.Answer(IDOK); // the basket "Tech" is made
    EXPECT_EQ(wnd->GetLoaderPanel()->LoadFile(GetSystem().GetPath(0, "template.csv")), 2);
}

void AddBasket(KilledProgram& t)
{
    // The dialog is not shown; its handler is called directly, and the name dialog that opens from
    // it is answered by the queued function.
    CBasketDefineDlg baskets(nullptr);
    t.prompts.AnswerModal(IDOK, [](void* dialog) {
        static_cast<QDialog*>(dialog)->findChild<QLineEdit*>()->setText("Swing Trades");
    });
    baskets.OnAdd();
    EXPECT_NE(KilledProgram::GroupNamed("Swing Trades"), 0);
}

void DeleteBasket(KilledProgram&)
{
    CBasketDefineDlg baskets(nullptr);
    // Stands for choosing the basket in the list; 3 is the number in the row's PDOGP3 line.
    baskets.m_groupId = 3;
    baskets.OnDelete();
    EXPECT_EQ(KilledProgram::Orders().GetGroup(3), nullptr);
}

void AttachOrderTrigger(KilledProgram&)
{
    const int32_t order = KilledProgram::SendRestingOrder();
    ASSERT_GT(order, 0);
    // The 2 is the stored order "follow". Find expects it back in one set, not marked as a group,
    // along with one alert. Order 1 must still be open at the broker for the trigger to have
    // something to hang on.
    EXPECT_GT(OrderTriggers::Add(order, 2, 0, false), 0);
}

void RemoveOrderTrigger(KilledProgram&)
{
    const int32_t order = KilledProgram::SendRestingOrder();
    ASSERT_GT(order, 0);
    // The same trigger as in AttachOrderTrigger, so that there is something to remove.
    ASSERT_GT(OrderTriggers::Add(order, 2, 0, false), 0);
    // The trigger is on disk before it goes.
    GetSystem().WaitCfgCommitted();
    // Without this check the row could pass although the trigger had never been saved, since a
    // removal that is lost would then look the same. For order 12 the text sought is
    // "TriggerSet12:TRIGGERS:2,".
    EXPECT_NE(platform::ReadWholeFile(GetSystem().GetPath(0, "Config.cfg"))
                  .find("TriggerSet" + std::to_string(order) + ":TRIGGERS:2,"),
              std::string::npos);
    // The 0 is the place the trigger was added at above.
    OrderTriggers::Remove(order, 0);
    EXPECT_EQ(KilledProgram::SetsSendingOrderTwo(), 0);
}

void DeleteTriggerOrder(KilledProgram& t)
{
    const int32_t primary = t.SendTriggerOrder();
    ASSERT_GT(primary, 0);
    ASSERT_TRUE(CommandRegistry::Get().Run(AppCommands::ID_TRIGGER_ORDER));
    auto open = CWndFrm::GetRegistered(&wndTriggerOrders::kClass);
    ASSERT_FALSE(open.empty());
    auto& window = *static_cast<wndTriggerOrders*>(open.front());
    // The id is read while the trigger order still exists; the grid keeps it as item data, which
    // is how its row is found.
    const int32_t id = FindTriggerOrderByPrimary(primary)->ID;
    for (int row = 1; row < window.GetGrid()->GetRowCount(); ++row)
    {
        if (window.GetGrid()->GetItemData(row, 0) == id)
            window.GetGrid()->SetFocusCell(row, 1);
    }
    // Answers the question that the delete command asks, and so comes before it.
    t.prompts.Answer(IDOK);
    window.OnCommand(wndTriggerOrders::ID_DELETE);
    // The entry does not have to be gone when the command returns, so its disappearance is waited
    // for. Only then may the child report its change as made.
    EXPECT_TRUE(
        KilledProgram::RunUntil([&] { return FindTriggerOrderByPrimary(primary) == nullptr; }));
}

void AddHotkey(KilledProgram&)
{
    CHotKeyCfgDlg* dlg = KilledProgram::OpenHotkeys();
    ASSERT_NE(dlg, nullptr);
    KilledProgram::Click(dlg, CHotKeyCfgDlg::kAddId);
    // Add appends the new row at the end, after the header and the two stored hotkeys.
    const int row = dlg->GetList()->GetRowCount() - 1;
    dlg->GetList()->SetFocusCell(row, CHotKeyCfgDlg::kKeyCol);
    // The key is pressed rather than typed as text: the grid turns the key event in the focused
    // key cell into "Ctrl+F6", which find expects.
    QTest::keyClick(dlg->GetList(), Qt::Key_F6, Qt::ControlModifier);
    dlg->GetList()->SetItemText(row, CHotKeyCfgDlg::kNameCol, "New buy");
    dlg->GetList()->SetItemText(row, CHotKeyCfgDlg::kScriptCol, "SHARE=300;BUY");
    // Under a file name of its own, which the configuration then names.
    dlg->findChild<QLineEdit*>(QString::number(CHotKeyCfgDlg::kFileId))->setText("mine.htk");
    KilledProgram::SaveHotkeys(*dlg);
}

void DeleteHotkey(KilledProgram&)
{
    CHotKeyCfgDlg* dlg = KilledProgram::OpenHotkeys();
    ASSERT_NE(dlg, nullptr);
    // Row 2 is F9, selected over all its columns up to the script. F8 should remain.
    dlg->GetList()->SetSelectedRange(2, 0, 2, CHotKeyCfgDlg::kScriptCol);
    KilledProgram::Click(dlg, CHotKeyCfgDlg::kDeleteItemId);
    // Checked before saving, so a wrong deletion does not reach the file.
    ASSERT_EQ(dlg->GetRows().size(), 1u);
    KilledProgram::SaveHotkeys(*dlg);
}

void ChangeHotkeyScript(KilledProgram&)
{
    CHotKeyCfgDlg* dlg = KilledProgram::OpenHotkeys();
    ASSERT_NE(dlg, nullptr);
    // Row 1 is F8; its key and name stay as they are.
    dlg->GetList()->SetItemText(1, CHotKeyCfgDlg::kScriptCol, "SHARE=500;PRICE=BID;BUY");
    KilledProgram::SaveHotkeys(*dlg);
}

void SetStepKey(KilledProgram& t)
{
    CHotKeyCfgDlg* dlg = KilledProgram::OpenHotkeys();
    ASSERT_NE(dlg, nullptr);
    // The step dialog opens modally from the click below, so its answer is queued first.
    t.prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* steps = static_cast<CStepKeyDlg*>(dialog);
        const int priceUp = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '+');
        steps->Combo(4)->setEditText("0.01"); // the first price step
        // The focus comes first because the box records the key pressed in it. Ctrl with Up is
        // written as "Ctrl+KeyUp" in the hotkey list.
        steps->KeyEdit(priceUp)->setFocus();
        QTest::keyClick(steps->KeyEdit(priceUp), Qt::Key_Up, Qt::ControlModifier);
        steps->OnOK();
    });
    KilledProgram::Click(dlg, CHotKeyCfgDlg::kStepKeyId);
    // The two stored hotkeys and the new step key, which is kept as an ordinary row in the same
    // list and saved with it.
    EXPECT_EQ(dlg->GetRows().size(), 3u);
    KilledProgram::SaveHotkeys(*dlg);
}

void AddWatchedSymbol(KilledProgram&)
{
    frmMktViewer* viewer = KilledProgram::OpenViewer(4);
    ASSERT_NE(viewer, nullptr);
    // Row 1 is the first row under the header. The edit takes effect like one typed by the user;
    // there is no OK to press, so the viewer itself has to save it.
    viewer->GetGrid()->EditCellText(1, viewer->GetSymbolColumn(), "XAB");
}

void RemoveWatchedSymbol(KilledProgram&)
{
    frmMktViewer* viewer = KilledProgram::OpenViewer(4);
    ASSERT_NE(viewer, nullptr);
    // An empty text takes XAA out of the first row; XAB from the second line of the configuration
    // must survive.
    viewer->GetGrid()->EditCellText(1, viewer->GetSymbolColumn(), "");
    EXPECT_EQ(KilledProgram::ViewerSymbols(4), std::vector<std::string>{"XAB"});
}

void ApplyDefaultOrder(KilledProgram& t)
{
    // The IDOK button is Apply and leaves the dialog open, so the dialog is ended with Cancel.
    // This shows that Apply alone keeps the change and that the Cancel after it does not undo it.
    t.prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* dlg = static_cast<QWidget*>(dialog);
        dynamic_cast<QLineEdit*>(controls::GetDlgItem(dlg, CDefOrderDlg::IDC_SHARES))
            ->setText("300");
        dynamic_cast<QPushButton*>(controls::GetDlgItem(dlg, IDOK))->click(); // Apply
    });
    CommandRegistry::Get().Run(AppCommands::ID_ORDER_TEMPLATES);
    EXPECT_EQ(GetSystem().GetSettings().defOrdQ.GetShares(), 300);
}

void ReadMail(KilledProgram&)
{
    // The mail arrives some time after the logon. Without unread mail the check at the end would
    // pass for nothing.
    ASSERT_TRUE(KilledProgram::RunUntil([] { return GetSystem().HasUnreadMail(); }));
    ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(AppCommands::ID_MAIL));
    frmMessage* wnd = frmMessage::GetOpen();
    ASSERT_NE(wnd, nullptr);
    QTreeWidget* tree = wnd->GetView()->GetTree();
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // Sent to the viewport because that is the widget in which an item view receives its mouse
    // events. The click on the first message marks it as read.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_FALSE(GetSystem().HasUnreadMail());
}

void CommitEcnList(KilledProgram& t)
{
    t.prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<QWidget*>(dialog);
        // The space after the comma is deliberate: the codes must come out as "ISLD" and "ARCA"
        // without it.
        dlg->findChild<QPlainTextEdit*>(QString::number(1176))->setPlainText("ISLD, ARCA");
        KilledProgram::Click(dlg, 1178);
    });
    ChooseAction(t.app->GetMainFrame()->GetMenu().Find(CPelmoraApp::ID_ECN_LIST));
    EXPECT_EQ(GetSystem().GetEcnCodes(), (std::vector<std::string>{"ISLD", "ARCA"}));
}

void IgnoreAccount(KilledProgram&)
{
    frmRiskCtrl* wnd = KilledProgram::OpenRiskMonitor();
    ASSERT_NE(wnd, nullptr);
    CGridCtrl* grid = wnd->AccountGrid();
    // The accounts fill in after the window opens, so the grid is searched again until ACC2001
    // appears in column 1.
    ASSERT_TRUE(KilledProgram::RunUntil([&] {
        for (int row = 1; row < grid->GetRowCount(); ++row)
        {
            if (grid->GetItemText(row, 1) == "ACC2001")
            {
                // Called for the found row before the command runs, since ID_IGNORE carries no row
                // of its own.
                wnd->MenuItems(grid, row, 1);
                return true;
            }
        }
        return false;
    }));
    wnd->OnCommand(frmRiskCtrl::ID_IGNORE);
    EXPECT_TRUE(wnd->IsIgnored("ACC2001"));
}

// Each row runs as a test of its own, with its own broker and folder, so no row depends on
// another. The function at the end takes the test's name from the row.
INSTANTIATE_TEST_SUITE_P(
    Rows, KilledProgram,
    ::testing::Values(
        KillCase{"AlertAdded",
                 "",
                 {},
                 AddAlert,
                 [](KilledProgram&) {
                     const st_Alert* alert = KilledProgram::AlertNamed("kept alert");
                     ASSERT_NE(alert, nullptr);
                     // The condition is compared too, so an alert saved without its rule would
                     // fail.
                     EXPECT_STREQ(alert->condition, "B10.01");
                 }},
        KillCase{
            "AlertDeleted",
            kStoredAlert,
            {},
            DeleteAlert,
            [](KilledProgram&) { EXPECT_EQ(KilledProgram::AlertNamed("doomed alert"), nullptr); }},
        KillCase{"PredefinedOrderAdded",
                 "PDOGP1:PDOGPNAME:Alpha\r\n",
                 {},
                 AddPredefinedOrder,
                 [](KilledProgram&) {
                     const st_PerDefOrder* order = KilledProgram::OrderNamed("kept order");
                     ASSERT_NE(order, nullptr);
                     // Compared with the key looked up by name, so the test does not rely on the
                     // number the group has after loading.
                     EXPECT_EQ(order->groupId, KilledProgram::GroupNamed("Alpha"));
                     EXPECT_EQ(order->shares, 10);
                 }},
        KillCase{
            "PredefinedOrderDeleted",
            "PDOGP1:PDOGPNAME:Alpha\r\n" + StoredOrder(7, "doomed order", 1, 10),
            {},
            DeletePredefinedOrder,
            [](KilledProgram&) { EXPECT_EQ(KilledProgram::OrderNamed("doomed order"), nullptr); }},
        KillCase{"TemplateLoaded",
                 "",
                 {{"template.csv", "OrderId,Symbol,Share,Account,BasketId\r\n"
                                   "t1,XAA,100,ACC1001,Tech\r\nt2,XAB,200,ACC1001,Tech\r\n"}},
                 LoadTemplate,
                 [](KilledProgram&) {
                     const int tech = KilledProgram::GroupNamed("Tech");
                     ASSERT_NE(tech, 0);
                     for (const char* name : {"t1", "t2"})
                     {
                         const st_PerDefOrder* order = KilledProgram::OrderNamed(name);
                         ASSERT_NE(order, nullptr) << name;
                         EXPECT_EQ(order->groupId, tech);
                     }
                 }},
        KillCase{"BasketAdded",
                 "",
                 {},
                 AddBasket,
                 [](KilledProgram&) { EXPECT_NE(KilledProgram::GroupNamed("Swing Trades"), 0); }},
        KillCase{"BasketDeleted",
                 "PDOGP3:PDOGPNAME:Old Basket\r\n",
                 {},
                 DeleteBasket,
                 [](KilledProgram&) { EXPECT_EQ(KilledProgram::GroupNamed("Old Basket"), 0); }},
        KillCase{"OrderTriggerAttached",
                 StoredOrder(1, "primary", 0, 100) + StoredOrder(2, "follow", 0, 50),
                 {},
                 AttachOrderTrigger,
                 [](KilledProgram&) {
                     // Set and alert are saved as separate things; both must be back, and once
                     // each.
                     EXPECT_EQ(KilledProgram::SetsSendingOrderTwo(), 1);
                     EXPECT_EQ(KilledProgram::OrderTriggerAlerts(), 1);
                 }},
        KillCase{"OrderTriggerRemoved",
                 StoredOrder(1, "primary", 0, 100) + StoredOrder(2, "follow", 0, 50),
                 {},
                 RemoveOrderTrigger,
                 [](KilledProgram&) {
                     EXPECT_EQ(KilledProgram::SetsSendingOrderTwo(), 0);
                     EXPECT_EQ(KilledProgram::OrderTriggerAlerts(), 0);
                 }},
        KillCase{"TriggerOrderSent",
                 "",
                 {},
                 [](KilledProgram& program) { EXPECT_GT(program.SendTriggerOrder(), 0); },
                 [](KilledProgram&) {
                     // Polled, because trigger orders can reach the store after the logon is done.
                     EXPECT_TRUE(KilledProgram::RunUntil(
                         [] { return KilledProgram::LiveTriggerOrders() == 1; }));
                 }},
        KillCase{"TriggerOrderDeleted",
                 "",
                 {},
                 DeleteTriggerOrder,
                 [](KilledProgram&) { EXPECT_EQ(KilledProgram::LiveTriggerOrders(), 0); }},
        KillCase{"HotkeyAdded",
                 "",
                 {{"hotkey.htk", kHotkeys}},
                 AddHotkey,
                 [](KilledProgram&) {
                     // The new file name is itself a setting. If it were lost, the program would
                     // read another file and miss the new hotkey.
                     EXPECT_STREQ(GetSystem().ReadCfgStr("HOTKEY", "FILE"), "mine.htk");
                     // The whole list is compared: the old hotkeys went into the new file with the
                     // added one, which comes last.
                     EXPECT_EQ(KilledProgram::HotkeyRows(),
                               (std::vector<std::string>{"F8 Old buy SHARE=100;BUY",
                                                         "F9 Old sell SHARE=100;SELL",
                                                         "Ctrl+F6 New buy SHARE=300;BUY"}));
                 }},
        KillCase{"HotkeyDeleted",
                 "",
                 {{"hotkey.htk", kHotkeys}},
                 DeleteHotkey,
                 [](KilledProgram&) {
                     EXPECT_EQ(KilledProgram::HotkeyRows(),
                               std::vector<std::string>{"F8 Old buy SHARE=100;BUY"});
                 }},
        KillCase{"HotkeyScriptChanged",
                 "",
                 {{"hotkey.htk", kHotkeys}},
                 ChangeHotkeyScript,
                 [](KilledProgram&) {
                     EXPECT_EQ(KilledProgram::HotkeyRows().front(),
                               "F8 Old buy SHARE=500;PRICE=BID;BUY");
                 }},
        KillCase{"StepKeySet",
                 "",
                 {{"hotkey.htk", kHotkeys}},
                 SetStepKey,
                 [](KilledProgram&) {
                     const std::vector<std::string> rows = KilledProgram::HotkeyRows();
                     // Found by key and script, wherever it stands in the list; the name between
                     // them is left open. The 0.01 is the step typed in SetStepKey.
                     EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                                            [](const std::string& row) {
                                                return row.rfind("Ctrl+KeyUp ", 0) == 0 &&
                                                       row.ends_with(" FPrice=Price+0.01");
                                            }),
                               rows.end())
                         << ::testing::PrintToString(rows);
                 }},
        KillCase{"WatchListSymbolAdded",
                 "",
                 {},
                 AddWatchedSymbol,
                 [](KilledProgram&) {
                     EXPECT_EQ(KilledProgram::ViewerSymbols(4), std::vector<std::string>{"XAB"});
                 }},
        KillCase{"WatchListSymbolRemoved",
                 "MKTMDSYM4:001:XAA\r\nMKTMDSYM4:002:XAB\r\n",
                 {},
                 RemoveWatchedSymbol,
                 [](KilledProgram&) {
                     EXPECT_EQ(KilledProgram::ViewerSymbols(4), std::vector<std::string>{"XAB"});
                 }},
        KillCase{
            "DefaultOrderApplied",
            "",
            {},
            ApplyDefaultOrder,
            [](KilledProgram&) { EXPECT_EQ(GetSystem().GetSettings().defOrdQ.GetShares(), 300); }},
        KillCase{"MailRead",
                 "",
                 {},
                 ReadMail,
                 [](KilledProgram&) {
                     // With no mail loaded yet HasUnreadMail would be false anyway, so the list
                     // has to be there before the check means anything.
                     ASSERT_TRUE(KilledProgram::RunUntil(
                         [] { return !GetSystem().GetMailList().empty(); }));
                     EXPECT_FALSE(GetSystem().HasUnreadMail());
                 }},
        KillCase{
            "SettingCommittedByOk",
            "",
            {},
            CommitEcnList,
            [](KilledProgram&) {
                EXPECT_EQ(GetSystem().GetEcnCodes(), (std::vector<std::string>{"ISLD", "ARCA"}));
            }},
        KillCase{"RiskAccountIgnored",
                 "",
                 {},
                 IgnoreAccount,
                 [](KilledProgram&) {
                     // The window is opened anew here, so the ignored account must come from what
                     // was saved.
                     frmRiskCtrl* wnd = KilledProgram::OpenRiskMonitor();
                     ASSERT_NE(wnd, nullptr);
                     EXPECT_TRUE(wnd->IsIgnored("ACC2001"));
                 },
                 "SIM.admin1",
                 "admin"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
