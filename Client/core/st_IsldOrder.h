#pragma once

#include "CLockedIntMap.h"

#include <cstdint>

class CSymbolData;

// One order of a symbol's single-venue order lists, also reachable by its reference through
// IsldOrderIndex. Nodes come from the single-venue order pool (NewIsldOrder).
struct st_IsldOrder
{
    int32_t ref;    // order reference, the index key
    uint32_t price; // in 1/10,000
    st_IsldOrder* next;
    st_IsldOrder* prev;
    int32_t shares;
    int32_t extra; // the further value some messages carry
    CSymbolData* symbol;
    int askSide;

    double GetPrice() const { return price / 10000.0; }
};

// Order reference -> order, over every symbol (sized by InitSymbolStore).
extern CLockedIntMap<st_IsldOrder*> IsldOrderIndex;

// A zeroed order from the pool, or null when the pool is dry; FreeIsldOrder returns it.
st_IsldOrder* NewIsldOrder();
void FreeIsldOrder(st_IsldOrder* order);
void InitIsldOrders();
