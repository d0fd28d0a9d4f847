/*
 * Runs script statements through the script runner and compares everything they cause with
 * expected text. Hooks, speaker, shell executor and URL opener are replaced by recorders, and
 * Happened joins their lines with the prompts and the newly registered windows into one string. A
 * table covers single statements given straight to the application; the tests after it cover whole
 * scripts, where the focused widget and its window are offered a statement before the application,
 * and hotkeys, which start scripts from key presses. The recorders are installed as raw pointers
 * and callbacks into the fixture, so they must be removed before it goes.
 */
#include "ScriptRunner.h"

#include "AppCommands.h"
#include "AppDesktop.h"
#include "CHotKeyMap.h"
#include "CommandRegistry.h"
#include "DesktopWindows.h"
#include "ShellFixture.h"
#include "UrlOpener.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Every effect a statement can have outside the windows, as lines of text.
struct Effects : MontageHooks, TradingWindowHooks
{
    void UpdateSideButtons() override { lines.push_back("side buttons"); }
    // Recording even this call shows which accounts PANIC touches; mask 3 is what it passes for
    // the cancel.
    int CancelOpenOrders(int accountId, int mask) override
    {
        lines.push_back("cancel " + std::to_string(accountId) + " " + std::to_string(mask));
        return 0;
    }
    std::vector<std::pair<std::string, int>> GetNetPositions(int accountId) override
    {
        // Only accounts 11 and 13 hold positions. Account 13 exists just in the test that adds it,
        // so elsewhere 11 is the one to flatten.
        if (accountId != 11 && accountId != 13)
            return {};
        // Three cases for PANIC: MSFT is short with no open orders and is flattened, IBM has a net
        // of 50 in open orders and is left alone, and FLAT has nothing to close.
        return {{"MSFT", -100}, {"IBM", 200}, {"FLAT", 0}};
    }
    int GetOpenOrderNet(int, const char* symbol) override
    {
        return std::strcmp(symbol, "IBM") == 0 ? 50 : 0;
    }
    int SendFlattenOrder(int accountId, const char* symbol, int net, const char* route,
                         bool confirmed) override
    {
        lines.push_back("flatten " + std::to_string(accountId) + " " + symbol + " " +
                        std::to_string(net) + " " + route + (confirmed ? " confirmed" : ""));
        return 1;
    }
    void OpenAccountReport(const st_Account* account) override
    {
        lines.push_back(std::string("report ") + (account ? account->AccName : "none"));
    }

    std::vector<std::string> lines;
};

// Stores an account together with the access entry that links it to trader 0. The account is
// allocated here and handed to the store by pointer; the fixture's destructor calls
// FreeAccountObjects at the end.
void AddAccount(int id, const char* name, int accessFlags)
{
    auto* account = new st_Account{};
    account->AccountId = id;
    std::strcpy(account->AccName, name);
    AccountStore.Add(id, account);
    st_AccAccess entry{};
    entry.TraderId = 0;
    entry.AccountId = id;
    entry.AccFlags = accessFlags;
    AddAccAccess(entry);
}

