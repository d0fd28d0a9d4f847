// The text forms of predefined orders and groups that the basket grid, the trigger menus and
// the descriptions show.
#include "CPerDefOrderManager.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_PerDefOrder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Text beyond 63 characters is cut. "%4.2f" sets a least width of 4 and two decimals, so 0 gives
// "0.00".
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Format("%.15g", value), with "%+.15g"'s sign when sign is set. A finite value goes through
// to_chars, which writes the same digits as printf without its format parsing: the basket
// grid writes a price text per row.
std::string General15(double value, bool sign)
{
    // Infinities and NaN go through printf, which also writes their sign when asked.
    if (!std::isfinite(value))
        return Format(sign ? "%+.15g" : "%.15g", value);
    char text[kNumTextSize + 1];
    char* at = text;
    // to_chars writes a minus but no plus, so the plus is put in first and the digits follow it;
    // the buffer has one extra character for it. With sign set, 0.05 gives "+0.05" and 0 gives
    // "+0".
    if (sign && !std::signbit(value))
        *at++ = '+';
    if (char* end = core::FormatG15Short(value, at))
        return std::string(text, end);
    at = std::to_chars(at, text + sizeof text, value, std::chars_format::general, 15).ptr;
    return std::string(text, at);
}

std::string Text(const char* field, std::size_t size)
{
    // strnlen stops at the field's size, so a field filled to its last byte without a terminator
    // is not read past its end.
    return std::string(field, strnlen(field, size));
}

// The positions a predefined order's held texts read: cash and margin for a buy, the short
// one otherwise. False when the account is unknown.
struct Held
{
    // An entry stays null when no such position is found or the side does not use it, so readers
    // test each one.
    const st_Position* positions[2] = {};
};

bool HeldPositions(const st_PerDefOrder& order, Held& held)
{
    const st_Account* account = GetAccountByName(order.account);
    if (account == nullptr)
        return false;
    // Kinds 1 and 2 are the two long positions and kind 3 the short one. Orders without kBuy take
    // the second branch whether or not kShort is set, and leave positions[1] null.
    if (order.flags & st_PerDefOrder::kBuy)
    {
        held.positions[0] = GetPosition(account->AccountId, order.symbol, 1);
        held.positions[1] = GetPosition(account->AccountId, order.symbol, 2);
    }
    else
    {
        held.positions[0] = GetPosition(account->AccountId, order.symbol, 3);
    }
    return true;
}

// value picks the amount out of one position. An unknown account and an account without positions
// both give "0.00".
template <typename Value> std::string SumText(const st_PerDefOrder& order, Value value)
{
    Held held;
    double sum = 0;
    if (HeldPositions(order, held))
    {
        for (const st_Position* position : held.positions)
            sum += position != nullptr ? value(*position) : 0;
    }
    return Format("%4.2f", sum);
}

} // namespace

// bid, ask and last are bit masks to test in flags, because one flags word holds separate base
// bits for the limit, the stop and the range's high. If several are set, bid wins over ask and ask
// over last. With kPriceBid set, -0.1 gives "Bid-0.1"; with no base bit, 25.5 gives "25.5".
std::string st_PerDefOrder::OffsetText(double value, int flags, int bid, int ask, int last,
                                       const char* lastName)
{
    if (flags & bid)
        return "Bid" + General15(value, true);
    if (flags & ask)
        return "Ask" + General15(value, true);
    if (flags & last)
        return lastName + General15(value, true);
    return General15(value, false);
}

int st_PerDefOrder::AddTrigger(int triggerId, int group)
{
    for (int i = 0; i < kSlots; ++i)
    {
        // An id of 0 marks a free slot, so 0 cannot serve as a trigger id. Duplicates are not
        // looked for: adding an id twice takes two slots.
        if (triggers[i] == 0)
        {
            triggers[i] = triggerId;
            isGroup[i] = group;
            return 1;
        }
    }
    return 0;
}

void st_PerDefOrder::RemoveTriggerAt(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // Later slots do not move up. Removing slot 1 from 5, 7, 9 leaves 5, 0, 9, and the next
    // AddTrigger fills the gap.
    triggers[slot] = 0;
    isGroup[slot] = 0;
}

std::string st_PerDefOrder::GetSideText() const
{
    // kBuy is tested first and wins over kShort; "SELL" is what remains. Flags of 0x341 give "BUY
    // Cash Mkt".
    std::string text = (flags & kBuy) ? "BUY" : (flags & kShort) ? "SHORT" : "SELL";
    if (flags & 0x100)
        text += " Cash";
    if (flags & kMarket)
        text += " Mkt";
    return text;
}

std::string st_PerDefOrder::GetSharesText() const
{
    return (flags & kPositionShares) ? "*" : std::to_string(shares);
}

std::string st_PerDefOrder::GetPriceText() const
{
    const std::string text = OffsetText(price, flags, kPriceBid, kPriceAsk, kPriceLast);
    // percent shows only on an offset: 0.5 from the bid reads "Bid+0.5%", while a plain price
    // never gets the sign.
    return percent && (flags & (kPriceBid | kPriceAsk | kPriceLast)) ? text + "%" : text;
}

