/*
 * Keeps a table from command id to callbacks and answers from it whether a command is offered,
 * whether it is checked, and how it runs. Run asks the permission gate and hands over to
 * RunHandler, which makes the call. Scripts take a separate path that touches neither the table
 * nor the gate.
 */
#include "CommandRegistry.h"

CommandRegistry& CommandRegistry::Get()
{
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::Set(int id, std::function<void()> run, std::function<bool()> checked)
{
    // A new handler keeps the command's enabler.
    Command& command = m_commands[id];
    command.run = std::move(run);
    command.checked = std::move(checked);
}

void CommandRegistry::SetEnabler(int id, std::function<bool()> enabled)
{
    auto it = m_commands.find(id);
    // Set must come first: an enabler for an id with no entry is dropped, not kept for later.
    if (it != m_commands.end())
        it->second.enabled = std::move(enabled);
}

void CommandRegistry::Remove(int id)
{
    m_commands.erase(id);
}

bool CommandRegistry::Has(int id) const
{
    return m_commands.count(id) != 0;
}

bool CommandRegistry::IsEnabled(int id) const
{
    auto it = m_commands.find(id);
    return it != m_commands.end() && it->second.run &&
           (!it->second.enabled || it->second.enabled());
}

bool CommandRegistry::IsChecked(int id) const
{
    auto it = m_commands.find(id);
    return it != m_commands.end() && it->second.checked && it->second.checked();
}

bool CommandRegistry::Run(int id)
{
    if (!Has(id))
        return false;
    // A refusal answers true, so false tells the caller only that the id has no entry or an empty
    // handler.
    if (m_gate && !m_gate(id))
        return true;
    return RunHandler(id);
}

void CommandRegistry::SetPermissionGate(std::function<bool(int)> gate)
{
    m_gate = std::move(gate);
}

bool CommandRegistry::RunHandler(int id)
{
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second.run)
        return false;
    // The handler may replace or remove its own entry.
    std::function<void()> run = it->second.run;
    run();
    return true;
}

void CommandRegistry::SetScriptRunner(std::function<int(const char*, QWidget*)> runner)
{
    m_scriptRunner = std::move(runner);
}

int CommandRegistry::RunScript(const char* script, QWidget* target)
{
    if (script == nullptr || *script == '\0' || !m_scriptRunner)
        return 0;
    return m_scriptRunner(script, target);
}