class Scripts : public ShellFixture
{
protected:
    Scripts()
    {
        // The window classes are registered before any statement runs, since NewWindow has to find
        // them to create a window.
        desktopwnd::RegisterAll();
        MakeFrame();
        SetMontageHooks(&effects);
        SetTradingWindowHooks(&effects);
        platform::SetUrlOpener(&urls);
        ScriptRunner::SetSpeaker([this](const char* text, int flags, int command) {
            // Null and empty text are kept apart: PauseRead and ResumeRead pass null with a
            // command number, while StopRead passes an empty text. Building a std::string from
            // null would be undefined.
            effects.lines.push_back("speak " + std::string(text ? text : "(null)") + "|" +
                                    std::to_string(flags) + "|" + std::to_string(command));
        });
        AppCommands::SetShellExecutor([this](const char* verb, const std::string& file,
                                             const std::vector<std::string>& args) {
            std::string line = std::string("shell ") + verb + " " + file;
            for (const std::string& arg : args)
                line += "," + arg;
            effects.lines.push_back(line);
            return true;
        });
        CommandRegistry& registry = CommandRegistry::Get();
        // Puts recorders in place of the two commands, so Login and Hotkey leave a line such as
        // "cmd 32857". The lambda copies id, because the loop variable is gone when the command
        // runs.
        for (int id : {AppCommands::ID_LOGON, AppCommands::ID_HOT_KEY})
            registry.Set(id, [this, id] { effects.lines.push_back("cmd " + std::to_string(id)); });
        // The settings belong to the process-wide system object; cover mode or the order
        // confirmation set by one test would otherwise carry over to the next.
        GetSystem().GetSettings() = GlobalSettings{};
        AddAccount(11, "ACC1", 0x9);
        // Access flags 0x1 instead of 0x9 keep this account out of PANIC: no cancel or flatten
        // line for 12 is expected anywhere. Reading accounts aloud still includes it.
        AddAccount(12, "ACC2", 0x1);
        GetAccount(12)->Balance.RealizedPL = 12.5;
    }
    // The recorders are members, destroyed right after this body, while the frame is deleted later
    // by the base class. Clearing the hooks here keeps the frame's teardown from calling into
    // destroyed objects.
    ~Scripts() override
    {
        FreeAccAccess();
        FreeAccountObjects();
        CommandRegistry::Get().Remove(AppCommands::ID_LOGON);
        CommandRegistry::Get().Remove(AppCommands::ID_HOT_KEY);
        AppCommands::SetShellExecutor({});
        ScriptRunner::SetSpeaker({});
        platform::SetUrlOpener(nullptr);
        SetTradingWindowHooks(nullptr);
        SetMontageHooks(nullptr);
        GetSystem().GetHotKeyMap().store.RmAll();
    }

    // What happened: effects, messages, urls and the classes of new windows, in that order.
    std::string Happened()
    {
        std::vector<std::string> all = effects.lines;
        for (const std::string& text : prompts.Texts())
            all.push_back("msg " + text);
        for (const std::string& url : urls.opened)
            all.push_back("url " + url);
        std::vector<CWndFrm*> windows = CWndFrm::GetRegistered();
        // Sorting by window number makes the text independent of the order in which the registry
        // returns the windows.
        std::sort(windows.begin(), windows.end(),
                  [](CWndFrm* a, CWndFrm* b) { return a->GetWndNumber() < b->GetWndNumber(); });
        for (CWndFrm* wnd : windows)
            all.push_back(std::string("wnd ") + wnd->GetRuntimeClass()->name);
        std::string out;
        for (const std::string& line : all)
            out += (out.empty() ? "" : "; ") + line;
        return out;
    }

    Effects effects;
    platform::RecordingUrlOpener urls;
    AppDesktop desktop;
    AppCommands commands{desktop};
    ScriptRunner runner{commands, desktop};
};

// One statement and its whole outcome. The result tells whether the statement was recognised, not
// whether it had an effect: "NewWindow Nothing" gives 1 and opens no window, while an unknown word
// gives 0.
struct StatementCase
{
    const char* name;
    const char* statement;
    int result;
    const char* happened; // "{cfg}" stands for the configuration folder
    int traderFlags = FrameSession::kRoleAdmin;
};

