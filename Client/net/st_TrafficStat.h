#pragma once

#include <cstdint>
#include <string>

// Traffic statistics of one connection in bytes, bytes per second and milliseconds; each
// segment counts a 40-byte allowance for its headers.
struct st_TrafficStat
{
    uint64_t avgIn = 0;
    uint64_t maxIn = 0;
    uint64_t avgOut = 0;
    uint64_t maxOut = 0;
    uint64_t totalIn = 0;
    uint64_t totalOut = 0;
    uint64_t totalMs = 0;
};

namespace net {

// One connection as the traffic statistics show it: its state, where it points and its
// counters. Read on the GUI thread.
struct ConnTraffic
{
    bool loggedOn = false;
    bool attached = false;
    bool connecting = false; // a connect is on its way
    std::string host;
    int port = 0;
    st_TrafficStat stat;
};

} // namespace net
