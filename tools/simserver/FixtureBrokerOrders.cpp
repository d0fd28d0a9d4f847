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

} // namespace simserver