// Case matters for some words only: "newwindow montage" works, but "panic" and "switchdesktop" are
// not commands. The OMCmd row expects no text because the fake link keeps those commands in its
// own list, which Happened does not include. In the row that reads every account, the first is
// spoken with flags 3 and the second with 1.
const StatementCase kStatements[] = {
    {"NewWindowMontage", "NewWindow Montage", 1, "wnd frmTrade"},
    {"WordsIgnoreCase", "newwindow montage", 1, "wnd frmTrade"},
    {"NewWindowChart", "NewWindow Chart", 1, "wnd frmChart"},
    {"NewWindowOrder", "NewWindow Order", 1, "wnd wndOrders"},
    {"NewWindowTimeSale", "NewWindow TimeSale", 1, "wnd frmTimeSell"},
    {"NewWindowPosition", "NewWindow Position", 1, "wnd wndPosition"},
    {"NewWindowMarketView", "NewWindow MarketView", 1, "wnd frmMktViewer"},
    {"NewWindowTemplatesWithoutDialog", "NewWindow TMP", 1, ""},
    {"NewWindowUnknownKind", "NewWindow Nothing", 1, ""},
    {"NewWindowNumberKind", "NewWindow 12", 1, ""},
    {"NewWindowWithoutKind", "NewWindow", 1, ""},
    {"ShowAccountByName", "ShowAccount ACC1", 1, "report ACC1"},
    {"ShowAccountUnknown", "ShowAccount NOPE", 1, "msg Invalid account name"},
    {"ShowAccountWithoutName", "ShowAccount", 1, "report none"},
    {"ShowStatistic", "ShowStatistic", 1, "wnd wndStatistic"},
    {"Login", "Login", 1, "cmd 32857"},
    {"OrderServerCommand", "OMCmd reload  routes", 1, ""},
    {"OrderServerCommandNeedsAdministrator", "OMCmd reload", 1, "msg Not Authorized", 0},
    {"Speak", "speak Hello there", 1, "speak Hello there|3|-1"},
    {"SpeakNothing", "speak", 1, ""},
    {"StopRead", "StopRead", 1, "speak |3|-1"},
    {"PauseRead", "PauseRead", 1, "speak (null)|0|0"},
    {"ResumeRead", "ResumeRead", 1, "speak (null)|0|1"},
    {"ReadPosition", "ReadPosition", 1, ""},
    {"ReadOneAccount", "ReadAccount 7 ACC2", 1, "speak Account A C C 2  Real 12.5$ Unreal 0$ |3|-1"},
    {"ReadUnknownAccount", "ReadAccount NOPE", 1, ""},
    {"ReadEveryAccount", "ReadAccount", 1,
     "speak Account A C C 1  Real 0$ Unreal 0$ BP 0$ Net 0$|3|-1; "
     "speak Account A C C 2  Real 12.5$ Unreal 0$ BP 0$ Made 12.5$ |1|-1"},
    {"WebAddress", "https://www.example.com/a", 1, "url https://www.example.com/a"},
    {"Shell", "Shell viewer \"my file.txt\" -x", 1, "shell open viewer,my file.txt,-x"},
    {"CheckOvernightBuyingPower", "CheckONBP", 1, "msg Overnight buying power is OK!"},
    {"SwitchMontageWithoutOne", "SWITCHTWND", 1, ""},
    {"LiveChat", "LiveChat", 1, "msg Live support is not configured!"},
    {"RemoteHelp", "RemoteHelp", 1, "shell open {cfg}help"},
    {"Hotkey", "Hotkey", 1, "cmd 32803"},
    {"Panic", "PANIC", 1, "cancel 11 3; flatten 11 MSFT -100 ARCAM"},
    {"PanicInLowerCaseIsNoCommand", "panic", 0, ""},
    {"SwitchDesktopNumberDoesNothing", "SwitchDesktop 123", 1, ""},
    {"SwitchDesktopMissingFile", "SwitchDesktop Absent", 1, "msg Open File Error!"},
    {"SwitchDesktopInLowerCaseIsNoCommand", "switchdesktop", 0, ""},
    {"SwitchCoverMode", "SwitchCoverMode", 1, "side buttons"},
    {"UnknownWord", "Frobnicate now", 0, ""},
    {"NumberFirst", "123 go", 0, ""},
    {"SymbolFirst", "+ go", 0, ""},
};

class Statements : public Scripts, public ::testing::WithParamInterface<StatementCase>
{
};

} // namespace

TEST_P(Statements, RunAsApplicationCommands)
{
    const StatementCase& c = GetParam();
    // Set before the run because the fake session hands out this value when asked; with 0 in place
    // of the administrator role, OMCmd is refused.
    session.flags = c.traderFlags;
    EXPECT_EQ(runner.RunCommand(c.statement), c.result);
    std::string expected = c.happened;
    // The temporary folder is known only at run time, so the table carries a marker. Rows without
    // it are compared as they stand.
    if (size_t at = expected.find("{cfg}"); at != std::string::npos)
        expected.replace(at, 5, temp.Path());
    EXPECT_EQ(Happened(), expected);
}

INSTANTIATE_TEST_SUITE_P(Interpreter, Statements, ::testing::ValuesIn(kStatements),
                         [](const auto& row) { return std::string(row.param.name); });

