// The program with each demo desktop, logged on to the simulated broker as the demo does, gone
// through by the crawler (UiCrawler.h): every menu command, tool bar button, right-click entry,
// dialog button, grid double-click and grid key it can reach. It passes when the program
// answers after each, no event reached a destroyed object (WatchedApplication.h), the crawl
// reached at least what it reaches today (its floors), and AddressSanitizer reported nothing
// (a report ends the process, and the test with it).
#include "AppCommands.h"
#include "AppFixture.h"
#include "FileRoundTrips.h"
#include "UiCrawler.h"
#include "UiRobot.h"
#include "UrlOpener.h"

#include <QMainWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class Crawl : public AppFixture
{
protected:
    // The demo's configuration folder (its files, its desktop as the default one), pointed at
    // the broker as scripts/demo points it, and the program logged on with it as user.
    void StartDemo(const char* desktop, const char* user, const char* password)
    {
        brokerOptions = simserver::SimBrokerOptions{};
        brokerOptions.noiiRate = 2;
        if (std::string(user) == "SIM.admin1")
            brokerOptions.flowPerMinute = 30;
        ASSERT_NO_FATAL_FAILURE(StartBroker());
        std::string ports;
        {
            std::ifstream in(folder / "Config.cfg", std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ports = text.str();
        }
        for (const char* name : {"Config.cfg", "hotkey.htk", "hotkey.xml", "basket.csv"})
        {
            std::ifstream in(std::string(PELMORA_DEMO_FOLDER) + name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            std::ofstream out(folder / name, std::ios::binary);
            if (std::string(name) != "Config.cfg")
            {
                out << in.rdbuf();
                continue;
            }
            for (std::string line; std::getline(in, line);)
            {
                for (const char* key : {"SERVERS:", "MPID:Server:", "MPID:Port:", "LOGON:",
                                        "Quorlane:DLL:", "AutoUpdate:", "System:Flag:"})
                {
                    if (line.rfind(key, 0) == 0)
                        line.clear();
                }
                if (!line.empty())
                    out << line << "\n";
            }
            out << ports << "Quorlane:DLL:" << AMBREL_LIBRARY << "\r\n";
        }
        {
            std::ifstream in(desktop, std::ios::binary);
            ASSERT_TRUE(in) << desktop;
            std::ofstream(folder / "Default.dsk", std::ios::binary) << in.rdbuf();
        }
        AppCommands::SetShellExecutor(
            [](const char*, const std::string&, const std::vector<std::string>&) { return true; });
        ScriptLogon(user, password);
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
        UseRealPrompts();
    }

    // The servers of the broker stopped, and started again on the ports the program knows.
    void StopServers()
    {
        stopped.clear();
        for (simserver::SimServer* server : {broker->NoticeServer(), broker->OrderServer(),
                                             broker->QuoteServer1(), broker->QuoteServer2()})
        {
            if (server == nullptr || !server->Running())
                continue;
            stopped.emplace_back(server, server->Port());
            server->Stop();
        }
    }
    void StartServers()
    {
        for (const auto& [server, port] : stopped)
            EXPECT_TRUE(server->Start(port)) << "port " << port;
        stopped.clear();
    }

    // Saves and loads the files of the file round trips, then crawls the program, and checks
    // that both reached at least their floors.
    void CrawlAll(const char* what, const robot::UiCrawler::Counts& floor, int tripsFloor)
    {
        QMainWindow* frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        const std::string scratch = folder / "crawl";
        std::filesystem::create_directories(scratch);
        robot::FileRoundTrips trips(frame, folder.Path(), scratch);
        EXPECT_TRUE(robot::Play(trips.Run(), 5min)) << "the file round trips did not end";
        for (const std::string& problem : trips.Problems())
            ADD_FAILURE() << problem;
        EXPECT_GE(trips.Completed(), tripsFloor) << "file round trips";

        const auto start = std::chrono::steady_clock::now();
        robot::UiCrawler::Setup setup;
        setup.scratchFolder = scratch;
        setup.stopServers = [this] { StopServers(); };
        setup.startServers = [this] { StartServers(); };
        setup.loggedOn = [] { return LoggedOn(); };
        robot::UiCrawler crawler(frame, setup);
        EXPECT_TRUE(robot::Play(crawler.Run(), 20min)) << "the crawl did not end";
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        const robot::UiCrawler::Counts& n = crawler.GetCounts();
        std::printf("Crawl of %s in %lld s: %d desktop windows, %d windows, %d second windows, "
                    "%d menu commands, %d tool bar buttons, %d right-click entries, %d dialogs, "
                    "%d buttons pressed, %d double-clicks, %d grid keys, %d files, %d message "
                    "boxes answered (%d disabled, %d skipped)\n",
                    what, static_cast<long long>(seconds), n.desktopWindows, n.windows,
                    n.secondWindows, n.commands, n.toolButtons, n.entries, n.dialogs, n.buttons,
                    n.doubleClicks, n.keys, n.files, n.boxes, n.disabled, n.skipped);
        for (const std::string& problem : crawler.Problems())
            ADD_FAILURE() << problem;
        EXPECT_GE(n.desktopWindows, floor.desktopWindows) << "windows of the desktop";
        EXPECT_GE(n.windows, floor.windows) << "windows gone through";
        EXPECT_GE(n.secondWindows, floor.secondWindows) << "second windows";
        EXPECT_GE(n.commands, floor.commands) << "menu commands";
        EXPECT_GE(n.entries, floor.entries) << "right-click entries";
        EXPECT_GE(n.dialogs, floor.dialogs) << "dialogs opened";
        EXPECT_GE(n.buttons, floor.buttons) << "buttons pressed";
        EXPECT_GE(n.doubleClicks, floor.doubleClicks) << "grid rows double-clicked";
        EXPECT_GE(n.keys, floor.keys) << "grid keys";
        EXPECT_GE(n.files, floor.files) << "files saved and opened";
        ASSERT_NE(app->GetMainFrame(), nullptr);
        EXPECT_TRUE(app->GetMainFrame()->isVisible());
        EXPECT_TRUE(RunIdlePasses(5));
    }

    std::vector<std::pair<simserver::SimServer*, uint16_t>> stopped;

    platform::RecordingUrlOpener links;
    platform::ScopedUrlOpener linksInstalled{links};
};

TEST_F(Crawl, TraderDesktop)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(PELMORA_DEMO_DESKTOP, "SIM.trader1", "pass1"));
    // About nine tenths of what the crawl reaches today: a menu renamed away, a window that no
    // longer opens or a desktop that loads no window falls below them.
    robot::UiCrawler::Counts floor;
    floor.desktopWindows = 25;
    floor.windows = 28;
    floor.secondWindows = 15;
    floor.commands = 75;
    floor.entries = 215;
    floor.dialogs = 110;
    floor.buttons = 830;
    floor.doubleClicks = 50;
    floor.keys = 330;
    floor.files = 10;
    CrawlAll("trader1's desktop", floor, 4);
}

TEST_F(Crawl, AdministratorDesktop)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(PELMORA_ADMIN_DESKTOP, "SIM.admin1", "admin"));
    robot::UiCrawler::Counts floor;
    floor.desktopWindows = 6;
    floor.windows = 37;
    floor.secondWindows = 32;
    floor.commands = 88;
    floor.entries = 335;
    floor.dialogs = 115;
    floor.buttons = 900;
    floor.doubleClicks = 55;
    floor.keys = 330;
    floor.files = 28;
    CrawlAll("admin1's desktop", floor, 4);
}

} // namespace
