/*
 * Turns key presses and script text into actions. The application-wide filter maps a key to a
 * script, RunScript splits the script into statements, and each goes to the focused window chain
 * before RunCommand tries it as an application command. Commands then work through the
 * application, the desktop, the order server link or the window hooks. The filter remembers its
 * last answers so that one key stroke, which Qt delivers as several events, does not run its
 * script twice.
 */
#include "ScriptRunner.h"

#include "AppCommands.h"
#include "AppDesktop.h"
#include "CHotKeyMap.h"
#include "CInputBox.h"
#include "CSystem.h"
#include "CTokenizer.h"
#include "CWndFrm.h"
#include "CommandRegistry.h"
#include "FieldReader.h"
#include "FrameSession.h"
#include "HotKeyCapture.h"
#include "Keyboard.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "QtVirtualKey.h"
#include "UrlOpener.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <vector>

namespace {

constexpr int kSpeakPurge = 3;
constexpr int kSpeakQueue = 1;
constexpr int kReadAllFields = 0xFFFF;
// "Enable Send Order Confirm" of the trading settings.
constexpr int kConfirmOrders = 0x1;

// Shared by the whole process rather than held per runner; while it is empty, speech goes to the
// system.
ScriptRunner::Speaker g_speaker;

void Speak(const char* text, int flags, int command)
{
    if (g_speaker)
        g_speaker(text, flags, command);
    else
        GetSystem().Speak(text, flags, command);
}

std::string Trim(std::string_view text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, because substr would throw on npos. For "  a b " first is 2
    // and last is 4, which gives the three characters "a b".
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool IsWord(const std::string& word, const char* name)
{
    return strcasecmp(word.c_str(), name) == 0;
}

// The statement after its first word.
std::string RestAfter(const std::string& statement, const CTokenizer& tokens)
{
    return Trim(std::string_view(statement).substr(static_cast<size_t>(tokens.GetPosition())));
}

} // namespace

ScriptRunner::ScriptRunner(AppCommands& commands, AppDesktop& desktop)
    : m_commands(commands), m_desktop(desktop)
{
}

ScriptRunner::~ScriptRunner()
{
    // A runner that was never installed must not clear the registry's script runner, which could
    // belong to another. An installed one must, since the registered lambda holds this.
    if (!m_installed)
        return;
    CommandRegistry::Get().SetScriptRunner({});
}

void ScriptRunner::SetSpeaker(Speaker speaker)
{
    g_speaker = std::move(speaker);
}

void ScriptRunner::Install()
{
    CommandRegistry::Get().SetScriptRunner(
        [this](const char* script, QWidget* target) { return RunScript(target, script); });
    // Filters installed later run first: hotkeys come before the windows' own key handling,
    // and before menu shortcuts through the shortcut-override event.
    CWndFrm::InstallKeyRouter();
    if (qApp != nullptr)
        qApp->installEventFilter(this);
    m_installed = true;
}

bool ScriptRunner::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // The application filter also sees events for objects that are not widgets; the cast below is
    // valid only after this test.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A key event that nobody accepts travels on to the parents; look it up once.
    if (event == m_lastEvent && type == m_lastType && !m_lastWidget.isNull() &&
        widget->isAncestorOf(m_lastWidget))
    {
        m_lastWidget = widget;
        return m_lastTaken;
    }
    m_lastEvent = event;
    m_lastType = type;
    m_lastWidget = widget;
    m_lastTaken = PreTranslateMessage(widget, static_cast<QKeyEvent*>(event));
    return m_lastTaken;
}

