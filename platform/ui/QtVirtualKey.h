#pragma once
// Qt key codes as Windows virtual-key codes, as hotkey names and scripts know keys: letters and
// digits as their upper-case characters, keypad keys by the keypad flag, the punctuation keys
// of the US layout by their unshifted key.

namespace platform {

// The virtual-key code of a Qt key (Qt::Key); keypad tells a keypad key from its twin on the
// main block. 0 for keys without one.
int VirtualKeyFromQt(int qtKey, bool keypad);

} // namespace platform
