/*
 * Routes each order check through one replaceable function pointer.
 */
#include "OrderPreCheck.h"

namespace {

OrderPreCheckFn g_check = nullptr;

} // namespace

void SetOrderPreCheck(OrderPreCheckFn check)
{
    g_check = check;
}

int PreCheckOrder(st_Order& order, std::string& message, int options, double referencePrice,
                  int sellSwitch)
{
    // Keeps a reason left by an earlier order from showing.
    message.clear();
    return g_check != nullptr ? g_check(order, message, options, referencePrice, sellSwitch) : 1;
}
