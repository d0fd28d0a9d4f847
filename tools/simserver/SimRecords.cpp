/*
 * Moves the mask-free records (access, order event and mail) to and from the wire field by field,
 * so each Encode and its Decode must name the same fields in the same order.
 */
#include "SimRecords.h"

namespace simserver {

void SimAccess::Encode(WireWriter& w) const
{
    w.Int(trader).Int(account).Int(permissions).Int(deal).Int(modified).Int(int5).Int(int6);
}

void SimAccess::Decode(WireReader& r)
{
    trader = r.Int();
    account = r.Int();
    permissions = r.Int();
    deal = r.Int();
    modified = r.Int();
    int5 = r.Int();
    int6 = r.Int();
}

void SimOrderEvent::Encode(WireWriter& w) const
{
    w.Int(trader).Int(account).Int(flags).Int(orderId).Str(symbol).Str(route).Double(price);
    w.Int(shares).Int(time).Str(note);
}

void SimOrderEvent::Decode(WireReader& r)
{
    trader = r.Int();
    account = r.Int();
    flags = r.Int();
    orderId = r.Int();
    symbol = r.Text(20);
    route = r.Text(10);
    price = r.Double();
    shares = r.Int();
    time = r.Int();
    note = r.Text(20);
}

void SimMail::Encode(WireWriter& w) const
{
    w.Str(from).Str(to).Int(receiver).Str(subject).Int(flags).Byte(byte);
    // The message carries no line count: all four lines go out, empty ones too, or the reader
    // would take the time for text.
    for (const auto& line : lines)
        w.Str(line);
    w.Int(time);
}

void SimMail::Decode(WireReader& r)
{
    from = r.Text(20);
    to = r.Text(20);
    receiver = r.Int();
    subject = r.Text(50);
    flags = r.Int();
    byte = r.Byte();
    // Reads as many texts as the array holds, which leaves the reader at the time.
    for (auto& line : lines)
        line = r.Text(256);
    time = r.Int();
}

} // namespace simserver
