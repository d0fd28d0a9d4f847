// Hands one notice-server packet to the notice client: the input after its first two bytes
// (the type) becomes the packet's fields. Every stored firm and notice must keep its texts
// terminated within their fields.
#include "CMsgCenterSocket.h"
#include "CPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMsgCenterSocket socket;
    if (size < 2 || size + 2 > CPacket::kMaxPacket)
        return 0;
    char packet[CPacket::kMaxPacket];
    const auto length = static_cast<uint16_t>(size + 2);
    std::memcpy(packet, &length, 2);
    // Types 101 to 104 from the first byte, so most inputs reach a handler.
    const uint16_t type = static_cast<uint16_t>(101 + data[0] % 4);
    std::memcpy(packet + 2, &type, 2);
    std::memcpy(packet + 4, data + 2, size - 2);
    socket.Dispatch(packet);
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