bool ScriptRunner::PreTranslateMessage(QWidget* widget, QKeyEvent* event)
{
    CHotKeyMap& map = GetSystem().GetHotKeyMap();
    if (!map.enabled)
        return false;
    int vk =
        platform::VirtualKeyFromQt(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
    if (vk == 0)
        return false;
    // Names, and the script run for a found key, see the modifiers of this event.
    ScopedEventKeyboard keyboard(event->modifiers());
    // A release never runs a script and never takes the key; the name written here is dropped.
    if (event->type() == QEvent::KeyRelease)
    {
        char name[CHotKeyMap::kNameSize];
        map.GetKeyName(name, platform::WM_KEYUP, static_cast<unsigned>(vk));
        return false;
    }
    // The shortcut override comes first: the script runs there, and the key press that
    // follows takes the same answer.
    if (event->type() == QEvent::KeyPress && m_overrideKey == event->key())
    {
        // Cleared so that one override answers one press. A repeat that arrives without an
        // override of its own is looked up normally.
        m_overrideKey = 0;
        return m_overrideTaken;
    }
    // FindScript is given the key but no modifiers, so this event's modifiers are handed to the
    // map before the lookup.
    TrackHotKeyModifiers(map, event->modifiers());
    const char* found = map.FindScript(platform::WM_KEYDOWN, static_cast<unsigned>(vk));
    bool taken = false;
    if (found != nullptr)
    {
        // Copied before it runs, so the run does not depend on the map's pointer if a command
        // changes the map.
        std::string script = found;
        // A script of which no statement was taken leaves the key to the widget.
        taken = RunScript(widget, script.c_str()) == 1;
    }
    if (event->type() == QEvent::ShortcutOverride)
    {
        // Stored even when the script took nothing, otherwise the key press that follows would run
        // it a second time.
        m_overrideKey = event->key();
        m_overrideTaken = taken;
        // An accepted override tells Qt not to use the key as a shortcut; it then comes back as a
        // key press, which is answered from the stored result.
        if (taken)
            event->accept();
    }
    return taken;
}

// target only has to be non-null: statements are offered from the widget that has the focus, not
// from target.
int ScriptRunner::RunScript(QWidget* target, const char* script)
{
    if (target == nullptr || script == nullptr)
        return 0;
    std::string text(script, strnlen(script, kMaxScript));
    int count = 0;
    size_t start = 0;
    // The scan may start at text.size(), as it does after a trailing ';', and then finds an empty
    // statement, which is skipped. "NewWindow Chart; ;speak hi" runs two statements. Quotes do not
    // protect a ';'.
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string statement = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (statement.empty())
            continue;
        // A statement that a window takes never reaches RunCommand. The focus is read anew for
        // each statement, so one that moves the focus redirects those after it.
        if (OfferToWindows(statement.c_str()) || RunCommand(statement.c_str()) == 1)
            ++count;
    }
    return count > 0 ? 1 : 0;
}

bool ScriptRunner::OfferToWindows(const char* statement)
{
    std::set<QWidget*> offered;
    // With no focused widget nothing is offered and the statement goes straight to the commands.
    // parentWidget also leads from a dialog to the window that owns it.
    for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
    {
        if (!offered.insert(w).second)
            continue;
        if (auto* wnd = dynamic_cast<CWndFrm*>(w))
        {
            if (wnd->OnScriptCmd(statement) != 0)
                return true;
            continue;
        }
        ScriptCmdEvent event(statement);
        // sendEvent returns after delivery, so an event on the stack is enough. It starts out
        // ignored, so only an explicit accept counts as taken.
        QCoreApplication::sendEvent(w, &event);
        if (event.isAccepted())
            return true;
    }
    return false;
}

