/*
 * Defines the order panel's columns as a constant table, in which each entry pairs an id and a
 * heading with a function that turns an order into the cell's text. Table hands out the whole
 * list. Route, SideText and OrderType work from several properties of the order, so the sequence
 * of their tests decides what the cell shows.
 */
#include "OrderMgmtColumns.h"

#include "CSystem.h"
#include "MgmtCells.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Order.h"
#include "st_Trader.h"

#include <cstring>
#include <iterator>

namespace {

using Cell = MgmtCells;
using Column = MgmtColumn<st_Order>;
// L/M needs this because its text depends on status bits, options and prices together, not on one
// field.
constexpr int kEvery = Column::kEveryEvent;

// The stop bits that tell the stop kinds apart, and their values.
constexpr std::int32_t kStopKindMask = st_Order::kStop | st_Order::kTrailing | st_Order::kRange;
constexpr std::int32_t kPlainStop = st_Order::kStop;
constexpr std::int32_t kTrailingStop = st_Order::kStop | st_Order::kTrailing;
constexpr std::int32_t kRangeStop = st_Order::kStop | st_Order::kRange;
// A trail price below this counts as none.
constexpr double kNoTrail = 0.00001;

std::string Route(const st_Order& o)
{
    std::string text = Cell::Text(o.route, sizeof o.route);
    // Both suffixes can apply, in this order: route ABC with both bits set shows as ABC.nr.p.
    if (o.StatusBit & OrderMgmtColumns::kNotHeld)
        text += ".nr";
    if (o.OrderOpts & st_Order::kOptRouteSuffixP)
        text += ".p";
    return text;
}

// Ids run from 1 to 20 in table order, so the range 1 to kCount covers every column. Stored column
// lists hold these ids, so renumbering an entry would change which column a saved list shows.
constexpr Column kColumns[] = {
    {1, "Time", 25, [](const st_Order& o) { return Cell::Time(o.c_date); }, false},
    {2, "Branch", 6, [](const st_Order& o) { return GetBranchText(o.Branch, true); }, false},
    {3, "Trader", 1, [](const st_Order& o) { return Cell::TraderName(o.Trader); }, false},
    {4, "Symbol", 16, [](const st_Order& o) { return Cell::Text(o.symb, sizeof o.symb); }, false},
    {5, "B/S", 9, [](const st_Order& o) { return std::string(OrderMgmtColumns::SideText(o)); },
     true, true},
    {6, "Qty", 13, [](const st_Order& o) { return std::to_string(o.qty); }, true},
    {7, "Open", 14, [](const st_Order& o) { return std::to_string(o.lvsqty); }, true},
    {8, "CXL", 15, [](const st_Order& o) { return std::to_string(o.TriggerTag); }, false},
    {9, "Price", 18, [](const st_Order& o) { return std::string(PriceToStrS(o.price)); }, false},
    {10, "L/M", kEvery, &OrderMgmtColumns::OrderType, false},
    {11, "Route", 7, &Route, false},
    {12, "Bkr", 8, [](const st_Order& o) { return Cell::Text(o.bkrsym, sizeof o.bkrsym); }, false},
    {13, "Status", kEvery, [](const st_Order& o) { return std::string(o.GetStatusText()); }, false},
    {14, "Tif", 24, [](const st_Order& o) { return o.GetTifText(); }, false},
    {15, "AccnNo", 2, [](const st_Order& o) { return Cell::AccountName(o.Account); }, false},
    {16, "Token", 12, [](const st_Order& o) { return Cell::Text(o.Cloid, sizeof o.Cloid); }, false},
    {17, "Update", 26, [](const st_Order& o) { return Cell::Time(o.m_date); }, false},
    {18, "OrigOrderId", kEvery, [](const st_Order& o) { return std::to_string(o.origoid); }, false},
    {19, "EntryTraderID", 3, [](const st_Order& o) { return Cell::TraderName(o.stentrid); }, false},
    {20, "UserData", kEvery, [](const st_Order& o) { return std::to_string(o.ClientSeq); }, false},
};
// Adding or dropping a column means changing kCount as well, or the build stops here.
static_assert(std::size(kColumns) == OrderMgmtColumns::kCount);

} // namespace

MgmtColumnTable<st_Order> OrderMgmtColumns::Table()
{
    return kColumns;
}

const char* OrderMgmtColumns::SideText(const st_Order& order)
{
    // Buy is tested first, so IsShort is asked only for orders that are not buys.
    if (order.IsBuy())
        return "B";
    return order.IsShort() ? "SS" : "S";
}

std::string OrderMgmtColumns::OrderType(const st_Order& order)
{
    // Bit 10 itself: IsStop answers for a plain stop only.
    if ((order.StatusBit & st_Order::kStop) == 0)
    {
        // This option wins over market and limit, but only for orders without the stop bit.
        if (order.OrderOpts & st_Order::kOptTypeP)
            return "P";
        return order.IsMarket() ? "M" : "L";
    }
    // kStop is known to be set here, so the other two bits pick the case. With both of them set no
    // case matches and the cell stays empty.
    switch (order.StatusBit & kStopKindMask)
    {
    case kPlainStop:
        return (order.IsMarket() ? "SM:" : "SL:") + Cell::G(order.stopprice);
    case kTrailingStop:
        // With trailprice 0 the text is built from stopprice and a percent sign; with trailprice
        // 0.25 it is built from trailprice alone, as a price.
        if (order.trailprice < kNoTrail)
            return "TL:" + Cell::G(order.stopprice) + "%";
        return "TL:" + Cell::G(order.trailprice);
    case kRangeStop:
        return "RG:" + Cell::G(order.stopprice);
    default:
        return "";
    }
}
