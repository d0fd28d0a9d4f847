#include "st_IsldOrder.h"

#include "CBlockPool.h"

CLockedIntMap<st_IsldOrder*> IsldOrderIndex;

namespace {

CBlockPool& OrderPool()
{
    // Never destroyed, so lists torn down late at exit can still free their orders.
    static CBlockPool* pool = new CBlockPool(sizeof(st_IsldOrder), 102400);
    return *pool;
}

} // namespace

st_IsldOrder* NewIsldOrder()
{
    auto* order = static_cast<st_IsldOrder*>(OrderPool().Alloc());
    if (order)
        *order = st_IsldOrder{};
    return order;
}

void FreeIsldOrder(st_IsldOrder* order)
{
    OrderPool().Free(order);
}

void InitIsldOrders()
{
    OrderPool();
    IsldOrderIndex.InitHashTable(3000);
}
