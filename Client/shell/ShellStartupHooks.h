#pragma once
// The shell's part of the start-up: the quote-vendor bridge becomes the process-wide bridge and
// plug-in libraries go to the plug-in table. Installed with
// SetStartupHooks before the configuration is loaded. GUI thread.

#include "StartupHooks.h"

class ShellStartupHooks : public StartupHooks
{
public:
    bool LoadQuoteBridge(const char* path) override;
    void LoadPlugIn(const char* path) override;
};