int ScriptRunner::RunCommand(const char* statement)
{
    if (statement == nullptr)
        return 0;
    std::string text = statement;
    // The tokenizer writes terminators into what it reads; it reads a copy.
    std::string scratch = text;
    CTokenizer tokens(scratch.data());
    std::string word;
    if (tokens.NextToken(word) != CTokenizer::kWord)
        return 0;
    // Taken from the untouched text at the position after the first word. It must be read before a
    // branch below asks for more tokens and moves that position.
    std::string rest = RestAfter(text, tokens);

    // This word and SwitchDesktop must match in case; the other commands ignore case.
    if (word == "PANIC")
    {
        Panic(0);
        return 1;
    }
    if (word == "SwitchDesktop")
    {
        SwitchDesktop(rest.c_str());
        return 1;
    }
    // A missing or unknown kind opens nothing, yet the statement still counts as taken.
    if (IsWord(word, "NewWindow"))
    {
        std::string kind;
        if (tokens.NextToken(kind) == CTokenizer::kWord)
            NewWindow(kind);
        return 1;
    }
    if (IsWord(word, "ShowAccount"))
    {
        ShowAccount(rest);
        return 1;
    }
    if (IsWord(word, "ShowStatistic"))
    {
        m_commands.OnCommand(AppCommands::ID_STATISTIC);
        return 1;
    }
    if (IsWord(word, "Login"))
    {
        CommandRegistry::Get().Run(AppCommands::ID_LOGON);
        return 1;
    }
    if (IsWord(word, "OMCmd"))
    {
        OrderServerCommand(rest);
        return 1;
    }
    if (IsWord(word, "speak"))
    {
        if (!rest.empty())
            Speak(rest.c_str(), kSpeakPurge, -1);
        return 1;
    }
    if (IsWord(word, "StopRead"))
    {
        Speak("", kSpeakPurge, -1);
        return 1;
    }
    if (IsWord(word, "PauseRead") || IsWord(word, "ResumeRead"))
    {
        // There is no text here; the last argument carries the request, 0 to pause and 1 to
        // resume. Calls that speak pass -1.
        Speak(nullptr, 0, IsWord(word, "PauseRead") ? 0 : 1);
        return 1;
    }
    if (IsWord(word, "ReadPosition"))
        return 1;
    if (IsWord(word, "ReadAccount"))
    {
        ReadAccount(rest.c_str());
        return 1;
    }
    if (IsWord(word, "HTTP") || IsWord(word, "HTTPS"))
    {
        // The whole statement is the address, because the first word holds only its scheme.
        platform::OpenUrl(text);
        return 1;
    }
    if (IsWord(word, "Shell"))
    {
        std::string program;
        std::vector<std::string> args;
        std::string token;
        // The first token, quoted or not, is the program and the rest become separate arguments,
        // so a quoted path with spaces stays in one piece.
        if (tokens.NextTokenQuoted(program) != CTokenizer::kEnd && !program.empty())
        {
            while (tokens.NextTokenQuoted(token) != CTokenizer::kEnd)
                args.push_back(token);
            AppCommands::ShellExecute("open", program, args);
        }
        return 1;
    }
    if (IsWord(word, "CheckONBP"))
    {
        m_commands.OnCommand(AppCommands::ID_OVERNIGHT_BP);
        return 1;
    }
    if (IsWord(word, "SWITCHTWND"))
    {
        std::vector<CWndFrm*> montages = CWndFrm::GetRegistered("frmTrade");
        // Activates the montage with the lowest window number: of 3, 1 and 2 it picks 1. An empty
        // list yields end and nothing happens.
        auto first = std::min_element(montages.begin(), montages.end(), [](auto* a, auto* b) {
            return a->GetWndNumber() < b->GetWndNumber();
        });
        if (first != montages.end())
            (*first)->ActivateWnd();
        return 1;
    }
    if (IsWord(word, "LiveChat"))
    {
        m_commands.OnCommand(AppCommands::ID_LIVE_CHAT);
        return 1;
    }
    if (IsWord(word, "RemoteHelp"))
    {
        AppCommands::ShellExecute("open", GetSystem().GetPath(0, "help"));
        return 1;
    }
    if (IsWord(word, "Hotkey"))
    {
        m_commands.OnCommand(AppCommands::ID_HOT_KEY);
        return 1;
    }
    if (IsWord(word, "SwitchCoverMode"))
    {
        GlobalSettings& settings = GetSystem().GetSettings();
        // settings is a reference, so this changes the program's own setting; the side buttons are
        // updated afterwards to follow it.
        settings.coverMode = !settings.coverMode;
        GetMontageHooks().UpdateSideButtons();
        return 1;
    }
    // Tells RunScript that the statement was not a command, so it does not count as taken.
    return 0;
}

