#pragma once
// The quote-vendor bridge: a library with one text-command entry point, "RunCmd", that links
// the montage windows with the vendor's desktop application. The holder owns the library and
// frees it once when destroyed; right after loading it gives the library our callback and its
// own address ("SetCB <callback>,<context>", both as unsigned decimals of pointer width). The
// vendor's "Symbol <symbol>" events set the symbol of the first montage. Commands are sent on
// the GUI thread; events arriving on another thread are copied and handed to it.

#include <cstdint>
#include <string>

class CQuoteBridge
{
public:
    // The library's entry point and the callback it is given.
    using RunCmdFn = int (*)(const char* text);
    using CallbackFn = int (*)(const char* text, std::uint64_t context);
    // Events longer than this are cut.
    static constexpr int kMaxEvent = 1000;

    virtual ~CQuoteBridge();
    CQuoteBridge(const CQuoteBridge&) = delete;
    CQuoteBridge& operator=(const CQuoteBridge&) = delete;

    // Sends one command; the library's answer, or 0 without one.
    int RunCmd(const char* text);
    // A vendor event on the GUI thread: "Symbol <symbol>" sets the first montage's symbol;
    // anything else is ignored. Always 0.
    int OnEvent(const char* text);

private:
    friend CQuoteBridge* LoadQuoteBridge(const char* path);
    CQuoteBridge(void* module, RunCmdFn runCmd);

    void* m_module;
    RunCmdFn m_runCmd;
};

// Loads the library and binds "RunCmd"; the new holder has sent "SetCB". Null when the library
// does not load or lacks "RunCmd" (it is freed again).
CQuoteBridge* LoadQuoteBridge(const char* path);
// The callback the library is given. Non-zero contexts that name a live holder reach its
// OnEvent, on the GUI thread; anything else is dropped. Always 0.
int OnBridgeEvent(const char* text, std::uint64_t context);

// The process-wide bridge, null when none is loaded.
CQuoteBridge* GetQuoteBridge();
// Installs bridge (owned from now on), deleting the one installed before.
void SetQuoteBridge(CQuoteBridge* bridge);
// After the default desktop at logon: "Connect" with "Quorlane"/"Account". Nothing without a
// bridge.
void ConnectQuoteBridge();
// At exit: "DisConnect", then the bridge and its library are freed.
void FreeQuoteBridge();
