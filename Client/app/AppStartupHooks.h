#pragma once
// The program's hooks into the shell: the shell's start-up part (plug-ins), the shared image
// lists and message font, the hand-over to the default desktop after a logon, the work put off
// until the desktop has painted, and the main frame's Admin menu.

#include "ShellStartupHooks.h"
#include "WindowHooks.h"

// The quote path marks the desktop loaded for this logon itself before asking.
class AppStartupHooks : public ShellStartupHooks
{
public:
    void CreateImageLists() override;
    void CreateMessageFont() override;
    void LoadDefaultDesktop() override;
    bool HasNotices() override;
    void RunNoticesDialog() override;
    void AfterStartPainted(std::function<void()> work) override;
};

// The order path asks at every logon reply of a trader without quote service: the desktop is
// read once per logon from the logon dialog (which clears the mark), never on a reconnect,
// so what the trader typed into the windows stays.
class AppShellHooks : public ShellHooks
{
public:
    void UpdateAdminMenu() override;
    void LoadDefaultDesktop() override;
};
