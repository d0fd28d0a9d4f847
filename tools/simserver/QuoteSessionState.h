#pragma once

#include "Market.h"
#include "Session.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace simserver {

// Quote data types of subscriptions.
constexpr uint8_t kLevel1 = 0, kLevel2 = 1, kTimeSale = 2, kSingleBook = 3, kChart = 4, kOption = 5,
                  kVenueTimeSale = 6, kSymbolInfo = 16;
// With an empty symbol: 0 top lists, 1 news, 2 high/low hits, 16 bulk feed.
constexpr uint8_t kTopLists = 0, kNews = 1, kHiLow = 2, kBulk = 16;

// A book entry as a connection was last sent it, keyed by its side (true: ask) and its market
// maker or order reference.
struct SentEntry
{
    int64_t cents = 0;
    uint32_t size = 0;
};
using SentBook = std::map<std::pair<bool, int64_t>, SentEntry>;

// A subscription and what its connection was last sent of it: each stream packet carries what
// changed since, whichever feed or connection moved the market in between.
struct QuoteSubscription
{
    std::string symbol;
    uint8_t type = 0;
    // Level 1 as last sent (without the prints and books).
    SymbolQuote level1;
    // Prints: how many of the symbol's the connection has seen.
    uint64_t printsSeen = 0;
    // Books: level 2, a venue book, or the single-venue book of data type 3.
    SentBook book;
    // Data type 3 also carries the market makers' single book: the orders the connection
    // knows, and those it was not sent (they wait for a request for the whole book).
    SentBook singleBook;
    std::set<int32_t> singleBookHeld;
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
    // Imbalance items owed to the connection.
    double noiiCredit = 0;
    // When the top lists are sent again to a connection that subscribed them.
    std::chrono::steady_clock::time_point nextTopLists{};
    // The universe symbol the high/low feed walks next.
    std::size_t hitCursor = 0;
    // The newest live news item the connection has been sent.
    uint32_t newsSent = 0;
    // The bulk feed (message 60): the symbols asked for, the flags (0: no stream), each
    // symbol's quote as last sent and when the stream sends next.
    std::set<std::string> bulkSymbols;
    uint8_t bulkFlags = 0;
    // A bulk entry's three prices and its quantity, in the order the message carries them: a
    // stock's ask, bid, last and volume; an option's bid, ask, last and open interest.
    struct BulkValues
    {
        double prices[3] = {};
        int32_t quantity = 0;
        bool operator==(const BulkValues&) const = default;
    };
    std::map<std::string, BulkValues> bulkSent;
    std::chrono::steady_clock::time_point nextBulk{};
};

inline QuoteSessionState* QuoteStateOf(Session& s)
{
    return s.State<QuoteSessionState>();
}

} // namespace simserver
