/*
 * Computes what a trade panel's share or price field reads after one spin step. Shares are summed
 * in 64 bits, range-checked and written by FormatShares; prices go through a double, are held at 0
 * or above and are written by PriceToStr. No state is kept between calls.
 */
#include "TradeSteps.h"

#include "FieldReader.h"
#include "NumberFormat.h"
#include "OrderTicket.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tradesteps {

int ShareStep(const char* symbol)
{
    return symbol != nullptr && (symbol[0] == '+' || symbol[0] == '#') ? 1 : 100;
}

std::string FormatShares(int shares)
{
    if (shares == 0)
        return "";
    // Widening before the minus sign matters for the smallest int, whose negation does not fit an
    // int.
    char text[24];
    if (shares > 0)
        std::snprintf(text, sizeof text, "%d", shares);
    else
        std::snprintf(text, sizeof text, "%lld-", -static_cast<long long>(shares));
    return text;
}

bool StepShares(const std::string& field, int mode, int count, int step, std::string& out)
{
    long long value = 0;
    switch (mode)
    {
    case -1:
        value = static_cast<long long>(orderticket::ReadShares(field)) - step;
        break;
    case 1:
        value = static_cast<long long>(orderticket::ReadShares(field)) + step;
        break;
    case 0:
        value = count;
        break;
    default:
        return false;
    }
    // 2147483647 plus a step of 100 is refused here instead of wrapping, and out keeps its old
    // text.
    if (value > INT32_MAX || value < -INT32_MAX)
        return false;
    out = FormatShares(static_cast<int>(value));
    return true;
}

std::string StepPrice(const std::string& field, bool up, bool fine, double bid, double ask)
{
    // A field without a price starts from the quote.
    double price = 0;
    if (!core::ReadPrice(field, 0, core::kMaxAmount, price) || price == 0)
        price = up ? bid : ask;
    // The field's own notation picks the step: "10.5" stepped up fine gives 10.51, while a field
    // with a slash moves by 1/32.
    const bool fraction = HasSlash(field.c_str());
    double step = fraction ? (fine ? 1.0 / 32 : 1.0 / 8) : (fine ? 0.01 : 0.1);
    price += up ? step : -step;
    if (price < 0)
        price = 0;
    char text[kNumTextSize];
    return PriceToStr(price, text);
}

} // namespace tradesteps
