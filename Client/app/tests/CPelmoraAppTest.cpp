/*
 * Runs the application object through idle passes, desktop hand-overs, a priority change, start-up
 * and shut-down, then checks what remains: registered windows, stored settings and queued packets.
 * The fixture routes order packets into a recorder, and the tests hand the application callbacks
 * in place of the clock, the logon dialog and the desktop loader, so none of them waits for a time
 * of day or a user. The trader, session flags and event log are shared by the whole process, so
 * tests set or empty what they read.
 */
#include "CPelmoraApp.h"

#include "../../shell/tests/ShellFixture.h"
#include "AppFrameSession.h"
#include "AppStartupHooks.h"
#include "EventLogList.h"
#include "FileSave.h"
#include "NetService.h"
#include "frmTrade.h"

#include <QCoreApplication>
#include <QEvent>

#include <cerrno>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// The order connection as the route requests see it: logged on or not, and what was queued.
struct RecordingOrder : FakeOrder
{
    bool QueuePkg(const char* packet) override
    {
        // A refused packet is not recorded, so types holds accepted packets only.
        if (!loggedOn)
            return false;
        // The type is in bytes 2 and 3, low byte first: 0x58 and 0x02 give 0x0258, which is 600.
        // The casts keep a byte of 0x80 or more from turning negative and spoiling the upper bits.
        types.push_back(static_cast<unsigned char>(packet[2]) |
                        static_cast<unsigned char>(packet[3]) << 8);
        return true;
    }
    void StartSend() override { ++sends; }
    std::vector<int> types;
    int sends = 0;
};

class AppTest : public ShellFixture
{
protected:
    AppTest()
    {
        RegisterWndClass(frmTrade::kClass);
        net::SetOrderServerLink(&recording);
        // The trader is process-wide; rights or an id left by another test would change the limits
        // checked here.
        GetSystem().GetLogonTrader() = st_Trader{};
    }
    ~AppTest() override { GetSystem().GetLogonTrader() = st_Trader{}; }

    // The pointers are not kept: the tests count the windows through the class register.
    void OpenMontages(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            auto* wnd = new frmTrade;
            ASSERT_EQ(wnd->CreateWnd(frmTrade::kIconId, false), 1);
        }
    }
    static size_t Montages() { return CWndFrm::GetRegistered("frmTrade").size(); }
    static void DeleteClosed()
    {
        // No event loop runs in these tests, so objects given to deleteLater would stay alive.
        // Delivering the deferred deletes by hand lets the count see the closed windows gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    RecordingOrder recording;
};

struct MontageRow
{
    const char* name;
    int open;
    int rights;
    // Seconds since midnight: 36000 is ten o'clock.
    long timeOfDay;
    // Two counts, because a single pass cannot show whether closing stops at the limit or goes on.
    size_t afterFirstPass;
    size_t afterSecondPass;
};

class MontageLimit : public AppTest, public ::testing::WithParamInterface<MontageRow>
{
};

TEST_P(MontageLimit, ClosesOneMontagePerIdlePassInsideTheSession)
{
    const MontageRow& row = GetParam();
    MakeFrame();
    OpenMontages(row.open);
    // The rights must be in place before the first pass, which already acts on them.
    GetSystem().GetLogonTrader().TraderRights[0] = row.rights;
    CPelmoraApp app;
    app.SetTimeOfDaySource([&] { return row.timeOfDay; });

    app.OnIdle(0);
    DeleteClosed();
    EXPECT_EQ(Montages(), row.afterFirstPass);
    app.OnIdle(0);
    DeleteClosed();
    EXPECT_EQ(Montages(), row.afterSecondPass);
}

// The limit is 10 windows, or 40 with the right. It holds from 34200 - 300 = 33900 to 57600 + 300
// = 57900 seconds, both ends included, so 57901 closes nothing. Twelve windows go to 11, then 10,
// one a pass.
INSTANTIATE_TEST_SUITE_P(
    Table, MontageLimit,
    ::testing::Values(
        MontageRow{"ElevenAtTenOClock", 11, 0, 36000, 10, 10},
        MontageRow{"TwelveNeedTwoPasses", 12, 0, 36000, 11, 10},
        MontageRow{"BeforeTheMorningMargin", 11, 0, 28800, 11, 11},
        MontageRow{"MorningMarginIncluded", 11, 0, 34200 - 300, 10, 10},
        MontageRow{"EveningMarginIncluded", 11, 0, 57600 + 300, 10, 10},
        MontageRow{"AfterTheEveningMargin", 11, 0, 57600 + 301, 11, 11},
        MontageRow{"RightsAllowForty", 40, CPelmoraApp::kRightMoreMontages, 36000, 40, 40},
        MontageRow{"FortyOneWithTheRight", 41, CPelmoraApp::kRightMoreMontages, 36000, 40, 40}),
    [](const auto& row) { return std::string(row.param.name); });

