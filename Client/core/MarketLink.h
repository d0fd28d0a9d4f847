#pragma once

#include <span>

struct st_Option;
struct st_Shortable;

// The requests the market-data stores send to the servers. The server-connection library
// installs the implementation that builds the packets and queues them; until then nothing is
// sent and every request reports so. GUI thread only.
class MarketLink
{
public:
    virtual ~MarketLink() = default;

    virtual bool IsOrderLoggedOn() { return false; }
    // Symbol information (quote type 31) to the quote server serving type 16 for the symbol.
    virtual bool RequestSymbolInfo(const char* /*symbol*/) { return false; }
    // The description of the symbol from the quote server serving its level 1.
    virtual bool RequestCompanyName(const char* /*symbol*/) { return false; }
    // Security information of a '#' name from the order server (message 2006).
    virtual bool RequestSecInfo(const char* /*name*/) { return false; }
    // Bulk-feed list changes and flags to the quote server serving the bulk feed.
    virtual bool SendBulkFeed(std::span<const char* const> /*adds*/,
                              std::span<const char* const> /*removes*/, int /*flags*/)
    {
        return false;
    }
    // Shortable-stock query (message 2002) for the names.
    virtual bool RequestShortable(std::span<const char* const> /*names*/) { return false; }
    // A shortable record to the order server (message 2004).
    virtual bool SendShortable(const st_Shortable& /*record*/) { return false; }
    // Builds the option's information message (order-server message 1026) into buffer,
    // which holds at least 2,048 bytes; false when it cannot be built.
    virtual bool WriteOptionInfo(const st_Option& /*option*/, char* /*buffer*/) { return false; }
    // The symbol's whole single book (quote type 40) from the quote server serving data type 3
    // for it; false when none does.
    virtual bool RequestFullSingleBook(const char* /*symbol*/) { return false; }
    // Drops one quote subscription reference of the symbol and data type.
    virtual void Unsubscribe(const char* /*symbol*/, int /*type*/) {}
};

// Null restores the default, which sends nothing. The getter never returns null.
void SetMarketLink(MarketLink* link);
MarketLink& GetMarketLink();
