// Reads arbitrary bytes as the body of a trading-record message: the first byte picks the
// record, the rest is the packet after its type. A record that decodes is stored the way the
// order-server dispatcher stores it, then written out and read back: the second reading must
// give the same fields and consume exactly what was written.
#include "CPacket.h"
#include "st_Mail.h"
#include "st_ManualOrder.h"
#include "st_Order.h"
#include "st_OrderEvent.h"
#include "st_Ticket.h"
#include "st_Trade.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

template <class Record> void Check(const Record& decoded, std::uint32_t mask, bool masked)
{
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    out.PutWord(1);
    if constexpr (requires { decoded.Encode(out, mask); })
        decoded.Encode(out, mask);
    else
        decoded.Encode(out);
    if (!out.Finish())
        return; // a mail of four full lines may outgrow a packet; nothing to read back

    CPacket in;
    in.Attach(buffer.data(), 4);
    Record again;
    again.Clear();
    std::uint32_t maskAgain = 0;
    int ok;
    if constexpr (requires { again.Decode(in, maskAgain); })
        ok = again.Decode(in, maskAgain);
    else
        ok = again.Decode(in);
    const core::RecordFields& fields = Record::Fields();
    std::uint32_t carried = (masked ? mask : fields.FullMask()) & fields.FullMask();
    if (!ok || in.GetLen() != in.GetLength() || (fields.Compare(&decoded, &again) & carried))
        __builtin_trap();
}

template <class Record, class Store> void Run(CPacket& in, bool masked, Store store)
{
    Record scratch;
    scratch.Clear();
    std::uint32_t mask = 0;
    int ok;
    if constexpr (requires { scratch.Decode(in, mask); })
        ok = scratch.Decode(in, mask);
    else
        ok = scratch.Decode(in);
    if (!ok)
        return;
    store(scratch, mask);
    Check(scratch, mask, masked);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > CPacket::kMaxPacket - 2)
        return 0;
    std::vector<char> packet(size + 1);
    auto length = static_cast<std::uint16_t>(size + 1);
    std::memcpy(packet.data(), &length, 2);
    std::memcpy(packet.data() + 2, data + 1, size - 1);
    CPacket in;
    in.Attach(packet.data(), 2);

    auto none = [](const auto&, std::uint32_t) {};
    switch (data[0] % 6)
    {
    case 0:
        Run<st_Order>(in, true, [](const st_Order& r, std::uint32_t m) { StoreOrder(r, m); });
        break;
    case 1:
        Run<st_Trade>(in, true, [](const st_Trade& r, std::uint32_t m) { r.Upsert(m); });
        break;
    case 2:
        Run<st_Ticket>(in, true, [](const st_Ticket& r, std::uint32_t m) { r.Upsert(m); });
        break;
    case 3:
        Run<st_ManualOrder>(in, false,
                            [](const st_ManualOrder& r, std::uint32_t) { StoreManualOrder(r); });
        break;
    case 4:
        Run<st_OrderEvent>(in, false, none);
        break;
    default:
        Run<st_Mail>(in, false, none);
        break;
    }
    FreeOrders();
    FreeTrades();
    FreeTickets();
    FreeManualOrders();
    return 0;
}