struct RouteRow
{
    const char* name;
    bool loggedOn;
    long lastLoadAgo; // seconds before now, for both sections
    bool noAutoLoad;
    // Packet types in the order they are queued: 600 goes with the route section, 602 with the
    // performance one. The test relies on that order when it looks at the front and the back.
    std::vector<int> sent;
};

class RouteRequests : public AppTest, public ::testing::WithParamInterface<RouteRow>
{
};

TEST_P(RouteRequests, GoOutOnceADayAndOnlyWhenLoggedOn)
{
    const RouteRow& row = GetParam();
    const std::time_t now = 1'800'000'000;
    const std::string last = std::to_string(now - row.lastLoadAgo);
    CSystem& system = GetSystem();
    // Both sections get the same age, so a difference between the two requests can only come from
    // NoAutoLoad.
    system.WriteCfgStr("TradeWndRoute", "LastLoad", last.c_str());
    system.WriteCfgStr("TradeWndRoutePerf", "LastLoad", last.c_str());
    system.WriteCfgInt("TradeWndRoute", "NoAutoLoad", row.noAutoLoad ? 1 : 0);
    recording.loggedOn = row.loggedOn;
    CPelmoraApp app;
    app.SetNowSource([&] { return now; });

    app.LoadDefaultDesktop(nullptr);
    EXPECT_TRUE(app.IsDesktopLoaded());
    EXPECT_EQ(recording.types, row.sent);
    const std::string stamped = std::to_string(now);
    // With {602} alone the front is 602, so the route counts as not sent while the back still
    // marks the performance request.
    bool routeSent = !row.sent.empty() && row.sent.front() == 600;
    bool perfSent = !row.sent.empty() && row.sent.back() == 602;
    // The stamp moves to now only for a request that went out; otherwise the old text must stay,
    // or the next logon would wait a day for nothing.
    EXPECT_EQ(system.ReadCfgStr("TradeWndRoute", "LastLoad"), routeSent ? stamped : last);
    EXPECT_EQ(system.ReadCfgStr("TradeWndRoutePerf", "LastLoad"), perfSent ? stamped : last);

    // The same desktop hand-over again sends nothing new.
    recording.types.clear();
    app.LoadDefaultDesktop(nullptr);
    if (row.loggedOn)
    {
        EXPECT_TRUE(recording.types.empty());
    }
}

// More than 86400 seconds must have passed: exactly a day sends nothing, one second more sends
// both. NoAutoLoad holds back 600 only.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteRequests,
    ::testing::Values(RouteRow{"ExactlyADayIsNotRepeated", true, 86400, false, {}},
                      RouteRow{"OneSecondMoreIs", true, 86401, false, {600, 602}},
                      RouteRow{"NoAutoLoadKeepsThePerformanceRequest", true, 90000, true, {602}},
                      RouteRow{"NotLoggedOnSendsAndMarksNothing", false, 90000, false, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AppTest, DefaultDesktopIsReadWhenPresentAndItsNoticeShownFirst)
{
    CPelmoraApp app;
    std::vector<std::string> loaded;
    app.SetDesktopLoader([&](const std::string& path) {
        loaded.push_back(path);
        return true;
    });
    app.LoadDefaultDesktop("Welcome back");
    // No Default.dsk exists yet, so the notice appears but the loader is not called.
    EXPECT_TRUE(loaded.empty());
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_NE(prompts.Texts().front().find("Welcome back"), std::string::npos);

    const std::string path = GetSystem().GetPath(0, "Default.dsk");
    // The loader is a stub that only notes the path, so the file need not hold a real desktop.
    ASSERT_TRUE(platform::SaveFileAtomic(path, "KVTFILE"));
    app.LoadDefaultDesktop(nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{path});
}

TEST_F(AppTest, PriorityReportsTheLevelInForce)
{
    CPelmoraApp app;
    errno = 0;
    const int before = getpriority(PRIO_PROCESS, 0);
    // An unknown level changes nothing.
    app.SetPriority(3);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);

    // Without the right to raise it the request is refused and the level in force comes back.
    const int got = app.SetPriority(2);
    const int now = getpriority(PRIO_PROCESS, 0);
    // The expected level follows from the nice value really in force, so the test holds with or
    // without the right to raise it: -20 gives 2, -10 gives 1, an unchanged 0 gives 0.
    EXPECT_EQ(got, now <= -20 ? 2 : now <= -10 ? 1 : 0);
    // The priority belongs to the process and would carry over into later tests.
    setpriority(PRIO_PROCESS, 0, before);
}

