#pragma once
// The bridge library's one application object: the host's callback and its context, and while
// connected the vendor's hooks object, the event sink and the sink's advise cookie. It runs the
// host's text commands. Lives from library start to library end; every call comes from the
// host's GUI thread, which is also the thread the vendor's events are delivered on.

#include "EventSink.h"
#include "HooksHolder.h"

#include <cstdint>
#include <memory>

class CAmbrelApp
{
public:
    // The host's callback: a text that belongs to the caller for the call, and the context.
    using Callback = int (*)(const char* text, std::uint64_t context);
    // Longer command texts are cut.
    static constexpr std::size_t kMaxCommand = 999;

    CAmbrelApp() = default;
    ~CAmbrelApp();
    CAmbrelApp(const CAmbrelApp&) = delete;
    CAmbrelApp& operator=(const CAmbrelApp&) = delete;

    // Library end: disconnects. 0.
    int ExitInstance();

    // "SetCB <address>,<context>", "Connect <account>", "Symbol <symbol>", "DisConnect".
    int RunCmd(const char* text);

    // Creates the vendor's hooks object, advises the event sink and passes the account.
    // 1 when the vendor took the account; 0 when already connected, when the object could not
    // be created (nothing is kept), or when the vendor refused the account (the connection
    // stays and its events arrive).
    int Connect(const char* account);
    // Unadvises the sink and releases the hooks object. 1 when a connection was closed.
    int DisConnect();

    Callback GetCallback() const { return m_callback; }
    std::uint64_t GetContext() const { return m_context; }

private:
    int SetCallback(const char* operand);
    int PassSymbol(const char* symbol);
    // The vendor closed the connection: the sink is freed and the bridge disconnected.
    void OnFinalRelease();

    std::unique_ptr<EventSink> m_sink;
    std::unique_ptr<ambrel::HooksHolder> m_hooks;
    Callback m_callback = nullptr;
    std::uint64_t m_context = 0;
    std::uint32_t m_cookie = 0;
};
