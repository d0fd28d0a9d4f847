// The main frame's commands as the running program offers them: the tool bar and menu state
// through the logon, the connection dialogs opened from the menus and the status bar, what a
// refused logon leaves behind, and the grid copy setting reaching the grids.

#include "AppFixture.h"
#include "CGridCtrl.h"
#include "CNoticesDlg.h"
#include "COtherCfgDlg.h"
#include "CPwdScrambler.h"
#include "CStatusIndicator.h"
#include "CTrafficStatDlg.h"
#include "DlgItem.h"
#include "MenuTesting.h"
#include "ToolCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace e2e;

class ShellCommandsEndToEnd : public AppFixture
{
protected:
    CMainFrame& Frame() { return *app->GetMainFrame(); }
    QAction* Item(int id) { return Frame().GetMenu().Find(id); }
    // The button of command id on tool bar n.
    QAction* Button(int n, int id)
    {
        for (QAction* action : Frame().GetToolBar(n)->actions())
        {
            if (action->data().toInt() == id)
                return action;
        }
        return nullptr;
    }
    std::string Pane(int id) { return Frame().GetPaneText(id).toStdString(); }

    template <class T> static T* Child(void* dialog, int id)
    {
        return static_cast<QWidget*>(dialog)->findChild<T*>(QString::number(id));
    }
    static void SetText(void* dialog, int id, const char* text)
    {
        Child<QLineEdit>(dialog, id)->setText(text);
    }
    static void Click(void* dialog, int id) { Child<QPushButton>(dialog, id)->click(); }
};

TEST_F(ShellCommandsEndToEnd, LogonAndLogoutButtonsFollowTheSession)
{
    StartBroker();
    {
        std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
        cfg << "MKTVIEW:Title0:Tech\r\n";
    }
    app = std::make_unique<CPelmoraApp>();
    // The logon dialog of the start-up is cancelled.
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunIdlePasses(1));
    EXPECT_TRUE(IsToolBarDllReady());
    ASSERT_NE(Button(1, AppCommands::ID_LOGON), nullptr);
    EXPECT_TRUE(Button(1, AppCommands::ID_LOGON)->isEnabled());
    EXPECT_FALSE(Button(1, AppCommands::ID_LOGOUT)->isEnabled());
    EXPECT_FALSE(Item(CPelmoraApp::ID_CHANGE_PASSWORD)->isEnabled());
    EXPECT_TRUE(Item(CPelmoraApp::ID_NETWORK)->isEnabled());
    // The market viewer sections show their configured names.
    emit Frame().GetMenu().popups[MainMenu::kQuotes]->aboutToShow();
    EXPECT_EQ(Item(AppCommands::ID_VIEWER_FIRST)->text(), "Tech");
    EXPECT_EQ(Item(AppCommands::ID_VIEWER_FIRST + 1)->text(), "Viewer 2");
    // Commands of the pop-up menus have their places too.
    for (int id : {32772, 32923, 32926, 32929, 32962})
        EXPECT_NE(Item(id), nullptr) << id;

    ScriptLogon();
    ChooseAction(Button(1, AppCommands::ID_LOGON));
    ASSERT_TRUE(RunUntil(LoggedOn));
    ASSERT_TRUE(RunIdlePasses(1));
    EXPECT_FALSE(Button(1, AppCommands::ID_LOGON)->isEnabled());
    EXPECT_TRUE(Button(1, AppCommands::ID_LOGOUT)->isEnabled());
    EXPECT_TRUE(Item(CPelmoraApp::ID_CHANGE_PASSWORD)->isEnabled());
    EXPECT_TRUE(RunUntil([&] { return Pane(CMainFrame::ID_PANE_TRADER) == "SIM.trader1"; }));

    // After the logout the status bar shows nobody and Logon is offered again.
    prompts.Answer(IDOK);
    ChooseAction(Button(1, AppCommands::ID_LOGOUT));
    ASSERT_TRUE(RunUntil(LoggedOut));
    ASSERT_TRUE(RunIdlePasses(1));
    EXPECT_TRUE(Button(1, AppCommands::ID_LOGON)->isEnabled());
    EXPECT_FALSE(Button(1, AppCommands::ID_LOGOUT)->isEnabled());
    EXPECT_TRUE(RunUntil([&] { return Pane(CMainFrame::ID_PANE_TRADER).empty(); }));
    EXPECT_EQ(Pane(CMainFrame::ID_PANE_ROLE), "");
}

