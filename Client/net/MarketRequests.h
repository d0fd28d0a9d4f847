#pragma once

#include "MarketLink.h"
#include "ServerLinks.h"

#include <ctime>
#include <functional>

class CPacket;

// Builds the market-data stores' requests with the packet codec and queues them on the
// server connections. Installed with SetMarketLink at start-up; GUI thread.
class MarketRequests : public MarketLink
{
public:
    // serverNow: the order server's current time (the server clock).
    MarketRequests(net::ServerLinks& links, std::function<std::time_t()> serverNow);

    // Quote data types used here.
    static constexpr int kLevel1 = 0;
    static constexpr int kSingleBook = 3;
    static constexpr int kSymbolInfo = 16;
    static constexpr int kBulkFeed = 16; // with the empty symbol

    bool IsOrderLoggedOn() override;
    bool RequestSymbolInfo(const char* symbol) override;
    bool RequestCompanyName(const char* symbol) override;
    bool RequestSecInfo(const char* name) override;
    bool SendBulkFeed(std::span<const char* const> adds, std::span<const char* const> removes,
                      int flags) override;
    bool RequestShortable(std::span<const char* const> names) override;
    bool SendShortable(const st_Shortable& record) override;
    bool WriteOptionInfo(const st_Option& option, char* buffer) override;
    bool RequestFullSingleBook(const char* symbol) override;
    void Unsubscribe(const char* symbol, int type) override;

private:
    net::RequestTarget* LoggedOnOrderServer();
    // Sends the names as lists of quote type 60 with the sub-code, each list ended by an empty
    // name and split where the next name would not fit; true when a packet was queued.
    bool SendBulkList(net::QuoteTarget& server, int subCode, std::span<const char* const> names);
    static bool Queue(net::RequestTarget& target, CPacket& packet);
    // Queues the packet and flushes the connection.
    static bool Send(net::RequestTarget& target, CPacket& packet);

    net::ServerLinks& m_links;
    std::function<std::time_t()> m_serverNow;
};
