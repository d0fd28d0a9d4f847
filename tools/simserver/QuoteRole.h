#pragma once

#include "FixtureBroker.h"
#include "Market.h"
#include "NewsDesk.h"
#include "Role.h"

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace simserver {

struct QuoteSubscription;

struct QuoteServerOptions
{
    // Server clock in seconds since 1970; 0 follows the real clock.
    int32_t fixedTime = 0;
    // Stream packets per second to each logged-on connection, shared over its
    // subscriptions; 0 sends snapshots only.
    uint32_t rate = 200;
    // Imbalance items per second pushed to each logged-on connection unasked; 0 sends none.
    uint32_t noiiRate = 0;
    std::chrono::milliseconds tick{2};
    // Service masks of the logon reply; without them the client takes "everything".
    bool sendMasks = true;
    // How often the top lists are sent again while subscribed.
    std::chrono::milliseconds topListInterval{2000};
    // How often the bulk feed (message 60) sends the changed quotes of its symbols.
    std::chrono::milliseconds bulkInterval{250};
    // How often the news desk publishes a live headline while news is subscribed.
    std::chrono::milliseconds newsInterval{5000};
    // The news desk's archive and stories; hostile mixes in packets no server should send.
    uint64_t newsSeed = 1;
    bool hostileNews = false;
    uint32_t maskA = 0xFFFFFFFF;
    uint32_t maskB = 0xFFFFFFFF;
    std::string message = "Simulated quotes";
};

// The quote server: logon with the credential the order server granted, the time base,
// subscriptions by data type answered with a snapshot and then a stream from the market,
// "remove" to stop a stream, option, symbol-description, sync and news requests. Each stream
// packet moves the market one step and carries what changed since the connection was last
// sent the feed, so every connection follows the one market whichever feed moved it; the
// books of a symbol are brought up to date together, entries moving away from the inside
// before those moving toward it. Runs on its server's I/O thread.
class QuoteRole : public Role
{
public:
    QuoteRole(std::shared_ptr<const FixtureBroker> broker, std::shared_ptr<Market> market,
              QuoteServerOptions options = {});

    const char* Name() const override { return "quote"; }
    bool ByteTypes() const override { return true; }
    bool IsLogon(uint16_t type) const override { return type == 1; }
    bool IsHeartbeat(uint16_t type) const override { return type == 7; }
    bool IsLoggedOn(Session& session) const override;
    void OnStart(SimServer& server, asio::io_context& io) override;
    void OnStop() override;
    void OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet) override;
    std::string Describe(uint16_t type, std::span<const uint8_t> packet) const override;

    // Any thread.
    void SetRate(uint32_t packetsPerSecond) { m_rate = packetsPerSecond; }
    uint64_t StreamedPackets() const { return m_streamed.load(); }

    // Packet builders, public for tests and fixtures. `base` is the connection's time base.
    static std::vector<uint8_t> LogonReply(bool accepted, std::string_view text, bool withMasks,
                                           uint32_t maskA, uint32_t maskB);
    static std::vector<uint8_t> TimeBase(int32_t base);
    static std::vector<uint8_t> Level1(const SymbolQuote& q, uint16_t mask);
    static std::vector<uint8_t> Level2(const std::string& symbol,
                                       const std::vector<BookChange>& changes, int32_t base);
    static std::vector<uint8_t> Print(const std::string& symbol, const TradePrint& p, int32_t base);
    static std::vector<uint8_t> PrintHistory(const SymbolQuote& q, int32_t base);
    // A venue book's execution of the print (58), and the venue executions of the symbol's
    // last 20 prints (60).
    static std::vector<uint8_t> VenueExecution(const std::string& symbol, const TradePrint& p,
                                               int32_t base);
    static std::vector<uint8_t> VenueHistory(const SymbolQuote& q, int32_t base);
    // Single-book orders of a refresh (type 42): each with its market maker, price and shares.
    static std::vector<uint8_t> SingleBookRefresh(const std::string& symbol,
                                                  const std::vector<SingleBookOrder>& orders);
    // Chart data (type 28) of one symbol in packets of at most 2,048 bytes; with timeScale 1
    // the range and the bar times go in units of 2,048 seconds. The range is the request's.
    static std::vector<std::vector<uint8_t>> ChartData(const std::string& symbol, uint8_t timeScale,
                                                       int32_t from, int32_t to, uint8_t mask,
                                                       const std::vector<SimBar>& bars);
    static std::string DescribeChartRequest(std::span<const uint8_t> packet);
    // The six top lists (1-3 Nasdaq, 4-6 NYSE: most active, top gainers, top losers), at
    // most 20 positions each.
    static std::vector<uint8_t> TopLists(Market& market, int32_t now);
    // A new high (or low) of the symbol's day, with the previous close as reference.
    static std::vector<uint8_t> HiLowHit(const SymbolQuote& q, bool high, int32_t now);
    // An option quote (35, sub-type 1) with both mask bytes: bid, ask, their sizes and
    // exchanges, and the day's high, low, last, volume, open, today's close, previous close
    // and open interest.
    static std::vector<uint8_t> OptionQuote(const OptionContract& o, const OptionDay& day);
    // The option information of a chain's contract (63): underlying, root, strike, expiry,
    // contract size and open interest, then the ask and the bid.
    static std::vector<uint8_t> OptionInfo(const OptionContract& o, const OptionDay& day);
    // An option's quote on each exchange (35, sub-type 2).
    static std::vector<uint8_t> OptionBookPacket(const OptionContract& o,
                                                 const std::vector<OptionExchangeQuote>& book);
    // The single-venue book whole (52), and one change of it: an order added (50) or its new
    // shares, 0 for a removal (51).
    static std::vector<uint8_t> VenueBookSnapshot(const std::string& symbol, const VenueBook& book);
    static std::vector<uint8_t> VenueBookChange(const std::string& symbol,
                                                const VenueChange& change);
    // A net order imbalance item (104).
    static std::vector<uint8_t> Noii(const NoiiItem& item);

private:
    // One subscription to answer: its connection, symbol and data type, the connection's
    // time base and the server time. `quote` is the market's snapshot of a plain symbol for
    // a first answer, null for streams and for market-wide and option subscriptions.
    struct Feed
    {
        Session& session;
        const std::string& symbol;
        uint8_t type;
        int32_t base;
        int32_t now;
        const SymbolQuote* quote = nullptr;
        // The subscription answered, with what its connection was last sent.
        QuoteSubscription* sub = nullptr;

        bool MarketWide() const { return symbol.empty(); }
        bool Option() const { return !symbol.empty() && symbol[0] == '+'; }
        bool Plain() const { return !symbol.empty() && symbol[0] != '+'; }
    };

    int32_t Now() const;
    void OnLogon(Session& session, std::span<const uint8_t> packet);
    void OnSubscribe(Session& session, std::span<const uint8_t> packet);
    void SendSnapshot(Session& session, QuoteSubscription& sub);
    // One stream step for a subscription, or nothing for a type without a stream.
    bool StreamOne(Session& session, QuoteSubscription& sub);
    // The level-1 fields of q that differ from what sub was last sent, if any (always: at
    // least the bid size).
    void SyncLevel1(Session& session, QuoteSubscription& sub, const SymbolQuote& q, bool always);
    // Every level-1 subscription of the symbol on the connection brought up to date.
    void SyncLevel1(Session& session, const std::string& symbol, int32_t now);
    // Every book subscription of the symbol on the connection brought up to date.
    void SyncBooks(Session& session, const std::string& symbol, int32_t now);
    // The prints of the symbol that sub was not sent yet.
    void SendNewPrints(Session& session, QuoteSubscription& sub, int32_t now);
    // Every print subscription of the symbol on the connection brought up to date.
    void SyncPrints(Session& session, const std::string& symbol, int32_t now);
    // The connection's level 1 and books of a symbol that a feed of another kind moved.
    void FollowMarket(Session& session, const std::string& symbol, int32_t now)
    {
        SyncLevel1(session, symbol, now);
        SyncBooks(session, symbol, now);
    }
    void Schedule();
    void Tick();
    // The imbalance items due to each logged-on connection.
    void PushNoii(double elapsed);

    // The feed families, one file each. A family's Snapshot and Stream answer the
    // subscriptions it serves and return false for the others; its Packet does the same for
    // request packets of a logged-on connection.
    // Level 1 and symbol information (QuoteRoleLevel1.cpp).
    bool Level1Snapshot(const Feed& feed);
    bool Level1Stream(const Feed& feed);
    bool Level1Packet(Session& session, uint16_t type, std::span<const uint8_t> packet);
    // Prints and venue executions (QuoteRolePrints.cpp).
    bool PrintSnapshot(const Feed& feed);
    bool PrintStream(const Feed& feed);
    // Level 2, single-venue and venue books (QuoteRoleBooks.cpp).
    bool BookSnapshot(const Feed& feed);
    bool BookStream(const Feed& feed);
    bool BookPacket(Session& session, uint16_t type, std::span<const uint8_t> packet);
    // Top lists, high/low hits, the bulk feed and news (QuoteRoleLists.cpp).
    bool ListSnapshot(const Feed& feed);
    bool ListStream(const Feed& feed);
    bool ListPacket(Session& session, uint16_t type, std::span<const uint8_t> packet);
    // Message 60: sub-code 1 adds symbols to the connection's bulk feed, 2 removes them, 3
    // sets its flags; while they are not 0, StreamBulk sends the quotes that changed (61).
    void OnBulkFeed(Session& session, std::span<const uint8_t> packet);
    void StreamBulk(Session& session, int32_t now);
    // The news desk, made on first use; publishes a live item when one is due.
    NewsDesk& Desk();
    void PublishDueNews();
    // Options (QuoteRoleOptions.cpp): (underlying, 5) the chain and its quotes in turn,
    // (option, 0 or 5) its quote, (option, 1) its book by exchange.
    bool OptionSnapshot(const Feed& feed);
    bool OptionStream(const Feed& feed);
    bool OptionPacket(Session& session, uint16_t type, std::span<const uint8_t> packet);
    void SendOption(Session& session, const std::string& symbol, bool contract);
    // Charts (QuoteRoleCharts.cpp).
    bool ChartSnapshot(const Feed& feed);
    bool ChartPacket(Session& session, uint16_t type, std::span<const uint8_t> packet);

    std::shared_ptr<const FixtureBroker> m_broker;
    std::shared_ptr<Market> m_market;
    QuoteServerOptions m_options;
    SimServer* m_server = nullptr;
    std::unique_ptr<asio::steady_timer> m_timer;
    std::chrono::steady_clock::time_point m_lastTick;
    std::atomic<uint32_t> m_rate;
    std::atomic<uint64_t> m_streamed{0};
    std::unique_ptr<NewsDesk> m_desk;
    std::chrono::steady_clock::time_point m_nextNews{};
};

} // namespace simserver