TEST_F(ShellCommandsEndToEnd, ConnectionDialogsOpenFromTheMenusAndCommit)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    simserver::SimServer& orders = *broker->OrderServer();
    // The old password is checked against the logon trader's record, which the session's start
    // brings after the logon reply: on a busy machine the quote logons can come first.
    ASSERT_TRUE(RunUntil([] { return GetSystem().GetLogonTrader().TraderPassword[0] != '\0'; }));

    // Change Password: the new password reaches the order server.
    const int changes = CountRequests(orders, 1100);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        SetText(dialog, 1265, "pass1");
        SetText(dialog, 1024, "secret9");
        SetText(dialog, 1025, "secret9");
        Click(dialog, 1);
    });
    ChooseAction(Item(CPelmoraApp::ID_CHANGE_PASSWORD));
    EXPECT_TRUE(RunUntil([&] { return CountRequests(orders, 1100) == changes + 1; }))
        << testing::PrintToString(prompts.Texts());

    // ECN List keeps the trimmed names.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        Child<QPlainTextEdit>(dialog, 1176)->setPlainText("ISLD, ARCA ,,");
        Click(dialog, 1178);
    });
    ChooseAction(Item(CPelmoraApp::ID_ECN_LIST));
    EXPECT_EQ(GetSystem().GetEcnCodes(), (std::vector<std::string>{"ISLD", "ARCA"}));

    // Network: text in a number field and a port out of range are refused by name and store
    // nothing; good values are stored and saved.
    prompts.Clear();
    const std::string orderServer =
        "127.0.0.1|" + std::to_string(broker->OrderServer()->Port()) + "|";
    prompts.AnswerModal(IDOK, [](void* dialog) {
        SetText(dialog, 1026, "99999999");
        Click(dialog, 1046); // Modify
        SetText(dialog, 1389, "five");
        Click(dialog, 1);
        SetText(dialog, 1389, "5");
        SetText(dialog, 1390, "3");
        SetText(dialog, 1608, "7");
        SetText(dialog, 1026, "7001");
        Click(dialog, 1);
    });
    ChooseAction(Item(CPelmoraApp::ID_NETWORK));
    const std::vector<std::string> texts = prompts.Texts();
    ASSERT_EQ(texts.size(), 3u); // the two refusals, then the dialog
    EXPECT_EQ(texts[0], "Order port should be a number from 0 to 65535");
    EXPECT_EQ(texts[1].rfind("Heartbeat seconds", 0), 0u) << texts[1];
    EXPECT_EQ(std::string(GetSystem().ReadCfgStr("SERVERS", "0")).rfind(orderServer, 0), 0u);
    EXPECT_EQ(std::string(GetSystem().ReadCfgStr("Connection", "HeartBeat")).substr(0, 4), "5|3|");

    // Network Tools opens its dialog.
    bool tools = false;
    prompts.AnswerModal(IDCANCEL,
                        [&](void* dialog) { tools = Child<QLineEdit>(dialog, 1484) != nullptr; });
    ChooseAction(Item(CPelmoraApp::ID_NETWORK_TOOLS));
    EXPECT_TRUE(tools);

    // A double click on the connection indicator shows the live traffic statistics.
    std::string orderRow;
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* stat = static_cast<CTrafficStatDlg*>(dialog);
        orderRow = stat->Grid().GetItemText(1, 0) + " " + stat->Grid().GetItemText(1, 1);
    });
    QTest::mouseDClick(Frame().GetIndicator(), Qt::LeftButton);
    EXPECT_EQ(orderRow, "OrderServer Connected");
}

