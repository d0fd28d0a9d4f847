/*
 * Turns command ids into actions: opening windows, running dialogs, logging out, opening links and
 * folders. RegisterCommands gives CommandRegistry the handlers, the enablers and one permission
 * gate; OnCommand is the direct way in and makes the same permission check before it calls
 * Execute. Permits decides from the session's rights and roles, while IsAvailable asks whether the
 * window class or dialog behind a command has been registered. Windows come in two kinds, CWndFrm
 * windows found through their own register and MDI frames remembered here, and the closing methods
 * have to go through both.
 */
#include "AppCommands.h"

#include "AppDesktop.h"
#include "CAutoUpgrade.h"
#include "CConfigBackup.h"
#include "CHotKeyMap.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "CommandRegistry.h"
#include "Folders.h"
#include "FrameSession.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "TickerTable.h"
#include "UrlOpener.h"
#include "WindowHooks.h"
#include "WndClass.h"
#include "st_Trader.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>

namespace {

// These hooks belong to the process and not to an AppCommands object. An empty one means that
// nothing was installed: the two dialog commands are then unavailable, and ShellExecute uses the
// default way.
std::function<int(int&)> g_defOrderDialog;
std::function<int(TradingSettingsValues&)> g_tradingSettingsDialog;
AppCommands::ShellExecutor g_shellExecutor;

// Ids refused in a restricted session and allowed otherwise, as closed ranges.
constexpr std::pair<unsigned, unsigned> kUnlessRestricted[] = {
    {32801, 32803}, {32805, 32805}, {32856, 32856}, {32861, 32863}, {32865, 32868}, {32871, 32873},
    {32876, 32876}, {32909, 32909}, {32911, 32911}, {32920, 32929}, {32931, 32931}, {32934, 32936},
    {32941, 32941}, {32944, 32947}, {32961, 32963}, {32965, 32984}, {32987, 32989}, {32996, 32996},
    {33002, 33002}, {33015, 33015}, {33105, 33106}, {57601, 57601}, {57603, 57603}, {57664, 57664},
};

// Commands of the Admin menu that need no more than the menu's roles, manager or administrator
// (the main frame shows the menu to them only): wherever the command comes from, a tool bar
// button, a script or the administrator filter, a trader does not get the window.
constexpr int kAdminMenuIds[] = {32861, 32862, 32863, 32865, 32866,
                                 32867, 32871, 32872, 32873, 32876};

// The list holds ints while the gate works with unsigned ids, hence the cast.
bool IsAmong(unsigned id, std::span<const int> ids)
{
    return std::find(ids.begin(), ids.end(), static_cast<int>(id)) != ids.end();
}

// Every command of the application's menus, the logon command (the application's own) aside.
constexpr int kCommandIds[] = {
    57664, 32858, 32813, 32856, 57601, 57603, 32811, 32989, 32931, 32936, 32937, 32935,
    32947, 32945, 32997, 33126, 32946, 32933, 32996, 32868, 32941, 32932, 32944, 32987,
    32965, 32966, 32967, 32968, 32969, 32970, 32971, 32972, 32973, 32974, 32975, 32976,
    32977, 32978, 32979, 32980, 32981, 32982, 32983, 32984, 33015, 32988, 32963, 32909,
    32985, 32961, 33124, 32962, 32865, 32873, 32866, 32998, 32872, 32861, 32867, 32871,
    32863, 32862, 32869, 32870, 32877, 32864, 32773, 32876, 32774, 32801, 32805, 32802,
    32804, 32803, 32911, 33105, 32920, 32928, 32922, 32925, 32927, 33106, 33016, 33017,
    32921, 32934, 32924, 32929, 32923, 32926, 32772, 33001, 33002, 32814, 32815,
};

// Commands that open the dialogs of other subsystems, which register them.
constexpr int kDialogIds[] = {57664, 32856, 32868, 32932, 32870, 32877, 32876,
                              32802, 32804, 32803, 32911, 33105, 32926, 32772};

// For these ids RegisterCommands sets an enabler but no handler, since the handler comes from the
// subsystem that owns the dialog. Execute passes them on to that handler through the registry.
bool IsDialogId(int id)
{
    return std::find(std::begin(kDialogIds), std::end(kDialogIds), id) != std::end(kDialogIds);
}

// The window each window command opens: a window class of the window base, or an MDI frame
// class. Until its subsystem registers the class the command stays disabled.
struct WindowCommand
{
    int id;
    const char* className;
    bool mdiFrame;
};

// IsAvailable uses this table to look up the class, and CloseWindowsNotPermitted uses it to find
// the open windows of a refused command. The class and kind given here must therefore agree with
// what Execute opens for the same id.
constexpr WindowCommand kWindowCommands[] = {
    {32989, "frmTrade", false},         {32931, "wndAccount", false},
    {32936, "wndPosition", false},      {32937, "wndPosition", false},
    {32935, "wndOrders", false},        {32947, "wndTrades", false},
    {32945, "wndSymbol", false},        {32997, "wndManualOrder", false},
    {33126, "wndTriggerOrders", false}, {32946, "wndTradeLog", false},
    {32933, "wndEventLog", false},      {32941, "wndRouteStat", false},
    {32944, "wndStatistic", false},     {32987, "frmTimeSell", false},
    {33015, "frmMktMover", false},      {32988, "frmToplist", false},
    {32963, "frmL1Ticker", false},      {32909, "wndEcnTmSell", false},
    {32985, "frmOptions", false},       {32961, "frmChart", false},
    {33124, "WndNOII", false},          {32962, "frmIsldBook", false},
    {32865, "WndAdminOrder", false},    {32873, "WndAdminTrade", false},
    {32866, "WndAdminPosition", false}, {32871, "WndAdminTicket", false},
    {32920, "wndAlert", false},         {32928, "frmPerDefOrder", false},
    {32922, "frmMktClock", false},      {32927, "frmNews", false},
    {33106, "frmPluginWnd", false},     {32998, "frmAdmManualOrder", true},
    {32872, "frmTraderlist", true},     {32861, "frmAcclist", true},
    {32867, "frmAcct_Access", true},    {32863, "frmDealEdit", true},
    {32862, "frmBranch", true},         {32869, "frmRiskCtrl", true},
    {32864, "frmAdmFilter", true},      {32773, "frmOnlineTrader", true},
    {32774, "frmAdmOrderFlow", true},   {32925, "frmMessage", true},
};

// All viewer ids share one static entry whose id is 0, so a caller may rely on className and
// mdiFrame of the result but not on its id. Null means that the command opens no window from the
// table.
const WindowCommand* FindWindowCommand(int id)
{
    if (id >= AppCommands::ID_VIEWER_FIRST && id <= AppCommands::ID_VIEWER_LAST)
    {
        static constexpr WindowCommand kViewer{0, "frmMktViewer", false};
        return &kViewer;
    }
    for (const WindowCommand& command : kWindowCommands)
    {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

// Returns whether the start was accepted, not how it ended. The desktop may report a failure only
// after this has returned, and failedLater is the text to show then; if it is empty, no callback
// is passed.
bool DefaultShellExecute(const char* verb, const std::string& file,
                         const std::vector<std::string>& args, const std::string& failedLater)
{
    const QString path = QString::fromLocal8Bit(file.c_str());
    // A document opens in the program the desktop has for it; only a program is started.
    const QFileInfo info(path);
    // A folder to explore, or an existing file that is not executable and has no arguments, goes
    // to the desktop. Everything else is started as a program, including a path that does not
    // exist, which makes startDetached return false.
    if (std::string_view(verb) == "explore" ||
        (args.empty() && info.isFile() && !info.isExecutable()))
    {
        std::function<void()> failed;
        // The text is copied into the callback, because the caller's string may be gone by the
        // time it runs.
        if (!failedLater.empty())
            failed = [failedLater] { platform::MessageBox(failedLater); };
        // Going through a fully encoded file URL keeps blanks and characters such as "#" part of
        // the path.
        return platform::OpenWithDesktop(
            QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString(), failed);
    }
    // Arguments stay separate list items, so one that contains blanks reaches the program whole
    // and needs no quoting.
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QString::fromLocal8Bit(arg.c_str());
    return QProcess::startDetached(path, arguments);
}

} // namespace

AppCommands::AppCommands(AppDesktop& desktop) : m_desktop(desktop) {}

AppCommands::~AppCommands()
{
    // An object that never registered must not take away the gate and handlers that another one
    // has set.
    if (!m_registered)
        return;
    CommandRegistry& registry = CommandRegistry::Get();
    // The gate captures this, so it has to be replaced before the object is gone.
    registry.SetPermissionGate({});
    for (int id : kCommandIds)
    {
        if (!IsDialogId(id))
            registry.Remove(id);
    }
}

// Passing an empty function makes the command unavailable again, because IsAvailable tests the
// hook on each call.
void AppCommands::SetDefOrderDialog(std::function<int(int&)> dialog)
{
    g_defOrderDialog = std::move(dialog);
}

void AppCommands::SetTradingSettingsDialog(std::function<int(TradingSettingsValues&)> dialog)
{
    g_tradingSettingsDialog = std::move(dialog);
}

void AppCommands::SetShellExecutor(ShellExecutor executor)
{
    g_shellExecutor = std::move(executor);
}

bool AppCommands::ShellExecute(const char* verb, const std::string& file,
                               const std::vector<std::string>& args, const std::string& failedLater)
{
    // An installed executor takes over completely and is not given failedLater, so only its return
    // value can tell the caller of a failure.
    return g_shellExecutor ? g_shellExecutor(verb, file, args)
                           : DefaultShellExecute(verb, file, args, failedLater);
}

std::vector<int> AppCommands::GetCommandIds()
{
    return std::vector<int>(std::begin(kCommandIds), std::end(kCommandIds));
}

// Asks Permits and shows the reason when there is one. As this can open a message box, code that
// only wants to know the answer, such as an enabler, should call Permits instead.
int AppCommands::CheckCmdPermission(unsigned id) const
{
    const char* refusal = nullptr;
    if (Permits(id, &refusal))
        return 1;
    if (refusal != nullptr)
        platform::MessageBox(refusal);
    return 0;
}

// The checks run in a fixed order: items trimmed from the Admin menu, ids with a rule of their
// own, the admin role, then the restricted ranges. An id that none of them covers is permitted.
// refusal must point to a variable: it is reset to null at the start and set only where a refusal
// has a text, so null together with false means a refusal without words.
bool AppCommands::Permits(unsigned id, const char** refusal) const
{
    FrameSession& session = GetFrameSession();
    const int rights = session.GetRights();
    const int flags = session.GetTraderFlags();
    const bool restricted = (rights & kRightRestricted) != 0;
    const bool admin = (flags & FrameSession::kRoleAdmin) != 0;
    // An administrator counts as head office only with branch id 0; an administrator of another
    // branch does not get 32877, and gets 32870 only through the short list right.
    const bool headOffice = admin && session.GetBranchId() == 0;
    // Returns false so that it can stand last in an "or" chain, where it is reached only when the
    // right is missing. The restricted test comes before it in each case, so a restricted session
    // is refused without a text.
    auto refuse = [refusal](const char* text) {
        *refusal = text;
        return false;
    };
    *refusal = nullptr;
    // The items the trim takes from the Admin menu are not to be had another way either.
    if (id != 32869 && (rights & CMainFrame::kRightTrimAdmin) != 0 &&
        IsAmong(id, CMainFrame::kTrimmedAdmin))
        return false;
    // Each case returns, so an id listed here never reaches the role check or the ranges below. A
    // new rule for such an id has to go into its case.
    switch (id)
    {
    case 32772:
    case 32773:
    case 32774:
    case 32864:
    case 32998:
        return admin && !restricted;
    case 32869:
        // Always: a restricted session works in it, and the trim takes only its menu item.
        return true;
    case 32870:
        return !restricted && (headOffice || (rights & kRightShortList) != 0);
    case 32877:
        return !restricted && headOffice;
    case 32932:
        return !restricted && ((rights & kRightAllocation) != 0 || refuse("Not Authorized!"));
    case 32985:
        return !restricted &&
               ((flags & kFlagOptionChain) != 0 || refuse("Not Permissioned For Option chain"));
    case 32997:
        return !restricted && ((rights & kRightManualOrder) != 0 ||
                               refuse("You don't have permission for the manual order feature!"));
    case 33124:
        return !restricted && (rights & kRightNoii) != 0;
    default:
        break;
    }
    // Holding the role is not enough by itself: these ids go on to the ranges. A manager asking
    // for 32861 passes here, but in a restricted session is still refused by the range 32861 to
    // 32863.
    if (IsAmong(id, kAdminMenuIds) && !session.HoldsAdminRole())
        return false;
    // Both ends count. 32804 lies between the ranges 32801 to 32803 and 32805 to 32805, matches
    // neither and is therefore permitted even in a restricted session.
    for (auto [first, last] : kUnlessRestricted)
    {
        if (id >= first && id <= last)
            return !restricted;
    }
    return true;
}

bool AppCommands::IsOffered(int id) const
{
    // A command the gate refuses without a word is not offered; one whose refusal says why
    // stays, so that choosing it tells the user.
    const char* refusal = nullptr;
    // For example, without the option chain flag 32985 is refused with a text and stays on offer;
    // in a restricted session it is refused without one and is not. Availability is tested first,
    // so a command whose window class is not registered is never offered.
    return IsAvailable(id) && (id == ID_TRIGGER_ORDER ||
                               Permits(static_cast<unsigned>(id), &refusal) || refusal != nullptr);
}

void AppCommands::RegisterCommands()
{
    CommandRegistry& registry = CommandRegistry::Get();
    m_registered = true;
    // One gate serves all ids the registry runs, so the handlers below call Execute without
    // checking again. Trigger orders pass it without a check, as they do in OnCommand and
    // IsOffered.
    registry.SetPermissionGate([this](int id) {
        return id == ID_TRIGGER_ORDER || CheckCmdPermission(static_cast<unsigned>(id)) != 0;
    });
    for (int id : kCommandIds)
    {
        if (!IsDialogId(id))
            registry.Set(id, [this, id] { Execute(id); });
        // Evaluated whenever the registry asks, not once here, so a change of rights or a class
        // registered later takes effect without registering the commands again.
        registry.SetEnabler(id, [this, id] { return IsOffered(id); });
    }
}

// For a command that opens a window, the registration of its class alone decides, and the switch
// below is not reached. Rights play no part here; IsOffered adds them.
bool AppCommands::IsAvailable(int id)
{
    if (const WindowCommand* command = FindWindowCommand(id))
    {
        return command->mdiFrame ? FindMdiFrameClass(command->className) != nullptr
                                 : FindWndClass(command->className) != nullptr;
    }
    switch (id)
    {
    case ID_LOGOUT:
        // Also while the session reconnects: Logout is how the trader stops it.
        return net::GetOrderServerLink().IsLoggedOn() ||
               (GetFrameSession().GetSessionFlags() & CSystem::kSessionActive) != 0;
    case ID_ORDER_TEMPLATES:
        return static_cast<bool>(g_defOrderDialog);
    case ID_TRADING_SETTINGS:
        return static_cast<bool>(g_tradingSettingsDialog);
    default:
        return true;
    }
}

CWndFrm* AppCommands::OpenWnd(const char* className, int iconId, int variant)
{
    const WndClass* cls = FindWndClass(className);
    if (cls == nullptr)
    {
        // Logged rather than shown to the user. Normally the enabler has already kept a command
        // without its class from being chosen, but the methods that open windows can also be
        // called directly.
        GetSystem().WriteLog(0, LOG_ERROR, "No window class %s", className);
        return nullptr;
    }
    CWndFrm* wnd = cls->create();
    if (wnd == nullptr)
        return nullptr;
    // The variant must be set before CreateWnd, because a window may read its settings by variant
    // while it is being made, as the market viewer does.
    wnd->SetVariant(variant);
    return wnd->CreateWnd(iconId, false) ? wnd : nullptr;
}

// Single means one window for each pair of class and variant: positions (variant 0) and bullets
// (variant 1) share a class and can both be open. An unregistered class falls through to OpenWnd,
// which logs it and returns null.
CWndFrm* AppCommands::OpenSingleWnd(const char* className, int iconId, int variant)
{
    if (const WndClass* cls = FindWndClass(className))
    {
        if (CWndFrm* open = CWndFrm::FindWndByVariant(cls, variant))
        {
            open->ActivateWnd();
            return open;
        }
    }
    return OpenWnd(className, iconId, variant);
}

// With single set, a frame opened earlier is brought forward instead of a second one being made;
// restore says whether a minimized one also gets its normal size back. Returns null if the class
// is unknown or its create function returns null.
QWidget* AppCommands::OpenMdiFrame(const char* className, int iconId, bool single, bool restore)
{
    if (single)
    {
        auto it = m_mdiFrames.find(className);
        // The stored pointer turns null when the frame is destroyed, so a closed and deleted frame
        // leads to a new one that takes over the same entry.
        if (it != m_mdiFrames.end() && !it->second.isNull())
        {
            QWidget* frame = it->second;
            if (restore && frame->isMinimized())
                frame->showNormal();
            // activateWindow works on top-level windows, so a frame inside an MDI area has to be
            // activated through that area.
            if (auto* child = qobject_cast<QMdiSubWindow*>(frame); child && child->mdiArea())
                child->mdiArea()->setActiveSubWindow(child);
            frame->raise();
            frame->activateWindow();
            return frame;
        }
    }
    const MdiFrameClass* cls = FindMdiFrameClass(className);
    if (cls == nullptr)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "No window class %s", className);
        return nullptr;
    }
    QWidget* frame = cls->create(iconId);
    if (single && frame != nullptr)
        m_mdiFrames[className] = frame;
    if (frame != nullptr)
    {
        // Drops entries of destroyed frames and any earlier entry of this one before adding it, so
        // the list does not grow with each opening and holds a frame only once. Frames that are
        // not single are recorded too, since the closing methods find MDI frames only through this
        // list.
        std::erase_if(m_openedFrames, [frame](const auto& opened) {
            return opened.second.isNull() || opened.second == frame;
        });
        m_openedFrames.emplace_back(className, frame);
    }
    return frame;
}

