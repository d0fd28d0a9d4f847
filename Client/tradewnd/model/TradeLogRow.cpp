/*
 * Turns an order event into a row of cell texts and picks the row's colour. Callers need
 * IsColoured before TextColour, which looks at the buy flag alone and returns a colour for an
 * event of any type.
 */
#include "TradeLogRow.h"

#include "CSystem.h"
#include "st_Account.h"
#include "st_OrderEvent.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHeadings[TradeLogRow::kColumns] = {
    "Event", "B/S", "Symb", "Shares", "Price", "Route", "Time", "Account", "Note"};

template <size_t N> std::string Field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

} // namespace

const char* TradeLogRow::Heading(int column)
{
    return column >= 0 && column < kColumns ? kHeadings[column] : "";
}

std::array<std::string, TradeLogRow::kColumns> TradeLogRow::Texts(const st_OrderEvent& event)
{
    char number[64];
    std::array<std::string, kColumns> texts;
    // The positions follow kHeadings, so a column moved there must move here as well.
    texts[0] = st_OrderEvent::GetEventName(event.GetType());
    texts[1] = event.GetSideText();
    texts[2] = Field(event.symb);
    std::snprintf(number, sizeof number, "%d", event.shares);
    texts[3] = number;
    // "%g" keeps six significant digits and drops trailing zeros: 12.50 shows as 12.5 and 1234.567
    // as 1234.57.
    std::snprintf(number, sizeof number, "%g", event.price);
    texts[4] = number;
    texts[5] = Field(event.route);
    texts[6] = GetSystem().GetServerClock().FmtTime(event.time);
    // Zeroed first, so the cell is empty if the call writes no name.
    char account[24] = {};
    GetAccountName(event.Account, account);
    texts[7] = account;
    texts[8] = Field(event.note);
    return texts;
}

bool TradeLogRow::IsColoured(const st_OrderEvent& event)
{
    return event.GetType() == kExecuteType;
}

unsigned TradeLogRow::TextColour(const st_OrderEvent& event, unsigned buy, unsigned sell)
{
    return (event.Flag & st_OrderEvent::kBuy) != 0 ? buy : sell;
}
