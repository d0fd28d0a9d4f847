/*
 * Builds a new menu at each call and lets it delete itself after hiding, which also empties the
 * QPointer in slot.
 */
#include "CommandMenu.h"

#include "CWndFrm.h"

#include <QCursor>
#include <QMenu>

void PopupCommandMenu(CWndFrm* wnd, QPointer<QMenu>& slot,
                      const std::vector<std::pair<int, const char*>>& items)
{
    delete slot.data();
    slot = new QMenu(wnd);
    for (const auto& [command, text] : items)
    {
        if (command == 0)
        {
            slot->addSeparator();
            continue;
        }
        QAction* action = slot->addAction(QString::fromLatin1(text));
        action->setData(command);
        // A plain copy, since a lambda cannot portably capture a structured binding before C++20.
        const int id = command;
        QObject::connect(action, &QAction::triggered, wnd, [wnd, id] { wnd->OnCommand(id); });
    }
    // Deletion is deferred because a choice's triggered signal can follow aboutToHide.
    QObject::connect(slot, &QMenu::aboutToHide, slot, &QObject::deleteLater);
    slot->popup(QCursor::pos() - QPoint(3, 3));
}
