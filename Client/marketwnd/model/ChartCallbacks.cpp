/*
 * Lets the chart engine walk the order and trade stores one record per call and write to the chart
 * log. Both walks go through Step, which moves the caller's position and hands the record to a
 * lambda that fills the output arguments. The helpers above them turn status bits, times and
 * symbols into the engine's form. RegisterChartCallbacks must run before the engine can reach any
 * of this.
 */
#include "ChartCallbacks.h"

#include "CServerClock.h"
#include "CSystem.h"
#include "ChartEngine.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <cstdio>
#include <cstring>

namespace {

// 0 buy, 2 short, 1 any other sell.
int KindOf(std::int32_t status, std::int32_t buy, std::int32_t shortSale)
{
    // Buy is tested first, so a status with both bits set gives 0.
    return (status & buy) ? 0 : (status & shortSale) ? 2 : 1;
}

int WallStamp(std::int32_t t)
{
    // Zero means no time and stays zero, instead of becoming a stamp for the start of the epoch.
    if (t == 0)
        return 0;
    return static_cast<int>(CMinuteStamp::FromTime(GetSystem().GetServerClock().ToServerWall(t)));
}

void CopySymbol(char* to, const char (&from)[20])
{
    // The stored symbol may fill its 20 bytes without a terminator, so its length is bounded
    // before printing. snprintf cuts the result to the engine's buffer and terminates it.
    std::snprintf(to, platform::kChartEnumSymbolSize, "%.*s",
                  static_cast<int>(strnlen(from, sizeof from)), from);
}

// A null position asks for the first record, any other for the one after it. At the end the
// position becomes null again and 0 is returned with the outputs untouched, so a further call
// starts a new walk.
template <class Record, class Fill>
int Step(CLockedIntMap<Record*>& store, void** position, Fill fill)
{
    using Node = st_MapNode<Record*, std::int32_t>;
    auto* node = static_cast<Node*>(*position);
    node = node ? store.GetNext(node) : store.GetFirst();
    *position = node;
    if (node == nullptr)
        return 0;
    fill(*node->value);
    return 1;
}

} // namespace

int ChartEnumOrders(void** position, int* kind, char* symbol, char* account, int* time,
                    int* quantity, double* price, int* firstId, int* secondId)
{
    // The time is c_date, or m_date when c_date is zero. An order has no second id, so that output
    // is -1.
    return Step(OrderStore, position, [&](const st_Order& order) {
        *kind = KindOf(order.StatusBit, st_Order::kBuy, st_Order::kShort);
        CopySymbol(symbol, order.symb);
        GetAccountName(order.Account, account);
        *time = WallStamp(order.c_date ? order.c_date : order.m_date);
        *quantity = order.lvsqty;
        *price = order.price;
        *firstId = order.OrderID;
        *secondId = -1;
    });
}

int ChartEnumTrades(void** position, int* kind, char* symbol, char* account, int* time,
                    int* quantity, double* price, int* firstId, int* secondId)
{
    // The time is e_date, or c_date when e_date is zero; the two ids are the order's and the
    // trade's own.
    return Step(TradeStore, position, [&](const st_Trade& trade) {
        *kind = KindOf(trade.StatusBit, st_Trade::kBuy, st_Trade::kShort);
        CopySymbol(symbol, trade.symb);
        GetAccountName(trade.Account, account);
        *time = WallStamp(trade.e_date ? trade.e_date : trade.c_date);
        *quantity = trade.qty;
        *price = trade.price;
        *firstId = trade.OrderID;
        *secondId = trade.TradeID;
    });
}

int ChartLog(const char* text)
{
    // The text goes through "%s", so a percent sign in it is not taken as a format. Null logs an
    // empty line.
    GetSystem().WriteLog(0, LOG_CHARTLOG, "%s", text ? text : "");
    return 1;
}

void RegisterChartCallbacks()
{
    platform::ChartEngine& engine = platform::GetChartEngine();
    // The casts hide the signatures from the compiler: a changed parameter list still builds here
    // but no longer matches the engine's call.
    engine.SetCallBack(platform::kChartEnumOrders,
                       reinterpret_cast<platform::ChartCallback>(&ChartEnumOrders));
    engine.SetCallBack(platform::kChartEnumTrades,
                       reinterpret_cast<platform::ChartCallback>(&ChartEnumTrades));
    engine.SetCallBack(platform::kChartNextAccount,
                       reinterpret_cast<platform::ChartCallback>(&NextAccountName));
    engine.SetCallBack(platform::kChartLogLine,
                       reinterpret_cast<platform::ChartCallback>(&ChartLog));
}
