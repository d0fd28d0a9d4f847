#include "ManualExecution.h"

#include "st_ManualOrder.h"

#include <cstdlib>

namespace {

// Below this a price is taken as none.
constexpr double kMinPrice = 0.00001;

} // namespace

const char* ManualExecution::Read(const st_ManualOrder& order, const char* sharesText,
                                  const char* priceText)
{
    shares = std::atoi(sharesText ? sharesText : "");
    if (shares < 1)
        return "Invalid share";
    if (shares > order.LeftShares)
        return "Executed share bigger than left share";
    price = std::atof(priceText ? priceText : "");
    if (!(price >= kMinPrice))
        return "Invalid price";
    return nullptr;
}
