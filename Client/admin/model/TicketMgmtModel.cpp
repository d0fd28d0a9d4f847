/*
 * Keeps the ticket grid in step with the ticket records. FillFromStore and OnRecordChanged both go
 * through SetRow, which decides whether a ticket gains, keeps or loses its row and then writes the
 * columns the mask asks for. SetRow consults the filter only for a ticket that has no row yet.
 * Totals sums over the shown tickets, and Refresh empties both grid and store before it asks the
 * order server for the tickets again.
 */
#include "TicketMgmtModel.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "MgmtCells.h"
#include "MgmtRowSink.h"
#include "NumberFormat.h"
#include "OrderServerLink.h"
#include "TextHelpers.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Ticket.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Cell = MgmtCells;
using Column = MgmtColumn<st_Ticket>;

constexpr Column kColumns[] = {
    {1, "Trader", 1, [](const st_Ticket& t) { return Cell::TraderName(t.Trader); }, false},
    {2, "Account", 2, [](const st_Ticket& t) { return Cell::AccountName(t.Account); }, false},
    {3, "Branch", 6, [](const st_Ticket& t) { return GetBranchText(t.Branch, true); }, false},
    {4, "TYPE", Column::kEveryEvent,
     [](const st_Ticket& t) { return std::string(t.GetSideText()); }, false, true},
    {5, "Secsym", 13, [](const st_Ticket& t) { return Cell::Text(t.symb, sizeof t.symb); }, false},
    {6, "QTY", 11, [](const st_Ticket& t) { return std::to_string(t.qty); }, true},
    {7, "Price", 12, [](const st_Ticket& t) { return std::string(PriceToStrS(t.price)); }, true},
    {8, "Route", 7, [](const st_Ticket& t) { return Cell::Text(t.route, sizeof t.route); }, false},
    {9, "BKRSYM", 8, [](const st_Ticket& t) { return Cell::Text(t.bkrsym, sizeof t.bkrsym); },
     false},
    {10, "Commision", 16, [](const st_Ticket& t) { return Cell::G(t.commission); }, true},
    {11, "ECN Fee", 17, [](const st_Ticket& t) { return Cell::G(t.RouteFee); }, false},
    {12, "E_date", 18, [](const st_Ticket& t) { return Cell::Time(t.time); }, false},
    {13, "OrderID", 5, [](const st_Ticket& t) { return std::to_string(t.TicketInt5); }, false},
    {14, "TradeID", 4, [](const st_Ticket& t) { return std::to_string(t.TradeID); }, false},
};
// Adding or removing a column without changing kColumnCount fails to compile.
static_assert(std::size(kColumns) == TicketMgmtModel::kColumnCount);

} // namespace

// Everything is read into next and assigned in one step at the end, so a name that is not found
// leaves the filter in use as it was.
std::string TicketMgmtFilter::Read(const TicketFilterInput& input)
{
    TicketMgmtFilter next;
    switch (next.ReadNames(input.branch, input.trader, input.account))
    {
    case Names::NoTrader:
        return "Trader Does Not Exist!";
    case Names::NoAccount:
        return "Account is not exist!";
    case Names::Found:
        break;
    }
    // Status, route and symbol texts over their limits are cut without a message.
    next.status = input.status.substr(0, kMaxStatus);
    next.route = input.route.substr(0, kMaxRoute);
    next.category = CategoryOf(input.category);
    next.symbol = input.symbol.substr(0, kMaxSymbol);
    *this = next;
    return {};
}

// The tests are joined, so a ticket must pass each of them. The category and status tests take the
// training and open bits as plain yes or no values.
bool TicketMgmtFilter::PassesFilter(const st_Ticket& t) const
{
    return PassesCategory(category, (t.StatusBit & TicketMgmtModel::kTraining) != 0) &&
           PassesTraderAccount(t.Trader, t.Account) &&
           PassesOpenStatus(status, (t.StatusBit & TicketMgmtModel::kOpen) != 0) &&
           PassesBranch(t.Branch) && Matches(symbol, t.symb, sizeof t.symb) &&
           Matches(route, t.route, sizeof t.route);
}

