#pragma once
// Key messages and virtual-key codes as the program names them, and the live keyboard state
// (which modifier keys are held now). The shell installs the real state; until then no key
// is held. Tests install their own.

namespace platform {

constexpr unsigned WM_KEYDOWN = 0x100;
constexpr unsigned WM_KEYUP = 0x101;
constexpr unsigned WM_SYSKEYDOWN = 0x104;
constexpr unsigned WM_SYSKEYUP = 0x105;

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_CAPITAL = 0x14;

class KeyboardState
{
public:
    virtual ~KeyboardState() = default;
    // True while the key of that virtual-key code is held down.
    virtual bool IsHeld(int /*virtualKey*/) const { return false; }
    // True while a lock key (VK_CAPITAL) is switched on; false where the platform cannot tell.
    virtual bool IsToggled(int /*virtualKey*/) const { return false; }
};

// Null restores the default, in which nothing is held. The getter never returns null.
void SetKeyboardState(KeyboardState* state);
const KeyboardState& GetKeyboardState();

} // namespace platform