void ScriptRunner::NewWindow(const std::string& kind)
{
    struct Kind
    {
        const char* name;
        int id;
    };
    static constexpr Kind kKinds[] = {
        {"Montage", AppCommands::ID_MONTAGE},     {"TimeSale", AppCommands::ID_TIME_SALE},
        {"Chart", AppCommands::ID_CHART},         {"Mail", AppCommands::ID_MAIL},
        {"Order", AppCommands::ID_ORDERS},        {"Trade", AppCommands::ID_TRADES},
        {"Account", AppCommands::ID_ACCOUNTS},    {"HighLow", AppCommands::ID_HIGH_LOW},
        {"TopList", AppCommands::ID_TOP_LIST},    {"Option", AppCommands::ID_OPTION_CHAIN},
        {"TradeLog", AppCommands::ID_TRADE_LOG},  {"EventLog", AppCommands::ID_EVENT_LOG},
        {"TMP", AppCommands::ID_ORDER_TEMPLATES}, {"Basket", AppCommands::ID_BASKET},
        {"Alert", AppCommands::ID_ALERT},         {"ShortList", AppCommands::ID_SHORT_LIST},
        {"Global", AppCommands::ID_MANUAL_ORDER}, {"Manual", AppCommands::ID_MANUAL_ORDER},
    };
    // These two kinds open through methods of their own; the others map to a command id in the
    // table, where Global and Manual share one.
    if (IsWord(kind, "Position"))
    {
        m_commands.OpenNewPositionWindow();
        return;
    }
    if (IsWord(kind, "MarketView"))
    {
        m_commands.OpenNewMarketViewer();
        return;
    }
    for (const Kind& k : kKinds)
    {
        if (IsWord(kind, k.name))
        {
            m_commands.OnCommand(k.id);
            return;
        }
    }
}

void ScriptRunner::ShowAccount(const std::string& name)
{
    if (name.empty())
    {
        GetTradingWindowHooks().OpenAccountReport(nullptr);
        return;
    }
    // An unknown name ends in a message, since passing null on would ask for the report without an
    // account, as an empty name does.
    const st_Account* account = GetAccountByName(name.c_str());
    if (account == nullptr)
    {
        platform::MessageBox("Invalid account name");
        return;
    }
    GetTradingWindowHooks().OpenAccountReport(account);
}

void ScriptRunner::OrderServerCommand(const std::string& rest)
{
    // Checked before the prompt, so a trader without the admin role is refused whether or not a
    // command was given.
    if ((GetFrameSession().GetTraderFlags() & FrameSession::kRoleAdmin) == 0)
    {
        platform::MessageBox("Not Authorized");
        return;
    }
    std::string command = rest;
    if (command.empty())
    {
        CInputBox box;
        if (box.DoModal(QApplication::activeWindow(), "Order Server Contrl Command", "Command", "",
                        false) != IDOK)
            return;
        command = box.GetResult();
    }
    net::GetOrderServerLink().SendOMCmd(command.c_str());
}

