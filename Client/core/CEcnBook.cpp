#include "CEcnBook.h"

#include "CBlockPool.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

CBlockPool& OrderPool()
{
    // Never destroyed, so books torn down late at exit can still free their orders.
    // GUI thread only, as the books are: no lock.
    static CBlockPool* pool =
        new CBlockPool(sizeof(st_EcnBookEntry), 4080, CBlockPool::Guard::Owner);
    return *pool;
}

// The price level of a price on a side, ordered as the side is: micro-units (orders within
// 1e-6 share a level), negated on the bid side so that both sides sort ascending.
int64_t LevelOf(int side, double price)
{
    auto micro = static_cast<int64_t>(std::llround(price * 1e6));
    return side ? micro : -micro;
}

} // namespace

const char* EcnBookName(int type)
{
    static const char* const names[] = {"ISB", "INB", "BUB", "ACB", "OPB"};
    return type >= 1 && type <= 5 ? names[type - 1] : "";
}

int EcnBookOfDataType(int type)
{
    static constexpr int books[] = {3, 4, 2, 5}; // data types 7 to 10
    return type >= 7 && type <= 10 ? books[type - 7] : 0;
}

CEcnBook::~CEcnBook()
{
    Clear();
}

st_EcnBookEntry* CEcnBook::Insert(int flags, int32_t ref, int32_t shares, double price)
{
    if (shares <= 0)
        return nullptr;
    auto* order = static_cast<st_EcnBookEntry*>(OrderPool().Alloc());
    if (!order)
        return nullptr;
    int side = flags & kAskSide;
    *order = st_EcnBookEntry{ref, shares, price, nullptr, nullptr, nullptr, {}, side};
    Place(order, LevelOf(side, price));
    IndexAdd(order);
    return order;
}

int CEcnBook::Remove(int side, int32_t ref)
{
    st_EcnBookEntry* order = Find(side & 1, ref);
    if (!order)
        return 0;
    Destroy(order);
    return 1;
}

st_EcnBookEntry* CEcnBook::Modify(int flags, int32_t ref, int32_t shares, double price)
{
    st_EcnBookEntry* order = Find(flags & kAskSide, ref);
    if (!order)
        return Insert(flags, ref, shares, price);
    if (flags & kAddShares)
        order->shares += shares;
    else
        order->shares = shares;
    if (order->shares <= 0)
    {
        Destroy(order);
        return nullptr;
    }
    if (flags & kSetPrice)
    {
        order->price = price;
        // An order whose price moves to another level goes to the end of that level, so the
        // side stays sorted; within its level it keeps its place.
        int64_t level = LevelOf(order->side, price);
        if (level != order->level->first)
        {
            Unplace(order);
            Place(order, level);
        }
    }
    return order;
}

int CEcnBook::RemoveThrough(int side, double price)
{
    side &= 1;
    int count = 0;
    while (st_EcnBookEntry* top = m_first[side])
    {
        bool through = side ? top->price < price - 0.00001 : top->price > price + 0.00001;
        if (!through)
            break;
        Destroy(top);
        ++count;
    }
    return count;
}

void CEcnBook::Clear()
{
    for (int side = 0; side < 2; ++side)
    {
        while (st_EcnBookEntry* order = m_first[side])
        {
            m_first[side] = order->next;
            OrderPool().Free(order);
        }
        m_last[side] = nullptr;
        m_levels[side].clear();
    }
    std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    m_count = 0;
}

st_EcnBookEntry* CEcnBook::Find(int side, int32_t ref) const
{
    if (m_buckets.empty())
        return nullptr;
    st_EcnBookEntry* found = nullptr;
    for (st_EcnBookEntry* at = m_buckets[BucketOf(side, ref)]; at; at = at->hashNext)
    {
        if (at->ref != ref || at->side != side)
            continue;
        if (found)
        {
            // A reference used twice on one side: the first in book order is the one meant.
            for (st_EcnBookEntry* walk = m_first[side]; walk; walk = walk->next)
            {
                if (walk->ref == ref)
                    return walk;
            }
        }
        found = at;
    }
    return found;
}

void CEcnBook::Place(st_EcnBookEntry* order, int64_t level)
{
    int side = order->side;
    auto [it, fresh] = m_levels[side].try_emplace(level, ecnbook::Level{order, order});
    order->level = it;
    st_EcnBookEntry* after = nullptr;
    if (!fresh)
    {
        after = it->second.last;
        it->second.last = order;
    }
    else if (it != m_levels[side].begin())
    {
        after = std::prev(it)->second.last;
    }
    st_EcnBookEntry* before = after ? after->next : m_first[side];
    order->prev = after;
    order->next = before;
    (after ? after->next : m_first[side]) = order;
    (before ? before->prev : m_last[side]) = order;
}

void CEcnBook::Unplace(st_EcnBookEntry* order)
{
    int side = order->side;
    ecnbook::Level& level = order->level->second;
    if (level.first == order && level.last == order)
        m_levels[side].erase(order->level);
    else if (level.first == order)
        level.first = order->next;
    else if (level.last == order)
        level.last = order->prev;
    (order->prev ? order->prev->next : m_first[side]) = order->next;
    (order->next ? order->next->prev : m_last[side]) = order->prev;
    order->next = order->prev = nullptr;
}

void CEcnBook::IndexAdd(st_EcnBookEntry* order)
{
    if (m_count + 1 > m_buckets.size())
    {
        // Grows by doubling; a book that has reached its working depth never grows again.
        std::vector<st_EcnBookEntry*> old(m_buckets.size() ? m_buckets.size() * 2 : 64, nullptr);
        old.swap(m_buckets);
        for (st_EcnBookEntry* chain : old)
        {
            while (chain)
            {
                st_EcnBookEntry* next = chain->hashNext;
                st_EcnBookEntry*& head = m_buckets[BucketOf(chain->side, chain->ref)];
                chain->hashNext = head;
                head = chain;
                chain = next;
            }
        }
    }
    st_EcnBookEntry*& head = m_buckets[BucketOf(order->side, order->ref)];
    order->hashNext = head;
    head = order;
    ++m_count;
}

void CEcnBook::IndexRemove(st_EcnBookEntry* order)
{
    st_EcnBookEntry** link = &m_buckets[BucketOf(order->side, order->ref)];
    while (*link && *link != order)
        link = &(*link)->hashNext;
    if (*link)
    {
        *link = order->hashNext;
        --m_count;
    }
}

void CEcnBook::Destroy(st_EcnBookEntry* order)
{
    Unplace(order);
    IndexRemove(order);
    OrderPool().Free(order);
}
