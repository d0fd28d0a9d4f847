#pragma once
// The program's start-up hooks: the shell's (plug-ins) and the hand-over to the default
// desktop after a logon.

#include "ShellStartupHooks.h"

class AppStartupHooks : public ShellStartupHooks
{
public:
    void LoadDefaultDesktop() override;
};
