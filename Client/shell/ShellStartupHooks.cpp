#include "ShellStartupHooks.h"

#include "PlugInHost.h"

void ShellStartupHooks::LoadPlugIn(const char* path)
{
    PlugInHost::Get().LoadPlugIn(path);
}
