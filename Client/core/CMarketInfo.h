#pragma once

#include "CBlockPool.h"
#include "CLockedStrMap.h"

#include <cstdint>

// The shortable state of a symbol (a 32-byte record from the market information's pool).
struct st_Shortable
{
    char symbol[20];
    int32_t flags; // bit 0: shortable; the other bits are shown by the symbol windows
    int32_t value;
    int32_t qty;

    // The shortable quantity, or 0 when the symbol is not shortable.
    int GetQty() const { return (flags & 1) && qty > 0 ? qty : 0; }
    // Tells the symbol-list window and the security-control dialog of a change.
    void Notify() const;
};

// The security information of a '#' instrument, filled by the order server's answer.
struct st_SecInfo
{
    // What stands for a value the record lacks.
    static constexpr double kDefaultPrice = 2000.0;
    static constexpr double kDefaultMultiplier = 1.0;

    char key[20];
    char text1[50];
    char text2[10];
    double values[5]; // the valuation price, the multiplier, three more
    int pending;      // 1 while the request is outstanding

    // The price that values orders of the instrument; kDefaultPrice unless a finite number
    // above 0.
    double GetValuationPrice() const;
    // The price multiplier; kDefaultMultiplier unless a finite number above 0.
    double GetMultiplier() const;
};

// Market data that is not per quote: shortable stocks, the "SpecMain" symbols, the bulk-feed
// reference counts, the six top-list slots and the security information of '#' instruments.
// One instance (MarketInfoStore), created at start-up and deleted at shutdown; GUI thread,
// the maps' single operations take their locks. Owns its records.
class CMarketInfo
{
public:
    static constexpr int kTopLists = 6;
    static constexpr int kTopListBytes = 200;

    CMarketInfo();
    ~CMarketInfo();
    CMarketInfo(const CMarketInfo&) = delete;
    CMarketInfo& operator=(const CMarketInfo&) = delete;

    // The 200-byte slot of top list 1 to 6; null for other ids.
    char* GetTopListTitle(int id);
    // Adds the key of every configuration entry whose id is "SpecMain".
    void LoadSpecMain();
    bool IsSpecMain(const char* symbol) const;

    st_Shortable* FindShortable(const char* symbol);
    // A cleared record from the pool (not yet in the map); null when the pool is dry.
    st_Shortable* NewShortable();
    // The symbol's record, created and added when absent.
    st_Shortable* GetShortable(const char* symbol);

    // The security information of a '#' name longer than 3 characters, keyed by the name
    // without the '#' and its last two characters; null while unknown or pending. An unknown
    // name is asked of the order server when it is logged on.
    st_SecInfo* GetSecInfo(const char* name);
    // The record stored under the name's key, created when absent (the answer's target).
    st_SecInfo* StoreSecInfo(const char* name);
    // Forgets the requests that are still unanswered, so that they are asked again; called
    // when a connection drops.
    int ClearPendingSecInfo();

    // Applies +1 / -1 changes to the bulk-feed reference counts and sends the symbols whose
    // count became 1 (added) or 0 (removed), then a non-zero flags byte. Returns 0.
    int UpdateBulkFeed(const CLockedStrMap<int>& changes, int flags);
    int GetBulkFeedCount(const char* symbol) const;

private:
    CBlockPool m_pool{32, 2040};
    char m_topLists[kTopLists][kTopListBytes] = {};
    CLockedStrMap<st_Shortable*> m_shortable{200};
    CLockedStrMap<int> m_specMain{200};
    CLockedStrMap<int> m_bulkFeed;
    CLockedStrMap<st_SecInfo*> m_secInfo{200};
};

extern CMarketInfo* MarketInfoStore;

// Shortable-stock query for the names (order-server message 2002, at most 255 names per
// packet); nothing for a count of 0 or less. 1 when sent.
int RequestShortable(const char* const* names, int count);
// Sends the record to the order server (message 2004); returns 1.
int SendShortable(const st_Shortable& record);
