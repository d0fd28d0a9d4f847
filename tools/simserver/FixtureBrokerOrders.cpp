#include "FixtureBroker.h"

namespace simserver {

namespace {

// Option word bits: the order is released (not held), its type letter is P, and its route
// name ends in P.
constexpr int32_t kReleased = 0x4;
constexpr int32_t kTypeP = 0x40;
constexpr int32_t kRouteP = 0x100;
// Times in force.
constexpr uint16_t kDayPlus = 0xFFFF, kGtc = 0xFFFE, kAtOpen = 0xFFFD, kAtClose = 0xFFFC,
                   kDay = 0xFFFB, kIoc = 0;
// Far above any price of the market: a stop there never triggers.
constexpr double kFarAbove = 999;

} // namespace

void FixtureBroker::AddTrainingOrders()
{
    using namespace order_flag;
    auto add = [&](int32_t id, const char* symbol, int32_t status, uint16_t tif, double price,
                   double stop, double trail, int32_t leaves, int32_t options = kReleased) {
        SimOrder o;
        o.orderId = id;
        o.trader = 101;
        o.account = 1003;
        o.enteredBy = 101;
        o.branch = 1;
        o.route = "SIMX";
        o.status = status | kTraining;
        o.cloid = std::to_string(id);
        o.qty = 10;
        o.leaves = leaves;
        o.symbol = symbol;
        o.exchange = 'Q';
        o.price = price;
        o.stopPrice = stop;
        o.trailPrice = trail;
        o.rrno = "RR3";
        o.tif = tif;
        o.options = options;
        o.showQty = o.qty;
        orders.push_back(o);
    };
    const int32_t live = kOpen | kAccepted | kBuy;
    add(9101, "XAE", live | kStop | kMarket, kGtc, 0, kFarAbove, 0, 10);
    add(9102, "XAE", live | kStop, 5, kFarAbove + 0.5, kFarAbove, 0, 10);
    add(9103, "XAG", live | kStop | kTrailing, kDayPlus, 0, kFarAbove, 0.5, 10);
    // A trailing stop in percent, cancelled before it could trail.
    add(9104, "XAG", kCanceled | kAccepted | kStop | kTrailing, kIoc, 0, 2, 0, 0);
    add(9105, "XAE", live | kStop | kRange, kAtOpen, 0, kFarAbove, 0, 10);
    add(9106, "XAG", kExecuted | kAccepted | kBuy | kMarket, kDay, 0, 0, 0, 0);
    add(9107, "XAE", live, 5, 0.02, 0, 0, 10, kReleased | kTypeP | kRouteP);
    // A not-held sell far above the market, still held back.
    add(9108, "XAG", kOpen | kAccepted | kNotHeld, kAtClose, kFarAbove, 0, 0, 10, 0);
}

void FixtureBroker::AddAdminListTrades()
{
    using namespace order_flag;
    // Trade flag bits beside the order's: liquidity added, routed on by the venue.
    constexpr int32_t kAddedLiquidity = 1 << 20;
    constexpr int32_t kRouteOut = 1 << 27;
    auto trade = [&](int32_t id, int32_t trader, int32_t account, int32_t branch, const char* route,
                     const char* symbol, int32_t status, int32_t qty, double price) {
        SimTrade t;
        t.tradeId = id;
        t.trader = trader;
        t.account = account;
        t.enteredBy = trader;
        t.origAccount = account;
        t.origTrader = trader;
        // Orders of their own, apart from the seeded orders 9001 and 9002.
        t.orderId = id + 1000;
        t.branch = branch;
        t.route = route;
        t.status = status;
        t.execNum = 1;
        t.cloid = std::to_string(id);
        t.qty = qty;
        t.price = price;
        t.symbol = symbol;
        t.exchange = 'Q';
        t.rrno = "RR1";
        t.commission = 1.0;
        trades.push_back(t);
    };
    auto ticket = [&](int32_t id, int32_t tradeId, int32_t trader, int32_t account, int32_t branch,
                      const char* symbol, int32_t flags, int32_t qty, double price) {
        SimTicket k;
        k.ticketId = id;
        k.trader = trader;
        k.account = account;
        k.tradeId = tradeId;
        k.int5 = tradeId + 1000;
        k.branch = branch;
        k.route = "SIMX";
        k.flags = flags;
        k.qty = qty;
        k.price = price;
        k.symbol = symbol;
        k.rrno = "RR1";
        k.commission = 1.0;
        tickets.push_back(k);
    };
    trade(7002, 101, 1003, 1, "SIMX", "XAE", kOpen | kBuy | kTraining, 10, 1.5);
    ticket(5002, 7002, 101, 1003, 1, "XAE", kOpen | kBuy | kTraining, 10, 1.5);
    trade(7003, 102, 2001, 2, "SIMX", "XTEST", kOpen, 50, 5.0);
    trade(7004, 102, 2001, 2, "ISLD", "XAA", kOpen | kBuy | kAddedLiquidity | kRouteOut, 200, 20.0);
    trade(7005, 102, 2001, 2, "SNET", "XAA", kOpen | kAddedLiquidity, 100, 20.1);
    // A ticket whose execution was busted: no shares left.
    ticket(5003, 7005, 102, 2001, 2, "XAA", kOpen, 0, 20.1);
}

} // namespace simserver
