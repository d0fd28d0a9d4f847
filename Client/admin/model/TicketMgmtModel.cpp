#include "TicketMgmtModel.h"

#include "COrderSession.h"
#include "CSystem.h"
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

using Column = MgmtColumn<st_Ticket>;

constexpr std::size_t kMaxStatus = 19;
constexpr std::size_t kMaxSymbol = 19;
constexpr std::size_t kMaxRoute = 9;

std::string Text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::string G(double value)
{
    return core::FormatDouble(value, 'g', 6);
}

std::string TraderName(const st_Ticket& t)
{
    char name[16];
    GetTraderName(t.Trader, name);
    return name;
}

std::string AccountName(const st_Ticket& t)
{
    char name[16];
    GetAccountName(t.Account, name);
    return name;
}

constexpr Column kColumns[] = {
    {1, "Trader", 1, &TraderName, false},
    {2, "Account", 2, &AccountName, false},
    {3, "Branch", 6, [](const st_Ticket& t) { return GetBranchText(t.Branch, true); }, false},
    {4, "TYPE", Column::kEveryEvent,
     [](const st_Ticket& t) { return std::string(t.GetSideText()); }, false, true},
    {5, "Secsym", 13, [](const st_Ticket& t) { return Text(t.symb, sizeof t.symb); }, false},
    {6, "QTY", 11, [](const st_Ticket& t) { return std::to_string(t.qty); }, true},
    {7, "Price", 12, [](const st_Ticket& t) { return std::string(PriceToStrS(t.price)); }, true},
    {8, "Route", 7, [](const st_Ticket& t) { return Text(t.route, sizeof t.route); }, false},
    {9, "BKRSYM", 8, [](const st_Ticket& t) { return Text(t.bkrsym, sizeof t.bkrsym); }, false},
    {10, "Commision", 16, [](const st_Ticket& t) { return G(t.commission); }, true},
    {11, "ECN Fee", 17, [](const st_Ticket& t) { return G(t.RouteFee); }, false},
    {12, "E_date", 18,
     [](const st_Ticket& t) { return GetSystem().GetServerClock().FmtTime(t.time); }, false},
    {13, "OrderID", 5, [](const st_Ticket& t) { return std::to_string(t.TicketInt5); }, false},
    {14, "TradeID", 4, [](const st_Ticket& t) { return std::to_string(t.TradeID); }, false},
};
static_assert(std::size(kColumns) == TicketMgmtModel::kColumnCount);

} // namespace

std::string TicketMgmtFilter::Read(const TicketFilterInput& input)
{
    TicketMgmtFilter next;
    next.status = input.status.substr(0, kMaxStatus);
    const std::size_t code = input.branch.find_first_not_of(' ');
    if (code != std::string::npos)
    {
        const st_Branch* found = GetBranchByCode(input.branch.c_str() + code);
        next.branch = found != nullptr ? found->BranchId : 0;
    }
    next.route = input.route.substr(0, kMaxRoute);
    next.category = input.category == 1 || input.category == 2 ? input.category : 0;
    next.symbol = input.symbol.substr(0, kMaxSymbol);
    const std::string traderName = Trimmed(input.trader);
    if (!traderName.empty())
    {
        const st_Trader* found = GetTraderByName(traderName.c_str());
        if (found == nullptr)
            return "Trader Does Not Exist!";
        next.trader = found->TraderId;
    }
    const std::string accountName = Trimmed(input.account);
    if (!accountName.empty())
    {
        const st_Account* found = GetAccountByName(accountName.c_str());
        if (found == nullptr)
            return "Account is not exist!";
        next.account = found->AccountId;
    }
    *this = next;
    return {};
}

