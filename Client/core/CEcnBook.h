#pragma once

#include "PoolAllocator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct st_EcnBookEntry;

namespace ecnbook {
// A price level of a book side: its first and last orders in book order.
struct Level
{
    st_EcnBookEntry* first;
    st_EcnBookEntry* last;
};
// A side's levels by price, ascending in the side's order. The books and their nodes belong to
// the GUI thread, so the nodes come from its own pool, without a lock.
using LevelMap =
    std::map<int64_t, Level, std::less<int64_t>,
             core::PoolAllocator<std::pair<const int64_t, Level>, CBlockPool::Guard::Owner>>;
} // namespace ecnbook

// One order of a venue book. Nodes come from the venue book pool; readers walk next.
struct st_EcnBookEntry
{
    int32_t ref; // order reference
    int32_t shares;
    double price;
    st_EcnBookEntry* next;

    // Kept by the book: the previous order, the reference index chain, the price level the
    // order sits in (its key is the level) and the side.
    st_EcnBookEntry* prev;
    st_EcnBookEntry* hashNext;
    ecnbook::LevelMap::iterator level;
    int side;
};

// The code of venue book type 1 to 5 ("ISB", "INB", "BUB", "ACB", "OPB"); "" for others.
const char* EcnBookName(int type);
// The venue book a quote data type carries: 7 "BUB" (3), 8 "ACB" (4), 9 "INB" (2), 10 "OPB"
// (5); 0 for other data types.
int EcnBookOfDataType(int type);

// A venue book of individual orders: side 0 (bids, descending by price) and side 1 (asks,
// ascending); a new order goes after the orders of equal price (within 1e-6). An order without
// shares is no order: the book never holds one, so no view shows a level of size 0. GUI thread
// only, no lock. Owns its orders. An index by reference and a map of price levels keep inserts,
// modifies and removes independent of the book's depth.
class CEcnBook
{
public:
    CEcnBook() = default;
    ~CEcnBook();
    CEcnBook(const CEcnBook&) = delete;
    CEcnBook& operator=(const CEcnBook&) = delete;

    // Flag bits of Insert and Modify.
    static constexpr int kAskSide = 0x01;
    static constexpr int kAddShares = 0x02;
    static constexpr int kSetPrice = 0x04;

    // A new order on side (flags bit 0) at its price place; null when the pool is dry or the
    // order has no shares.
    st_EcnBookEntry* Insert(int flags, int32_t ref, int32_t shares, double price);
    // Unlinks and frees the first order (in book order) with the reference: 1, or 0.
    int Remove(int side, int32_t ref);
    // Changes the order's shares (kAddShares adds them) and, with kSetPrice, its price; an
    // unknown order is inserted as new. The order, or null when it has no shares left (and is
    // then gone).
    st_EcnBookEntry* Modify(int flags, int32_t ref, int32_t shares, double price);
    // Removes orders from the top of the side while priced through price; the count removed.
    int RemoveThrough(int side, double price);
    void Clear();

    st_EcnBookEntry* GetFirst(int side) const { return m_first[side & 1]; }
    int GetCount() const { return static_cast<int>(m_count); }

private:
    st_EcnBookEntry* Find(int side, int32_t ref) const;
    // Links the order in at the end of its level (made if new), so the side stays sorted.
    void Place(st_EcnBookEntry* order, int64_t level);
    void Unplace(st_EcnBookEntry* order);
    void IndexAdd(st_EcnBookEntry* order);
    void IndexRemove(st_EcnBookEntry* order);
    void Destroy(st_EcnBookEntry* order);
    std::size_t BucketOf(int side, int32_t ref) const
    {
        auto h = static_cast<uint32_t>(ref) * 2654435761u ^ static_cast<uint32_t>(side);
        return h & (m_buckets.size() - 1);
    }

    st_EcnBookEntry* m_first[2] = {nullptr, nullptr};
    st_EcnBookEntry* m_last[2] = {nullptr, nullptr};
    ecnbook::LevelMap m_levels[2];
    std::vector<st_EcnBookEntry*> m_buckets;
    std::size_t m_count = 0;
};
