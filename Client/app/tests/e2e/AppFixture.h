#pragma once
// The whole program against the simulated broker on loopback: the fixture every end-to-end
// test of the program starts from. It starts the broker on free ports, writes a configuration
// folder that points at it, answers the logon dialog through the scripted prompt service and
// runs the program's own event loop until a condition holds. The program is one per process:
// CTest runs each test in its own process.

#include "AppCommands.h"
#include "CGridCtrl.h"
#include "CLoginDlg.h"
#include "CMainFrame.h"
#include "CPelmoraApp.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "CommandRegistry.h"
#include "MenuTesting.h"
#include "NetIo.h"
#include "NetService.h"
#include "OrderServerLink.h"
#include "QtPrompts.h"
#include "QuoteManagerLink.h"
#include "ScriptedPrompts.h"
#include "SimBroker.h"
#include "SimRecords.h"
#include "SpeechSynth.h"
#include "TempFolder.h"
#include "WireReader.h"
#include "WndClass.h"
#include "frmMktViewer.h"
#include "frmRiskCtrl.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// The window moved to the top left of the window area and made the active one, as the user
// drags and clicks it.
inline void BringForward(CWndFrm* wnd)
{
    if (CWndMdiFrm* frame = wnd->GetMdiFrame())
    {
        frame->move(0, 0);
        frame->mdiArea()->setActiveSubWindow(frame);
    }
}

// The centre of a cell of the grid, in its viewport, where the mouse clicks it.
inline QPoint CellCentre(CGridCtrl* grid, int row, int col)
{
    CRect rect;
    EXPECT_TRUE(grid->GetCellRect(row, col, &rect));
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The threads of this process, but for the idle threads of Qt's shared pool, which Qt
// keeps for a while after its own image work.
inline int ThreadCount()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Thread (pooled)" ? 0 : 1;
    }
    closedir(dir);
    return count;
}

// Starts the engines that live as long as the process once started: the speech engine's
// thread and the name resolver's thread of the socket layer's context.
inline void StartProcessEngines()
{
    platform::SpeechSynth::SampleRate();
    asio::ip::tcp::resolver resolver(platform::net::IoContext());
    bool resolved = false;
    resolver.async_resolve("127.0.0.1", "1",
                           [&](const asio::error_code&, const auto&) { resolved = true; });
    platform::net::IoContext().restart();
    while (!resolved && platform::net::IoContext().run_one() > 0)
    {
    }
}

class AppFixture : public ::testing::Test
{
protected:
    AppFixture()
    {
        // The program folder holds what the program writes beside itself (the mail store);
        // the executable's own folder is shared by the tests that run at the same time.
        GetSystem().SetProgramFolder(folder.Path());
        platform::SetPrompts(&prompts);
    }
    void SetUp() override
    {
        // The program is one per process: its log, stores and sockets are process-wide. A
        // second test in the process fails rather than skips, so that a runner that puts
        // several in one process cannot pass without running them.
        static int programs = 0;
        if (programs++ > 0)
            FAIL() << "run one test per process (as CTest does, or with --gtest_filter)";
    }
    ~AppFixture() override
    {
        app.reset();
        if (broker)
            broker->Stop();
        platform::SetPrompts(nullptr);
    }

    // The simulated broker on free ports and a configuration folder that points at it, with
    // the program log on. fixedTime sets the servers' clock (seconds since 1970, UTC); prepare
    // changes the broker's fixture before it starts.
    void StartBroker(int32_t fixedTime = 0,
                     const std::function<void(simserver::FixtureBroker&)>& prepare = {})
    {
        simserver::SimBrokerOptions options = brokerOptions;
        options.fixedTime = fixedTime;
        broker = std::make_unique<simserver::SimBroker>(options);
        if (prepare)
            prepare(broker->EditFixture());
        ASSERT_TRUE(broker->Start());
        std::ofstream cfg(folder / "Config.cfg", std::ios::binary);
        cfg << "SERVERS:0:127.0.0.1|" << broker->OrderServer()->Port() << "|0|127.0.0.1|"
            << broker->QuoteServer1()->Port() << "\r\n"
            << "MPID:Server:127.0.0.1\r\n"
            << "MPID:Port:" << broker->NoticeServer()->Port() << "\r\n"
            << "System:Flag:" << CSystem::kFlagLogFile << "\r\n"
            << extraConfig;
    }

