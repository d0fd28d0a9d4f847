#pragma once
// The one place every command runs through: menus, tool bars, accelerators and scripts look a
// command id up here. A subsystem registers the handlers of its commands when it is built;
// an id without a handler shows disabled. Also the hook through which tool bar buttons and
// user menus hand script texts to the script runner. GUI thread.

#include <functional>
#include <map>

class QWidget;

class CommandRegistry
{
public:
    static CommandRegistry& Get();

    // run does the command; checked, when given, says whether its menu item shows a check.
    void Set(int id, std::function<void()> run, std::function<bool()> checked = {});
    // When the command can be chosen now (a window class it opens is registered, the
    // connection is in the state it needs); without one, whenever it has a handler.
    void SetEnabler(int id, std::function<bool()> enabled);
    void Remove(int id);
    bool Has(int id) const;
    // Whether menus and tool bars offer the command now: it has a handler and its enabler, if
    // any, agrees.
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    // Asks the permission gate, then runs the command; false when no handler is registered
    // (a refused command counts as run).
    bool Run(int id);
    // Runs the handler without asking the gate, for callers that asked it themselves.
    bool RunHandler(int id);
    // The gate every Run asks first: true allows. None installed allows every command.
    void SetPermissionGate(std::function<bool(int id)> gate);

    // The script runner: runs script with target as the window it acts on; its result.
    void SetScriptRunner(std::function<int(const char* script, QWidget* target)> runner);
    // 0 without a runner or for an empty script.
    int RunScript(const char* script, QWidget* target);

private:
    struct Command
    {
        std::function<void()> run;
        std::function<bool()> checked;
        std::function<bool()> enabled;
    };
    std::map<int, Command> m_commands;
    std::function<int(const char*, QWidget*)> m_scriptRunner;
    std::function<bool(int)> m_gate;
};