// A refused logon (a mistyped password while logged on) once kept the previous
// administrator's Admin menu and replaced the remembered id and password.
TEST_F(ShellCommandsEndToEnd, RefusedLogonLeavesNoAdministratorAndKeepsWhatWorked)
{
    StartBroker();
    auto logOn = [this](const char* id, const char* password) {
        prompts.AnswerModal(IDOK, [id, password](void* dialog) {
            SetText(dialog, CLoginDlg::kIdEditId, id);
            SetText(dialog, CLoginDlg::kPasswordId, password);
            Child<QCheckBox>(dialog, CLoginDlg::kRememberIdId)->setChecked(true);
            Child<QCheckBox>(dialog, CLoginDlg::kRememberPwdId)->setChecked(true);
            Click(dialog, CLoginDlg::kLoginId);
        });
    };
    logOn("SIM.admin1", "admin");
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    EXPECT_GE(Frame().GetMenuPosition(MainMenu::kAdmin), 0);
    EXPECT_TRUE(RunUntil([&] { return Pane(CMainFrame::ID_PANE_ROLE) == "Admin"; }));

    logOn("SIM.admin1", "wrong");
    prompts.Answer(IDOK); // the refusal
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil([] {
        return !net::GetOrderServerLink().IsLoggedOn() && !net::GetOrderServerLink().IsAttached();
    }));
    EXPECT_EQ(Frame().GetMenuPosition(MainMenu::kAdmin), -1);
    EXPECT_TRUE(RunUntil([&] { return Pane(CMainFrame::ID_PANE_ROLE).empty(); }));
    EXPECT_STREQ(GetSystem().ReadCfgStr("LOGON", "LOGIFO"), "SIM.admin1");
    char clear[21] = "admin";
    char scrambled[21] = {};
    CPwdScrambler().Scramble(clear, scrambled);
    EXPECT_STREQ(GetSystem().ReadCfgStr("LOGON", "PWD"), scrambled);
}

// The notices dialog once ran inside the order connection's logon reply: while the trader
// read it, nothing more of the connection was handled, so after a reconnect the logon reply
// waited for the dialog and set the status bar's server clock from a stale time.
TEST_F(ShellCommandsEndToEnd, OrderConnectionRunsOnWhileTheNoticesAreRead)
{
    StartBroker();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str())); // the logon dialog cancelled
    ASSERT_TRUE(RunUntil(HasNotices));

    bool reconnected = false;
    ScriptLogon();
    prompts.AnswerModal(IDOK, [&](void*) {
        // The order server goes away and comes back while the notices are read.
        net::OrderServerLink& link = net::GetOrderServerLink();
        simserver::SimServer& orders = *broker->OrderServer();
        const uint16_t port = orders.Port();
        orders.Stop();
        if (!RunUntil([&] { return !link.IsLoggedOn(); }) || !orders.Start(port))
            return;
        reconnected = RunUntil([&] { return link.IsLoggedOn(); });
    });
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil([&] {
        const std::vector<std::string> texts = prompts.Texts();
        return std::find(texts.begin(), texts.end(), "Notices:") != texts.end();
    }));
    EXPECT_TRUE(reconnected);
}

// "System"/"GridFlag" reaches the grids at start-up, and the Configuration dialog changes it
// for the grids that are open.
TEST_F(ShellCommandsEndToEnd, GridCopySettingReachesOpenGrids)
{
    StartBroker();
    {
        std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
        cfg << "System:GridFlag:1\r\n";
    }
    ScriptLogon();
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));

    CGridCtrl grid(3, 2, 1, 0);
    grid.SetItemText(0, 0, "H1");
    grid.SetItemText(0, 1, "H2");
    grid.SetItemText(1, 0, "a");
    grid.SetItemText(1, 1, "b");
    grid.SetItemText(2, 0, "c");
    grid.SetItemText(2, 1, "d");
    grid.SetSelectedRange(2, 1, 2, 1);
    auto copied = [&grid] {
        std::unique_ptr<QMimeData> mime(grid.CopyTextFromGrid());
        return mime ? mime->text().toStdString() : std::string("(none)");
    };
    EXPECT_EQ(copied(), "H1\tH2\na\tb\nc\td");

    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* dlg = static_cast<QWidget*>(dialog);
        qobject_cast<QCheckBox*>(controls::GetDlgItem(dlg, COtherCfgDlg::IDC_GRID_HEADERS))
            ->setChecked(false);
        static_cast<QDialog*>(dialog)->accept();
    });
    ChooseAction(Item(ToolCommands::ID_OTHER_CONFIG));
    EXPECT_EQ(copied(), "d");
}

} // namespace
