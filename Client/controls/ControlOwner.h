#pragma once

#include <QWidget>

namespace controls {

// The window that hears a control's notifications: the nearest ancestor that implements the
// notification interface, within the control's own window. A container that does not handle a
// notification (a splitter around its panes) thus passes it on to its own parent, but a dialog
// keeps its controls' notifications: a click in a chooser never reaches the window behind it.
template <class Owner> Owner* OwnerOf(const QWidget* control)
{
    for (QWidget* w = control != nullptr ? control->parentWidget() : nullptr; w != nullptr;
         w = w->parentWidget())
    {
        if (auto* owner = dynamic_cast<Owner*>(w))
        {
            return owner;
        }
        if (w->isWindow())
        {
            break;
        }
    }
    return nullptr;
}

} // namespace controls
