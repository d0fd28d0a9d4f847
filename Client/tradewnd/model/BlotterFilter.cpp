/*
 * Decides whether an order or a trade passes the blotter's filter. Both kinds of record go through
 * the one template Pass, so they follow the same rules; SideName and SideFromName convert the side
 * code to and from its text.
 */
#include "BlotterFilter.h"

#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"

namespace {

// The flag word bits the side is read from: buy and short.
constexpr int kSideBits = 0xC0;

template <class Record> bool Pass(const BlotterFilter& filter, const Record& r)
{
    // A record with both bits set, 0xC0, matches none of the three sides and passes only when no
    // side is chosen.
    const int sides = r.StatusBit & kSideBits;
    switch (filter.side)
    {
    case BlotterFilter::kBuy:
        if (sides != 0x40)
            return false;
        break;
    case BlotterFilter::kSell:
        if (sides != 0)
            return false;
        break;
    case BlotterFilter::kShort:
        if (sides != 0x80)
            return false;
        break;
    default:
        break;
    }
    if (!filter.account.empty())
    {
        // An unknown name drops the account condition instead of hiding every record.
        if (const st_Account* account = GetAccountByName(filter.account.c_str()))
        {
            if (r.Account != account->AccountId)
                return false;
        }
    }
    if (!filter.symbol.empty() && filter.symbol != FieldText(r.symb))
        return false;
    if (!filter.route.empty() && filter.route != FieldText(r.route))
        return false;
    return true;
}

} // namespace

bool BlotterFilter::PassOrder(const st_Order& order) const
{
    return Pass(*this, order);
}

bool BlotterFilter::PassTrade(const st_Trade& trade) const
{
    return Pass(*this, trade);
}

const char* BlotterFilter::SideName(char side)
{
    switch (side)
    {
    case kBuy:
        return "BUY";
    case kSell:
        return "SELL";
    case kShort:
        return "SHORT";
    default:
        return "";
    }
}

// The comparison is case-sensitive, so "buy" gives kAnySide and sets no condition.
char BlotterFilter::SideFromName(const std::string& name)
{
    if (name == "BUY")
        return kBuy;
    if (name == "SELL")
        return kSell;
    if (name == "SHORT")
        return kShort;
    return kAnySide;
}
