/*
 * Reads an account's positions and open orders as signed share counts, and sends or cancels the
 * orders that close them. A positive quantity means shares to sell and a negative one shares to
 * buy, which matches the sign GetNetPositions reports. SendFlattenOrder and SendCoverOrder both go
 * through SendClosing and differ in their route, check options and price rule. The stores are read
 * under a lock, but orders are sent and cancelled from copies after it is released.
 */
#include "PositionFlatten.h"

#include "COrderSession.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "st_Account.h"
#include "st_Order.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace flatten {
namespace {

bool SameSymbol(const st_Order& order, const char* symbol)
{
    // A null symbol matches every order, which is how callers ask for the whole account.
    return symbol == nullptr || std::strncmp(order.symb, symbol, sizeof order.symb) == 0;
}

// Returns copies, because the lock ends with this function and the callers work through the list
// without it.
std::vector<st_Order> OpenOrders(std::int32_t accountId, const char* symbol)
{
    std::vector<st_Order> orders;
    ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
    for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
    {
        const st_Order& order = *node->value;
        if (order.IsOpen() && order.Account == accountId && SameSymbol(order, symbol))
            orders.push_back(order);
    }
    return orders;
}

// A closing order that did not go out leaves a position open that the trader believes closed,
// so each failure is logged with what was meant.
int Fail(const char* what, std::int32_t accountId, const char* symbol, int quantity,
         const std::string& reason)
{
    char account[12];
    GetAccountName(accountId, account);
    // The sign of the quantity is spelled out as a side, so -300 is logged as "BUY 300".
    GetSystem().WriteLog(0, LOG_TRADEERR, "%s order not sent: %s %s %d %s, %s", what, account,
                         quantity < 0 ? "BUY" : "SELL", quantity < 0 ? -quantity : quantity, symbol,
                         reason.c_str());
    return 0;
}

// Builds, checks (adding options to the trading settings' own) and sends one closing order;
// price fills its limit from the quote.
template <typename Price>
int SendClosing(const char* what, std::int32_t accountId, const char* symbol, int quantity,
                const char* route, int options, Price price)
{
    // With nothing to close it returns 0 without a log line. The null test also has to come before
    // Fail, which prints the symbol.
    if (symbol == nullptr || quantity == 0)
        return 0;
    if (symbol[0] == '+')
        return Fail(what, accountId, symbol, quantity, "option symbol");
    st_Order order{};
    // The buy bit is set before the price is asked for, since the price rule picks its side of the
    // quote by IsBuy. A quantity of -300 becomes a buy of 300.
    if (quantity < 0)
        order.StatusBit |= st_Order::kBuy;
    order.qty = quantity < 0 ? -quantity : quantity;
    std::snprintf(order.symb, sizeof order.symb, "%s", symbol);
    // The log text replaces a null route with "", as a std::string cannot be built from a null
    // pointer.
    if (!order.SetRoute(route))
        return Fail(what, accountId, symbol, quantity,
                    std::string("bad route ") + (route ? route : ""));
    order.Account = accountId;
    order.Tif = st_Order::kTifDayPlus;
    const CSymbolData* data = GetSymbol(order.symb, 0);
    if (data == nullptr)
        return Fail(what, accountId, symbol, quantity, "no quote for the symbol");
    order.price = price(order.IsBuy(), *data);
    order.exchange = static_cast<std::uint8_t>(data->m_type);
    const st_Account* account = GetAccount(accountId);
    if (account != nullptr)
        order.SetCash((account->AccFlags & st_Account::kMargin) == 0);

    options |= st_Order::SettingsCheckOptions(GetSystem().GetSettings().defOrdFlag);
    std::string message;
    double held = 0;
    // A failed check with no message is logged as "not confirmed". held starts at 0 so that the
    // code below can tell whether there is anything to give back.
    if (!order.PreCheck(message, options, data->GetPrice(15), 1, &held))
        return Fail(what, accountId, symbol, quantity,
                    message.empty() ? std::string("not confirmed") : message);
    if (!COrderSession().NewOrder(order))
    {
        // The order did not go out, so the buying power held for it is released; otherwise the
        // account would stay short of that amount. The account is looked up afresh for this.
        if (st_Account* checked = GetAccount(accountId); checked != nullptr && held != 0)
            checked->Balance.HeldBP -= held;
        return Fail(what, accountId, symbol, quantity, "not connected");
    }
    return 1;
}

} // namespace