bool TicketMgmtFilter::PassesFilter(const st_Ticket& t) const
{
    const bool training = (t.StatusBit & TicketMgmtModel::kTraining) != 0;
    if ((category == 1 && training) || (category == 2 && !training))
        return false;
    if ((trader != kAnyId && trader != t.Trader) || (account != kAnyId && account != t.Account))
        return false;
    const bool open = (t.StatusBit & TicketMgmtModel::kOpen) != 0;
    if (!status.empty() && status != (open ? "Open" : "Canceled"))
        return false;
    if (branch != kAnyId && branch != t.Branch)
        return false;
    return (symbol.empty() || symbol == Text(t.symb, sizeof t.symb)) &&
           (route.empty() || route == Text(t.route, sizeof t.route));
}

TicketMgmtModel::TicketMgmtModel(MgmtRowSink& sink) : m_sink(sink) {}

std::span<const MgmtColumn<st_Ticket>> TicketMgmtModel::Table()
{
    return kColumns;
}

std::vector<std::string> TicketMgmtModel::Titles()
{
    return MgmtColumnTitles(Table());
}

void TicketMgmtModel::SetRow(const st_Ticket& ticket, std::uint32_t mask)
{
    int row = m_rows.Find(ticket.TicketID);
    bool inserted = false;
    if (row < 0)
    {
        if (ticket.qty == 0 || !m_filter.PassesFilter(ticket))
            return;
        // Tickets are appended, unlike orders and trades.
        m_sink.InsertRow(-1);
        row = m_rows.Append(ticket.TicketID);
        m_sink.SetRowKey(row, ticket.TicketID);
        m_sink.SetText(row, 0, std::to_string(ticket.TicketID));
        mask = st_Ticket::kFullMask;
        inserted = true;
    }
    else if (ticket.qty == 0)
    {
        m_sink.DeleteRow(row);
        m_rows.Remove(row);
        m_sink.RowsChanged(row, true);
        return;
    }
    // A shown ticket that stopped passing the filter stays and is kept current.
    if (WriteMgmtColumns(m_sink, row, Table(), m_settings.columns, ticket, mask))
        m_sink.SetRowColours(
            row, (ticket.StatusBit & st_Ticket::kBuy) ? m_settings.buy : m_settings.sell,
            m_settings.back);
    m_sink.RowsChanged(row, inserted);
}

void TicketMgmtModel::ClearRows()
{
    m_sink.DeleteDataRows();
    m_rows.Clear();
}

void TicketMgmtModel::FillGrid()
{
    ClearRows();
    for (auto* node = TicketStore.GetFirst(); node; node = TicketStore.GetNext(node))
        SetRow(*node->value, st_Ticket::kFullMask);
}

bool TicketMgmtModel::IsNumericColumn(int col) const
{
    return IsNumericMgmtColumn(Table(), m_settings.columns, col);
}

std::string TicketMgmtModel::Totals() const
{
    int count[2] = {};
    int shares[2] = {};
    double amount[2] = {};
    for (int row = MgmtRowIndex<>::kFirstRow; m_rows.HasRow(row); ++row)
    {
        const st_Ticket* ticket = GetTicket(m_rows.KeyAt(row));
        if (ticket == nullptr || (ticket->StatusBit & kTraining) != 0 ||
            CSystem::IsTestSymbol(Text(ticket->symb, sizeof ticket->symb).c_str()))
            continue;
        const int side = (ticket->StatusBit & st_Ticket::kBuy) ? 0 : 1;
        ++count[side];
        shares[side] += ticket->qty;
        amount[side] += ticket->qty * ticket->price;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "Number:%d\r\nbuy:%d,shr:%d,$amt:%f\r\nsale:%d,shr:%d,$amt:%f\r\nsale-buy:%f\r\n",
                  m_rows.Count(), count[0], shares[0], amount[0], count[1], shares[1], amount[1],
                  amount[1] - amount[0]);
    return text;
}

std::string TicketMgmtModel::Refresh()
{
    // Emptying the store with no way to refill it would lose the tickets that the reports
    // and the commission sums read until the next logon.
    if (!net::GetOrderServerLink().IsLoggedOn())
        return "Order server is not connected!";
    ClearRows();
    ClearTicketStore();
    COrderSession().QueryTickets(GetSystem().GetLogonTrader().BranchId, 0);
    return {};
}
