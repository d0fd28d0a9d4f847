// The risk limits the order server keeps for an account, checked against a new order.
#include "CSystem.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Formats into 256 bytes, so a longer message is cut. The arguments go to snprintf unchanged and
// must match the format's types.
template <class... Args> int Refuse(std::string& message, const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    message = text;
    return 0;
}

// The LONG or SHORT refusal of a per-symbol position limit; 1 when within it.
int CheckPositionLimit(std::string& message, int limit, int net, bool buy, const char* symbol)
{
    // Looks at the position already held, not at the order's size. With a limit of 1000, a buy
    // passes at net 900 whatever its qty and is refused at net 1000. An order against the position
    // passes even beyond the limit.
    if (net > 0 && net >= limit && buy)
        return Refuse(message,
                      "Maximum allowed LONG position of %d for %s is reached. New positioning "
                      "oders are not allowed for %s",
                      limit, symbol, symbol);
    if (net < 0 && -net >= limit && !buy)
        return Refuse(message,
                      "Maximum allowed SHORT position of %d for %s is reached. New positioning "
                      "oders are not allowed for %s",
                      limit, symbol, symbol);
    return 1;
}

} // namespace

// Tests the limits one after another and stops at the first that refuses, leaving its text in
// message. A limit of zero is switched off. The route permissions at the end apply even when the
// account has no risk records.
int st_Order::CheckRiskLimits(std::string& message, st_Account& account,
                              const st_Trader& /*trader*/, int options)
{
    // A replacement is weighed without the order it replaces.
    const std::int32_t leaveOut = (options & kCheckReplace) ? OrderID : 0;
    const bool buy = IsBuy();
    // Signed: long positions count as positive and short ones as negative.
    const int net = GetNetPosition(Account, symb);
    // True when the order enlarges the position: a buy at net 300 or a sell at net -300.
    const bool adds = (net > 0 && buy) || (net < 0 && !buy);
    const st_AccRisk* risk = account.Risk;

    if (risk || account.SymRisk)
    {
        if (risk && (risk->StartTime || risk->EndTime))
        {
            CServerClock& clock = GetSystem().GetServerClock();
            // Time since the start of the server's day, the scale StartTime and EndTime are
            // compared on. Either one may be zero, which leaves that end of the period open.
            const auto t = static_cast<long long>(clock.GetNow() - clock.GetDayStart());
            if ((risk->StartTime && t < risk->StartTime) || (risk->EndTime && t > risk->EndTime))
                return Refuse(message, "Trading beyond pre-defined time period is not allowed");
        }

        if (risk && (risk->MaxSymbols || risk->MaxTotalPos))
        {
            std::vector<std::string> symbols;
            bool listed = false;
            long long total = 0;
            for (auto* node = PositionStore.FindFirst(Account); node;
                 node = PositionStore.FindNextSame(Account, node))
            {
                const st_Position& p = *node->value;
                int buys = 0, sells = 0;
                if (p.Shares == 0)
                    GetOpenOrderShares(Account, p.Symbol, nullptr, &buys, &sells, leaveOut);
                // An empty position record still counts as a symbol in use while the account has
                // open orders in it.
                if (p.Shares == 0 && buys == 0 && sells == 0)
                    continue;
                // The length is bounded because Symbol may fill its field without a terminating
                // zero.
                const std::string symbol(p.Symbol, strnlen(p.Symbol, sizeof p.Symbol));
                // An account can have several position records for one symbol, for example of
                // different types, but the symbol counts once.
                if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
                    symbols.push_back(symbol);
                listed = listed || strcasecmp(symbol.c_str(), symb) == 0;
                // Long and short shares do not offset each other: long 300 and short 200 add up to
                // 500.
                total += std::abs(p.Shares);
            }
            // At the limit, orders in a symbol already on the list still pass; only a further
            // symbol is refused.
            if (risk->MaxSymbols && static_cast<int>(symbols.size()) >= risk->MaxSymbols && !listed)
                return Refuse(message,
                              "Exposure for maximum number of %d different symbols is reached. "
                              "Orders for different symbols are not allowed",
                              risk->MaxSymbols);
            if (risk->MaxTotalPos && total != 0 && total >= risk->MaxTotalPos && adds)
                return Refuse(message,
                              "Total maximum position of %d for all symbol is reached. New "
                              "positioning orders are not allowed",
                              risk->MaxTotalPos);
        }

        // True when the order fits inside the opposite position. At net -500 a buy of 400 covers,
        // but a buy of 600 would end 100 long and does not. Covering orders skip the loss limits,
        // so a losing position can still be closed.
        const bool covering = buy ? net <= -qty : net >= qty;
        if (risk && (risk->MaxNetLoss > 0.01 || risk->MaxUnrealized > 0.01) && !covering)
        {
            if (risk->MaxNetLoss > 0.01)
            {
                const double pl = account.GetNetPL();
                if (pl < -0.001 && -pl >= risk->MaxNetLoss)
                    return Refuse(message,
                                  "NET PL loss exceeded maximum of %.2f. No more positioning "
                                  "orders is allowed",
                                  risk->MaxNetLoss);
            }
            if (risk->MaxUnrealized > 0.01)
            {
                double unrealized = 0;
                account.GetOpenPL(nullptr, &unrealized, nullptr);
                if (unrealized < -0.001)
                {
                    // The full limit is tested before the 80 percent mark so that the message
                    // names the right reason. With a maximum of 1000, a loss of 850 is refused by
                    // the second test and a loss of 1000 by the first.
                    if (-unrealized >= risk->MaxUnrealized && risk->MaxUnrealized > 0.001)
                        return Refuse(message,
                                      "Unrealized loss exceeded maximum of %.2f. No more "
                                      "positioning orders is allowed",
                                      risk->MaxUnrealized);
                    if (-unrealized > 0.8 * risk->MaxUnrealized)
                        return Refuse(message,
                                      "Unrealized loss of %d percent of maximum is reached. Only "
                                      "covering orders are allowed for %s",
                                      80, symb);
                }
            }
        }

        if (risk && risk->MaxSymbolPos &&
            !CheckPositionLimit(message, risk->MaxSymbolPos, net, buy, symb))
            return 0;

        if (account.SymRisk)
        {
            int buys = 0, sells = 0;
            // Sums the full quantities of open orders rather than their leaves, without the order
            // being replaced.
            GetOpenOrderShares(Account, symb, nullptr, &buys, &sells, leaveOut);
            const st_SymRisk* entry = FindSymRisk(account, symb);
            // Once the account has a symbol list, it acts as a list of permitted symbols: one
            // without an entry is refused outright.
            if (!entry)
                return Refuse(message, "Symbol %s in not authorized for trading", symb);
            if (entry->MaxPos && !CheckPositionLimit(message, entry->MaxPos, net, buy, symb))
                return 0;
            // An order no larger than the opposite position is exempt from the symbol's loss
            // limit.
            const bool purelyCovering = buy ? -net >= qty : net >= qty;
            if (entry->MaxLoss > 0.001 && !purelyCovering)
            {
                double unrealized = 0;
                account.GetOpenPL(nullptr, &unrealized, nullptr, symb);
                const double loss = account.Balance.RealizedPL + unrealized;
                if (loss < 0 && -loss >= entry->MaxLoss)
                    return Refuse(message,
                                  "Mamixmum loss of %.2f for %s is reached. No more orders is "
                                  "allowed",
                                  entry->MaxLoss, symb);
            }
            // The new order counts along with the open ones. With a maximum of 1000 and 700 in
            // open buys, a buy of 300 passes and one of 400 is refused.
            if (entry->MaxOutstanding && buy && entry->MaxOutstanding < buys + qty)
                return Refuse(message,
                              "Maximum allowed BUY outstanding shares of %d for %s is reached. "
                              "New BUY oders are not allowed for %s",
                              entry->MaxOutstanding, symb, symb);
            if (entry->MaxOutstanding && !buy && entry->MaxOutstanding < sells + qty)
                return Refuse(message,
                              "Maximum allowed SELL outstanding shares of %d for %s is reached. "
                              "New SELL oders are not allowed for %s",
                              entry->MaxOutstanding, symb, symb);
        }
    }

    if (account.RoutePerms)
    {
        const st_RoutePerm* found = account.RoutePerms;
        // Stops at the first entry for the order's route, or at null when the list has none.
        while (found && std::strncmp(found->Route, route, sizeof found->Route) != 0)
            found = found->next;
        if (found && !found->AllowsExchange(static_cast<char>(exchange)))
            return Refuse(message, "Route %s is not permitted for exch %c", route,
                          static_cast<char>(exchange));
        // An unlisted route is refused only when the account has a risk record whose 0x2 bit is
        // clear; without a risk record it passes.
        if (!found && risk && !(risk->Flags & 0x2))
            return Refuse(message, "Route %s is not in the permission list", route);
    }
    return 1;
}