// Adds to the caller's map without clearing it, so start with an empty one for plain totals.
// Holdings of 300 and 200 in types 1 and 2 with 100 in type 3 give 400; equal sides leave an entry
// of 0.
void GetNetPositions(std::int32_t accountId, std::map<std::string, int>& net)
{
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position& position = *node->value;
        int shares = 0;
        if (position.PosType == 1 || position.PosType == 2)
            shares = position.Shares;
        else if (position.PosType == 3)
            shares = -position.Shares;
        // strnlen stops at the field's end, as a symbol that fills it may have no terminator.
        if (shares != 0)
            net[std::string(position.Symbol, strnlen(position.Symbol, sizeof position.Symbol))] +=
                shares;
    }
}

// Open buys count up and open sells down by lvsqty: a buy of 200 and a sell of 500 give -300.
int GetOpenOrderNet(std::int32_t accountId, const char* symbol)
{
    int net = 0;
    for (const st_Order& order : OpenOrders(accountId, symbol))
        net += order.IsBuy() ? order.lvsqty : -order.lvsqty;
    return net;
}

int CancelOpenOrders(std::int32_t accountId, const char* symbol, int mask)
{
    int count = 0;
    for (const st_Order& order : OpenOrders(accountId, symbol))
    {
        // Each order falls under exactly one of the two bits, so a mask with both covers every
        // open order and a mask with neither cancels nothing.
        if (mask & (order.IsMarket() ? kCancelMarket : kCancelLimit))
            count += COrderSession().CancelOrder(order, 0);
    }
    return count;
}

int SendFlattenOrder(std::int32_t accountId, const char* symbol, int quantity, const char* route,
                     bool confirmed)
{
    // Held in a local so that the pointer from c_str() stays valid until SendClosing returns.
    const std::string panic = GetSystem().GetSettings().panicRoute;
    return SendClosing(
        "Flatten", accountId, symbol, quantity, route ? route : panic.c_str(),
        confirmed ? st_Order::kCheckConfirmed : 0,
        [](bool buy, const CSymbolData& data) { return buy ? data.m_ask : data.m_bid; });
}

int SendCoverOrder(std::int32_t accountId, const char* symbol, int quantity, const char* route,
                   int mode)
{
    // No check options are added here, so a cover order is never marked as already confirmed, as a
    // flatten order can be.
    return SendClosing("Cover", accountId, symbol, quantity, route, 0,
                       [mode](bool buy, const CSymbolData& data) {
                           return CoverPrice(buy, mode, data.m_last, data.m_bid, data.m_ask);
                       });
}

double CoverPrice(bool buy, int mode, double last, double bid, double ask)
{
    double price = 0;
    switch (mode)
    {
    case kCoverInsideSpread: {
        // The step is finer below one dollar: a buy with bid 0.512 goes to 0.513, while one with
        // bid 25.05 goes to 25.06. A sell steps down from the ask in the same way.
        const double tick = last >= 1.0 ? 0.01 : 0.001;
        price = buy ? bid + tick : ask - tick;
        break;
    }
    case kCoverFarSide:
        price = buy ? ask : bid;
        break;
    default:
        // Any other mode takes the midpoint; 25.05 and 25.06 give 25.055, which the rounding to
        // four decimals keeps.
        price = (bid + ask) / 2;
        break;
    }
    // Whole ten-thousandths: 25.05 + 0.01 goes out as 25.06, not 25.060000000000002.
    return std::round(price * 10000) / 10000;
}

} // namespace flatten
