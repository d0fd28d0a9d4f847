#pragma once
// The work of the main frame's one-second timer, apart from the window: the mail flag, the
// heartbeats of the order and quote connections, reconnection of those and of the notice
// connection after the configured interval, the per-minute P/L bars and the traffic counters.
// Times are steady 64-bit milliseconds handed in by the caller. GUI thread.

#include <cstdint>
#include <functional>

class FrameTimer
{
public:
    static constexpr const char* kMissedHeartBeat =
        "Missing Heart Beat!,Order Server disconnected!";
    // "System"/"Flag" bit: the P/L chart is on.
    static constexpr int kFlagPnlChart = 0x8;

    struct Hooks
    {
        // The unread-mail state changed.
        std::function<void(bool mail)> mailChanged;
        // A message the user must see; shown without a modal box.
        std::function<void(const char* text)> notify;
        // The state the message told of is over: it goes if it still shows.
        std::function<void(const char* text)> withdraw;
    };

    explicit FrameTimer(Hooks hooks = {});

    // One tick. False when it was entered again from inside a tick and did nothing.
    bool Tick(uint64_t nowMs);

    uint64_t GetLastOrderReconnect() const { return m_lastOrderReconnect; }
    uint64_t GetLastQuoteReconnect() const { return m_lastQuoteReconnect; }

private:
    void Reconnect(uint64_t nowMs);

    Hooks m_hooks;
    bool m_inTick = false;
    bool m_mail = false;
    // The missed-heartbeat message shows until the order server is logged on again.
    bool m_heartBeatMissed = false;
    uint64_t m_lastOrderReconnect = 0;
    uint64_t m_lastQuoteReconnect = 0;
    uint64_t m_lastNoticeReconnect = 0;
};
