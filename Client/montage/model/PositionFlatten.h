#pragma once
// Closing positions without a window: the shell's PANIC cancels and flattens every position of
// the trader's accounts with these, and the risk-control window sends priced cover orders.
// Plain functions over the order, position and symbol stores; GUI thread.

#include <cstdint>
#include <map>
#include <string>

namespace flatten {

// Which open orders CancelOpenOrders takes.
constexpr int kCancelLimit = 0x1;  // every order that is not a market order
constexpr int kCancelMarket = 0x2; // market orders
constexpr int kCancelAll = kCancelLimit | kCancelMarket;

// How SendCoverOrder prices its order.
enum CoverMode
{
    kCoverMidpoint = 0,
    kCoverInsideSpread = 1, // one tick inside the spread
    kCoverFarSide = 2,      // marketable: a buy at the ask, a sell at the bid
};

// Adds the account's positions to net by symbol: cash and margin count their shares, short
// positions minus theirs, other types nothing.
void GetNetPositions(std::int32_t accountId, std::map<std::string, int>& net);
// Leaves of the account's open buys less those of its open sells and shorts; symbol null for
// every symbol.
int GetOpenOrderNet(std::int32_t accountId, const char* symbol);
// Cancels the account's open orders (symbol null for all) that mask selects; the count sent.
int CancelOpenOrders(std::int32_t accountId, const char* symbol, int mask);
// One order that closes quantity shares (positive sells a long position, negative buys back a
// short) at the bid or the ask on route, the panic route of the settings when null. confirmed:
// the trader confirmed it already, so the order asks no confirmation of its own. 1 when sent;
// 0, with a "TradeErr" log line saying why, when not.
int SendFlattenOrder(std::int32_t accountId, const char* symbol, int quantity,
                     const char* route = nullptr, bool confirmed = false);
// As SendFlattenOrder on the given route, priced by mode.
int SendCoverOrder(std::int32_t accountId, const char* symbol, int quantity, const char* route,
                   int mode);
// The limit price of a cover order by mode, given the symbol's last, bid and ask.
double CoverPrice(bool buy, int mode, double last, double bid, double ask);

} // namespace flatten
