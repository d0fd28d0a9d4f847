#pragma once

#include "CPacketNode.h"

class CPacketQueue;

namespace net {

// Cuts the byte stream of a receive queue into whole packets, joining a packet whose bytes
// span nodes. Lives on the consuming thread and owns the node it is cutting.
class PacketCutter
{
public:
    enum class Cut
    {
        Packet,     // a whole packet, valid until the next call
        NodeDone,   // a node was used up and freed; cutting goes on with the next call
        Waiting,    // no whole packet until more bytes are queued
        FrameError, // a length word that no packet has: the stream cannot be cut further
    };

    explicit PacketCutter(CPacketQueue& queue) : m_queue(queue) {}
    ~PacketCutter() { Reset(); }
    PacketCutter(const PacketCutter&) = delete;
    PacketCutter& operator=(const PacketCutter&) = delete;

    // Inline for the common case, a whole packet in the node being cut.
    Cut Next(const char*& packet)
    {
        if (m_node != nullptr && (packet = m_node->NextPkg()) != nullptr)
            return Cut::Packet;
        return NextNode(packet);
    }
    // Drops the node being cut (after a framing error or a lost connection).
    void Reset();
    // Bytes of an incomplete packet held back in the current node.
    int Pending() const;

private:
    // The rest of Next: a used-up node, a packet that spans nodes, or the next node.
    Cut NextNode(const char*& packet);

    CPacketQueue& m_queue;
    CPacketNode* m_node = nullptr;
};

} // namespace net
