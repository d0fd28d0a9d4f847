// A bridge library for the loader's tests: records every command in a log the test reads
// through TestBridgeLog, keeps the callback of "SetCB", answers "Connect" with "Symbol IBM" on
// the caller's thread and "Connect thread" with "Symbol MSFT NASDAQ" from a thread of its own.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Callback = int (*)(const char* text, std::uint64_t context);

std::string g_log;
Callback g_callback = nullptr;
std::uint64_t g_context = 0;

} // namespace

extern "C" __attribute__((visibility("default"))) int RunCmd(const char* text)
{
    g_log += text;
    g_log += '\n';
    std::uint64_t callback = 0;
    if (std::sscanf(text, "SetCB %" SCNu64 ",%" SCNu64, &callback, &g_context) == 2)
        g_callback = reinterpret_cast<Callback>(static_cast<std::uintptr_t>(callback));
    else if (std::strcmp(text, "Connect thread") == 0 && g_callback != nullptr)
        std::thread([] { g_callback("Symbol MSFT NASDAQ", g_context); }).join();
    else if (std::strncmp(text, "Connect", 7) == 0 && g_callback != nullptr)
        g_callback("Symbol IBM", g_context);
    return 1;
}

extern "C" __attribute__((visibility("default"))) const char* TestBridgeLog()
{
    return g_log.c_str();
}

// Sends text to the callback as the vendor application would.
extern "C" __attribute__((visibility("default"))) int TestBridgeEvent(const char* text)
{
    return g_callback != nullptr ? g_callback(text, g_context) : -1;
}
