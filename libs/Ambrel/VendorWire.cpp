/*
 * Builds the bridge's requests as complete framed strings. Message writes the length and kind,
 * then each builder fills the zeroed space behind them, using the same field size it asked Message
 * for.
 */
#include "VendorWire.h"

#include "LeWriter.h"

namespace ambrel::wire {

namespace {

// A message of kind with room for size bytes of fields; write them at offset 5.
std::string Message(std::uint8_t kind, std::size_t size)
{
    std::string message(4 + 1 + size, '\0');
    platform::LeWriter head(message.data(), 5);
    // The length leaves out its own four bytes but counts the kind: Unadvise has 8 bytes of
    // fields, so 9 is stored in a 13-byte string.
    head.U32(static_cast<std::uint32_t>(1 + size));
    head.U8(kind);
    return message;
}

std::string WithId(std::uint8_t kind, std::uint32_t call, const Guid& iid)
{
    std::string message = Message(kind, 4 + 16);
    platform::LeWriter out(message.data() + 5, 4 + 16);
    out.U32(call);
    const auto bytes = iid.Bytes();
    out.Bytes(bytes.data(), bytes.size());
    return message;
}

} // namespace

std::string QueryInterface(std::uint32_t call, const Guid& iid)
{
    return WithId(kQueryInterface, call, iid);
}

std::string Advise(std::uint32_t call, const Guid& iid)
{
    return WithId(kAdvise, call, iid);
}

std::string Unadvise(std::uint32_t call, std::uint32_t cookie)
{
    std::string message = Message(kUnadvise, 8);
    platform::LeWriter out(message.data() + 5, 8);
    out.U32(call);
    out.U32(cookie);
    return message;
}

std::string Call(std::uint32_t call, int slot, std::string_view text)
{
    // The cut keeps the largest body at 1 + 6 + 4096 = 4103 bytes, within kMaxBody.
    text = text.substr(0, kMaxText);
    std::string message = Message(kCall, 6 + text.size());
    platform::LeWriter out(message.data() + 5, 6 + text.size());
    out.U32(call);
    out.U16(static_cast<std::uint16_t>(slot));
    out.Bytes(text.data(), text.size());
    return message;
}

} // namespace ambrel::wire
