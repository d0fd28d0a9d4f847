/*
 * Tests the shell's menu and script commands against fake sessions, prompts and openers. Each
 * fixture registers window classes and makes a main frame; a test then sets the session's flags
 * and rights, sends command ids and checks the windows, prompts or recorded calls that result.
 * Three parameterised suites cover permissions, the gate before the tool dialogs and window
 * limits. Registries, hooks and the configured dialogs are process-wide, so a test that installs a
 * local handler has to take it out again before it ends.
 */
#include "AppCommands.h"

#include "AppDesktop.h"
#include "CMainFrame.h"
#include "CommandRegistry.h"
#include "DesktopWindows.h"
#include "Folders.h"
#include "ShellFixture.h"
#include "TempFolder.h"
#include "ToolCommands.h"
#include "UrlOpener.h"
#include "WindowHooks.h"
#include "st_Trader.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

using desktopwnd::kNamed;

// The icon ids of the MDI frames made, in order. It is global and outlives a test, so the fixture
// empties it.
std::vector<int> g_mdiMade;
// The body records its argument, not Icon, so the tests see the id that the command really passed.
template <int Icon> QWidget* MakeMdi(int icon)
{
    g_mdiMade.push_back(icon);
    auto* frame = new QWidget;
    // The fixture's destructor recognises left-over frames by this attribute.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    return frame;
}
// Both descriptors have static storage because the class table keeps their addresses.
const MdiFrameClass kBranchFrame{"frmBranch", &MakeMdi<130>};
const MdiFrameClass kDealFrame{"frmDealEdit", &MakeMdi<178>};

class Commands : public ShellFixture
{
protected:
    // Classes are registered before the frame is made, and the session starts as active so that
    // the logout test can see that bit go.
    Commands()
    {
        desktopwnd::RegisterAll();
        RegisterMdiFrameClass(kBranchFrame);
        RegisterMdiFrameClass(kDealFrame);
        g_mdiMade.clear();
        GetSystem().SetSessionFlags(CSystem::kSessionActive);
        MakeFrame();
    }
    ~Commands() override
    {
        // Qt returns this list by value, so deleting a widget does not disturb the loop. The main
        // frame and CWndFrm windows are passed over; only the plain frames from MakeMdi and their
        // like are deleted here.
        for (QWidget* w : QApplication::topLevelWidgets())
        {
            if (w != frame.get() && w->testAttribute(Qt::WA_DeleteOnClose) &&
                dynamic_cast<CWndFrm*>(w) == nullptr)
                delete w;
        }
    }

    size_t Count(const char* className) { return CWndFrm::GetRegistered(className).size(); }

    // Declared before commands, which is built from it; members are made in this order and
    // destroyed in reverse.
    AppDesktop desktop;
    AppCommands commands{desktop};
};

// One permission question: the session's flags, rights and branch, the command id, and the
// expected answer and message.
struct GateCase
{
    const char* name;
    unsigned id;
    int flags;
    int rights;
    // The rows use 0 for the head office and 3 for a branch.
    int branch;
    // 1 for allowed and 0 for refused, compared directly with the result of CheckCmdPermission.
    int allowed;
    const char* message; // "" for none
};

constexpr int kAdmin = FrameSession::kRoleAdmin;
constexpr int kManager = FrameSession::kRoleManager;
constexpr int kRestricted = AppCommands::kRightRestricted;
constexpr int kTrim = CMainFrame::kRightTrimAdmin;

