/*
 * Turns order events into grid rows, the latest added on top. AddEvent writes each row, taking its
 * texts from RowTexts and its colour from RowColour, and LoadOrderLog calls it for every record of
 * a log. Refresh asks for the order flow and empties the grid, for administrators only.
 */
#include "OrderFlowRows.h"

#include "COrderSession.h"
#include "CSystem.h"
#include "MgmtRowSink.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cstdio>
#include <cstring>

namespace {

template <std::size_t N> std::string Text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace

std::array<std::string, OrderFlowRows::kColumnCount>
OrderFlowRows::RowTexts(const st_OrderEvent& event)
{
    char price[32];
    // %g keeps six significant digits and drops trailing zeros: 12.50 shows as 12.5 and 123.4567
    // as 123.457.
    std::snprintf(price, sizeof price, "%g", event.price);
    char account[24] = {};
    GetAccountName(event.Account, account);
    char trader[24] = {};
    GetTraderName(event.Trader, trader);
    // The order must match kHeadings, since AddEvent uses the position as the column number.
    return {st_OrderEvent::GetEventName(event.GetType()),
            event.GetSideText(),
            Text(event.symb),
            std::to_string(event.shares),
            price,
            Text(event.route),
            GetSystem().GetServerClock().FmtTime(event.time),
            account,
            trader,
            Text(event.note),
            std::to_string(event.OrderID)};
}

COLORREF OrderFlowRows::RowColour(const st_OrderEvent& event)
{
    if (event.GetType() != kExecution)
        return RGB(0, 0, 0);
    return (event.Flag & st_OrderEvent::kBuy) ? kBuyExecution : kSellExecution;
}

void OrderFlowRows::AddEvent(MgmtRowSink& sink, const st_OrderEvent& event)
{
    // The row count includes the heading, so more than 1 means there is a data row to insert
    // before; otherwise the row is appended.
    const int row = sink.InsertRow(sink.GetRowCount() > 1 ? 1 : -1);
    sink.SetRowColours(row, RowColour(event), RGB(255, 255, 255));
    const auto texts = RowTexts(event);
    for (int col = 0; col < kColumnCount; ++col)
        sink.SetText(row, col, texts[static_cast<std::size_t>(col)]);
    sink.RowsChanged(row, true);
}

int OrderFlowRows::LoadOrderLog(MgmtRowSink& sink, const std::string& path)
{
    const std::vector<st_OrderEvent> events = CSystem::ReadOrdLog(path);
    // Records A, B, C end up with C on top, and rows already in the grid stay below them.
    for (const st_OrderEvent& event : events)
        AddEvent(sink, event);
    return static_cast<int>(events.size());
}

std::string OrderFlowRows::TodaysLogPath()
{
    return GetSystem().GetPath(3, "OrdLog.LOA");
}

bool OrderFlowRows::Refresh(MgmtRowSink& sink, std::string& message)
{
    message.clear();
    if (!GetSystem().GetLogonTrader().IsAdmin())
    {
        message = "Not Admin";
        return false;
    }
    COrderSession().QueryOrderFlow();
    sink.DeleteDataRows();
    sink.RowsChanged(1, true);
    return true;
}