std::string st_PerDefOrder::GetTifText() const
{
    // The top five values of the 16-bit range and 0 are codes; the rest are divided by 60 with the
    // remainder dropped, so 300 gives "5Min" and 90 gives "1Min".
    switch (tif)
    {
    case 0:
        return "IOC";
    case 0xFFFF:
        return "DAY+";
    case 0xFFFE:
        return "GTC";
    case 0xFFFD:
        return "At Open";
    case 0xFFFC:
        return "At Close";
    case 0xFFFB:
        return "DAY";
    default:
        return std::to_string(tif / 60) + "Min";
    }
}

std::string st_PerDefOrder::GetTriggerNames() const
{
    std::string names;
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return names;
    for (int i = 0; i < kSlots; ++i)
    {
        if (triggers[i] == 0)
            continue;
        // isGroup decides which lookup the id belongs to, as a group and an order may carry the
        // same number.
        if (isGroup[i])
        {
            if (const st_PerDefOrderGroup* group = manager->GetGroup(triggers[i]))
                names += Text(group->name, sizeof group->name) + ';';
        }
        else if (const st_PerDefOrder* order = manager->GetOrder(triggers[i]))
        {
            names += Text(order->name, sizeof order->name) + ';';
        }
    }
    return names;
}

std::string st_PerDefOrder::GetOrderTypeText() const
{
    if (flags & kStop)
    {
        // The order of these tests sets the precedence: range, then trailing, then market or
        // limit. GetStopPriceText tests in the same order, so the two texts agree.
        if (flags & kRange)
            return "STOP-Range";
        if (flags & kTrailing)
            return "STOP-Trail";
        return (flags & kMarket) ? "STOP-Mkt" : "STOP-Lmt";
    }
    return (flags & kMarket) ? "MKT" : "LIMIT";
}

std::string st_PerDefOrder::GetStopPriceText() const
{
    if (!(flags & kStop))
        return {};
    const std::string trigger = OffsetText(thirdPrice, flags, kStopBid, kStopAsk, kStopLast, "Lst");
    // A range takes its low from thirdPrice and its high from price, the latter with the kHigh
    // bits instead of the kPrice bits, as in "lo:Bid-0.1;hi:Lst+0.2".
    if (flags & kRange)
        return "lo:" + trigger +
               ";hi:" + OffsetText(price, flags, kHighBid, kHighAsk, kHighLast, "Lst");
    if (flags & kTrailing)
        return "tl:" + General15(secondPrice, false);
    if (flags & kMarket)
        return "tr:" + trigger;
    return "tr:" + trigger +
           ";lmt:" + OffsetText(price, flags, kPriceBid, kPriceAsk, kPriceLast, "Lst");
}

std::string st_PerDefOrder::GetHeldText() const
{
    Held held;
    if (!HeldPositions(*this, held))
        return "0";
    if (flags & kBuy)
    {
        int quantity = 0;
        for (const st_Position* position : held.positions)
            quantity += position != nullptr ? position->Shares : 0;
        return std::to_string(quantity);
    }
    // The sign is turned round, so Shares of -300 shows as "300".
    return held.positions[0] != nullptr ? std::to_string(-held.positions[0]->Shares) : "0";
}

std::string st_PerDefOrder::GetAvgCostText() const
{
    Held held;
    double cost = 0;
    double quantity = 0;
    if (HeldPositions(*this, held))
    {
        for (const st_Position* position : held.positions)
        {
            if (position == nullptr)
                continue;
            // Each cost is weighted by its shares: 100 at 10 and 300 at 12 give 4600 / 400, shown
            // as "11.50". A total of 0 shares gives "0.00" instead of a division by zero.
            cost += position->Avgcost * position->Shares;
            quantity += position->Shares;
        }
    }
    return Format("%4.2f", quantity != 0 ? cost / quantity : 0.0);
}

std::string st_PerDefOrder::GetRealizedText() const
{
    return SumText(*this, [](const st_Position& position) { return position.Realized; });
}

std::string st_PerDefOrder::GetUnrealizedText() const
{
    return SumText(*this, [](const st_Position& position) {
        double unrealized = 0;
        position.CalcOpenPL(&unrealized, nullptr);
        return unrealized;
    });
}

std::string st_PerDefOrder::GetDescription() const
{
    // An example is "Dip---XYZ,BUY,LIMIT,100,ACC1 w/ trg: Gap;".
    return Text(name, sizeof name) + "---" + Text(symbol, sizeof symbol) + ',' + GetSideText() +
           ',' + GetOrderTypeText() + ',' + GetSharesText() + ',' + Text(account, sizeof account) +
           " w/ trg: " + GetTriggerNames();
}

std::string st_PerDefOrderGroup::GetDescription() const
{
    std::string text = Text(name, sizeof name) + "---";
    if (CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance())
    {
        // The group holds no member list, so every order in the manager's map is checked for its
        // groupId. Each name brings its own comma, so two members read "Tech---A,B,"; without a
        // manager the text ends at the dashes.
        for (auto* node = manager->m_orders.GetFirst(); node;
             node = manager->m_orders.GetNext(node))
        {
            if (node->value->groupId == id)
                text += Text(node->value->name, sizeof node->value->name) + ',';
        }
    }
    return text;
}