// Many rows come in pairs that differ in one value, so a failure points at that value. For 32870
// an administrator of branch 3 is refused with rights 0 and allowed with 0x20000, while the same
// administrator of branch 0 needs no right.
const GateCase kGateCases[] = {
    {"AdminMayOpenOrderFlow", 32774, kAdmin, 0, 0, 1, ""},
    {"TraderIsRefusedOrderFlowSilently", 32774, 0, 0, 0, 0, ""},
    {"TraderIsRefusedAdminManualOrder", 32998, 0, 0, 0, 0, ""},
    {"TraderIsRefusedFilter", 32864, 0, 0, 0, 0, ""},
    {"TraderIsRefusedOnlineTraders", 32773, 0, 0, 0, 0, ""},
    {"TraderIsRefusedLoadOrderLog", 32772, 0, 0, 0, 0, ""},
    // Guards the Admin menu's windows that a trader's tool bar, script or filter opened.
    {"TraderIsRefusedAdminOrders", 32865, 0, 0, 0, 0, ""},
    {"TraderIsRefusedAccounts", 32861, 0, 0, 0, 0, ""},
    {"TraderIsRefusedTradingControl", 32867, 0, 0, 0, 0, ""},
    {"TraderIsRefusedBranches", 32862, 0, 0, 0, 0, ""},
    {"TraderIsRefusedDealManager", 32863, 0, 0, 0, 0, ""},
    {"TraderIsRefusedPositionCheck", 32876, 0, 0, 0, 0, ""},
    {"ManagerMayOpenAdminOrders", 32865, kManager, 0, 0, 1, ""},
    {"ManagerMayOpenTraderLogons", 32872, kManager, 0, 0, 1, ""},
    {"TraderKeepsTheAccountMonitor", 32869, 0, 0, 0, 1, ""},
    {"TrimmedAdminIsRefusedAccounts", 32861, kAdmin, kTrim, 0, 0, ""},
    {"TrimmedAdminIsRefusedOrderFlow", 32774, kAdmin, kTrim, 0, 0, ""},
    {"TrimmedAdminKeepsTheAccountMonitor", 32869, kAdmin, kTrim, 0, 1, ""},
    {"TrimmedAdminKeepsAdminOrders", 32865, kAdmin, kTrim, 0, 1, ""},
    {"ManagerIsNoAdministrator", 32774, FrameSession::kRoleManager, 0, 0, 0, ""},
    {"HeadOfficeAdminMayOpenShortList", 32870, kAdmin, 0, 0, 1, ""},
    {"BranchAdminNeedsTheShortListRight", 32870, kAdmin, 0, 3, 0, ""},
    {"BranchAdminWithTheRightMayOpenShortList", 32870, kAdmin, 0x20000, 3, 1, ""},
    {"TraderWithTheRightMayOpenShortList", 32870, 0, 0x20000, 3, 1, ""},
    {"HeadOfficeAdminMayOpenSymbolControl", 32877, kAdmin, 0, 0, 1, ""},
    {"BranchAdminNeverOpensSymbolControl", 32877, kAdmin, 0x20000, 3, 0, ""},
    {"AllocationNeedsItsRight", 32932, kAdmin, 0, 0, 0, "Not Authorized!"},
    {"AllocationWithItsRight", 32932, 0, 0x8, 0, 1, ""},
    {"OptionChainNeedsItsFlag", 32985, 0, 0, 0, 0, "Not Permissioned For Option chain"},
    {"OptionChainWithItsFlag", 32985, 0x1000, 0, 0, 1, ""},
    {"ManualOrderNeedsItsRight", 32997, 0, 0, 0, 0,
     "You don't have permission for the manual order feature!"},
    {"ManualOrderWithItsRight", 32997, 0, 0x800000, 0, 1, ""},
    {"NoiiNeedsItsRightSilently", 33124, 0, 0, 0, 0, ""},
    {"NoiiWithItsRight", 33124, 0, 0x4000000, 0, 1, ""},
    {"RestrictedRefusesAllocationSilently", 32932, 0, kRestricted, 0, 0, ""},
    {"RestrictedRefusesOptionChainSilently", 32985, 0, kRestricted, 0, 0, ""},
    {"RestrictedRefusesNoiiEvenWithItsRight", 33124, 0, kRestricted | 0x4000000, 0, 0, ""},
    {"RestrictedRefusesAdminCommands", 32774, kAdmin, kRestricted, 0, 0, ""},
    {"UnknownIdsAreAllowed", 40000, 0, kRestricted, 0, 1, ""},
};

class Gate : public Commands, public ::testing::WithParamInterface<GateCase>
{
};

} // namespace

// Sets the session from the row and asks the gate directly, without opening a window.
TEST_P(Gate, AnswersByRoleRightsAndBranch)
{
    const GateCase& c = GetParam();
    session.flags = c.flags;
    session.rights = c.rights;
    session.branch = c.branch;
    EXPECT_EQ(commands.CheckCmdPermission(c.id), c.allowed);
    // Stays empty for a silent row. The whole list is compared, so an unexpected extra prompt
    // fails the test too.
    std::vector<std::string> expected;
    if (*c.message)
        expected.push_back(c.message);
    EXPECT_EQ(prompts.Texts(), expected);
}

