// Hands one notice-server packet to the notice client: the input is the packet after its
// length word, so inputs of no byte or one make packets too short to hold their type. The
// type word is set to 101 to 104 by the first byte, so most inputs reach a handler. The packet
// is copied to exactly its length, so that a read past its end is caught. Every stored firm
// and notice must keep its texts terminated within their fields.
#include "CMsgCenterSocket.h"
#include "CPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMsgCenterSocket socket;
    if (size + 2 > CPacket::kMaxPacket)
        return 0;
    std::vector<char> packet(size + 2);
    const auto length = static_cast<uint16_t>(size + 2);
    std::memcpy(packet.data(), &length, 2);
    if (size > 0)
        std::memcpy(packet.data() + 2, data, size);
    if (size >= 2)
    {
        const uint16_t type = static_cast<uint16_t>(101 + data[0] % 4);
        std::memcpy(packet.data() + 2, &type, 2);
    }
    socket.Dispatch(packet.data());
    for (auto* node = FirmTable.GetFirst(); node != nullptr; node = FirmTable.GetNext(node))
    {
        if (strnlen(node->value.id, sizeof node->value.id) == sizeof node->value.id ||
            strnlen(node->value.host, sizeof node->value.host) == sizeof node->value.host)
            std::abort();
    }
    for (auto* node = NoticeTable.GetFirst(); node != nullptr; node = NoticeTable.GetNext(node))
    {
        if (strnlen(node->value.title, sizeof node->value.title) == sizeof node->value.title ||
            strnlen(node->value.text, sizeof node->value.text) == sizeof node->value.text)
            std::abort();
    }
    if (FirmTable.GetCount() > 1000)
        FirmTable.RemoveAll();
    if (NoticeTable.GetCount() > 1000)
        NoticeTable.RemoveAll();
    return 0;
}
