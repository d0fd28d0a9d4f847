#pragma once
// Choosing a menu entry or a tool bar button in window tests. The program runs the command of
// a chosen entry or button once the menu's or button's event has returned to the event loop;
// this chooses it and runs what that queued, so a test checks the command's effect right after.

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

inline void ChooseAction(QAction* action)
{
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
