/*
 * Judges silence from stored times and a count of heartbeats asked for; the caller sends and
 * disconnects.
 */
#include "OrderHeartBeat.h"

#include <algorithm>

OrderHeartBeat::Action OrderHeartBeat::Check(uint64_t nowMs, int intervalSec, int missLimit,
                                             bool loggedOn)
{
    if (intervalSec <= 0 || !loggedOn)
        return kNothing;
    const uint64_t interval = static_cast<uint64_t>(intervalSec) * 1000;
    if (nowMs <= m_lastRecvMs + interval)
        return kNothing;
    // With interval 10 s and limit 3, ticks after 10 s of silence each ask for a heartbeat, and
    // one past 30 s reports a miss.
    if (missLimit > 0 && m_sent > 0 &&
        nowMs > m_lastRecvMs + interval * static_cast<uint64_t>(missLimit))
    {
        // Restarts the silence, so the next tick does not report the same miss again.
        m_lastRecvMs = nowMs;
        return kMissed;
    }
    // The first silence after the logon starts the clock.
    if (m_sent == 0)
        m_lastRecvMs = nowMs;
    ++m_sent;
    return kSend;
}

bool OrderHeartBeat::LogonTimedOut(uint64_t nowMs, int intervalSec, int missLimit) const
{
    const uint64_t wait =
        std::max(kMinLogonWaitMs, static_cast<uint64_t>(std::max(intervalSec, 0)) *
                                      static_cast<uint64_t>(std::max(missLimit, 0)) * 1000);
    return nowMs > m_connectedMs + wait;
}