// text is used as a printf format and must contain exactly one %d, which receives the limit. The
// finished message is cut to 99 characters.
bool AppCommands::UnderLimit(const char* className, int limit, const char* text,
                             bool exemptable) const
{
    if (exemptable && (GetFrameSession().GetTraderFlags() & kFlagNoLimits) != 0)
        return true;
    // Counts every registered window of the class, however it was opened. With a limit of 10, nine
    // open windows allow a tenth, and ten lead to the message.
    if (static_cast<int>(CWndFrm::GetRegistered(className).size()) < limit)
        return true;
    char message[100];
    std::snprintf(message, sizeof message, text, limit);
    platform::MessageBox(message);
    return false;
}

// Sets the focus from the event loop, after the event that chose the command has been handled, so
// that the rest of that handling cannot take it away again. Null is accepted, so callers can pass
// the result of OpenWnd directly.
void AppCommands::FocusLater(CWndFrm* wnd)
{
    if (wnd == nullptr)
        return;
    // The window may be closed before the queued call runs; the guard then turns null and nothing
    // happens.
    QPointer<CWndFrm> guard(wnd);
    QMetaObject::invokeMethod(
        wnd,
        [guard] {
            if (!guard.isNull())
                guard->setFocus();
        },
        Qt::QueuedConnection);
}

