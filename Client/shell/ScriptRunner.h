#pragma once
// The script runner and command interpreter. Hotkeys, user menus and tool bar buttons carry
// scripts: statements separated by ';'. Each statement is offered first to the focused widget
// and then to each of its parents, once per object (window bases through OnScriptCmd, any
// other widget through a ScriptCmdEvent it accepts); what no window takes runs as an
// application command. Hotkeys are looked up by an application-wide key filter before menu
// shortcuts and the windows' own key handling. One per process, made by the application;
// GUI thread.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

class AppCommands;
class AppDesktop;
class QKeyEvent;

// The script statement offered to a widget that is not a window base; a widget takes it by
// accepting the event. The text is valid only while the event is sent.
class ScriptCmdEvent : public QEvent
{
public:
    static constexpr int kMessage = 0x8123;
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + kMessage);

    explicit ScriptCmdEvent(const char* statement) : QEvent(kType), m_statement(statement)
    {
        ignore();
    }
    const char* GetStatement() const { return m_statement; }

private:
    const char* m_statement;
};

class ScriptRunner : public QObject
{
public:
    // Scripts are cut to this many characters.
    static constexpr size_t kMaxScript = 1999;
    // Access-entry permission bits that put an account under the panic action.
    static constexpr int kPanicAccess = 0x1 | 0x8;
    static constexpr int kPanicCancelMask = 3;

    ScriptRunner(AppCommands& commands, AppDesktop& desktop);
    ~ScriptRunner() override;

    // Becomes the command registry's script runner and installs the hotkey filter.
    void Install();
    // Where speech goes (CSystem::Speak's arguments); tests install a recording one. Null
    // restores the system's voices.
    using Speaker = std::function<void(const char* text, int flags, int command)>;
    static void SetSpeaker(Speaker speaker);

    // 1 when at least one statement was taken; a null target runs nothing.
    int RunScript(QWidget* target, const char* script);
    // 1 when the statement was a known command (whatever came of it), 0 when its first token
    // is not a word or not a command.
    int RunCommand(const char* statement);
    // Cancels (unless flattenOnly) and flattens every account the trader may trade and
    // liquidate; 0.
    int Panic(int flattenOnly);
    // The hotkey entry for a key press or release on widget: true when a hotkey script was
    // run and took the key.
    bool PreTranslateMessage(QWidget* widget, QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Offers the statement up the chain of the focused widget; true when one took it.
    bool OfferToWindows(const char* statement);
    void NewWindow(const std::string& kind);
    void ShowAccount(const std::string& name);
    void OrderServerCommand(const std::string& rest);
    void ReadAccount(const char* arguments);
    void SwitchDesktop(const char* arguments);

    AppCommands& m_commands;
    AppDesktop& m_desktop;
    bool m_installed = false;
    // The key event last looked up, to answer its travel to the parents the same way.
    QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    QPointer<QWidget> m_lastWidget;
    bool m_lastTaken = false;
    // The key whose shortcut override ran a script, and whether the script took it.
    int m_overrideKey = 0;
    bool m_overrideTaken = false;
};
