#pragma once

#include "Session.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simserver {

// Quote data types of subscriptions.
constexpr uint8_t kLevel1 = 0, kLevel2 = 1, kTimeSale = 2, kSingleBook = 3, kChart = 4, kOption = 5,
                  kVenueTimeSale = 6, kSymbolInfo = 16;
// With an empty symbol: 0 top lists, 1 news, 2 high/low hits, 16 bulk feed.
constexpr uint8_t kTopLists = 0, kNews = 1, kHiLow = 2, kBulk = 16;

struct QuoteSubscription
{
    std::string symbol;
    uint8_t type = 0;
};

// What the quote server keeps per logged-on connection: its trader, time base,
// subscriptions and the stream's round-robin cursor and packet credit. I/O thread only.
struct QuoteSessionState : SessionState
{
    int32_t trader = 0;
    int32_t timeBase = 0;
    std::vector<QuoteSubscription> subs;
    std::size_t cursor = 0;
    double credit = 0;
    // When the top lists are sent again to a connection that subscribed them.
    std::chrono::steady_clock::time_point nextTopLists{};
    // The universe symbol the high/low feed walks next.
    std::size_t hitCursor = 0;
    // The newest live news item the connection has been sent.
    uint32_t newsSent = 0;
};

inline QuoteSessionState* QuoteStateOf(Session& s)
{
    return s.State<QuoteSessionState>();
}

} // namespace simserver
