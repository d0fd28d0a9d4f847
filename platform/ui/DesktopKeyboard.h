#pragma once
// The live keyboard state of the desktop session: modifier keys from Qt, and the Caps Lock
// light from the X server where the program runs on X11 (elsewhere it reads as off). GUI
// thread; installed once at start-up.

#include "Keyboard.h"

namespace platform {

class DesktopKeyboardState : public KeyboardState
{
public:
    bool IsHeld(int virtualKey) const override;
    bool IsToggled(int virtualKey) const override;
};

// Installs one DesktopKeyboardState for the rest of the process.
void InstallDesktopKeyboardState();

} // namespace platform
