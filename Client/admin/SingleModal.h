#pragma once
// A dialog that runs at most once at a time, modally, from a menu command: the open one is
// named for the order server's answers, which reach it while its modal loop runs. GUI thread.

#include "OwnedDialog.h"

#include <QPointer>

template <class Dialog> class SingleModal
{
public:
    // The open dialog, or null.
    static Dialog* GetOpen() { return s_open.data(); }
    // Nothing while one is open; else a new dialog, modally, over the active window.
    static void RunCommand()
    {
        if (s_open)
            return;
        platform::OwnedDialog<Dialog> dialog(nullptr);
        s_open = dialog.get();
        dialog.Exec();
        s_open = nullptr;
    }

private:
    static inline QPointer<Dialog> s_open;
};
