#pragma once
// The application object: the start-up order of every subsystem, the hand-over from a
// successful logon to the first desktop, the idle work of the GUI thread and the order in
// which everything is stopped. One per process, on the GUI thread, around Qt's event loop.

#include <QObject>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppCommands;
class AppDesktop;
class AppFrameSession;
class AppShellHooks;
class AppStartupHooks;
class COrderServer;
class CQuoteManager;
class ScriptRunner;
class CMainFrame;
namespace platform {
class QtChartEngine;
}

class CPelmoraApp : public QObject
{
public:
    // Rights-word bits read here.
    static constexpr int kRightMoreMontages = 0x40;
    static constexpr int kRightDesktopOnOrderLogon = 0x2000;
    static constexpr int kMontageLimit = 10;
    static constexpr int kMontageLimitMore = 40;
    // Montages are limited from five minutes before the open to five minutes after the close.
    static constexpr int kMontageLimitMargin = 300;
    static constexpr std::time_t kRouteListPeriod = 86400;
    static constexpr int ID_LOGON = 32857;
    static constexpr int ID_EVENT_LOG = 32933;
    // Commands of the connection dialogs.
    static constexpr int ID_CHANGE_PASSWORD = 32856;
    static constexpr int ID_ECN_LIST = 32802;
    static constexpr int ID_NETWORK = 32804;
    static constexpr int ID_NETWORK_TOOLS = 32926;

    CPelmoraApp();
    ~CPelmoraApp() override;
    CPelmoraApp(const CPelmoraApp&) = delete;
    CPelmoraApp& operator=(const CPelmoraApp&) = delete;

    // The one application object, or null.
    static CPelmoraApp* GetApp();
    // Registers the window classes of every window folder and installs their hooks, and
    // takes them away again; the program and the demo desktop writer use the same set.
    static void StartWindowClasses();
    static void StopWindowClasses();

    // Start-up with commandLine as the configuration folder ("" for the program folder);
    // false ends the program before the event loop.
    bool InitInstance(const char* commandLine);
    // Stores, packet pool, chart path, socket layer, I/O threads and the socket window; 1.
    int StartServices();
    // The "Logon" command: the permission gate, then the logon dialog.
    void OnLogon();
    // After a successful logon: the default desktop, the caption, the bridge, the daily route
    // requests. notice, when not null, is shown first.
    void LoadDefaultDesktop(const char* notice);
    // 0 normal, 1 high, 2 real-time: sets the process priority and returns the level in force
    // (a refusal is logged). Any other level changes nothing and returns the current level, or
    // the level itself when the process runs below normal.
    int SetPriority(int level);
    // One idle pass; true when more idle time is wanted.
    bool OnIdle(long count);
    // Stops every subsystem in order; safe after a partial start-up. Returns the exit code.
    int ExitInstance();

    // Runs work after the first paint once the default desktop is loaded and the order and
    // quote servers logged on (at once after that): start-up work the sight of the started
    // program does not need, which what needs it earlier does itself.
    void AfterStartPainted(std::function<void()> work);

    bool IsDesktopLoaded() const { return m_desktopLoaded; }
    bool IsShuttingDown() const { return m_shuttingDown; }
    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    AppCommands* GetCommands() const { return m_commands.get(); }

    // The server's time of day in seconds; tests set their own clock.
    void SetTimeOfDaySource(std::function<long()> source) { m_timeOfDay = std::move(source); }
    // Now, for the daily route requests; tests set their own clock.
    void SetNowSource(std::function<std::time_t()> source) { m_now = std::move(source); }
    // What the logon command shows; the logon dialog installs itself.
    void SetLogonDialog(std::function<void()> show) { m_showLogon = std::move(show); }
    // Desktop reading: closes every window, then reads the file and, when it was read, makes
    // it the current desktop (kept by the desktop files, which install the loader).
    void SetDesktopLoader(std::function<bool(const std::string& path)> load)
    {
        m_loadDesktop = std::move(load);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The connection dialogs' commands: change password, ECN list, network, network tools.
    void RegisterDialogCommands();
    void RequestRouteList(const char* section, int type, bool honourNoAutoLoad);
    void StartIdleHook();
    void CloseEveryWindow();

    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<AppFrameSession> m_session;
    std::unique_ptr<AppStartupHooks> m_hooks;
    std::unique_ptr<AppShellHooks> m_shellHooks;
    std::unique_ptr<platform::QtChartEngine> m_charts;
    std::unique_ptr<CQuoteManager> m_quotes;
    std::unique_ptr<COrderServer> m_orders;
    std::unique_ptr<AppDesktop> m_desktop;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<ScriptRunner> m_scripts;
    bool m_desktopLoaded = false;
    bool m_shuttingDown = false;
    bool m_servicesStarted = false;
    bool m_exited = false;
    bool m_idleRunning = false;
    std::function<long()> m_timeOfDay;
    std::function<std::time_t()> m_now;
    std::function<void()> m_showLogon;
    std::function<bool(const std::string&)> m_loadDesktop;
    std::vector<std::function<void()>> m_afterStartPainted;
    bool m_startPainted = false;
    bool m_waitingForStartPaint = false;
};