// GoogleTest takes the row's name as part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, Gate, ::testing::ValuesIn(kGateCases),
                         [](const auto& row) { return std::string(row.param.name); });

namespace {

// The shell's own dialogs, which ToolCommands binds in the registry: the gate stands before
// them on the menu's road (the registry) and the script's (OnCommand).
struct ToolCase
{
    const char* name;
    int id;
    int flags;
    int rights;
    // Whether the dialog comes up, which the test sees as exactly one recorded prompt.
    bool opens;
};

// Each dialog has a refused and an allowed row. The refused About row has the administrator flag,
// so it also shows that the role does not outweigh the restriction.
const ToolCase kToolCases[] = {
    {"LoadOrderLogIsRefusedToATrader", ToolCommands::ID_LOAD_OMLOG, 0, 0, false},
    {"LoadOrderLogOpensForAnAdministrator", ToolCommands::ID_LOAD_OMLOG, kAdmin, 0, true},
    {"ConfigurationIsRefusedWhenRestricted", ToolCommands::ID_OTHER_CONFIG, 0, kRestricted, false},
    {"ConfigurationOpens", ToolCommands::ID_OTHER_CONFIG, 0, 0, true},
    {"PlugInManagerIsRefusedWhenRestricted", ToolCommands::ID_PLUGIN_DLG, 0, kRestricted, false},
    {"PlugInManagerOpens", ToolCommands::ID_PLUGIN_DLG, 0, 0, true},
    {"AboutIsRefusedWhenRestricted", ToolCommands::ID_APP_ABOUT, kAdmin, kRestricted, false},
    {"AboutOpens", ToolCommands::ID_APP_ABOUT, 0, 0, true},
};

class ToolGate : public Commands, public ::testing::WithParamInterface<ToolCase>
{
protected:
    ToolGate()
    {
        // The dialogs are bound first; RegisterCommands then puts the gate over handlers that are
        // already in the registry.
        ToolCommands::Register();
        commands.RegisterCommands();
    }
};

} // namespace

TEST_P(ToolGate, StandsBeforeTheShellDialogsFromMenusAndScripts)
{
    const ToolCase& c = GetParam();
    session.flags = c.flags;
    session.rights = c.rights;
    // Run returns true for a refused command as well, since the id is known. Only the number of
    // prompts tells whether the dialog opened.
    ASSERT_TRUE(CommandRegistry::Get().Run(c.id));
    EXPECT_EQ(prompts.Texts().size(), c.opens ? 1u : 0u) << "from the menu";
    // Without this the prompt from the menu run would be counted again in the script run.
    prompts.Clear();
    ASSERT_TRUE(commands.OnCommand(c.id));
    EXPECT_EQ(prompts.Texts().size(), c.opens ? 1u : 0u) << "from a script";
}

