#include "CPelmoraApp.h"

#include "AdminWindows.h"
#include "AppCommands.h"
#include "AppDesktop.h"
#include "AppFrameSession.h"
#include "AppStartupHooks.h"
#include "CCfgFile.h"
#include "CChangePwdDlg.h"
#include "CEcnListDlg.h"
#include "CGridCtrl.h"
#include "CLoginDlg.h"
#include "CMainFrame.h"
#include "CMsgCenterSocket.h"
#include "CNetToolsDlg.h"
#include "CNetworkCfgDlg.h"
#include "COrderServer.h"
#include "COrderSession.h"
#include "COtherCfgDlg.h"
#include "CPacketNode.h"
#include "CQuoteBridge.h"
#include "CQuoteManager.h"
#include "CStatusIndicator.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CToolBarEx.h"
#include "CWndFrm.h"
#include "ChartEngine.h"
#include "Clock.h"
#include "CommandRegistry.h"
#include "FieldReader.h"
#include "Folders.h"
#include "FrameIconStyle.h"
#include "MarketWindows.h"
#include "MontageWindows.h"
#include "NetService.h"
#include "OrderServerLink.h"
#include "PlugInHost.h"
#include "Prompts.h"
#include "QtChartEngine.h"
#include "QuoteManagerLink.h"
#include "ScriptRunner.h"
#include "ShellStartupHooks.h"
#include "SocketMsgWnd.h"
#include "StartupHooks.h"
#include "SystemImages.h"
#include "ToolCommands.h"
#include "TradeWindows.h"
#include "TriggerWindows.h"
#include "st_Deal.h"
#include "st_News.h"
#include "st_Option.h"
#include "st_Order.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/resource.h>
#include <utility>

namespace {

CPelmoraApp* g_app = nullptr;

// Process nice values that stand for the three priority classes.
constexpr int kNiceNormal = 0;
constexpr int kNiceHigh = -10;
constexpr int kNiceRealTime = -20;

int NiceOfLevel(int level)
{
    return level == 2 ? kNiceRealTime : level == 1 ? kNiceHigh : kNiceNormal;
}

// The class of a nice value: 0 normal, 1 high, 2 real-time, -1 below normal.
int LevelOfNice(int nice)
{
    if (nice <= kNiceRealTime)
        return 2;
    if (nice <= kNiceHigh)
        return 1;
    return nice <= kNiceNormal ? 0 : -1;
}

int CurrentNice()
{
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : kNiceNormal;
}

} // namespace

CPelmoraApp::CPelmoraApp()
{
    g_app = this;
    m_timeOfDay = [] {
        CServerClock& clock = GetSystem().GetServerClock();
        return static_cast<long>(clock.GetNow() - clock.GetDayStart());
    };
    m_now = [] { return platform::Now(); };
    m_showLogon = [] { RunLoginDlg(); };
}

CPelmoraApp::~CPelmoraApp()
{
    ExitInstance();
    if (g_app == this)
        g_app = nullptr;
}

CPelmoraApp* CPelmoraApp::GetApp()
{
    return g_app;
}

void CPelmoraApp::StartWindowClasses()
{
    MontageWindows::Start();
    MarketWindows::Start();
    TradeWindows::Start();
    AdminWindows::Start();
    TriggerWindows::Start();
}

void CPelmoraApp::StopWindowClasses()
{
    TriggerWindows::Stop();
    AdminWindows::Stop();
    TradeWindows::Stop();
    MarketWindows::Stop();
    MontageWindows::Stop();
}

bool CPelmoraApp::InitInstance(const char* commandLine)
{
    FrameIconStyle::Install();
    ToolBarDllInit();
    // The shell's parts of the start-up (the bridge and plug-in libraries, the plug-ins'
    // packets, its dialogs and the priority they set) and the desktop after a logon.
    m_hooks = std::make_unique<AppStartupHooks>();
    SetStartupHooks(m_hooks.get());
    PlugInHost::Get().Install();
    ToolCommands::Register();
    COtherCfgDlg::SetPriorityHandler([this](int level) { return SetPriority(level); });
    m_shellHooks = std::make_unique<AppShellHooks>();
    SetShellHooks(m_shellHooks.get());
    StartWindowClasses();
    if (GetSystem().LoadSettings(commandLine) == -1)
        return false;
    CGridCtrl::SetCopyWholeGrid(GetSystem().GetSettings().gridFlag != 0);

    m_session = std::make_unique<AppFrameSession>();
    SetFrameSession(m_session.get());
    m_mainFrame = std::make_unique<CMainFrame>();
    if (!m_mainFrame->OnCreate())
        return false;
    m_mainFrame->ShowMaximized();
    m_desktop = std::make_unique<AppDesktop>();
    SetDesktopLoader([this](const std::string& path) {
        if (m_desktop->LoadDesktopFile(path, true) != 1)
            return false;
        m_desktop->SetDesktopPath(path);
        return true;
    });
    m_commands = std::make_unique<AppCommands>(*m_desktop);
    m_commands->RegisterCommands();
    m_scripts = std::make_unique<ScriptRunner>(*m_commands, *m_desktop);
    m_scripts->Install();

    if (!StartServices())
        return false;
    // Logons and losses repaint the connection indicator as they happen.
    CreateSocketMsgWnd()->SetStatusHandler([this](int lParam) {
        if (m_mainFrame)
            m_mainFrame->GetIndicator()->Refresh(lParam);
    });
    m_mainFrame->LoadUserMenus();
    GetMsgCenter().ConnectServer();

    CommandRegistry& commands = CommandRegistry::Get();
    commands.Set(ID_LOGON, [this] { OnLogon(); });
    commands.SetEnabler(ID_LOGON, [] { return !net::GetOrderServerLink().IsLoggedOn(); });
    RegisterDialogCommands();
    m_mainFrame->UpdateCommandUI();
    // Opened at every start once its window class is registered; until then not asked for.
    if (commands.IsEnabled(ID_EVENT_LOG))
        commands.Run(ID_EVENT_LOG);
    StartIdleHook();
    OnLogon();
    SetPriority(GetSystem().ReadCfgInt("Priority", "Level"));
    return true;
}

