#pragma once
// The application's menu commands and their permission gate. The gate sits in the command
// registry, so every command asks it with its own id; then the command opens its window
// (through the window-class registry) or MDI frame, or does its own small work. Commands that
// open another subsystem's dialog are registered by that subsystem. The script interpreter
// runs the same commands through OnCommand. One per process, made by the application; GUI
// thread.

#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class AppDesktop;
class CWndFrm;
class QWidget;

// The values the trading-settings dialog edits.
struct TradingSettingsValues
{
    int defOrdFlag = 0;
    double percent = 0;
    double dollar = 0;
    int disableHint = 0;
    // Set by the dialog when the display mode was changed.
    bool displayModeChanged = false;
};

class AppCommands
{
public:
    // Bits of the logged-on trader's first rights word.
    static constexpr int kRightAllocation = 0x8;
    static constexpr int kRightShortList = 0x20000;
    static constexpr int kRightManualOrder = 0x800000;
    static constexpr int kRightNoii = 0x4000000;
    static constexpr int kRightRestricted = 0x8000000;
    // Bits of its flag word.
    static constexpr int kFlagOptionChain = 0x1000;
    static constexpr int kFlagDealManager = 0x1000000;
    static constexpr int kFlagNoLimits = 0x20000000;
    // Default-order flags the trade panels show: bid/ask mode and options.
    static constexpr int kDefOrdBidAsk = 0x20;
    static constexpr int kDefOrdOption = 0x2000;
    static constexpr size_t kMaxLiveChatLink = 500;
    static constexpr const char* kNoticePage = "https://www.pelmora.net/notice.html";
    static constexpr const char* kUserForum = "https://forum.pelmora.net/";

    // Command ids the script interpreter and the application use.
    static constexpr int ID_ABOUT = 57664;
    static constexpr int ID_LOGON = 32857;
    static constexpr int ID_LOGOUT = 32858;
    static constexpr int ID_OPEN_DESKTOP = 57601;
    static constexpr int ID_SAVE_DESKTOP = 57603;
    static constexpr int ID_CLOSE_ALL = 32811;
    static constexpr int ID_MONTAGE = 32989;
    static constexpr int ID_ACCOUNTS = 32931;
    static constexpr int ID_POSITIONS = 32936;
    static constexpr int ID_BULLETS = 32937;
    static constexpr int ID_ORDERS = 32935;
    static constexpr int ID_TRADES = 32947;
    static constexpr int ID_SHORT_LIST = 32945;
    static constexpr int ID_MANUAL_ORDER = 32997;
    static constexpr int ID_TRIGGER_ORDER = 33126;
    static constexpr int ID_TRADE_LOG = 32946;
    static constexpr int ID_EVENT_LOG = 32933;
    static constexpr int ID_LOG_FILES = 32996;
    static constexpr int ID_ALLOCATION = 32932;
    static constexpr int ID_STATISTIC = 32944;
    static constexpr int ID_TIME_SALE = 32987;
    static constexpr int ID_VIEWER_FIRST = 32965;
    static constexpr int ID_VIEWER_LAST = 32984;
    static constexpr int ID_HIGH_LOW = 33015;
    static constexpr int ID_TOP_LIST = 32988;
    static constexpr int ID_L1_TICKER = 32963;
    static constexpr int ID_OPTION_CHAIN = 32985;
    static constexpr int ID_CHART = 32961;
    static constexpr int ID_ECN_BOOK = 32962;
    static constexpr int ID_DEAL_MANAGER = 32863;
    static constexpr int ID_ORDER_TEMPLATES = 32801;
    static constexpr int ID_TRADING_SETTINGS = 32805;
    static constexpr int ID_HOT_KEY = 32803;
    static constexpr int ID_ALERT = 32920;
    static constexpr int ID_BASKET = 32928;
    static constexpr int ID_MAIL = 32925;
    static constexpr int ID_OVERNIGHT_BP = 32934;
    static constexpr int ID_LIVE_CHAT = 33001;

