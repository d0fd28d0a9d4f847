#pragma once
// The order connection's liveness clock: when to send a heartbeat, when the server has been
// silent too long, and when a connected server has not answered the logon in time. Times are
// steady milliseconds handed in by the caller. GUI thread.

#include <cstdint>

class OrderHeartBeat
{
public:
    enum Action
    {
        kNothing = 0,
        kSend = 1,   // send a heartbeat stamped with now
        kMissed = 2, // the server stayed silent past the miss limit: drop the connection
    };
    // The shortest wait for a logon reply.
    static constexpr uint64_t kMinLogonWaitMs = 30000;

    // The connect succeeded; the logon wait starts.
    void OnConnected(uint64_t nowMs) { m_connectedMs = nowMs; }
    // A logon reply accepted the session.
    void OnLogon(uint64_t nowMs)
    {
        m_sent = 0;
        m_lastRecvMs = nowMs;
    }
    // Any packet arrived.
    void OnReceive(uint64_t nowMs) { m_lastRecvMs = nowMs; }

    // One timer tick with heartbeat interval intervalSec and miss limit missLimit (0: never
    // times out). Counts the heartbeat it asks for.
    Action Check(uint64_t nowMs, int intervalSec, int missLimit, bool loggedOn);
    // True when the connection has waited for the logon reply for intervalSec x missLimit
    // seconds, and at least kMinLogonWaitMs.
    bool LogonTimedOut(uint64_t nowMs, int intervalSec, int missLimit) const;

    int GetSent() const { return m_sent; }
    uint64_t GetLastReceive() const { return m_lastRecvMs; }

private:
    uint64_t m_lastRecvMs = 0;
    uint64_t m_connectedMs = 0;
    int m_sent = 0;
};
