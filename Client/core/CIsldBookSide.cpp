/*
 * Keeps the orders of one book side in a singly linked list sorted by price, with nodes drawn from
 * a block pool that the sides share. Insert walks to the price place, while Find and Update scan
 * from the front by reference. Each holds the side's lock for its whole walk. Nodes go back to the
 * pool through Update with zero shares or through Clear, which the destructor runs.
 */
#include "CIsldBookSide.h"

#include "CBlockPool.h"

#include <cmath>

namespace {

CBlockPool& SidePool()
{
    // Never destroyed, so sides torn down late at exit can still free their orders.
    static CBlockPool* pool = new CBlockPool(sizeof(st_IsldBookEntry), 4090);
    return *pool;
}

} // namespace

CIsldBookSide::~CIsldBookSide()
{
    Clear();
}

st_IsldBookEntry* CIsldBookSide::Insert(int32_t ref, char side, double price, int32_t shares,
                                        int32_t time)
{
    auto* order = static_cast<st_IsldBookEntry*>(SidePool().Alloc());
    if (!order)
        return nullptr;
    *order = st_IsldBookEntry{ref, price, shares, side, time, nullptr};
    ScopedLock<CSpinLock> hold(m_lock);
    st_IsldBookEntry** link = &m_first;
    while (*link)
    {
        double at = (*link)->price;
        bool equal = std::fabs(at - price) <= 1e-9;
        // Prices within 1e-9 count as equal and are passed, so a bid at 10.00 entering 10.01,
        // 10.00, 9.99 lands just before 9.99.
        if (!equal && (side == 'B' ? at < price : at > price))
            break;
        link = &(*link)->next;
    }
    order->next = *link;
    *link = order;
    return order;
}

st_IsldBookEntry* CIsldBookSide::Find(int32_t ref)
{
    ScopedLock<CSpinLock> hold(m_lock);
    for (st_IsldBookEntry* order = m_first; order; order = order->next)
    {
        if (order->ref == ref)
            return order;
    }
    return nullptr;
}

st_IsldBookEntry* CIsldBookSide::Update(int32_t ref, int32_t shares, int32_t time)
{
    ScopedLock<CSpinLock> hold(m_lock);
    // Holding the address of the link lets the first order be unlinked like the others.
    for (st_IsldBookEntry** link = &m_first; *link; link = &(*link)->next)
    {
        st_IsldBookEntry* order = *link;
        if (order->ref != ref)
            continue;
        if (shares == 0)
        {
            *link = order->next;
            SidePool().Free(order);
            return nullptr;
        }
        order->shares = shares;
        order->time = time;
        return order;
    }
    return nullptr;
}

void CIsldBookSide::Clear()
{
    ScopedLock<CSpinLock> hold(m_lock);
    while (m_first)
    {
        st_IsldBookEntry* next = m_first->next;
        SidePool().Free(m_first);
        m_first = next;
    }
}
