#pragma once

#include "CCritLock.h"
#include "CSpinLock.h"

#include <cstdint>

// One order of a single-venue book side. Nodes come from the single-venue side pool.
struct st_IsldBookEntry
{
    int32_t ref; // order reference
    double price;
    int32_t shares;
    char side; // 'B' = bid
    int32_t time;
    st_IsldBookEntry* next;
};

// One side of a symbol's single-venue book: side 'B' descending by price, the other side
// ascending; a new order goes after the orders of equal price (within 1e-9). Changed on the
// GUI thread under the side's spin lock. Owns its orders.
class CIsldBookSide
{
public:
    CIsldBookSide() = default;
    virtual ~CIsldBookSide();
    CIsldBookSide(const CIsldBookSide&) = delete;
    CIsldBookSide& operator=(const CIsldBookSide&) = delete;

    // A new order at its price place; null when the pool is dry.
    st_IsldBookEntry* Insert(int32_t ref, char side, double price, int32_t shares, int32_t time);
    st_IsldBookEntry* Find(int32_t ref);
    // Sets shares and time; shares 0 unlinks and frees the order. The order, or null when it
    // was removed or is unknown.
    st_IsldBookEntry* Update(int32_t ref, int32_t shares, int32_t time);
    void Clear();

    st_IsldBookEntry* GetFirst() const { return m_first; }

private:
    CSpinLock m_lock;
    st_IsldBookEntry* m_first = nullptr;
};
