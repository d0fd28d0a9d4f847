// Reads arbitrary bytes as a deal message after the bytes its dispatcher reads: the first byte
// picks the layout (the whole-deal message, or the first or a further message of a deal sent
// in blocks). A deal that decodes is sent again in blocks: every packet must be built within
// the packet limit and together they must carry every path.
#include "CPacket.h"
#include "st_Deal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void SendAgain(const st_Deal& deal)
{
    std::vector<char> buffer(CPacket::kMaxPacket);
    CPacket out;
    out.Start(buffer.data(), 0);
    st_DealPath* next = deal.EncodePaths(out, 6);
    if (out.HasError())
        __builtin_trap();
    int sent = 0;
    for (const st_DealPath* p = deal.paths; p != next; p = p->next)
        ++sent;
    while (next)
    {
        out.Start(buffer.data(), 0);
        st_DealPath* after = deal.EncodePathBlock(next, out);
        if (out.HasError() || after == next)
            __builtin_trap();
        for (; next != after; next = next->next)
            ++sent;
    }
    if (sent != deal.CountPaths())
        __builtin_trap();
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

    st_Deal* deal = NewDeal();
    int ok;
    switch (data[0] % 3)
    {
    case 0:
        ok = deal->Decode(in, 1 + data[0] / 3 % 5);
        break;
    case 1:
        ok = deal->DecodeWithPaths(in, 6);
        break;
    default:
        deal->DealId = 42;
        ok = deal->DecodePaths(in);
        break;
    }
    if (ok)
        SendAgain(*deal);
    FreeDeal(deal);
    return 0;
}
