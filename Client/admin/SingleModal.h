#pragma once
// A dialog that runs at most once at a time, modally, from a menu command: the open one is
// named for the order server's answers, which reach it while its modal loop runs. GUI thread.

#include "QtPrompts.h"

template <class Dialog> class SingleModal
{
public:
    // The open dialog, or null.
    static Dialog* GetOpen() { return s_open; }
    // Nothing while one is open; else a new dialog, modally.
    static void RunCommand()
    {
        if (s_open)
            return;
        Dialog dialog;
        Run(dialog);
    }
    static int Run(Dialog& dialog)
    {
        s_open = &dialog;
        const int result = platform::ExecModal(dialog);
        s_open = nullptr;
        return result;
    }

private:
    static inline Dialog* s_open = nullptr;
};
