#pragma once
// The heartbeat and reconnection settings of the network settings: read from the running
// values, checked against the ranges start-up accepts, and applied to the running values,
// the session flags and "Connection"/"HeartBeat". GUI thread; no Qt.

#include <string>

class CSystem;

namespace net {

struct ConnectionCfg
{
    static constexpr int kMaxReconnectSeconds = 86400;

    int heartBeatSeconds = 0;
    int heartBeatMissed = 0;
    int reconnectSeconds = 0;
    bool noAutoReconnect = false;
    bool noLostConnDlg = false;

    static ConnectionCfg FromRunning(CSystem& system);
    // The message to show when a value is out of range, else "". Heartbeats are 0 (off) or
    // 5 to 255 seconds, the missed count 0 or 3 to 255 (both go out as a byte); the
    // reconnection interval is 0 to a day.
    std::string Validate() const;
    // Stores and applies validated values; intervals below 2 seconds become 2.
    void Apply(CSystem& system) const;
};

} // namespace net
