#pragma once
// One row of the order event log: the cell texts of an order event and the colour rule of
// executions. GUI thread (account names and the server clock are read).

#include <array>
#include <string>

struct st_OrderEvent;

class TradeLogRow
{
public:
    static constexpr int kColumns = 9;
    static constexpr int kExecuteType = 9;

    // "Event", "B/S", "Symb", "Shares", "Price", "Route", "Time", "Account", "Note".
    static const char* Heading(int column);
    // The row's texts: the event name, the side, the symbol, "%d" shares, "%g" price, the
    // route, the server time, the account name and the note. Texts of fixed fields stop at
    // the field's end even when the record has no terminator there.
    static std::array<std::string, kColumns> Texts(const st_OrderEvent& event);
    // Executions colour their row's text by side; other events keep the text colour.
    static bool IsColoured(const st_OrderEvent& event);
    // The colour of a coloured row: buy when flag 0x100 is set, else sell.
    static unsigned TextColour(const st_OrderEvent& event, unsigned buy, unsigned sell);
};
