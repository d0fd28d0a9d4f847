/*
 * Parses both texts into locals and stores them only once both have passed, so a refused entry
 * leaves the earlier shares and price.
 */
#include "ManualExecution.h"

#include "FieldReader.h"
#include "st_ManualOrder.h"

namespace {

// Below this a price is taken as none.
constexpr double kMinPrice = 0.00001;

} // namespace

const char* ManualExecution::Read(const st_ManualOrder& order, const char* sharesText,
                                  const char* priceText)
{
    std::int32_t typed = 0;
    if (!core::ReadWhole(sharesText ? sharesText : "", 1, core::kMaxWhole, typed))
        return "Invalid share";
    // The whole remainder may be executed: with 300 left, 300 passes and 301 is refused.
    if (typed > order.LeftShares)
        return "Executed share bigger than left share";
    double typedPrice = 0;
    if (!core::ReadNumber(priceText ? priceText : "", kMinPrice, core::kMaxAmount, typedPrice))
        return "Invalid price";
    shares = typed;
    price = typedPrice;
    return nullptr;
}
