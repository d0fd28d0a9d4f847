#include "AppStartupHooks.h"

#include "AppCommands.h"
#include "CMainFrame.h"
#include "CNoticesDlg.h"
#include "CPelmoraApp.h"
#include "CSystem.h"
#include "FontConfigLoad.h"
#include "OrderServerLink.h"
#include "QuoteManagerLink.h"
#include "SystemImages.h"

void AppStartupHooks::CreateImageLists()
{
    ::CreateSystemImageLists();
}

void AppStartupHooks::CreateMessageFont()
{
    FontConfigLoad::Wait();
    ::CreateMessageFont();
}

#include <QCoreApplication>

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
    // Asked from inside the order server's logon reply: a modal dialog there would hold back
    // every later packet of the connection until it closed (a reconnect's logon reply among
    // them, so the server clock was set from a stale time). It opens once the packet has
    // been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { RunNoticesDlg(); }, Qt::QueuedConnection);
}

void AppStartupHooks::AfterStartPainted(std::function<void()> work)
{
    if (CPelmoraApp* app = CPelmoraApp::GetApp())
        app->AfterStartPainted(std::move(work));
    else
        work();
}

void AppShellHooks::UpdateAdminMenu()
{
    if (CMainFrame* frame = CMainFrame::GetMainFrame())
        frame->UpdateAdminMenu();
    // The user now logged on keeps only the windows he may open himself. A refused logon
    // leaves them to the next one.
    CPelmoraApp* app = CPelmoraApp::GetApp();
    if (app != nullptr && app->GetCommands() != nullptr &&
        GetSystem().GetLogonTrader().LoginName[0] != '\0')
        app->GetCommands()->CloseWindowsNotPermitted();
}

void AppShellHooks::LoadDefaultDesktop()
{
    CSystem& system = GetSystem();
    if ((system.GetSessionFlags() & CSystem::kSessionDesktopLoaded) != 0)
        return;
    system.SetSessionFlags(system.GetSessionFlags() | CSystem::kSessionDesktopLoaded);
    CPelmoraApp* app = CPelmoraApp::GetApp();
    if (app == nullptr)
        return;
    // Asked from inside the order server's logon reply, which has just started the quote
    // connects: with a quote logon to follow, the windows are made once the packet has been
    // handled, so a quote connect that is through by then sends its logon first and the quote
    // server answers while they are made, rather than after. An app gone by then takes the
    // call with it.
    if (net::GetOrderServerLink().IsLoggedOn() && !net::GetQuoteManagerLink().AllLoggedOn())
        QMetaObject::invokeMethod(
            app, [app] { app->LoadDefaultDesktop(nullptr); }, Qt::QueuedConnection);
    else
        app->LoadDefaultDesktop(nullptr);
}
