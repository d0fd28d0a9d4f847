/*
 * Forwards both start-up calls to the process-wide loaders; only the bridge load reports whether
 * it worked.
 */
#include "ShellStartupHooks.h"

#include "CQuoteBridge.h"
#include "PlugInHost.h"

bool ShellStartupHooks::LoadQuoteBridge(const char* path)
{
    SetQuoteBridge(::LoadQuoteBridge(path));
    return GetQuoteBridge() != nullptr;
}

void ShellStartupHooks::LoadPlugIn(const char* path)
{
    PlugInHost::Get().LoadPlugIn(path);
}