INSTANTIATE_TEST_SUITE_P(Rules, ToolGate, ::testing::ValuesIn(kToolCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Commands, RestrictedSessionKeepsOnlyTheUngatedCommandsWithoutAMessage)
{
    // The flag and the other rights are granted here, so a refusal can only come from the
    // restricted bit.
    session.flags = kAdmin | AppCommands::kFlagOptionChain;
    session.rights = kRestricted | 0x8 | 0x800000 | 0x4000000;
    // Log on and off, switch quote server, close all, network, backup, restore, account
    // monitor, trigger orders, the help links, and the two menu items outside the gate.
    const std::set<int> allowed = {32857, 32858, 32813, 32811, 32804, 33016, 33017,
                                   32869, 33126, 33001, 32814, 32815, 32937, 32933};
    // The set's count is 1 or 0, the same values the gate answers, so one comparison catches both
    // a command wrongly refused and one wrongly allowed.
    for (int id : AppCommands::GetCommandIds())
        EXPECT_EQ(commands.CheckCmdPermission(static_cast<unsigned>(id)), allowed.count(id)) << id;
    EXPECT_TRUE(prompts.Texts().empty());
}

// Sends the same id twice: a single window stays at one, while other kinds grow with each call.
TEST_F(Commands, SingleWindowsComeForwardAndOthersOpenAgain)
{
    commands.OnCommand(AppCommands::ID_ORDERS);
    commands.OnCommand(AppCommands::ID_ORDERS);
    EXPECT_EQ(Count("wndOrders"), 1u);
    commands.OnCommand(32941);
    commands.OnCommand(32941);
    EXPECT_EQ(Count("wndRouteStat"), 2u);

    // Positions and Bullets are one window per variant.
    commands.OnCommand(AppCommands::ID_POSITIONS);
    // Positions makes one window and the first Bullets a second of the same class; the second
    // Bullets finds its variant, so the count stays at 2.
    commands.OnCommand(AppCommands::ID_BULLETS);
    commands.OnCommand(AppCommands::ID_BULLETS);
    EXPECT_EQ(Count("wndPosition"), 2u);
    EXPECT_NE(CWndFrm::FindWndByVariant(&kNamed[2], 1), nullptr);
    // The script's positions window is always a new one.
    commands.OpenNewPositionWindow();
    // The two variants from above plus the one just opened.
    EXPECT_EQ(Count("wndPosition"), 3u);

    // Market viewer sections: one per section.
    commands.OnCommand(AppCommands::ID_VIEWER_FIRST + 4);
    // The offset from the first viewer id is the variant: 4 here, looked up again below.
    commands.OnCommand(AppCommands::ID_VIEWER_FIRST + 4);
    EXPECT_EQ(Count("frmMktViewer"), 1u);
    EXPECT_NE(CWndFrm::FindWndByVariant(&kNamed[4], 4), nullptr);
}

TEST_F(Commands, SingleMdiFramesAreMadeOnceAndOthersEachTime)
{
    session.flags = kAdmin | AppCommands::kFlagDealManager;
    commands.OnCommand(32862);
    commands.OnCommand(32862);
    commands.OnCommand(AppCommands::ID_DEAL_MANAGER);
    commands.OnCommand(AppCommands::ID_DEAL_MANAGER);
    // The branch frame, icon 130, was asked for twice but made once; the deal frame, icon 178, was
    // made both times.
    EXPECT_EQ(g_mdiMade, (std::vector<int>{130, 178, 178}));

    // Drops the deal manager flag and keeps the administrator role, so the role alone is shown not
    // to be enough. The single expected prompt also proves that the earlier calls were silent.
    session.flags = kAdmin;
    commands.OnCommand(AppCommands::ID_DEAL_MANAGER);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{core::kNoAuthorityDeal});
}

struct LimitCase
{
    const char* name;
    int id;
    const char* className;
    int limit;
    // Whether kFlagNoLimits lifts the limit for this kind of window.
    bool exemptable;
    const char* text;
};

// The limit appears both as a number and inside the expected text, so the two must be changed
// together.
const LimitCase kLimitCases[] = {
    {"Montage", AppCommands::ID_MONTAGE, "frmTrade", 10, true,
     "you can open no more than 10 trade window!"},
    {"TimeSale", AppCommands::ID_TIME_SALE, "frmTimeSell", 10, true,
     "you can open no more than 10 TimeSale window!"},
    {"Chart", AppCommands::ID_CHART, "frmChart", 30, false,
     "you can open no more than 30 Chart window!"},
};

class Limits : public Commands, public ::testing::WithParamInterface<LimitCase>
{
};

// Fills the kind to its limit, then tries once more. For Montage ten windows open silently and the
// eleventh call is refused with the text; with the flag set the next call makes it eleven. Chart
// stays at 30 even then.
TEST_P(Limits, RefuseTheWindowPastTheLimitUnlessExempt)
{
    const LimitCase& c = GetParam();
    for (int i = 0; i < c.limit; ++i)
        commands.OnCommand(c.id);
    EXPECT_EQ(Count(c.className), static_cast<size_t>(c.limit));
    EXPECT_TRUE(prompts.Texts().empty());
    commands.OnCommand(c.id);
    EXPECT_EQ(Count(c.className), static_cast<size_t>(c.limit));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{c.text});

    prompts.Clear();
    // Added to the flags already set, so nothing else about the session changes.
    session.flags |= AppCommands::kFlagNoLimits;
    commands.OnCommand(c.id);
    EXPECT_EQ(Count(c.className), static_cast<size_t>(c.limit + (c.exemptable ? 1 : 0)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Limits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Commands, TickerTakesTheOneSlotUntilItCloses)
{
    commands.OnCommand(AppCommands::ID_L1_TICKER);
    commands.OnCommand(AppCommands::ID_L1_TICKER);
    EXPECT_EQ(Count("frmL1Ticker"), 1u);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"You can only open 1 ticker window!"});

    // Deletes the frame around the ticker, without a close command. The slot has to come free all
    // the same, or the next command would be refused and the count would be 0.
    delete CWndFrm::GetRegistered("frmL1Ticker")[0]->GetHostFrame();
    commands.OnCommand(AppCommands::ID_L1_TICKER);
    EXPECT_EQ(Count("frmL1Ticker"), 1u);
}

