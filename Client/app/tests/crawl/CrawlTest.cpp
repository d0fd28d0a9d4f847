// The program with each demo desktop, logged on to the simulated broker as the demo does, gone
// through by the crawler: every menu command, tool bar button, right-click entry and dialog
// button it can reach. It passes when the program answers after each and AddressSanitizer
// reported nothing (a report ends the process, and the test with it).
#include "AppCommands.h"
#include "AppFixture.h"
#include "UiCrawler.h"
#include "UiRobot.h"
#include "UrlOpener.h"

#include <QMainWindow>

#include <chrono>
#include <cstdio>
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

    void CrawlAll(const char* what)
    {
        QMainWindow* frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        const auto start = std::chrono::steady_clock::now();
        robot::UiCrawler crawler(frame);
        EXPECT_TRUE(robot::Play(crawler.Run(), 20min)) << "the crawl did not end";
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
        const robot::UiCrawler::Counts& n = crawler.GetCounts();
        std::printf("Crawl of %s: %d menu commands, %d tool bar buttons, %d right-click entries, "
                    "%d buttons pressed, %d message boxes answered (%d disabled, %d skipped) in "
                    "%lld s\n",
                    what, n.commands, n.toolButtons, n.entries, n.buttons, n.boxes, n.disabled,
                    n.skipped, static_cast<long long>(seconds));
        EXPECT_TRUE(crawler.Problems().empty());
        ASSERT_NE(app->GetMainFrame(), nullptr);
        EXPECT_TRUE(app->GetMainFrame()->isVisible());
        EXPECT_TRUE(RunIdlePasses(5));
    }

    platform::RecordingUrlOpener links;
    platform::ScopedUrlOpener linksInstalled{links};
};

TEST_F(Crawl, TraderDesktop)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(PELMORA_DEMO_DESKTOP, "SIM.trader1", "pass1"));
    CrawlAll("trader1's desktop");
}

TEST_F(Crawl, AdministratorDesktop)
{
    ASSERT_NO_FATAL_FAILURE(StartDemo(PELMORA_ADMIN_DESKTOP, "SIM.admin1", "admin"));
    CrawlAll("admin1's desktop");
}

} // namespace
