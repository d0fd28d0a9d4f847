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
    void Remove(int id);
    bool Has(int id) const;
    bool IsChecked(int id) const;
    // Runs the command; false when no handler is registered.
    bool Run(int id);

    // The script runner: runs script with target as the window it acts on; its result.
    void SetScriptRunner(std::function<int(const char* script, QWidget* target)> runner);
    // 0 without a runner or for an empty script.
    int RunScript(const char* script, QWidget* target);

private:
    struct Command
    {
        std::function<void()> run;
        std::function<bool()> checked;
    };
    std::map<int, Command> m_commands;
    std::function<int(const char*, QWidget*)> m_scriptRunner;
};