void CPelmoraApp::RegisterDialogCommands()
{
    CommandRegistry& commands = CommandRegistry::Get();
    commands.Set(ID_CHANGE_PASSWORD, [] { RunChangePwdDlg(); });
    // The new password goes to the order server, and the old one is checked against the
    // logon's.
    commands.SetEnabler(ID_CHANGE_PASSWORD, [] { return net::GetOrderServerLink().IsLoggedOn(); });
    commands.Set(ID_ECN_LIST, [] { RunEcnListDlg(); });
    commands.Set(ID_NETWORK, [] { RunNetworkCfgDlg(); });
    commands.Set(ID_NETWORK_TOOLS, [] { RunNetToolsDlg(); });
}

int CPelmoraApp::StartServices()
{
    CSystem& system = GetSystem();
    InitSymbolStore(200);
    InitOptionStore();
    InitDealStore();
    if (!system.GetSettings().frameTitle.empty())
        QCoreApplication::setApplicationName(
            QString::fromStdString(system.GetSettings().frameTitle));
    system.GetLogonTrader() = st_Trader{};
    InitPacketNodePool(400);
    m_charts = std::make_unique<platform::QtChartEngine>();
    platform::SetChartEngine(m_charts.get());
    platform::GetChartEngine().SetDefPath(system.GetPath(0, "Default.cst").c_str());

    StartNetService();
    // One I/O thread moves every connection's bytes. With more, each socket event woke an idle
    // one to take over the poll: a context switch per received packet on a busy feed.
    StartIoWorker();
    CreateSocketMsgWnd();
    COrderSession::Install();
    m_quotes = std::make_unique<CQuoteManager>();
    m_quotes->Install();
    m_orders = std::make_unique<COrderServer>();
    m_servicesStarted = true;
    return 1;
}

void CPelmoraApp::OnLogon()
{
    if (m_showLogon)
        m_showLogon();
}

void CPelmoraApp::LoadDefaultDesktop(const char* notice)
{
    if (notice != nullptr)
        platform::MessageBox(notice);

    CSystem& system = GetSystem();
    std::string path = system.GetPath(0, "Default.dsk");
    if (platform::FileExists(path) && m_loadDesktop)
        m_loadDesktop(path);
    if (m_mainFrame)
        m_mainFrame->UpdateCaption();
    m_desktopLoaded = true;
    // What the start put off comes after the paint that shows the desktop once the logons are
    // done.
    if (!m_startPainted && !m_waitingForStartPaint)
    {
        m_waitingForStartPaint = true;
        QCoreApplication::instance()->installEventFilter(this);
    }
    ConnectQuoteBridge();

    RequestRouteList("TradeWndRoute", 600, true);
    RequestRouteList("TradeWndRoutePerf", 602, false);
}

void CPelmoraApp::AfterStartPainted(std::function<void()> work)
{
    if (m_startPainted)
        work();
    else
        m_afterStartPainted.push_back(std::move(work));
}

bool CPelmoraApp::eventFilter(QObject* watched, QEvent* event)
{
    // Started: the desktop loaded, logged on to the order and quote servers, and painted.
    if (event->type() == QEvent::Paint && m_waitingForStartPaint &&
        net::GetOrderServerLink().IsLoggedOn() && net::GetQuoteManagerLink().AllLoggedOn())
    {
        m_waitingForStartPaint = false;
        QCoreApplication::instance()->removeEventFilter(this);
        // After the paint pass has returned and the desktop is on the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_shuttingDown)
                return;
            m_startPainted = true;
            for (auto& work : std::exchange(m_afterStartPainted, {}))
                work();
        });
    }
    return QObject::eventFilter(watched, event);
}

