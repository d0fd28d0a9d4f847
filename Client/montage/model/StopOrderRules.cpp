/*
 * Decides which stop orders a route takes and fills in the order. Refusal checks a type against
 * the route, FormOf supplies the labels and field flags for the type, and Complete parses the
 * typed texts and writes them into the order. Nothing is kept between calls. Only Complete changes
 * the order, and only after its checks have passed, so a refused entry leaves the order as it was.
 */
#include "StopOrderRules.h"

#include "FieldReader.h"
#include "st_Order.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace stoporder {

// TypeOf returns a position in this array, so reordering the names changes the type numbers it
// gives.
const char* const kTypeNames[4] = {"Market", "Limit", "Trailing", "Range"};

namespace {

bool RouteIs(const st_Order& order, const char* route)
{
    // Bounded by the field's size, so a route that fills the field without a terminating zero
    // still compares correctly. The match is case-sensitive and covers the whole name.
    return std::strncmp(order.route, route, sizeof order.route) == 0;
}

// A price typed in a field; 0 for an empty field or one that holds no price from 0 up, which
// the caller refuses naming the field.
double Number(const std::string& text)
{
    double value = 0;
    return core::ReadPrice(text, 0, core::kMaxAmount, value) ? value : 0;
}

} // namespace

int TypeOf(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
    {
        if (name == kTypeNames[i])
            return i;
    }
    return -1;
}

// Gives for example "Short Sell XYZ 100 ARCA". Symbol and route are read up to their field sizes
// at most, so neither needs a terminating zero.
std::string Describe(const st_Order& order)
{
    std::string text = order.IsShort() ? "Short " : "";
    text += order.IsBuy() ? "Buy " : "Sell ";
    char line[64];
    std::snprintf(line, sizeof line, "%.*s %d ", static_cast<int>(sizeof order.symb), order.symb,
                  order.qty);
    text += line;
    text.append(order.route, strnlen(order.route, sizeof order.route));
    return text;
}

// HRZG could not open as a market stop in any case: Refusal rejects that pair.
bool OpensAsLimit(const st_Order& order)
{
    return RouteIs(order, "DOT") || RouteIs(order, "HRZG") || RouteIs(order, "ARCA");
}

std::string Refusal(const st_Order& order, int type)
{
    if (type == kMarket && RouteIs(order, "HRZG"))
        return "HRZG does't allow Market Stop Order";
    if (type == kTrailing && RouteIs(order, "DOT"))
        return "DOT does't allow Trail Stop Order";
    if (type == kTrailing && RouteIs(order, "HRZG"))
        return "HRZG does't allow Trail Stop Order";
    // Ranges go by a list of accepted routes, unlike the checks above: an unlisted route passes
    // those but is refused here. The empty text means accepted, which a limit stop gets on every
    // route.
    if (type == kRange && !RouteIs(order, "SMAT") && !RouteIs(order, "AUTX") &&
        !RouteIs(order, "AUTO"))
        return "Only SMAT Route Allow Range Order";
    return "";
}

// Labels come in the order trigger, limit, trailing, and the three flags follow it: for the four
// known types a flag is true exactly where its label is not empty.
Form FormOf(int type, bool buy)
{
    switch (type)
    {
    case kMarket:
        return {"Trigger Price", "", "", "Market order if price reached!", true, false, false};
    case kLimit:
        return {
            "Trigger Price", "Limit Price", "", "Limit order if price reached!", true, true, false};
    case kTrailing:
        return {"",
                "",
                "Trailing Price",
                "Trailing order\r\nMarket order if price reached,  No GTC allowed!",
                false,
                false,
                true};
    case kRange:
        // The stop is the upper price for a buy and the lower one for a sell, the same relation
        // Complete enforces.
        if (buy)
            return {"Hi(Stop) Price",
                    "Low Price",
                    "",
                    "Buy Range(Bracket) order\r\nMarket order if price reached!",
                    true,
                    true,
                    false};
        return {"Low(Stop) Price",
                "Hi Price",
                "",
                "Sell Range(Bracket) order\r\nMarket order if price reached!",
                true,
                true,
                false};
    default:
        return {"", "", "", "", true, false, false};
    }
}

bool Complete(st_Order& order, int type, const std::string& trigger, const std::string& limit,
              const std::string& trailer, std::string& message)
{
    const double stop = Number(trigger);
    const double price = Number(limit);
    switch (type)
    {
    case kMarket:
        // Number gives 0 for an empty or unreadable text, so this refuses those and a typed 0
        // alike. The comma expression sets message and returns false.
        if (stop == 0)
            return message = "Stop price is invalid", false;
        order.stopprice = stop;
        order.StatusBit |= st_Order::kMarket;
        return true;
    case kLimit:
    case kRange:
        if (stop == 0)
            return message = "Stop price is invalid", false;
        if (price == 0)
            return message = "Limit price is invalid", false;
        // Equal prices are refused too: a buy with its stop at 10.50 takes a limit of 10.00 but
        // not 10.50.
        if (type == kRange && order.IsBuy() && !(price < stop))
            return message = "BUY range order limit price should lower than stop price!", false;
        if (type == kRange && !order.IsBuy() && !(price > stop))
            return message = "SELL range order limit price should heighter than stop price!", false;
        order.stopprice = stop;
        order.price = price;
        // The order may arrive with the market bit set; it now carries a limit price, so the bit
        // goes.
        order.StatusBit &= ~st_Order::kMarket;
        if (type == kRange)
            order.StatusBit |= st_Order::kRange;
        return true;
    case kTrailing: {
        // Percent and amount use different fields: "2%" puts 2 in stopprice and 0 in trailprice,
        // "0.25" puts 0.25 in trailprice and 0 in stopprice. A lone "%" leaves an empty text,
        // which reads as 0 and is refused.
        const bool percent = !trailer.empty() && trailer.back() == '%';
        const double amount = Number(percent ? trailer.substr(0, trailer.size() - 1) : trailer);
        if (!(amount > 1e-10))
            return message = "Trail price is invalid", false;
        order.trailprice = percent ? 0 : amount;
        order.stopprice = percent ? amount : 0;
        order.StatusBit |= st_Order::kMarket | st_Order::kTrailing;
        return true;
    }
    default:
        return true;
    }
}

} // namespace stoporder
