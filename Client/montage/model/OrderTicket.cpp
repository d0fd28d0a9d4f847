/*
 * Turns the trade panel's controls and its Context into an st_Order, one numbered step at a time.
 * BuildOrder writes straight into the caller's order, so a return of 0 leaves that order partly
 * filled and not to be sent. The sequence matters: the quantity is known before the shown shares
 * are capped by it, the route is set before the status word is tested for a stop, and the limit
 * price is stored before BuildStop tests or replaces it. The account field is resolved through
 * panelaccounts::FindAccess, and the account and trader records it leads to supply the branch, the
 * cash or margin choice and the account-kind flags.
 */
#include "OrderTicket.h"

#include "CSystem.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "PanelAccounts.h"
#include "TradeFields.h"
#include "TradePanelIds.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orderticket {

namespace {

using namespace tradepanel;

// Flag-word bits the ticket sets.
constexpr int kBitMarket = 9;
// These are bit positions for SetFlag, not masks; the local option and account constants further
// down are masks.
constexpr int kBitTrailing = 11;
constexpr int kBitAon = 12;
constexpr int kBitHidden = 14;
constexpr int kBitAgency = 16;
constexpr int kBitNasdaqTick = 18;
constexpr int kBitTraining = 24;
constexpr int kBitNoPreference = 25;
constexpr int kBitRange = 26;
constexpr int kBitNoRouteOut = 28;
constexpr int kBitBox = 29;
constexpr int kBitNoDirectPlus = 30;
// Local flag-word bits.
constexpr std::int32_t kLocalPostOnly = 0x100;
// A mask for OrderOpts. It is bit 11 there, which has nothing to do with kBitTrailing, also 11, in
// the flag word.
constexpr std::int32_t kLocalAutoCancelCover = 0x800;
constexpr std::int32_t kLocalNHold = st_Order::kOptNHold;
// Account flag bits.
constexpr std::int32_t kAccMargin = 0x10;
constexpr std::int32_t kAccTraining = 0x20;
constexpr std::int32_t kAccProprietary = 0x40;

// These two are masks for Context::tradingFlags. Each one can only force its option on; without it
// the panel or the order's earlier state decides.
constexpr int kForceNoRouteOut = 0x4000;
constexpr int kPostOnly = 0x8000;

// Text of blanks alone comes back empty, so callers need only one test for a field left blank.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The price field as a limit price: an empty field (or 0) leaves the price to the checks that
// follow; text that is no number, and a negative or non-finite number, is refused, so that a
// typing slip never becomes a market order.
bool LimitPrice(const std::string& field, double& price)
{
    // A result of 0 is accepted here; of the later steps only the stop-limit case insists on a
    // price other than 0.
    price = 0;
    return core::ReadPriceOrNone(field, 0, core::kMaxAmount, price);
}

// Returns 0 so that a check can set the refusal and leave its function in a single statement.
int Refuse(Refusal& refusal, const char* text, int kind)
{
    refusal.text = text;
    refusal.kind = kind;
    return 0;
}

// A stop price field: its price, 0 when it holds none; the caller's refusal names the field.
double StopPrice(const std::string& text)
{
    double price = 0;
    // Zero doubles as the failure value, which is why the callers can compare with 0 exactly.
    return core::ReadPrice(text, 0, core::kMaxAmount, price) ? price : 0;
}

// The stop fields of a stop route; 1, or 0 with the refusal.
int BuildStop(TradeFields& fields, st_Order& order, Refusal& refusal)
{
    if (!fields.Has(kIdStopPrice) || !fields.Has(kIdPrice) || !fields.Has(kIdTrailPrice))
        return Refuse(refusal, "Wrong Window!", -1);
    // The position in the list decides, not its text, so the entries must stay in the order
    // market, limit, trailing, range. Any other index ends in the default refusal.
    switch (fields.GetCurSel(kIdStopType))
    {
    case 0: // market
        order.stopprice = StopPrice(fields.GetText(kIdStopPrice));
        if (order.stopprice == 0)
            return Refuse(refusal, "Stop price is invalid", 2);
        order.SetFlag(kBitMarket, true);
        return 1;
    case 1: // limit
        order.stopprice = StopPrice(fields.GetText(kIdStopPrice));
        if (order.stopprice == 0)
            return Refuse(refusal, "Stop price is invalid", 2);
        // Step 6 has already stored the Price field, so an empty one arrives as 0 and is refused
        // here.
        if (order.price == 0)
            return Refuse(refusal, "Stop Limit price is invalid", 2);
        order.SetFlag(kBitMarket, false);
        return 1;
    case 2: { // trailing, an amount or a percentage
        // Only the first 20 characters count and they are not trimmed, so the percent sign is
        // recognised only as the very last of them.
        std::string text = fields.GetText(kIdTrailPrice).substr(0, 20);
        const bool percent = !text.empty() && text.back() == '%';
        if (percent)
            text.pop_back();
        const double value = StopPrice(text);
        if (value <= 1e-10)
            return Refuse(refusal, "Trail price is invalid", 2);
        // The field that is not 0 tells the two kinds apart: "2%" gives stopprice 2 and trailprice
        // 0, while "0.50" gives stopprice 0 and trailprice 0.5.
        order.stopprice = percent ? value : 0;
        order.trailprice = percent ? 0 : value;
        order.SetFlag(kBitMarket, true);
        order.SetFlag(kBitTrailing, true);
        return 1;
    }
    case 3: { // range
        // A range borrows the stop field for its low end and the trail field for its high end;
        // what the Price field held is overwritten below.
        const double low = StopPrice(fields.GetText(kIdStopPrice));
        const double high = StopPrice(fields.GetText(kIdTrailPrice));
        if (low == 0)
            return Refuse(refusal, "Low Rang price is invalid", 2);
        if (high == 0)
            return Refuse(refusal, "Hi Range price is invalid", 2);
        if (high <= low)
            return Refuse(refusal, "Hi range less than low range", 2);
        // With a range of 10 to 12, a buy gets stopprice 12 and price 10, a sell stopprice 10 and
        // price 12. The caller must therefore have set the buy bit before the order is built.
        order.stopprice = order.IsBuy() ? high : low;
        order.price = order.IsBuy() ? low : high;
        order.SetFlag(kBitRange, true);
        order.SetFlag(kBitMarket, false);
        return 1;
    }
    default:
        return Refuse(refusal, "Invalid Stop order type", 2);
    }
}

} // namespace