void CPelmoraApp::RequestRouteList(const char* section, int type, bool honourNoAutoLoad)
{
    CSystem& system = GetSystem();
    if (honourNoAutoLoad && system.ReadCfgInt(section, "NoAutoLoad") != 0)
        return;
    std::time_t now = m_now();
    // A time that is no number (or none) is long ago.
    long long last = 0;
    core::ReadWhole(system.ReadCfgStr(section, "LastLoad"), 0,
                    std::numeric_limits<long long>::max(), last);
    if (now - last <= kRouteListPeriod)
        return;
    // Marked as loaded only once the request is really on its way: a request made while the
    // order connection is down is asked again at the next logon.
    if (!COrderSession().RequestRouteList(type))
        return;
    system.WriteCfgStr(section, "LastLoad", std::to_string(now).c_str());
}

int CPelmoraApp::SetPriority(int level)
{
    if (level < 0 || level > 2)
    {
        int current = LevelOfNice(CurrentNice());
        return current < 0 ? level : current;
    }
    if (setpriority(PRIO_PROCESS, 0, NiceOfLevel(level)) != 0)
        GetSystem().WriteLog(0, LOG_ERROR, "Can not set the priority to %d: %s", level,
                             std::strerror(errno));
    int inForce = LevelOfNice(CurrentNice());
    return inForce < 0 ? 0 : inForce;
}

bool CPelmoraApp::OnIdle(long count)
{
    // The tool bars, always in view, follow the commands' state once per wait of the event
    // loop; a menu follows it as it opens.
    if (count == 0 && m_mainFrame)
        m_mainFrame->UpdateToolBars();
    const int rights = GetSystem().GetLogonTrader().TraderRights[0];
    const size_t allowed = (rights & kRightMoreMontages) ? kMontageLimitMore : kMontageLimit;
    std::vector<CWndFrm*> montages = CWndFrm::GetRegistered("frmTrade");
    if (montages.size() > allowed)
    {
        const long timeOfDay = m_timeOfDay();
        const CSystem& system = GetSystem();
        if (timeOfDay >= system.GetMarketOpen() - kMontageLimitMargin &&
            timeOfDay <= system.GetMarketClose() + kMontageLimitMargin)
        {
            QWidget* host = montages.front()->GetHostFrame();
            if (host != nullptr)
                host->close();
        }
    }
    const bool more = CWndFrm::ProcessIdleUpdates(static_cast<int>(count)) != 0;
    CWndFrm::ClearRepaintCounters();
    return more;
}

void CPelmoraApp::StartIdleHook()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr)
        return;
    // The event loop is about to wait: run idle passes until none wants more, as long as the
    // loop has nothing else to do.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (m_idleRunning || m_shuttingDown)
            return;
        m_idleRunning = true;
        for (long count = 0; count < 64 && OnIdle(count); ++count)
        {
        }
        m_idleRunning = false;
    });
}

void CPelmoraApp::CloseEveryWindow()
{
    // Windows read the stores while they live, popped-out ones included: none may outlive them.
    for (CWndFrm* wnd : CWndFrm::GetRegistered())
    {
        QPointer<QWidget> host = wnd->GetHostFrame();
        if (host && host != wnd)
            delete host.data();
        else
            delete wnd;
    }
}

int CPelmoraApp::ExitInstance()
{
    if (m_exited)
        return 0;
    m_exited = true;
    if (m_waitingForStartPaint)
        QCoreApplication::instance()->removeEventFilter(this);
    if (IsNetServiceRunning())
        StopNetService();
    m_shuttingDown = true;
    // The connections go before the windows and stores they feed.
    m_orders.reset();
    m_quotes.reset();
    CloseEveryWindow();
    if (m_servicesStarted)
        CreateSocketMsgWnd()->SetStatusHandler({});
    m_mainFrame.reset();
    // The charts went with their windows; the engine goes after them.
    if (m_charts)
    {
        platform::SetChartEngine(nullptr);
        m_charts.reset();
    }
    CommandRegistry::Get().Remove(ID_LOGON);
    SetFrameSession(nullptr);
    FreeQuoteBridge();
    COtherCfgDlg::SetPriorityHandler({});
    if (m_servicesStarted)
    {
        // The session's records (accounts, orders, trades, traders, ...) go with the windows
        // that showed them.
        GetSystem().ClearTradeData();
        // A new logon keeps the copies of orders still unanswered; the end of the program
        // does not.
        FreeOrders();
        FreeDealStore();
        GetSystem().ShutDown();
        FreeSymbolStore();
        FreeOptionStore();
        FreeNewsStore();
    }
    StopWindowClasses();
    FreeSystemImages();
    SetStartupHooks(nullptr);
    SetShellHooks(nullptr);
    // Nothing writes to the configuration after this point: the commits still on their way
    // are written, then the store is saved and let go.
    GetSystem().StopCfgSaver();
    Tovalin_Shutdown();
    return 0;
}
