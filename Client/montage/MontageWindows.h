#pragma once
// The montage subsystem's window classes and its answers to the stores' calls: Start registers
// the classes and installs this object as the MontageHooks, which walk the open montage
// windows. One object, made by Start and kept until Stop; GUI thread.

#include "WindowHooks.h"

class MontageWindows : public MontageHooks
{
public:
    // Registers the subsystem's window classes, commands and hooks; called once at start-up.
    static void Start();
    // Uninstalls the hooks; called at exit after the windows have closed.
    static void Stop();
    static MontageWindows* Get();
};