void AppCommands::OpenTicker()
{
    // Tickers read from a desktop hold slots too, and count against the allowed number.
    const int allowed = std::clamp(GetSystem().GetTickerCount(), 0, kTickerSlots);
    // A configured count of 0 or less allows no ticker at all, and one above kTickerSlots counts
    // as kTickerSlots, so a free slot exists whenever this test passes.
    if (CountTickerSlots() < allowed)
    {
        // Takes the lowest free slot and uses its number as the window's variant. With slots 0 and
        // 2 in use, the next ticker becomes slot 1.
        for (int slot = 0; slot < kTickerSlots; ++slot)
        {
            if (TickerTable[static_cast<size_t>(slot)].isNull())
            {
                // If the window cannot be opened, null is stored and the slot stays free for the
                // next attempt.
                TickerTable[static_cast<size_t>(slot)] = OpenWnd("frmL1Ticker", 137, slot);
                return;
            }
        }
    }
    char message[100];
    std::snprintf(message, sizeof message, "You can only open %d ticker window!", allowed);
    platform::MessageBox(message);
}

// Keeps one viewer for each section, with the section number as its variant. A viewer that is
// already open is only activated; a new one gets the focus once the current event is done.
void AppCommands::OpenMarketViewer(int section)
{
    if (const WndClass* cls = FindWndClass("frmMktViewer"))
    {
        if (CWndFrm* open = CWndFrm::FindWndByVariant(cls, section))
        {
            open->ActivateWnd();
            return;
        }
    }
    // The viewer reads its section's settings by its variant as it is made.
    FocusLater(OpenWnd("frmMktViewer", 134, section));
}

