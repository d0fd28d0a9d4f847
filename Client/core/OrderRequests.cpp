/*
 * Keeps a pointer, without owning its target, to the object GetOrderRequests hands out.
 */
#include "OrderRequests.h"

namespace {

OrderRequests g_default;
OrderRequests* g_requests = &g_default;

} // namespace

void SetOrderRequests(OrderRequests* requests)
{
    g_requests = requests ? requests : &g_default;
}

OrderRequests& GetOrderRequests()
{
    return *g_requests;
}
