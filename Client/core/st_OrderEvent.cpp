/*
 * Carries an order event between memory and the 88-byte log record, and turns it into display
 * text. WriteRecord and ReadRecord pass through the fields in the same order, padding included, so
 * a change to one needs the same change in the other. The text side builds up from the Flag word:
 * Describe extends GetTitle, which joins the event name to the side.
 */
#include "st_OrderEvent.h"

#include "LeReader.h"
#include "LeWriter.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr core::Field kOrderEventFields[] = {
    RECORD_FIELD(st_OrderEvent, Trader), RECORD_FIELD(st_OrderEvent, Account),
    RECORD_FIELD(st_OrderEvent, Flag),   RECORD_FIELD(st_OrderEvent, OrderID),
    RECORD_FIELD(st_OrderEvent, symb),   RECORD_FIELD(st_OrderEvent, route),
    RECORD_FIELD(st_OrderEvent, price),  RECORD_FIELD(st_OrderEvent, shares),
    RECORD_FIELD(st_OrderEvent, time),   RECORD_FIELD(st_OrderEvent, note),
};

constexpr core::RecordFields kOrderEventTable(kOrderEventFields, 32);

} // namespace

const core::RecordFields& st_OrderEvent::Fields()
{
    return kOrderEventTable;
}

void st_OrderEvent::Clear()
{
    std::memset(this, 0, sizeof *this);
}

const char* st_OrderEvent::GetEventName(int type)
{
    static const std::array<const char*, 13> names = {
        "",      "Sending", "Accept",  "Send_Rej", "Canceling", "Canceled",  "CancelRej",
        "Close", "TimeOut", "Execute", "Replaced", "Replacing", "ReplaceRej"};
    // The range test keeps the index inside the 13-entry table: the low byte of Flag can hold up
    // to 255, and 13 or above gives the empty name.
    return type >= 1 && type <= 12 ? names[static_cast<size_t>(type)] : "";
}

std::string st_OrderEvent::GetSideText() const
{
    if (Flag & kBuy)
        return "Buy";
    return (Flag & kShort) ? "Shrt" : "Sell";
}

std::string st_OrderEvent::GetTitle() const
{
    return std::string(GetEventName(GetType())) + " " + GetSideText();
}

std::string st_OrderEvent::Describe() const
{
    std::string text = GetTitle() + " ";
    if ((Flag & kStop) && (Flag & kTrailing))
        text += "Trail ";
    else if (Flag & kStop)
        text += "Stop ";
    char symbol[sizeof symb + 1] = {};
    // The buffer is zeroed and one byte longer than symb, so a symbol that fills all 20 bytes
    // still ends in a zero for %s.
    std::memcpy(symbol, symb, sizeof symb);
    char rest[96];
    std::snprintf(rest, sizeof rest, "%d %s ", shares, symbol);
    text += rest;
    // "%g" whatever the process locale.
    char number[32];
    auto end = std::to_chars(number, number + sizeof number, price, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the text is cut at end.ptr.
    return text + std::string(number, end.ptr) + " ";
}

void st_OrderEvent::WriteRecord(platform::LeWriter& out) const
{
    out.I32(Trader);
    out.I32(Account);
    out.I32(Flag);
    out.I32(OrderID);
    out.Text(symb);
    out.Text(route);
    // Stands in for reserved1: 16 + 20 + 10 bytes come before it, which puts price at offset 48.
    out.Zeros(2);
    out.F64(price);
    out.I32(shares);
    out.I32(time);
    out.Text(note);
    out.Zeros(4);
}

bool st_OrderEvent::ReadRecord(platform::LeReader& in)
{
    Clear();
    if (in.Remaining() < kRecordSize)
        return false;
    Trader = in.I32();
    Account = in.I32();
    Flag = in.I32();
    OrderID = in.I32();
    in.Bytes(symb, sizeof symb);
    in.Bytes(route, sizeof route);
    in.Skip(2);
    price = in.F64();
    shares = in.I32();
    time = in.I32();
    in.Bytes(note, sizeof note);
    in.Skip(4);
    // A damaged or foreign log may fill a text to its last byte; keep each within its field.
    symb[sizeof symb - 1] = 0;
    route[sizeof route - 1] = 0;
    note[sizeof note - 1] = 0;
    return in.Ok();
}
