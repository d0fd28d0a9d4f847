/*
 * Holds one hooks pointer, not owned, that falls back to a static default object.
 */
#include "StartupHooks.h"

namespace {

StartupHooks g_default;
StartupHooks* g_hooks = &g_default;

} // namespace

void SetStartupHooks(StartupHooks* hooks)
{
    g_hooks = hooks ? hooks : &g_default;
}

StartupHooks& GetStartupHooks()
{
    return *g_hooks;
}