int ReadShares(const std::string& text)
{
    // A trailing "-" marks a short quantity ("300-").
    std::string count = Trim(text);
    // The dash is dropped, not turned into a sign: "300-" becomes "300" and yields 300.
    if (!count.empty() && count.back() == '-')
        count.pop_back();
    std::int32_t value = 0;
    // Unreadable text and a real zero both give 0, and a negative number is passed on; BuildOrder
    // refuses all of them with its one test for a positive quantity.
    return core::ReadWhole(count, INT32_MIN, INT32_MAX, value) ? value : 0;
}

int BuildOrder(TradeFields& fields, const Context& context, st_Order& order, Refusal& refusal)
{
    // Clears what an earlier attempt left, so that a return without a message does not show an old
    // one.
    refusal = {};
    // 1. The instrument.
    std::memset(order.symb, 0, sizeof order.symb);
    // A symbol too long for the field is cut, and the zeroed last byte keeps it terminated.
    std::strncpy(order.symb, context.symbol != nullptr ? context.symbol : "",
                 sizeof order.symb - 1);
    if (order.symb[0] == '\0')
        return Refuse(refusal, "Error:Secsym is invalid!", 2);
    // 2. A quote, when the panel asks for one.
    if ((context.bid == 0 || context.ask == 0) && fields.Has(kIdCheckLevel1) &&
        fields.IsChecked(kIdCheckLevel1))
        return Refuse(refusal, "Error:No Level1 Quote!", 2);
    // 3. Shares.
    order.qty = fields.Has(kIdShares) ? ReadShares(fields.GetText(kIdShares)) : 0;
    if (order.qty <= 0)
        return Refuse(refusal, "Error:Invalid Shares!", 2);
    // 4. Shares shown.
    const std::string shown = Trim(fields.GetText(kIdShowShares));
    bool hidden = false;
    if (shown.empty())
    {
        order.ShowQty = order.qty;
    }
    else
    {
        // Read as a 64-bit number so that a huge entry is capped instead of refused: with 300
        // shares, "5000000000" shows 300.
        long long value = 0;
        if (!core::ReadWhole(shown, 0LL, std::numeric_limits<long long>::max(), value))
            return Refuse(refusal, "Error:Invalid Show Shares!", 2);
        order.ShowQty = value > order.qty ? order.qty : static_cast<int>(value);
        // An entry of 0 asks for a hidden order, unlike an empty field, which shows the full
        // quantity.
        hidden = value == 0;
        if (hidden)
            order.SetFlag(kBitHidden, true);
    }
    // 5. Route.
    const std::string route = fields.GetText(kIdRoute);
    if (route.empty())
        return Refuse(refusal, "Error: Please select a route", 2);
    if (order.SetRoute(route.c_str()) == 0)
        return Refuse(refusal, "Route not support.", 2);
    // The route's variant shares the hidden bit: "ISLD" clears it, but not what the trader
    // asked for.
    if (hidden)
        order.SetFlag(kBitHidden, true);
    // 6. Price.
    double price = 0;
    if (!LimitPrice(fields.GetText(kIdPrice), price))
        return Refuse(refusal, "Error: Invalid Price", 2);
    order.price = price;
    // 7. Stop orders of the stop forms.
    if ((order.StatusBit & st_Order::kStop) && fields.Has(kIdStopType) &&
        BuildStop(fields, order, refusal) == 0)
        return 0;
    // 8. Preference.
    const std::string preference = Trim(fields.GetText(kIdPreference));
    std::memset(order.bkrsym, 0, sizeof order.bkrsym);
    if (!preference.empty())
    {
        // At most four characters are taken; the cleared field pads a shorter preference with
        // zeros.
        std::strncpy(order.bkrsym, preference.c_str(), 4);
        order.SetFlag(kBitNoPreference, false);
    }
    else
    {
        order.SetFlag(kBitNoPreference, true);
    }
    // 9. Time in force.
    if (fields.Has(kIdTif) && order.SetTif(fields.GetText(kIdTif).c_str()) == 0)
        return Refuse(refusal, "Error:Time Force is invalid!", 2);
    // 10. All or none.
    const std::string aon = fields.GetText(kIdAon);
    order.SetFlag(kBitAon, aon == "AON");
    if (aon == "N Hold")
        order.OrderOpts |= kLocalNHold;
    // 11-14. Account and trader.
    const st_AccAccess* access = panelaccounts::FindAccess(fields.GetText(kIdAccount));
    if (access == nullptr)
        return Refuse(refusal, "Error:Please Select an account!", 2);
    // Both ids come from the access entry, so "trader:account" books the order to that trader and
    // not to the logged-on user.
    order.Account = access->AccountId;
    order.Trader = access->TraderId;
    const st_Account* account = GetAccount(order.Account);
    if (account == nullptr)
        return Refuse(refusal, "Error:Can't find the Account information", 2);
    const st_Trader* trader = GetTrader(order.Trader);
    if (trader == nullptr)
        return Refuse(refusal, "Error:Can't find the Trader's information", 2);
    if (!account->IsOpen())
        return Refuse(refusal, "Error:Account Closed", -1);
    // Comparing over the whole field demands the exact route, not just a prefix. The permission
    // tested is that of the order's trader.
    if (std::strncmp(order.route, "SMTG", sizeof order.route) == 0 &&
        (trader->TraderFlags & st_Trader::kSmtgRoute) == 0)
        return Refuse(refusal, "No permission to use SMTG!", -1);
    // 15. Fields the order takes from its trader and account.
    const std::int32_t user = GetSystem().GetTraderID();
    order.Branch = trader->BranchId;
    order.stentrid = user;
    // Copies as many bytes as the order's field holds, so the account's field must be at least
    // that large.
    std::memcpy(order.rrno, account->rrno, sizeof order.rrno);
    if (user != order.Trader)
    {
        const st_Trader* entering = GetTrader(user);
        // The refusal is still empty at this point, so the order is dropped without a message.
        if (entering == nullptr)
            return 0;
        if (entering->TraderFlags & st_Trader::kViewOnly)
            return Refuse(refusal, "Can't Trade cumstomre's Account!", 3);
    }
    // 16-18. Market, quote and tick.
    order.exchange = static_cast<std::uint8_t>(context.market);
    order.askprice = context.ask;
    order.bidprice = context.bid;
    if (context.isStock && (context.tick == 1 || context.tick == 2))
        order.SetFlag(kBitNasdaqTick, true);
    // 19-20. Cash or margin, and the account's kind.
    const bool margin =
        (account->AccFlags & kAccMargin) != 0 && fields.GetText(kIdCashMargin) != "Cash";
    // An account without the margin flag is cash whatever the field says; a margin account is cash
    // only when the field reads exactly "Cash".
    order.SetCash(!margin);
    order.SetFlag(kBitAgency, (account->AccFlags & kAccProprietary) == 0);
    order.SetFlag(kBitTraining, (account->AccFlags & kAccTraining) != 0);
    // 21. Routing flags.
    if (context.tradingFlags & kForceNoRouteOut)
    {
        // Ticks the panel's own box as well, so that the trader sees the option the settings
        // forced.
        fields.SetCheck(kIdNoRouteOut, true);
        order.SetFlag(kBitNoRouteOut, true);
    }
    else
    {
        order.SetFlag(kBitNoRouteOut, fields.IsChecked(kIdNoRouteOut));
    }
    if (context.tradingFlags & kPostOnly)
        order.OrderOpts |= kLocalPostOnly;
    if (fields.IsChecked(kIdNoDirectPlus))
        order.SetFlag(kBitNoDirectPlus, true);
    if (context.boxPosition)
        order.SetFlag(kBitBox, true);
    if (context.autoCancelCover)
        order.OrderOpts |= kLocalAutoCancelCover;
    // 22. Discretion.
    if (fields.Has(kIdDiscretion) && context.discretionFirm)
    {
        // Entry 0 counts as no choice, just like no selection.
        if (fields.GetCurSel(kIdDiscretion) <= 0)
            return Refuse(refusal, "Please select discrection type!", 3);
        // This is the bit step 8 clears when a preference was typed, so the discretion step has to
        // come after it to win.
        if (fields.GetText(kIdDiscretion) == "Y - Discretion used")
            order.SetFlag(kBitNoPreference, true);
    }
    return 1;
}

} // namespace orderticket
