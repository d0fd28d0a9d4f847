#include "AppStartupHooks.h"

#include "CPelmoraApp.h"

void AppStartupHooks::LoadDefaultDesktop()
{
    if (CPelmoraApp* app = CPelmoraApp::GetApp())
        app->LoadDefaultDesktop(nullptr);
}