// The text after the word is sent unchanged, including its double space. Without text an input box
// asks for the command, and cancelling it sends nothing, so the list keeps its single entry.
TEST_F(Scripts, OrderServerCommandSendsTheRestOrWhatTheInputBoxGives)
{
    runner.RunCommand("OMCmd reload  routes");
    // The answer is set up before the statement that opens the box, because RunCommand does not
    // return until the box is closed.
    prompts.AnswerModal(IDCANCEL);
    runner.RunCommand("OMCmd");
    EXPECT_EQ(order.omCommands, std::vector<std::string>{"reload  routes"});
}

TEST_F(Scripts, CoverModeTogglesAndPanicFlattenOnlyCancelsNothing)
{
    runner.RunCommand("SwitchCoverMode");
    EXPECT_TRUE(GetSystem().GetSettings().coverMode);
    runner.RunCommand("SwitchCoverMode");
    EXPECT_FALSE(GetSystem().GetSettings().coverMode);

    // Drops the "side buttons" lines left by the two toggles, so that the comparison sees PANIC's
    // work alone.
    effects.lines.clear();
    // With 1 the cancel step is left out; the PANIC statement in the table does both steps and
    // shows "cancel 11 3" first.
    EXPECT_EQ(runner.Panic(1), 0);
    EXPECT_EQ(effects.lines, std::vector<std::string>{"flatten 11 MSFT -100 ARCAM"});
}

// Under "Enable Send Order Confirm" PANIC asked Yes/No once per position it flattened.
TEST_F(Scripts, PanicAsksOnceForAllItsFlattenOrders)
{
    // With this account two flatten orders come up, one MSFT order each for 11 and 13, which is
    // the 2 in the question. A single account could not show that the question is asked once.
    AddAccount(13, "ACC3", 0x9);
    GetSystem().GetSettings().defOrdFlag = 0x1;
    prompts.Answer(IDYES);
    EXPECT_EQ(runner.Panic(1), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"PANIC: send 2 flatten orders?"});
    // The lines are sorted because the order in which the accounts are visited is not part of what
    // is tested.
    std::sort(effects.lines.begin(), effects.lines.end());
    EXPECT_EQ(effects.lines, (std::vector<std::string>{"flatten 11 MSFT -100 ARCAM confirmed",
                                                       "flatten 13 MSFT -100 ARCAM confirmed"}));

    effects.lines.clear();
    prompts.Clear();
    // No stops the flatten orders but not the cancels, so both accounts still get their cancel
    // line.
    prompts.Answer(IDNO);
    runner.Panic(0);
    EXPECT_EQ(prompts.Texts().size(), 1u);
    std::sort(effects.lines.begin(), effects.lines.end());
    EXPECT_EQ(effects.lines, (std::vector<std::string>{"cancel 11 3", "cancel 13 3"}));
}

TEST_F(Scripts, StatementsGoToTheFocusedWindowFirstThenToTheApplication)
{
    TestWnd* montage = Docked();
    montage->setFocus();
    QApplication::setActiveWindow(frame.get());
    // Focus is set again once the frame is the active window, since QApplication::focusWidget
    // reports a widget only within an active window. The assertion stops the test if the platform
    // did not grant it.
    montage->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), montage);

    // Statements are split at semicolons and stripped of surrounding blanks. The window takes
    // "Symbol MSFT" through SetSymbol; "NewWindow Chart" means nothing to it and goes on to the
    // application.
    EXPECT_EQ(runner.RunScript(montage, " Symbol MSFT ;\tNewWindow Chart;"), 1);
    EXPECT_EQ(montage->symbol, "MSFT");
    EXPECT_EQ(CWndFrm::GetRegistered("frmChart").size(), 1u);

    EXPECT_EQ(runner.RunScript(montage, " ; ;\r\n; "), 0);
    // Without a widget to start from nothing runs, not even a statement the application would
    // know, so the chart count below stays at 1.
    EXPECT_EQ(runner.RunScript(nullptr, "NewWindow Chart"), 0);
    EXPECT_EQ(CWndFrm::GetRegistered("frmChart").size(), 1u);
}

