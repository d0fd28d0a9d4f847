#pragma once
// Turns the trade panel's fields into an order and checks them, field by field in a fixed
// order, stopping at the first one it refuses with the text the message line shows. Every
// order that leaves a trade panel is built here; the side checks, buying power and the
// trader's confirmation come after. GUI thread.

#include <string>

class TradeFields;
struct st_Order;

namespace orderticket {

// The instrument and the panel state the fields do not hold.
struct Context
{
    const char* symbol = ""; // the instrument's symbol; empty without one
    bool isStock = true;     // false for an option
    char market = 0;         // the instrument's market letter
    double bid = 0;
    double ask = 0;
    int tick = 0;             // the stock's tick (1, 2 Nasdaq up and down)
    bool boxPosition = false; // the panel's "Box"
    bool autoCancelCover = false;
    int tradingFlags = 0; // "DEFORDFLG"/"Global"
    bool discretionFirm = false;
};

// A refusal's text and its message-line colour kind (-1 a plain message).
struct Refusal
{
    std::string text;
    int kind = -1;
};

// Fills order (cleared by the caller, which may have set the buy bit) from the fields. 1 when
// the order is complete; 0 with the refusal (its text empty when none is shown).
int BuildOrder(TradeFields& fields, const Context& context, st_Order& order, Refusal& refusal);

// The number a shares field holds: a 32-bit count with an optional trailing "-" (a short
// quantity); 0 for anything else.
int ReadShares(const std::string& text);

} // namespace orderticket
