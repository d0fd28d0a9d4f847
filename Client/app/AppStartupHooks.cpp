#include "AppStartupHooks.h"

#include "CMainFrame.h"
#include "CNoticesDlg.h"
#include "CPelmoraApp.h"
#include "CSystem.h"
#include "SystemImages.h"

#include <QTimer>

void AppStartupHooks::CreateImageLists()
{
    ::CreateSystemImageLists();
}

void AppStartupHooks::CreateMessageFont()
{
    ::CreateMessageFont();
}

void AppStartupHooks::LoadDefaultDesktop()
{
    if (CPelmoraApp* app = CPelmoraApp::GetApp())
        app->LoadDefaultDesktop(nullptr);
}

bool AppStartupHooks::HasNotices()
{
    return ::HasNotices();
}

void AppStartupHooks::RunNoticesDialog()
{
    // Asked from inside the order connection's packet handling: the dialog's own loop must
    // not hold that handling up (heartbeat echoes included), so it opens once it returned.
    if (CPelmoraApp* app = CPelmoraApp::GetApp())
        QTimer::singleShot(0, app, [] { RunNoticesDlg(); });
}

void AppShellHooks::UpdateAdminMenu()
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame())
        frame->UpdateAdminMenu();
}

void AppShellHooks::LoadDefaultDesktop()
{
    CSystem& system = GetSystem();
    if ((system.GetSessionFlags() & CSystem::kSessionDesktopLoaded) != 0)
        return;
    system.SetSessionFlags(system.GetSessionFlags() | CSystem::kSessionDesktopLoaded);
    if (CPelmoraApp* app = CPelmoraApp::GetApp())
        app->LoadDefaultDesktop(nullptr);
}
