/*
 * Turns a trade record into the cell texts of the administrator trade grid. A constant table pairs
 * each column's id and title with the change-mask bit that rewrites it and a function that formats
 * the cell; TradeMgmtModel hands that table to its base class, which fills the rows from it. Side,
 * capacity and route have functions of their own, because their texts depend on the order in which
 * flags are tested or on a filter option.
 */
#include "TradeMgmtColumns.h"

#include "CSystem.h"
#include "MgmtCells.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Trade.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Cell = MgmtCells;
using Column = MgmtColumn<st_Trade>;
// Takes the place of a mask bit number: the column is written on each pass over the row, whichever
// bits the mask holds.
constexpr int kEvery = Column::kEveryEvent;

// Together the two bits make up the 3 << 16 of TradeEditor::kCapacityMask.
constexpr std::int32_t kCapacityAgent = 1 << 16;
constexpr std::int32_t kCapacityRiskless = 1 << 17;

// A negative commission gives an empty cell, while 0 is still shown as a number.
std::string Commission(const st_Trade& t)
{
    return t.Commision < 0 ? std::string() : Cell::G(t.Commision);
}

// Route is formatted with options 0, so the table yields the bare route: the captureless functions
// cannot see the filter. TradeMgmtModel::SetRow writes the marked text over it when marks are on.
constexpr Column kColumns[] = {
    {1, "Branch", 8, [](const st_Trade& t) { return GetBranchText(t.Branch, true); }, false},
    {2, "Trader", 1, [](const st_Trade& t) { return Cell::TraderName(t.Trader); }, false},
    {3, "B/S", kEvery, [](const st_Trade& t) { return std::string(TradeMgmtColumns::SideText(t)); },
     false, true},
    {4, "Symbol", 18, [](const st_Trade& t) { return Cell::Text(t.symb, sizeof t.symb); }, false},
    {5, "Qty", 16, [](const st_Trade& t) { return std::to_string(t.qty); }, true},
    {6, "Price", 17, [](const st_Trade& t) { return std::string(PriceToStrS(t.price)); }, true},
    {7, "Route", 9, [](const st_Trade& t) { return TradeMgmtColumns::RouteText(t, 0); }, true},
    {8, "Bkr", 10, [](const st_Trade& t) { return Cell::Text(t.bkrsym, sizeof t.bkrsym); }, false},
    {9, "Time", 24, [](const st_Trade& t) { return Cell::Time(t.e_date); }, false},
    {10, "AccnNo", 2, [](const st_Trade& t) { return Cell::AccountName(t.Account); }, false},
    {11, "Status", kEvery, [](const st_Trade& t) { return std::string(t.GetAllocText()); }, false},
    {12, "Type", kEvery,
     [](const st_Trade& t) {
         return std::string((t.StatusBit & st_Trade::kCash) ? "Cash" : "Marg");
     },
     false},
    {13, "Comm#", 23, &Commission, false},
    {14, "Rep#", 22, [](const st_Trade& t) { return Cell::Text(t.rrno, sizeof t.rrno); }, false},
    {15, "Solicit", kEvery,
     [](const st_Trade& t) {
         return std::string((t.StatusBit & st_Trade::kSolicited) ? "Y" : "N");
     },
     false},
    {16, "Capacity", kEvery,
     [](const st_Trade& t) { return std::string(TradeMgmtColumns::CapacityText(t)); }, false},
    {17, "Token", 15, [](const st_Trade& t) { return Cell::Text(t.Cloid, sizeof t.Cloid); }, false},
    {18, "Order ID", 7, [](const st_Trade& t) { return std::to_string(t.OrderID); }, true},
    {19, "ECNFee", 20, [](const st_Trade& t) { return Cell::Fixed2(t.GetEcnFee()); }, false},
    {20, "P/L", 21, [](const st_Trade& t) { return Cell::Fixed2(t.GetRealizedPL()); }, false},
    {21, "ExeSeq", 13, [](const st_Trade& t) { return std::to_string(t.execnum); }, false},
    {22, "EXEID", kEvery,
     [](const st_Trade& t) { return Cell::Text(t.TradeText, sizeof t.TradeText); }, false},
    {23, "TrType", kEvery,
     [](const st_Trade& t) { return std::string(1, static_cast<char>(t.TradeByte11)); }, false},
};
// A column added or dropped without changing kCount stops the build. The order is not checked, so
// kRoute must be kept equal to the Route entry's id by hand.
static_assert(std::size(kColumns) == TradeMgmtColumns::kCount);

} // namespace

MgmtColumnTable<st_Trade> TradeMgmtColumns::Table()
{
    return kColumns;
}

const char* TradeMgmtColumns::SideText(const st_Trade& trade)
{
    if (trade.IsBuy())
        return "B";
    // Reached for sells alone, so a short bit on a buy has no effect on the text.
    return (trade.StatusBit & st_Trade::kShort) ? "SS" : "S";
}

const char* TradeMgmtColumns::CapacityText(const st_Trade& trade)
{
    // The agent bit is tested first: a trade with both bits set shows "A", not "RLS".
    if (trade.StatusBit & kCapacityAgent)
        return "A";
    return (trade.StatusBit & kCapacityRiskless) ? "RLS" : "P";
}

std::string TradeMgmtColumns::RouteText(const st_Trade& trade, int options)
{
    std::string text = Cell::Text(trade.route, sizeof trade.route);
    if ((options & kLiquidityMarks) == 0 || text == "SMTG" || text == "SNET")
        return text;
    // With the marks on, an "ARCA" trade that added no liquidity, was not routed out and is a box
    // position reads "ARCA-b"; with options 0 it stays "ARCA".
    text += trade.IsAddLiquidity() ? "+" : "-";
    if (trade.IsRouteOut())
        text += "r";
    if (trade.StatusBit & st_Trade::kBoxPosition)
        text += "b";
    return text;
}