void ScriptRunner::ReadAccount(const char* arguments)
{
    std::string scratch = arguments;
    CTokenizer tokens(scratch.data());
    int mask = kReadAllFields;
    std::string token;
    // Both arguments are optional but ordered, mask before account: "3 ABC" reads fields 3 of ABC,
    // "ABC" reads all its fields, and "3" reads fields 3 of every listed account.
    int type = tokens.NextToken(token);
    if (type == CTokenizer::kNumber)
    {
        // A number past 32 bits is no mask: every field is read.
        core::ReadWhole(token, 0, core::kMaxWhole, mask);
        type = tokens.NextToken(token);
    }
    std::vector<st_Account*> accounts;
    if (type == CTokenizer::kWord)
    {
        st_Account* account = GetAccountByName(token.c_str());
        if (account == nullptr)
            return;
        accounts.push_back(account);
    }
    else
    {
        std::map<std::int32_t, const st_AccAccess*> entries;
        ListTraderAccounts(entries, 0);
        // The map is sorted by account id, which sets the reading order; ids without an account
        // object are skipped.
        for (const auto& [id, entry] : entries)
        {
            if (st_Account* account = GetAccount(id))
                accounts.push_back(account);
        }
    }
    // The first summary cuts off earlier speech and the later ones queue behind it; purging each
    // time would leave only the last to be heard.
    int flags = kSpeakPurge;
    for (st_Account* account : accounts)
    {
        std::string summary = account->FormatSummary(mask);
        Speak(summary.c_str(), flags, -1);
        flags = kSpeakQueue;
    }
}

void ScriptRunner::SwitchDesktop(const char* arguments)
{
    std::string scratch = arguments;
    CTokenizer tokens(scratch.data());
    std::string name;
    int type = tokens.NextToken(name);
    std::string path;
    // No name loads the default desktop and "Morning" loads Morning.dsk; a first token of another
    // type, such as a number, loads nothing.
    if (type == CTokenizer::kEnd)
        path = GetSystem().GetPath(0, AppDesktop::kDefaultDesktop);
    else if (type == CTokenizer::kWord)
        path = GetSystem().GetPath(0, (name + ".dsk").c_str());
    else
        return;
    m_desktop.LoadDesktopFile(path, true);
}

// Works in stages: collect the accounts, cancel their orders, list the positions to close, ask if
// required, then send. The result is 0 on every path, so it does not tell whether orders went out.
int ScriptRunner::Panic(int flattenOnly)
{
    const int traderId = GetSystem().GetTraderID();
    std::vector<int> accounts;
    AccAccessStore.Lock();
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_AccAccess& entry = *node->value;
        // Both permission bits are required: flags 0x9 or 0xB pass, 0x1 or 0x8 alone do not.
        if (entry.TraderId == traderId && (entry.AccFlags & kPanicAccess) == kPanicAccess)
            accounts.push_back(entry.AccountId);
    }
    // Only ids were copied, so the lock is released before the order calls and the prompt.
    AccAccessStore.Unlock();

    MontageHooks& orders = GetMontageHooks();
    const GlobalSettings& settings = GetSystem().GetSettings();
    struct Flatten
    {
        int account;
        std::string symbol;
        int net;
    };
    // Positions are gathered first so that the prompt can give their number before an order is
    // sent.
    std::vector<Flatten> flattens;
    for (int account : accounts)
    {
        if (!flattenOnly)
            orders.CancelOpenOrders(account, kPanicCancelMask);
        for (const auto& [symbol, net] : orders.GetNetPositions(account))
        {
            // A symbol that still has open orders is left for the next pass.
            if (net != 0 && orders.GetOpenOrderNet(account, symbol.c_str()) == 0)
                flattens.push_back({account, symbol, net});
        }
    }
    // Under "Enable Send Order Confirm" the trader answers once for all of them, not once per
    // position while the market moves.
    const bool ask = (settings.defOrdFlag & kConfirmOrders) != 0 && !flattens.empty();
    if (ask)
    {
        char text[64];
        std::snprintf(text, sizeof text, "PANIC: send %zu flatten orders?", flattens.size());
        // Any answer but yes sends no flatten orders; cancellations requested above are not taken
        // back.
        if (platform::MessageBox(text, "Pelmora", MB_YESNO) != IDYES)
            return 0;
    }
    // Copied once, after the prompt, so all orders of this pass take the same route.
    const std::string route = settings.panicRoute;
    for (const Flatten& f : flattens)
        orders.SendFlattenOrder(f.account, f.symbol.c_str(), f.net, route.c_str(), ask);
    return 0;
}