// Guards against a logout that leaves the reconnect running: the session-active bit goes.
TEST_F(Commands, LogoutAsksThenLogsOutOfBothServersAndStopsReconnecting)
{
    // The answer is queued before the command, because the prompt takes it while the command runs.
    prompts.Answer(IDCANCEL);
    commands.OnCommand(AppCommands::ID_LOGOUT);
    EXPECT_EQ(quotes.logouts, 0);

    prompts.Answer(IDOK);
    commands.OnCommand(AppCommands::ID_LOGOUT);
    EXPECT_EQ(quotes.logouts, 1);
    // The fixture set this bit, so finding it clear shows that the logout removed it.
    EXPECT_EQ(GetSystem().GetSessionFlags() & CSystem::kSessionActive, 0);
    EXPECT_EQ(prompts.Records()[0].buttons, "OK,Cancel");
}

// Replaces the settings dialog with a function that edits four values and confirms, then checks
// the stored entries and the calls to the montage hooks.
TEST_F(Commands, TradingSettingsStoreOnlyWhatChanged)
{
    struct Panels : MontageHooks
    {
        void SetTradePanelHints(bool disabled) override { hints.push_back(disabled); }
        void ApplyDisplayMode(bool bidAsk, bool option) override
        {
            modes.emplace_back(bidAsk, option);
        }
        std::vector<bool> hints;
        std::vector<std::pair<bool, bool>> modes;
    } panels;
    SetMontageHooks(&panels);
    // Starts from the default settings, so that "changed" does not depend on what an earlier test
    // left behind.
    GetSystem().GetSettings() = GlobalSettings{};
    AppCommands::SetTradingSettingsDialog([](TradingSettingsValues& values) {
        values.defOrdFlag = 0x2020;
        values.dollar = 0.25;
        values.disableHint = 1;
        values.displayModeChanged = true;
        return IDOK;
    });
    commands.OnCommand(AppCommands::ID_TRADING_SETTINGS);
    AppCommands::SetTradingSettingsDialog({});
    SetMontageHooks(nullptr);

    // The flags are stored in decimal: 0x2020 is 8192 + 32 = 8224.
    EXPECT_STREQ(Tovalin_GetCfg()->Get("DEFORDFLG", "Global"), "8224");
    EXPECT_STREQ(Tovalin_GetCfg()->Get("DEFORDPRG", "Dollar"), "0.25");
    // The dialog did not touch the percentage, so no entry was written and the lookup gives an
    // empty string.
    EXPECT_STREQ(Tovalin_GetCfg()->Get("DEFORDPRG", "Pcent"), "");
    EXPECT_STREQ(Tovalin_GetCfg()->Get("TradeWnd", "DisableHint"), "1");
    EXPECT_EQ(panels.hints, std::vector<bool>{true});
    EXPECT_EQ(panels.modes, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(Commands, LinksOpenThroughTheSafeOpenerOrSayWhatIsMissing)
{
    // Records the links instead of starting a browser; the scope puts it in place for this test
    // only.
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener scope(opener);
    commands.OnCommand(32929);
    commands.OnCommand(AppCommands::ID_LIVE_CHAT);
    commands.OnCommand(32815);
    // The value is 621 characters long, 21 of address and 600 of filler, so it has to be cut
    // before it is opened.
    Tovalin_GetCfg()->Set("Link", "LiveChat",
                          ("https://chat.example/" + std::string(600, 'a')).c_str());
    commands.OnCommand(AppCommands::ID_LIVE_CHAT);
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"You have not defined the upgrade site. Please contact "
                                        "your broker for more information!",
                                        "Live support is not configured!"}));
    // Stops the test here when the number is wrong, since the next lines index into the list. The
    // upgrade command and the first live chat call reach no opener.
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], AppCommands::kUserForum);
    EXPECT_EQ(opener.opened[1].size(), AppCommands::kMaxLiveChatLink);
}

