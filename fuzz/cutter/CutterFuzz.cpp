// Feeds the input as a received byte stream through the receive cutter, in nodes whose sizes
// the first two bytes choose. Every packet cut out must be the next bytes of the stream with
// a length from 2 to 2,048, and nothing may be cut after a framing error.
#include "CPacketNode.h"
#include "CPacketQueue.h"
#include "PacketCutter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    uint32_t seed = data[0] | data[1] << 8;
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    CPacketQueue queue;
    net::PacketCutter cutter(queue);
    size_t pushed = 0;
    size_t cutTo = 0;
    bool frameError = false;
    while (!frameError)
    {
        if (pushed < length)
        {
            seed = seed * 1103515245u + 12345u;
            const size_t nodeSize = std::min<size_t>(1 + (seed >> 16) % 2048, length - pushed);
            CPacketNode* node = AllocPacketNode();
            std::memcpy(node->Tail(), stream + pushed, nodeSize);
            node->AddFill(static_cast<uint16_t>(nodeSize));
            queue.Push(node, 1);
            pushed += nodeSize;
        }
        const char* packet = nullptr;
        net::PacketCutter::Cut cut;
        while ((cut = cutter.Next(packet)) != net::PacketCutter::Cut::Waiting)
        {
            if (cut == net::PacketCutter::Cut::FrameError)
            {
                frameError = true;
                break;
            }
            if (cut != net::PacketCutter::Cut::Packet)
            {
                continue;
            }
            uint16_t packetLength;
            std::memcpy(&packetLength, packet, 2);
            if (packetLength < 2 || packetLength > 2048 || cutTo + packetLength > pushed ||
                std::memcmp(packet, stream + cutTo, packetLength) != 0)
            {
                std::abort();
            }
            cutTo += packetLength;
        }
        if (pushed == length && !frameError)
        {
            // Whatever is left is one incomplete packet.
            if (cutTo + static_cast<size_t>(cutter.Pending()) != length)
            {
                std::abort();
            }
            break;
        }
    }
    return 0;
}