TicketMgmtModel::TicketMgmtModel(MgmtRowSink& sink) : MgmtModelOf(sink, Table()) {}

MgmtColumnTable<st_Ticket> TicketMgmtModel::Table()
{
    return kColumns;
}

st_Ticket* TicketMgmtModel::Find(const std::int32_t& id) const
{
    return GetTicket(id);
}

void TicketMgmtModel::SetRow(const st_Ticket& ticket, std::uint32_t mask)
{
    int row = m_rows.Find(ticket.TicketID);
    bool inserted = false;
    if (row < 0)
    {
        // A ticket of no shares never gets a row, even if it passes the filter.
        if (ticket.qty == 0 || !m_filter.PassesFilter(ticket))
            return;
        // Tickets are appended, unlike orders and trades.
        row = AddRow(ticket.TicketID, false);
        // A new row has no texts yet, so the caller's mask is widened to the full one; a partial
        // mask would leave cells unwritten.
        mask = st_Ticket::kFullMask;
        inserted = true;
    }
    else if (ticket.qty == 0)
    {
        // Returns at once, because row no longer stands for this ticket and must not reach the
        // writes below.
        RemoveRow(row);
        return;
    }
    // A shown ticket that stopped passing the filter stays and is kept current.
    if (WriteColumns(row, ticket, mask))
        m_sink.SetRowColours(
            row, (ticket.StatusBit & st_Ticket::kBuy) ? m_settings.buy : m_settings.sell,
            m_settings.back);
    m_sink.RowsChanged(row, inserted);
}

void TicketMgmtModel::OnRecordChanged(const st_Ticket& ticket)
{
    SetRow(ticket, st_Ticket::kFullMask);
}

// Returns the number of rows in the grid, not of tickets visited: those SetRow turned away are not
// counted.
int TicketMgmtModel::FillFromStore()
{
    for (auto* node = TicketStore.GetFirst(); node; node = TicketStore.GetNext(node))
        SetRow(*node->value, st_Ticket::kFullMask);
    return m_rows.Count();
}

std::string TicketMgmtModel::Totals() const
{
    MgmtSideTotals t;
    ForEachShown([&t](const st_Ticket& ticket) {
        // Training tickets and test symbols stay out of the sums, but "Number" in the text below
        // is the row count and includes them.
        if ((ticket.StatusBit & kTraining) == 0 &&
            !CSystem::IsTestSymbol(Cell::Text(ticket.symb, sizeof ticket.symb).c_str()))
            t.Add((ticket.StatusBit & st_Ticket::kBuy) != 0, ticket.qty, ticket.price);
    });
    char text[512];
    // Index 0 is the buy side and index 1 the sale side. The last figure is sales less buys:
    // amounts of 1100 sold and 1000 bought give 100.
    std::snprintf(text, sizeof text,
                  "Number:%d\r\nbuy:%d,shr:%d,$amt:%f\r\nsale:%d,shr:%d,$amt:%f\r\nsale-buy:%f\r\n",
                  m_rows.Count(), t.count[0], t.shares[0], t.amount[0], t.count[1], t.shares[1],
                  t.amount[1], t.amount[1] - t.amount[0]);
    return text;
}

std::string TicketMgmtModel::Refresh()
{
    // Emptying the store with no way to refill it would lose the tickets that the reports
    // and the commission sums read until the next logon.
    if (!net::GetOrderServerLink().IsLoggedOn())
        return "Order server is not connected!";
    // The rows go before the store, because they hold ticket ids that Find looks up there; the
    // other order would leave rows whose tickets are gone.
    ClearRows();
    ClearTicketStore();
    // Asks for the logged-on trader's own branch. The grid is still empty when this method returns
    // from a successful refresh.
    COrderSession().QueryTickets(GetSystem().GetLogonTrader().BranchId, 0);
    return {};
}