// Guards against menu items that did nothing, without a word, when their link or folder is
// missing.
TEST_F(Commands, LinkAndFolderItemsSayWhatIsMissing)
{
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener scope(opener);
    std::vector<std::string> explored;
    // The executor captures a local list by reference, so it is removed again before the checks.
    AppCommands::SetShellExecutor([&](const char*, const std::string& file, const auto&) {
        explored.push_back(file);
        return true;
    });
    commands.OnCommand(32924);
    commands.OnCommand(32814);
    commands.OnCommand(AppCommands::ID_LOG_FILES);
    // A configured link with the file scheme gets its own message and must not reach the opener.
    Tovalin_GetCfg()->Set("Link", "Home", "file:///etc/passwd");
    commands.OnCommand(32924);
    Tovalin_GetCfg()->Set("Link", "RemoteHelp", "https://help.example/");
    commands.OnCommand(32814);
    // The folder appears only now: the first log command had to report it missing, and the second
    // has to open it.
    ASSERT_TRUE(platform::MakeFolders(GetSystem().GetPath(1, "")));
    commands.OnCommand(AppCommands::ID_LOG_FILES);
    AppCommands::SetShellExecutor({});

    const std::vector<std::string> texts = prompts.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "The home page is not configured: set \"Link\"/\"Home\" in the "
                        "configuration.");
    EXPECT_EQ(texts[1], "Remote assistance is not configured: set \"Link\"/\"RemoteHelp\" in "
                        "the configuration.");
    // A search that may only match at position 0 tests the beginning; the rest is a path that
    // depends on the run.
    EXPECT_EQ(texts[2].rfind("There is no log folder yet: ", 0), 0u);
    EXPECT_EQ(texts[3], "The home page is not a web or mail address and is not opened: "
                        "file:///etc/passwd");
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://help.example/"});
    EXPECT_EQ(explored, std::vector<std::string>{GetSystem().GetPath(1, "")});
}

// Guards against Help items that did nothing visible when no browser could be started, and a
// log folder whose opener failed with a word on the terminal only.
TEST_F(Commands, HelpLinksAndTheLogFolderSayWhenNothingOpensThem)
{
    // Fails in two ways: at once, by returning false, and later, by keeping the callback for the
    // test to call.
    struct GivingUpOpener : platform::UrlOpener
    {
        // No browser for the notice page; the user guide's opener starts and gives up later.
        bool Open(const std::string& url, std::function<void()> failedLater) override
        {
            if (url != AppCommands::kUserForum)
                return false;
            later = std::move(failedLater);
            return true;
        }
        std::function<void()> later;
    } opener;
    platform::ScopedUrlOpener scope(opener);
    commands.OnCommand(33002);
    commands.OnCommand(32815);
    // Calling an empty std::function would throw, so the test stops here when no callback was
    // handed over.
    ASSERT_TRUE(opener.later);
    // Only the immediate failure has been reported so far; the second message may come only after
    // the callback.
    EXPECT_EQ(prompts.Texts().size(), 1u);
    opener.later();

    // The desktop's own opener, which finds nothing to open the folder with.
    const std::string bin = temp.Path() + "/bin";
    ASSERT_TRUE(platform::MakeFolders(bin));
    // A script in place of the system's folder opener, which ends at once with exit code 3. It
    // needs the execute permission set below.
    platform::WriteWholeFile(bin + "/xdg-open", "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(QString::fromStdString(bin + "/xdg-open"),
                          QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front of the search path, so the script is found before an installed program of that
    // name.
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
    // Without the folder the command would say that there is none yet and would not try to open
    // it.
    ASSERT_TRUE(platform::MakeFolders(GetSystem().GetPath(1, "")));
    commands.OnCommand(AppCommands::ID_LOG_FILES);
    // The opener is a separate process whose failure arrives through the event loop, so the test
    // waits up to ten seconds for the third message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.Texts().size() == 3; }, 10000));
    // The environment belongs to the whole process, so the path is restored before the comparison
    // can fail.
    qputenv("PATH", path);

    EXPECT_EQ(
        prompts.Texts(),
        (std::vector<std::string>{
            std::string("The system notice page could not be opened: ") + AppCommands::kNoticePage,
            std::string("The user guide could not be opened: ") + AppCommands::kUserForum,
            "The log folder could not be opened: " + GetSystem().GetPath(1, "")}));
}

TEST_F(Commands, OvernightBuyingPowerCheckListsWhatTheSessionReports)
{
    // Runs first with no account reported, which gives the good message; the second run puts both
    // accounts into one message, a line each.
    commands.OnCommand(AppCommands::ID_OVERNIGHT_BP);
    session.overBp = {{"A1", 1250.5}, {"B2", 30}};
    commands.OnCommand(AppCommands::ID_OVERNIGHT_BP);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{
                                   "Overnight buying power is OK!",
                                   "Account A1 has exceeded overnight buying power by 1250.5$\r\n"
                                   "Account B2 has exceeded overnight buying power by 30$"}));
}

