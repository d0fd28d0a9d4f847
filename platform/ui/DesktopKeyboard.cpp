/*
 * Answers modifier queries by asking Qt for the state at the moment of the call, and the lock
 * query by asking the X server over Qt's own display connection.
 */
#include "DesktopKeyboard.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace platform {

bool DesktopKeyboardState::IsHeld(int virtualKey) const
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (virtualKey)
    {
    case VK_SHIFT:
        return (held & Qt::ShiftModifier) != 0;
    case VK_CONTROL:
        return (held & Qt::ControlModifier) != 0;
    case VK_MENU:
        return (held & Qt::AltModifier) != 0;
    default:
        return false;
    }
}

bool DesktopKeyboardState::IsToggled(int virtualKey) const
{
    if (virtualKey != VK_CAPITAL)
        return false;
    auto* app = qGuiApp;
    // The X11 interface is null under another platform plugin, such as Wayland, and the lock then
    // reads as off.
    auto* x11 =
        app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr)
        return false;
    unsigned int lights = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &lights) != Success)
        return false;
    // The first indicator is Caps Lock on every X keyboard map.
    return (lights & 1u) != 0;
}

void InstallDesktopKeyboardState()
{
    // SetKeyboardState keeps only the pointer, so the object is static rather than local to the
    // call.
    static DesktopKeyboardState state;
    SetKeyboardState(&state);
}

} // namespace platform
