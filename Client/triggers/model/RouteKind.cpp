/*
 * Tries a route name on a zeroed order and reads back validity, market and stop from what the
 * parser set.
 */
#include "RouteKind.h"

#include "st_Order.h"

RouteKind RouteKind::Of(const std::string& name)
{
    RouteKind kind;
    st_Order probe{};
    kind.valid = probe.SetRoute(name.c_str()) != 0;
    kind.market = kind.valid && probe.IsMarket();
    kind.stop = kind.valid && (probe.StatusBit & st_Order::kStop) != 0;
    kind.stopEntry = name == kStopEntry;
    return kind;
}