    // The next logon dialog is filled in and its "Login" pressed.
    void ScriptLogon(const char* id = "SIM.trader1", const char* password = "pass1")
    {
        prompts.AnswerModal(IDOK, [id, password](void* dialog) {
            auto* dlg = static_cast<CLoginDlg*>(dialog);
            dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kIdEditId))->setText(id);
            dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kPasswordId))->setText(password);
            dlg->findChild<QPushButton*>(QString::number(CLoginDlg::kLoginId))->click();
        });
    }

    // Starts the program over the configuration folder; it shows the logon dialog at once,
    // answered with the logon id and password. prepare changes the broker's fixture before it
    // starts.
    void StartAndLogOn(const std::function<void(simserver::FixtureBroker&)>& prepare = {},
                       const char* id = "SIM.trader1", const char* password = "pass1")
    {
        StartBroker(0, prepare);
        ScriptLogon(id, password);
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        // The session's start data (the trader's record, accounts, positions, orders) comes
        // after the logon replies; the echo of the heartbeat sent behind its requests ends it.
        // On a busy machine the quote logons can come first.
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    // From here on the program asks through the real Qt message boxes and dialogs, each with
    // its own event loop, as the user sees them; a robot script (UiRobot.h) answers them. The
    // notice box of the logon is answered first.
    void UseRealPrompts()
    {
        EXPECT_TRUE(RunUntil(
            [this] {
                const std::vector<std::string> texts = prompts.Texts();
                return std::find(texts.begin(), texts.end(), "Notices:") != texts.end();
            },
            30s));
        platform::SetPrompts(&realPrompts);
    }

    // Runs the event loop, idle passes included, until done() holds. The time-out only ends a
    // wait that failed, so it is generous: a loaded machine (sanitizers, every test at once)
    // takes seconds for what takes milliseconds alone.
    static bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            loop.exec();
        }
        return true;
    }

    // Runs the event loop until it has waited for events n more times (each wait follows
    // the idle passes).
    static bool RunIdlePasses(int n)
    {
        int waits = 0;
        QMetaObject::Connection counter =
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [&waits] { ++waits; });
        const bool done = RunUntil([&] { return waits >= n; });
        QObject::disconnect(counter);
        return done;
    }

    static bool LoggedOn()
    {
        return net::GetOrderServerLink().IsLoggedOn() && net::GetQuoteManagerLink().AllLoggedOn();
    }

    static bool LoggedOut()
    {
        return !net::GetOrderServerLink().IsLoggedOn() &&
               net::GetQuoteManagerLink().GetFirstConnStatus().state == 0;
    }

    // The subscriptions the quote server holds for this program: (symbol, type) -> count of
    // subscribes less removes, from its request log.
    std::map<std::pair<std::string, std::string>, int> HeldByServer() const
    {
        std::map<std::pair<std::string, std::string>, int> held;
        for (const auto& request : broker->QuoteServer1()->Requests())
        {
            if (request.type != 20)
                continue;
            const bool subscribe = request.text.rfind("subscribe ", 0) == 0;
            const std::string rest = request.text.substr(subscribe ? 10 : 7);
            const size_t at = rest.rfind(" type ");
            auto key = std::make_pair(rest.substr(0, at), rest.substr(at + 6));
            held[key] = subscribe ? 1 : 0;
        }
        return held;
    }

    // The new orders (1020 sub-code 3) the broker received, decoded.
    std::vector<simserver::SimOrder> NewOrders() const
    {
        std::vector<simserver::SimOrder> orders;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            if (r.type != 1020 || r.bytes.size() < 5 || r.bytes[4] != 3)
                continue;
            simserver::WireReader reader(r.bytes, 5);
            simserver::SimOrder order;
            simserver::DecodeRecord(reader, order);
            orders.push_back(order);
        }
        return orders;
    }

    // admin1's own access entry on an account, which lets him trade it beside what an
    // administrator sees; for a fixture's prepare step.
    static void GrantAdministrator(simserver::FixtureBroker& fixture, int32_t account)
    {
        simserver::SimAccess access;
        access.trader = 301;
        access.account = account;
        access.permissions = 0x09;
        access.deal = 1;
        fixture.access.push_back(access);
    }

    // The window that a menu command opens (expected of its class open then), the newest.
    template <class Wnd> static Wnd* OpenFromMenu(int command, int expected = 1)
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(command);
        EXPECT_NE(item, nullptr) << command;
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        const auto windows = CWndFrm::GetRegistered(&Wnd::kClass);
        EXPECT_EQ(windows.size(), static_cast<size_t>(expected));
        return windows.empty() ? nullptr : static_cast<Wnd*>(windows.back());
    }

    // The texts of a row's cells in the columns of ids, joined by '|'.
    template <class Wnd> static std::string Cells(const Wnd& wnd, int row, std::vector<int> ids)
    {
        std::string text;
        for (int id : ids)
            text += (text.empty() ? "" : "|") + wnd.GetGrid()->GetItemText(row, wnd.ColumnOf(id));
        return text;
    }

    // The risk window that the "Account Monitor" menu command opens; null when none opens.
    static frmRiskCtrl* OpenRiskMonitor()
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(32869);
        if (item == nullptr)
            return nullptr;
        ChooseAction(item);
        if (!RunUntil([] { return !frmRiskCtrl::OpenWindows().empty(); }))
            return nullptr;
        return frmRiskCtrl::OpenWindows().front();
    }

    // Market viewer n, opened by its command (or brought forward); null when none opens.
    static frmMktViewer* OpenViewer(int n)
    {
        CommandRegistry::Get().Run(AppCommands::ID_VIEWER_FIRST + n);
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmMktViewer"))
        {
            auto* viewer = static_cast<frmMktViewer*>(wnd);
            if (viewer->GetViewNumber() == n)
                return viewer;
        }
        return nullptr;
    }

    // The program loads the demo's default desktop at its logon.
    void UseDemoDesktop()
    {
        std::ifstream in(PELMORA_DEMO_DESKTOP, std::ios::binary);
        ASSERT_TRUE(in) << PELMORA_DEMO_DESKTOP;
        std::ofstream(folder / "Default.dsk", std::ios::binary) << in.rdbuf();
    }

    // The administrator's demo desktop instead.
    void UseAdminDesktop()
    {
        std::ifstream in(PELMORA_ADMIN_DESKTOP, std::ios::binary);
        ASSERT_TRUE(in) << PELMORA_ADMIN_DESKTOP;
        std::ofstream(folder / "Default.dsk", std::ios::binary) << in.rdbuf();
    }

    // The demo's settings (demo/Config.cfg) but for its servers, its program log and its
    // vendor bridge, which the fixture sets itself.
    void UseDemoConfig()
    {
        std::ifstream in(std::string(PELMORA_DEMO_FOLDER) + "Config.cfg", std::ios::binary);
        ASSERT_TRUE(in);
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string id = line.substr(0, line.find(':'));
            if (line.empty() || line[0] == '#' || id == "SERVERS" || id == "MPID" ||
                id == "System" || id == "Quorlane")
                continue;
            extraConfig += line + "\r\n";
        }
    }

    // The program reads the demo's hotkey file (the default name) and script catalogue.
    void UseDemoHotkeys()
    {
        for (const char* name : {"hotkey.htk", "hotkey.xml"})
        {
            std::ifstream in(std::string(PELMORA_DEMO_FOLDER) + name, std::ios::binary);
            ASSERT_TRUE(in) << name;
            std::ofstream(folder / name, std::ios::binary) << in.rdbuf();
        }
    }

    static void Grab(QWidget* widget, const char* suffix)
    {
        const char* out = std::getenv("PELMORA_GRAB");
        if (out == nullptr)
            return;
        std::string path = out;
        const size_t dot = path.rfind('.');
        path.insert(dot == std::string::npos ? path.size() : dot, suffix);
        widget->grab().save(QString::fromLocal8Bit(path.c_str()));
    }

    // The level 1 of symbol in the store; all zero while it has none.
    static std::tuple<double, int, double, int, double, int64_t> Level1(const std::string& symbol)
    {
        const CSymbolData* s = GetSymbol(symbol.c_str(), 0);
        if (s == nullptr)
            return {};
        return {s->m_bid, s->m_bidSize, s->m_ask, s->m_askSize, s->m_last, s->m_quantity};
    }

    // Waits for the symbol's level 1 to arrive and then to change once more.
    static bool QuotesFlow(const std::string& symbol)
    {
        decltype(Level1(symbol)) first;
        if (!RunUntil([&] {
                first = Level1(symbol);
                return std::get<0>(first) > 0 && std::get<2>(first) > 0;
            }))
            return false;
        return RunUntil([&] { return Level1(symbol) != first; });
    }

    // Closes the main frame from the program's own event loop, as the trader does, then
    // stops the program as main() does.
    void CloseAndExit()
    {
        prompts.Answer(IDOK); // "Do you want to Quit?"
        QTimer::singleShot(0, app->GetMainFrame(), [this] { app->GetMainFrame()->close(); });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        EXPECT_EQ(QApplication::exec(), 0);
        guard.stop();
        EXPECT_EQ(app->ExitInstance(), 0);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_FALSE(IsNetServiceRunning());
        EXPECT_TRUE(CWndFrm::GetRegistered().empty());
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    int CountRequests(simserver::SimServer& server, uint16_t type) const
    {
        const auto requests = server.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                              [type](const auto& r) { return r.type == type; }));
    }

    // The dated program log of the configuration folder, one entry a line.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        const std::string logFolder = folder / "Log/";
        DIR* dir = opendir(logFolder.c_str());
        if (dir == nullptr)
            return lines;
        std::string path;
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "Log.txt") == 0)
                path = logFolder + name;
        }
        closedir(dir);
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The market a test's broker starts with; a test may change it before StartBroker.
    static simserver::SimBrokerOptions DefaultBrokerOptions()
    {
        simserver::SimBrokerOptions options;
        options.symbols = 10;
        options.quoteRate = 200;
        return options;
    }

    platform::TempFolder folder;
    platform::ScriptedPrompts prompts;
    platform::QtPrompts realPrompts;
    simserver::SimBrokerOptions brokerOptions = DefaultBrokerOptions();
    // Lines StartBroker adds to the configuration it writes (UseDemoConfig).
    std::string extraConfig;
    std::unique_ptr<simserver::SimBroker> broker;
    std::unique_ptr<CPelmoraApp> app;
};

} // namespace e2e
