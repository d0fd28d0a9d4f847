#pragma once
// The shell's part of the start-up: plug-in libraries go to the plug-in table. Installed with
// SetStartupHooks before the configuration is loaded. GUI thread.

#include "StartupHooks.h"

class ShellStartupHooks : public StartupHooks
{
public:
    void LoadPlugIn(const char* path) override;
};
