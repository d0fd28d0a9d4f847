// Reads any bytes as a desktop file into a main frame with the real montage, market viewer,
// single-venue book, level 1 ticker, market clock, NOII list, time and sale, order and trade
// blotter, account, position and administrator order windows, and small window classes of the
// other names a desktop stores; each input is read by an administrator, then by a trader, who
// skips the administrators' windows. The reader must end, leave the desktop-loading flag cleared,
// and every window it made must stay registered until it is closed and paint under the settings it
// read.
#include "AdminWindows.h"
#include "AppDesktop.h"
#include "CMainFrame.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CWndFrm.h"
#include "DesktopWindows.h"
#include "FrameSession.h"
#include "MarketWindows.h"
#include "MontageWindows.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "TradeWindows.h"
#include "TriggerWindows.h"
#include "st_Option.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

struct Session : FrameSession
{
    int GetTraderFlags() const override { return flags; }
    int flags = kRoleAdmin;
};

struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_desktop_reader";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        platform::SetPrompts(&prompts);
        SetFrameSession(&session);
        // The stores the program opens at start-up: windows find or make their symbols there.
        InitSymbolStore(64);
        InitOptionStore();
        // Emptied before the stores themselves go at exit, as the program does.
        std::atexit([] {
            FreeOptionStore();
            FreeSymbolStore();
        });
        desktopwnd::RegisterAll();
        // The montage's, the market windows', the trading windows' and the alert list's own
        // classes take the place of the small ones of their names. The NOII list keeps its log
        // in the configuration folder.
        MontageWindows::Start();
        MarketWindows::Start();
        TradeWindows::Start();
        AdminWindows::Start();
        TriggerWindows::Start();
        GetSystem().SetConfigFolder(folder.Path().c_str());
        frame = new CMainFrame;
        frame->OnCreate();
        frame->resize(800, 600);
    }

    QApplication* app;
    platform::TempFolder folder;
    platform::ScriptedPrompts prompts;
    Session session;
    CMainFrame* frame;
    AppDesktop desktop;
};

World& GetWorld()
{
    static World* world = new World;
    return *world;
}

} // namespace

// The font set-up of the platform keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\n"
           "leak:libglib\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    for (int flags : {FrameSession::kRoleAdmin, 0})
    {
        world.session.flags = flags;
        world.prompts.Clear();
        world.desktop.LoadDesktop(std::string_view(reinterpret_cast<const char*>(data), size));
        if (CWndFrm::IsDesktopLoading())
            std::abort();
        std::vector<QPointer<CWndFrm>> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->GetMdiFrame() == nullptr && !wnd->IsPoppedOut())
                std::abort();
            // A trader is never given an administrator's window.
            if (flags == 0 && wnd->GetRuntimeClass() != nullptr &&
                std::string_view(wnd->GetRuntimeClass()->name).substr(0, 8) == "WndAdmin")
                std::abort();
            windows.emplace_back(wnd);
        }
        // Each window paints the corner a screen would show of it, under whatever settings
        // its block gave it.
        QImage corner(320, 240, QImage::Format_ARGB32_Premultiplied);
        for (const QPointer<CWndFrm>& wnd : windows)
        {
            if (!wnd.isNull())
                wnd->render(&corner, QPoint(), QRegion(0, 0, corner.width(), corner.height()));
        }
        for (const QPointer<CWndFrm>& wnd : windows)
        {
            if (!wnd.isNull())
                delete wnd->GetHostFrame();
        }
        // What the windows left to be deleted later goes now, as the event loop would take it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