// Menu items of windows whose class no subsystem registered yet, and of dialogs not
// installed, are disabled instead of enabled and inert.
TEST_F(Commands, CommandsAreEnabledOnlyWhenWhatTheyOpenExists)
{
    commands.RegisterCommands();
    const CommandRegistry& registry = CommandRegistry::Get();
    EXPECT_TRUE(registry.IsEnabled(AppCommands::ID_ORDERS)) << "registered by the fixture";
    EXPECT_TRUE(registry.IsEnabled(32862)) << "frmBranch MDI frame";
    EXPECT_FALSE(registry.IsEnabled(32861)) << "frmAcclist is not registered";
    EXPECT_FALSE(registry.IsEnabled(AppCommands::ID_TRADING_SETTINGS));
    // The item becomes enabled without a second RegisterCommands, so the state is worked out when
    // asked and not stored at registration.
    AppCommands::SetTradingSettingsDialog([](TradingSettingsValues&) { return IDCANCEL; });
    EXPECT_TRUE(registry.IsEnabled(AppCommands::ID_TRADING_SETTINGS));
    AppCommands::SetTradingSettingsDialog({});
    EXPECT_FALSE(registry.IsEnabled(32802)) << "no ECN list dialog registered";

    // Logout while logged on or reconnecting; the menu and the tool bar follow.
    session.sessionFlags = 0;
    // The menu does not follow the session by itself; this call refreshes it after each change of
    // state.
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetMenu().Find(AppCommands::ID_LOGOUT)->isEnabled());
    order.loggedOn = true;
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->GetMenu().Find(AppCommands::ID_LOGOUT)->isEnabled());
    // Tool bar actions carry their command id as data, which is how the logout button is found.
    const auto buttons = frame->GetToolBar(1)->actions();
    auto logout = std::find_if(buttons.begin(), buttons.end(), [](QAction* a) {
        return a->data().toInt() == AppCommands::ID_LOGOUT;
    });
    // The iterator is dereferenced next, so a missing button has to end the test here.
    ASSERT_NE(logout, buttons.end());
    EXPECT_TRUE((*logout)->isEnabled());
}

TEST_F(Commands, TheRegistryGateCoversCommandsRegisteredByOtherSubsystems)
{
    int about = 0;
    CommandRegistry& registry = CommandRegistry::Get();
    // Bound before RegisterCommands, as another subsystem would do it, so the gate has a foreign
    // handler to cover.
    registry.Set(AppCommands::ID_ABOUT, [&] { ++about; });
    commands.RegisterCommands();
    EXPECT_TRUE(registry.Run(AppCommands::ID_ABOUT));
    // The script path reaches the same handler through the gate.
    EXPECT_TRUE(commands.OnCommand(AppCommands::ID_ABOUT));
    session.rights = kRestricted;
    // Still true when refused: the command was found, but its handler did not run.
    EXPECT_TRUE(registry.Run(AppCommands::ID_ABOUT));
    EXPECT_TRUE(commands.OnCommand(AppCommands::ID_ABOUT));
    // One call from each road before the restriction; the two calls after it add nothing.
    EXPECT_EQ(about, 2);
    // The trigger-order window is not gated; other ids are not ours.
    EXPECT_TRUE(registry.Run(AppCommands::ID_TRIGGER_ORDER));
    EXPECT_FALSE(commands.OnCommand(12345));
    // The handler holds a reference to the local counter and the registry outlives this test, so
    // it must not stay bound.
    registry.Remove(AppCommands::ID_ABOUT);
}
