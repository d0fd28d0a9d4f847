/*
 * Keeps one unowned pointer to the current keyboard state, which falls back to g_none and so is
 * never null.
 */
#include "Keyboard.h"

namespace platform {

namespace {

KeyboardState g_none;
KeyboardState* g_state = &g_none;

} // namespace

void SetKeyboardState(KeyboardState* state)
{
    g_state = state ? state : &g_none;
}

const KeyboardState& GetKeyboardState()
{
    return *g_state;
}

} // namespace platform