TEST_F(Scripts, AWidgetInsideTheWindowTakesStatementsByAcceptingTheEvent)
{
    struct Panel : QLineEdit
    {
        using QLineEdit::QLineEdit;
        bool event(QEvent* e) override
        {
            if (e->type() != ScriptCmdEvent::kType)
                return QLineEdit::event(e);
            auto* cmd = static_cast<ScriptCmdEvent*>(e);
            seen.push_back(cmd->GetStatement());
            // Accepting the event is what claims a statement. Returning true without accepting, as
            // for "Symbol IBM", lets it travel on to the enclosing window.
            if (std::strncmp(cmd->GetStatement(), "Buy", 3) == 0)
                cmd->accept();
            return true;
        }
        std::vector<std::string> seen;
    };
    TestWnd* montage = Docked();
    auto* panel = new Panel(montage);
    panel->show();
    QApplication::setActiveWindow(frame.get());
    panel->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), panel);

    // The panel takes the first statement, the window the second and nobody the third; the script
    // still returns 1 because some of it was taken.
    EXPECT_EQ(runner.RunScript(panel, "Buy 100; Symbol IBM; Nonsense"), 1);
    EXPECT_EQ(panel->seen, (std::vector<std::string>{"Buy 100", "Symbol IBM", "Nonsense"}));
    EXPECT_EQ(montage->symbol, "IBM");
}

TEST_F(Scripts, OnlyTheFirst1999CharactersRun)
{
    // The word and its blank are 6 characters, 2500 with the text. Cut at 1999, that leaves 1999 -
    // 6 = 1993 letters to speak.
    std::string script = "speak " + std::string(2494, 'a');
    runner.RunScript(frame.get(), script.c_str());
    ASSERT_EQ(effects.lines.size(), 1u);
    EXPECT_EQ(effects.lines[0], "speak " + std::string(1993, 'a') + "|3|-1");
}

TEST_F(Scripts, PositionScriptsOpenANewWindowEachTime)
{
    commands.OnCommand(AppCommands::ID_POSITIONS);
    runner.RunCommand("NewWindow Position");
    runner.RunCommand("NewWindow Position");
    // One window comes from the menu command and one from each script, so the scripts do not reuse
    // the window already open.
    EXPECT_EQ(CWndFrm::GetRegistered("wndPosition").size(), 3u);
}

TEST_F(Scripts, HotkeysWinOverMenuShortcuts)
{
    runner.Install();
    int triggered = 0;
    auto* action = new QAction(frame.get());
    // Ctrl+B is also set as a hotkey below, so both sides compete for it; Ctrl+N belongs to the
    // shortcut alone.
    action->setShortcuts({QKeySequence("Ctrl+B"), QKeySequence("Ctrl+N")});
    action->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    frame->addAction(action);
    GetSystem().GetHotKeyMap().store.Set("Ctrl+B", "Buy", "speak bought");
    GetSystem().GetHotKeyMap().store.Set("F5", "Sell", "speak sold");

    TestWnd* montage = Docked();
    QApplication::setActiveWindow(frame.get());
    montage->setFocus();
    QTest::keyClick(montage, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(montage, Qt::Key_F5);
    EXPECT_EQ(effects.lines, (std::vector<std::string>{"speak bought|3|-1", "speak sold|3|-1"}));
    EXPECT_EQ(triggered, 0);

    // Keys without a hotkey reach the shortcut, and so do all keys while hotkeys are off.
    QTest::keyClick(montage, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    // With hotkeys off, Ctrl+B falls through to the shortcut: the count goes to 2 and no third
    // line is spoken.
    GetSystem().GetHotKeyMap().enabled = 0;
    QTest::keyClick(montage, Qt::Key_B, Qt::ControlModifier);
    // Switched back on at once, because the map is process-wide and the fixture's destructor
    // empties its store without touching this flag.
    GetSystem().GetHotKeyMap().enabled = 1;
    EXPECT_EQ(triggered, 2);
    EXPECT_EQ(effects.lines.size(), 2u);

    // The script runner of tool bars and user menus is this one.
    EXPECT_EQ(CommandRegistry::Get().RunScript("speak menu", montage), 1);
    EXPECT_EQ(effects.lines.back(), "speak menu|3|-1");
}
