#pragma once
// Choosing an entry of a menu in window tests. The program runs a chosen entry's command once
// the menu's event has returned to the event loop; this chooses the entry and runs what that
// queued, so a test checks the command's effect right after.

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

inline void ChooseMenuEntry(QAction* entry)
{
    entry->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