// Opens a further window each time, unlike the menu command. No command in Execute asks for
// variant -1 (positions use 0, bullets 1), which keeps this window apart from theirs when it is
// made.
CWndFrm* AppCommands::OpenNewPositionWindow()
{
    return OpenWnd("wndPosition", 183, -1);
}

CWndFrm* AppCommands::OpenNewMarketViewer()
{
    CWndFrm* wnd = OpenWnd("frmMktViewer", 134, -1);
    FocusLater(wnd);
    return wnd;
}

void AppCommands::Logout()
{
    // Any answer other than OK, closing the box included, leaves the session as it is.
    if (platform::MessageBox("Are you sure you want to disconnect from the servers?", "Pelmora",
                             MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    net::GetQuoteManagerLink().LogoutAll();
    net::GetOrderServerLink().Logout();
    // Without the session-active bit the frame's timer does not reconnect.
    CSystem& system = GetSystem();
    // Takes out the one bit and keeps the others, such as the user's choice about automatic
    // reconnecting.
    system.SetSessionFlags(system.GetSessionFlags() & ~CSystem::kSessionActive);
}

// The dialog works on a copy of the flags, so leaving it without OK changes nothing. On OK only
// the running value is set here; nothing is written to the configuration, unlike in
// TradingSettings.
void AppCommands::OrderTemplates()
{
    GlobalSettings& settings = GetSystem().GetSettings();
    int flags = settings.defOrdFlag;
    if (g_defOrderDialog && g_defOrderDialog(flags) == IDOK)
        settings.defOrdFlag = flags;
}

// Hands the dialog a copy of the values and, after OK, compares each one with the running setting.
// Only a value that differs is set, written to the configuration and, for the hints, passed to the
// trade windows. A new setting needs all these steps: copied in, compared, set and written.
void AppCommands::TradingSettings()
{
    CSystem& system = GetSystem();
    GlobalSettings& settings = system.GetSettings();
    TradingSettingsValues values;
    values.defOrdFlag = settings.defOrdFlag;
    values.percent = settings.priceRangePercent;
    values.dollar = settings.priceRangeDollar;
    values.disableHint = settings.disableHint;
    if (!g_tradingSettingsDialog || g_tradingSettingsDialog(values) != IDOK)
        return;
    char text[40];
    if (values.defOrdFlag != settings.defOrdFlag)
    {
        settings.defOrdFlag = values.defOrdFlag;
        system.WriteCfgInt("DEFORDFLG", "Global", values.defOrdFlag);
    }
    if (values.percent != settings.priceRangePercent)
    {
        settings.priceRangePercent = values.percent;
        // %g keeps six significant digits: 2.50 is stored as "2.5" and 12.34567 as "12.3457",
        // while the running setting keeps the full value.
        std::snprintf(text, sizeof text, "%g", values.percent);
        system.WriteCfgStr("DEFORDPRG", "Pcent", text);
    }
    if (values.dollar != settings.priceRangeDollar)
    {
        settings.priceRangeDollar = values.dollar;
        std::snprintf(text, sizeof text, "%g", values.dollar);
        system.WriteCfgStr("DEFORDPRG", "Dollar", text);
    }
    if (values.disableHint != settings.disableHint)
    {
        settings.disableHint = values.disableHint;
        system.WriteCfgInt("TradeWnd", "DisableHint", values.disableHint);
        GetMontageHooks().SetTradePanelHints(values.disableHint != 0);
    }
    // One commit after all the writes, so the changes are saved together.
    system.CommitCfg();
    // Comes after the flags have been stored, because the mode is taken from the new defOrdFlag.
    // The dialog reports through displayModeChanged whether the open windows need it.
    if (values.displayModeChanged)
    {
        GetMontageHooks().ApplyDisplayMode((settings.defOrdFlag & kDefOrdBidAsk) != 0,
                                           (settings.defOrdFlag & kDefOrdOption) != 0);
    }
}

// Builds one line for each account over its limit. The break goes in front of every line but the
// first, so the text does not end with an empty line, and an empty text means that no account is
// over.
void AppCommands::OvernightBpCheck()
{
    std::string text;
    for (const FrameSession::OvernightBpExcess& over : GetFrameSession().GetOvernightBpAccounts())
    {
        char line[120];
        std::snprintf(line, sizeof line, "Account %s has exceeded overnight buying power by %g$",
                      over.account.c_str(), over.excess);
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    platform::MessageBox(text.empty() ? "Overnight buying power is OK!" : text);
}

// The configured link wins over the fallback, and fallback may be null for a page that has none.
// The last argument names the setting, for example "Link"/"Home", so that a message can say which
// entry is meant.
void AppCommands::OpenLink(const char* key, const char* fallback, const char* what)
{
    std::string link = GetSystem().ReadCfgStr("Link", key);
    if (link.empty() && fallback != nullptr)
        link = fallback;
    platform::OpenConfiguredLink(link, what, std::string("\"Link\"/\"") + key + "\"");
}

void AppCommands::OpenLogFolder()
{
    const std::string folder = GetSystem().GetPath(1, "");
    // Checked first so that a missing folder gets a message that tells how to turn logging on,
    // instead of a general failure to open.
    if (!platform::FolderExists(folder))
    {
        platform::MessageBox("There is no log folder yet: " + folder +
                             "\r\nLog files are written there when \"System\"/\"Flag\" has bit 2.");
        return;
    }
    // Used for both kinds of failure: shown here if the start fails at once, and handed on for the
    // case where the desktop reports it only later.
    const std::string failed = "The log folder could not be opened: " + folder;
    if (!ShellExecute("explore", folder, {}, failed))
        platform::MessageBox(failed);
}

// True means that the id belongs to this class, even if permission was refused and nothing ran.
// False leaves the id for the caller to deal with.
bool AppCommands::OnCommand(int id)
{
    if (std::find(std::begin(kCommandIds), std::end(kCommandIds), id) == std::end(kCommandIds))
        return false;
    if (id == ID_TRIGGER_ORDER || CheckCmdPermission(static_cast<unsigned>(id)))
        Execute(id);
    return true;
}

// Meant for when the session's rights have changed: asks again for each command in the table and
// closes the open windows of those now refused. It calls Permits directly, so no refusal text is
// shown.
void AppCommands::CloseWindowsNotPermitted()
{
    const int flags = GetFrameSession().GetTraderFlags();
    // Permits does not look at the deal manager flag, so the condition that Execute applies to
    // this command is repeated here. The two must stay the same.
    const bool dealManager =
        (flags & FrameSession::kRoleAdmin) != 0 && (flags & kFlagDealManager) != 0;
    // Frames are collected first and closed afterwards, because closing one can change the lists
    // being walked. The guarded pointers turn null if closing one frame destroys another.
    std::vector<QPointer<QWidget>> closing;
    for (const WindowCommand& command : kWindowCommands)
    {
        const char* refusal = nullptr;
        if (Permits(static_cast<unsigned>(command.id), &refusal) &&
            (command.id != ID_DEAL_MANAGER || dealManager))
            continue;
        if (!command.mdiFrame)
        {
            for (CWndFrm* wnd : CWndFrm::GetRegistered(command.className))
                closing.emplace_back(wnd->GetHostFrame());
            continue;
        }
        for (const auto& [name, frame] : m_openedFrames)
        {
            if (name == command.className && !frame.isNull())
                closing.push_back(frame);
        }
    }
    for (const QPointer<QWidget>& frame : closing)
    {
        if (!frame.isNull())
            frame->close();
    }
}

void AppCommands::CloseAllWindows()
{
    m_desktop.CloseAllWindows();
    // Works on a copy, since closing a frame may lead to code that changes m_openedFrames during
    // the loop.
    const auto frames = m_openedFrames;
    for (const auto& [name, frame] : frames)
    {
        if (!frame.isNull())
            frame->close();
    }
}

// Runs a command without asking for permission, apart from the extra condition on the deal
// manager. Callers have to check first, as the registry's gate and OnCommand do. Whether a case
// uses OpenWnd or OpenSingleWnd decides if choosing the command again opens another window or
// brings the open one forward.
void AppCommands::Execute(int id)
{
    if (id >= ID_VIEWER_FIRST && id <= ID_VIEWER_LAST)
    {
        // The distance from the first viewer id is the section, so the first id opens section 0.
        OpenMarketViewer(id - ID_VIEWER_FIRST);
        return;
    }
    const int flags = GetFrameSession().GetTraderFlags();
    switch (id)
    {
    case ID_LOGOUT:
        Logout();
        break;
    case 32813:
        net::GetOrderServerLink().RequestQuoteServers();
        break;
    case ID_OPEN_DESKTOP:
        m_desktop.OnFileOpenDesktop();
        break;
    case ID_SAVE_DESKTOP:
        m_desktop.OnFileSaveDesktop();
        break;
    case ID_CLOSE_ALL:
        CloseAllWindows();
        break;
    case ID_MONTAGE:
        if (UnderLimit("frmTrade", 10, "you can open no more than %d trade window!", true))
            FocusLater(OpenWnd("frmTrade", 135));
        break;
    case ID_ACCOUNTS:
        OpenSingleWnd("wndAccount", 196);
        break;
    case ID_POSITIONS:
    case ID_BULLETS:
        // The variant tells the two uses of the class apart, so each has its own single window.
        OpenSingleWnd("wndPosition", 183, id == ID_BULLETS ? 1 : 0);
        break;
    case ID_ORDERS:
        OpenSingleWnd("wndOrders", 184);
        break;
    case ID_TRADES:
        OpenSingleWnd("wndTrades", 304);
        break;
    case ID_SHORT_LIST:
        OpenSingleWnd("wndSymbol", 303);
        break;
    case ID_MANUAL_ORDER:
        OpenWnd("wndManualOrder", 131);
        break;
    case ID_TRIGGER_ORDER:
        OpenSingleWnd("wndTriggerOrders", 148);
        break;
    case ID_TRADE_LOG:
        OpenSingleWnd("wndTradeLog", 302);
        break;
    case ID_EVENT_LOG:
        OpenSingleWnd("wndEventLog", 144);
        break;
    case ID_LOG_FILES:
        OpenLogFolder();
        break;
    case 32941:
        OpenWnd("wndRouteStat", 145);
        break;
    case ID_STATISTIC:
        OpenWnd("wndStatistic", 146);
        break;
    case ID_TIME_SALE:
        if (UnderLimit("frmTimeSell", 10, "you can open no more than %d TimeSale window!", true))
            OpenWnd("frmTimeSell", 136);
        break;
    case ID_HIGH_LOW:
        OpenWnd("frmMktMover", 363);
        break;
    case ID_TOP_LIST:
        OpenSingleWnd("frmToplist", 211);
        break;
    case ID_L1_TICKER:
        OpenTicker();
        break;
    case 32909:
        OpenWnd("wndEcnTmSell", 311);
        break;
    case ID_OPTION_CHAIN:
        if (UnderLimit("frmOptions", 5, "you can open no more than %d Options window!", false))
            OpenWnd("frmOptions", 142);
        break;
    case ID_CHART:
        if (UnderLimit("frmChart", 30, "you can open no more than %d Chart window!", false))
            FocusLater(OpenWnd("frmChart", 133));
        break;
    case 33124:
        OpenSingleWnd("WndNOII", 61223);
        break;
    case ID_ECN_BOOK:
        if (UnderLimit("frmIsldBook", 5, "you can open no more than %d trade window!", false))
            OpenWnd("frmIsldBook", 170);
        break;
    case 32865:
        OpenWnd("WndAdminOrder", 186);
        break;
    case 32873:
        OpenWnd("WndAdminTrade", 193);
        break;
    case 32866:
        OpenWnd("WndAdminPosition", 183);
        break;
    case 32871:
        OpenWnd("WndAdminTicket", 206);
        break;
    case 32998:
        OpenMdiFrame("frmAdmManualOrder", 131, true, false);
        break;
    case 32872:
        OpenMdiFrame("frmTraderlist", 161, true, true);
        break;
    case 32861:
        OpenMdiFrame("frmAcclist", 174, true, true);
        break;
    case 32867:
        OpenMdiFrame("frmAcct_Access", 179, true, false);
        break;
    case ID_DEAL_MANAGER:
        // Permits lets a manager through for this id, but the window also needs the administrator
        // role and the deal manager flag. This refusal therefore comes here, with its own message.
        if ((flags & FrameSession::kRoleAdmin) != 0 && (flags & kFlagDealManager) != 0)
            OpenMdiFrame("frmDealEdit", 178, false, false);
        else
            platform::MessageBox(core::kNoAuthorityDeal);
        break;
    case 32862:
        OpenMdiFrame("frmBranch", 130, true, true);
        break;
    case 32869:
        OpenMdiFrame("frmRiskCtrl", 138, false, false);
        break;
    case 32864:
        OpenMdiFrame("frmAdmFilter", 331, true, false);
        break;
    case 32773:
        OpenMdiFrame("frmOnlineTrader", 161, true, false);
        break;
    case 32774:
        OpenMdiFrame("frmAdmOrderFlow", 0, true, false);
        break;
    case ID_ORDER_TEMPLATES:
        OrderTemplates();
        break;
    case ID_TRADING_SETTINGS:
        TradingSettings();
        break;
    case ID_ALERT:
        // An alert window that is already open is activated; only a new one needs the delayed
        // focus.
        if (!CWndFrm::GetRegistered("wndAlert").empty())
            OpenSingleWnd("wndAlert", 316);
        else
            FocusLater(OpenWnd("wndAlert", 316));
        break;
    case ID_BASKET:
        OpenWnd("frmPerDefOrder", 140);
        break;
    case 32922:
        OpenSingleWnd("frmMktClock", 220);
        break;
    case ID_MAIL:
        OpenMdiFrame("frmMessage", 216, true, true);
        break;
    case 32927:
        OpenWnd("frmNews", 141);
        break;
    case 33106:
        OpenWnd("frmPluginWnd", 147);
        break;
    case 33016:
    case 33017: {
        CConfigBackup backup;
        // Set before either action runs, so that the backup object can have the running hot key
        // map read its file again.
        backup.SetHotKeyReload([] { GetSystem().GetHotKeyMap().ReloadHotKeyFile(); });
        if (id == 33016)
            backup.Backup();
        else
            backup.Restore();
        break;
    }
    case 32921:
        CAutoUpgrade::Run(GetSystem().GetFirmPrefix());
        break;
    case ID_OVERNIGHT_BP:
        OvernightBpCheck();
        break;
    case 32924:
        OpenLink("Home", nullptr, "The home page");
        break;
    case 32929:
        // Tested here so that a missing upgrade site gets advice on whom to ask; OpenLink is
        // called only when a link is set.
        if (*GetSystem().ReadCfgStr("Link", "Upgrade") == '\0')
            platform::MessageBox("You have not defined the upgrade site. Please contact your "
                                 "broker for more information!");
        else
            OpenLink("Upgrade", nullptr, "The upgrade site");
        break;
    case 32923:
        break;
    case ID_LIVE_CHAT: {
        // Copied into a string, as the link is cut to kMaxLiveChatLink characters before it is
        // opened.
        std::string link = GetSystem().ReadCfgStr("Link", "LiveChat");
        if (link.empty())
            platform::MessageBox("Live support is not configured!");
        else
            platform::OpenConfiguredLink(link.substr(0, kMaxLiveChatLink), "Live support",
                                         "\"Link\"/\"LiveChat\"");
        break;
    }
    case 33002:
        // This page and the user guide have a built-in address to fall back on, so they work
        // without a configured link; the home page and remote assistance pass null.
        OpenLink("SystemNotice", kNoticePage, "The system notice page");
        break;
    case 32814:
        OpenLink("RemoteHelp", nullptr, "Remote assistance");
        break;
    case 32815:
        OpenLink("manual", kUserForum, "The user guide");
        break;
    default:
        // The dialogs of other subsystems, as they registered them.
        CommandRegistry::Get().RunHandler(id);
        break;
    }
}
