/*
 * Keeps one loaded vendor library and passes text both ways. LoadQuoteBridge builds a holder,
 * whose constructor announces itself to the library; SetQuoteBridge installs it, and
 * ConnectQuoteBridge and FreeQuoteBridge send the opening and closing commands. Events come back
 * through OnBridgeEvent on whichever thread the library uses and reach OnEvent if the holder is
 * still listed in g_live.
 */
#include "CQuoteBridge.h"

#include "CSystem.h"
#include "CWndFrm.h"
#include "DynLibrary.h"

#include <QCoreApplication>
#include <QThread>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Holders alive now: a context is only followed when it names one of them.
std::mutex g_liveMutex;
std::set<const CQuoteBridge*> g_live;
// Declared after g_live and its mutex, so at exit it is destroyed before them; the holder's
// destructor needs both.
std::unique_ptr<CQuoteBridge> g_bridge;

bool IsLive(const CQuoteBridge* bridge)
{
    std::lock_guard hold(g_liveMutex);
    return g_live.count(bridge) != 0;
}

} // namespace

CQuoteBridge::CQuoteBridge(void* module, RunCmdFn runCmd) : m_module(module), m_runCmd(runCmd)
{
    {
        std::lock_guard hold(g_liveMutex);
        // Entered before SetCB is sent, since the library may call back during that command. The
        // lock is released by then too, because IsLive takes the same non-recursive mutex.
        g_live.insert(this);
    }
    CallbackFn callback = &OnBridgeEvent;
    // Room for the longest case: "SetCB " has 6 characters, and two numbers of up to 20 digits, a
    // comma and the terminator bring it to 48.
    char text[64];
    std::snprintf(text, sizeof text, "SetCB %" PRIu64 ",%" PRIu64,
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(callback)),
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
    RunCmd(text);
}

CQuoteBridge::~CQuoteBridge()
{
    {
        std::lock_guard hold(g_liveMutex);
        // Taken out first, so that IsLive refuses this holder while its library is being freed.
        g_live.erase(this);
    }
    if (m_module != nullptr)
    {
        platform::CloseLibrary(m_module);
        m_module = nullptr;
    }
}

int CQuoteBridge::RunCmd(const char* text)
{
    return m_runCmd != nullptr && text != nullptr ? m_runCmd(text) : 0;
}

int CQuoteBridge::OnEvent(const char* text)
{
    if (text == nullptr)
        return 0;
    std::string copy(text, strnlen(text, kMaxEvent));
    std::istringstream words(copy);
    std::string first;
    std::string symbol;
    if (!(words >> first) || first != "Symbol" || !(words >> symbol))
        return 0;
    if (CWndFrm* montage = CWndFrm::GetFirstMontage())
        montage->SetSymbol(symbol.c_str());
    return 0;
}

CQuoteBridge* LoadQuoteBridge(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    std::string error;
    void* module = platform::OpenLibrary(path, error);
    if (module == nullptr)
        return nullptr;
    auto runCmd =
        reinterpret_cast<CQuoteBridge::RunCmdFn>(platform::LibrarySymbol(module, "RunCmd"));
    if (runCmd == nullptr)
    {
        platform::CloseLibrary(module);
        return nullptr;
    }
    return new CQuoteBridge(module, runCmd);
}

int OnBridgeEvent(const char* text, std::uint64_t context)
{
    if (context == 0 || text == nullptr)
        return 0;
    auto* bridge = reinterpret_cast<CQuoteBridge*>(static_cast<std::uintptr_t>(context));
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no event loop to queue on, so the event is handled right
    // here.
    if (app == nullptr || QThread::currentThread() == app->thread())
    {
        if (IsLive(bridge))
            bridge->OnEvent(text);
        return 0;
    }
    // The text belongs to the caller only for the call: hand a copy to the GUI thread, where
    // the holder is looked up again in case it was destroyed meanwhile.
    std::string copy(text, strnlen(text, CQuoteBridge::kMaxEvent));
    QMetaObject::invokeMethod(
        app,
        [bridge, copy] {
            if (IsLive(bridge))
                bridge->OnEvent(copy.c_str());
        },
        Qt::QueuedConnection);
    return 0;
}

CQuoteBridge* GetQuoteBridge()
{
    return g_bridge.get();
}

void SetQuoteBridge(CQuoteBridge* bridge)
{
    g_bridge.reset(bridge);
}

void ConnectQuoteBridge()
{
    if (g_bridge)
    {
        std::string text = std::string("Connect ") + GetSystem().ReadCfgStr("Quorlane", "Account");
        g_bridge->RunCmd(text.c_str());
    }
}

void FreeQuoteBridge()
{
    if (g_bridge)
    {
        g_bridge->RunCmd("DisConnect");
        g_bridge.reset();
    }
}