    explicit AppCommands(AppDesktop& desktop);
    ~AppCommands();
    AppCommands(const AppCommands&) = delete;
    AppCommands& operator=(const AppCommands&) = delete;

    // 1 allowed, 0 refused; shows a message only for the commands that explain a refusal.
    int CheckCmdPermission(unsigned id) const;
    // The gate's answer without a message: refusal gets the text for the commands that explain
    // a refusal, null for the others.
    bool Permits(unsigned id, const char** refusal) const;
    // Whether menus and tool bars offer the command: it is available and the gate allows it or
    // explains its refusal. A command a role cannot use shows disabled.
    bool IsOffered(int id) const;
    // Installs the gate in the command registry and binds the commands carried out here,
    // each enabled only while what it opens can be opened.
    void RegisterCommands();
    // Whether the command can be chosen now; commands of other subsystems' dialogs whenever
    // they are registered.
    static bool IsAvailable(int id);
    // Runs the command as its menu item does; false for an id that is not one of ours.
    bool OnCommand(int id);
    // After a logon: every open window that its command would not open for the user now
    // logged on is closed.
    void CloseWindowsNotPermitted();
    // File > "Close All Window": the trading windows and the MDI frames (the administrator's
    // windows, mail) opened here.
    void CloseAllWindows();
    // The command without its gate.
    void Execute(int id);
    // Every id OnCommand knows.
    static std::vector<int> GetCommandIds();

    // The windows of the script kinds that bypass the gate: a new positions window with
    // variant -1, and a new market viewer with section -1, focused.
    CWndFrm* OpenNewPositionWindow();
    CWndFrm* OpenNewMarketViewer();

    // The default-order dialog over the flags, and the trading-settings dialog over the
    // values: their answers (IDOK stores what they changed).
    static void SetDefOrderDialog(std::function<int(int& flags)> dialog);
    static void SetTradingSettingsDialog(std::function<int(TradingSettingsValues& values)> dialog);

    // How the shell opens a folder (verb "explore"), or with verb "open" starts a program with
    // arguments or opens a document in the desktop's program for it; tests install a
    // recording one. Null restores the desktop's. False when nothing could be started; when
    // the desktop's opener starts but then fails, failedLater (when not empty) is shown in a
    // message box.
    using ShellExecutor = std::function<bool(const char* verb, const std::string& file,
                                             const std::vector<std::string>& args)>;
    static void SetShellExecutor(ShellExecutor executor);
    static bool ShellExecute(const char* verb, const std::string& file,
                             const std::vector<std::string>& args = {},
                             const std::string& failedLater = {});

private:
    CWndFrm* OpenWnd(const char* className, int iconId, int variant = 0);
    CWndFrm* OpenSingleWnd(const char* className, int iconId, int variant = 0);
    // MDI frames: single ones are brought forward (restored first when restore is set).
    QWidget* OpenMdiFrame(const char* className, int iconId, bool single, bool restore);
    // False with the refusal shown when count windows of the kind are open already.
    bool UnderLimit(const char* className, int limit, const char* text, bool exemptable) const;
    void FocusLater(CWndFrm* wnd);
    void OpenTicker();
    void OpenMarketViewer(int section);
    void Logout();
    void TradingSettings();
    void OrderTemplates();
    void OvernightBpCheck();
    // Opens the "Link" value of key (fallback when empty); what names it in the message that
    // tells the user when there is nothing to open.
    void OpenLink(const char* key, const char* fallback, const char* what);
    void OpenLogFolder();

    AppDesktop& m_desktop;
    std::map<std::string, QPointer<QWidget>> m_mdiFrames;
    // Every MDI frame opened here, by class name; closed ones are dropped as they are met.
    std::vector<std::pair<std::string, QPointer<QWidget>>> m_openedFrames;
    bool m_registered = false;
};