// The event log opens at every start, as a window of its own class, and the start logs no
// "No window class" line.
TEST_F(AppTest, TheEventLogOpensAtTheStart)
{
    GetSystem().WriteCfgStr("MPID", "Server", "127.0.0.1");
    GetSystem().WriteCfgStr("MPID", "Port", "1");
    // Drops lines logged by earlier tests, so the check below sees this start only.
    GetEventLogList().TakeAll();
    {
        CPelmoraApp app;
        // An empty callback keeps a modal dialog from blocking the test.
        app.SetLogonDialog([] {});
        ASSERT_TRUE(app.InitInstance(temp.Path().c_str()));
        EXPECT_EQ(CWndFrm::GetRegistered("wndEventLog").size(), 1u);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    // Read after the application is destroyed, so lines logged while it shuts down are checked
    // too.
    for (const EventLogEntry& entry : GetEventLogList().TakeAll())
        EXPECT_EQ(entry.message.find("No window class"), std::string::npos) << entry.message;
}

TEST_F(AppTest, StartUpAndShutDownLeaveNoWindowAndNoSocketLayer)
{
    GetSystem().WriteCfgStr("Frame", "Title", "Desk One");
    // The notice server is asked for on loopback, where nothing answers.
    GetSystem().WriteCfgStr("MPID", "Server", "127.0.0.1");
    GetSystem().WriteCfgStr("MPID", "Port", "1");
    std::string folder = temp.Path();
    {
        CPelmoraApp app;
        int logons = 0;
        app.SetLogonDialog([&] { ++logons; });
        ASSERT_TRUE(app.InitInstance(folder.c_str()));
        EXPECT_EQ(logons, 1);
        EXPECT_TRUE(IsNetServiceRunning());
        ASSERT_NE(app.GetMainFrame(), nullptr);
        // With no parent, this window does not go away with the main frame; the shut-down has to
        // remove it by itself.
        auto* wnd = new TestWnd;
        ASSERT_EQ(wnd->CreateWnd(184, true), 1); // popped out: no parent
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_TRUE(app.IsShuttingDown());
    }
    EXPECT_FALSE(IsNetServiceRunning());
    EXPECT_TRUE(CWndFrm::GetRegistered().empty());
}

} // namespace

namespace {

TEST_F(AppTest, OrderLogonReadsTheDesktopOncePerLogonFromTheDialog)
{
    CPelmoraApp app;
    int loads = 0;
    app.SetDesktopLoader([&](const std::string&) {
        ++loads;
        return true;
    });
    ASSERT_TRUE(platform::SaveFileAtomic(GetSystem().GetPath(0, "Default.dsk"), "KVTFILE"));
    // The logon dialog cleared the loaded mark.
    GetSystem().SetSessionFlags(CSystem::kSessionActive);
    AppShellHooks hooks;
    hooks.LoadDefaultDesktop();
    EXPECT_EQ(loads, 1);
    // An automatic reconnect logs on again: the windows stay as they are.
    hooks.LoadDefaultDesktop();
    EXPECT_EQ(loads, 1);
    // A second logon through the dialog sets the flags afresh, which drops the loaded mark, so the
    // next call reads the desktop again.
    GetSystem().SetSessionFlags(CSystem::kSessionActive);
    hooks.LoadDefaultDesktop();
    EXPECT_EQ(loads, 2);
    GetSystem().SetSessionFlags(0);
}

} // namespace

// The main frame's exit warning lists the logged-on trader's accounts over their overnight
// buying power.
TEST_F(AppTest, SessionNamesTheAccountsOverTheirOvernightBuyingPower)
{
    GetSystem().GetLogonTrader().TraderId = 101;
    AddOvernightAccount(1, "ACC1", 100, 101);
    AddOvernightAccount(2, "ACC2", 1000, 101);
    const auto over = AppFrameSession().GetOvernightBpAccounts();
    // ACC1, given 100, is over by 400; ACC2, given 1000, must not be listed.
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0].account, "ACC1");
    EXPECT_DOUBLE_EQ(over[0].excess, 400);
    GetSystem().ClearTradeData();
}
