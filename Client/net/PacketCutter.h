#pragma once

#include "CPacketNode.h"

#include <utility>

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
    // Drops the node being cut and the kept one (after a framing error or a lost connection).
    void Reset();
    // While nothing is queued behind the node being cut, the consumer may read the next bytes
    // of the stream straight into it: its free space (its unread bytes moved to the front),
    // or, with no node being cut, a kept empty one. Null when there is no room or no node.
    CPacketNode* ReadTarget();
    // Bytes were read into the ReadTarget: they are cut next.
    void TargetFilled()
    {
        if (m_node == nullptr)
            std::swap(m_node, m_spare);
    }
    // Bytes of an incomplete packet held back in the current node.
    int Pending() const;

private:
    // The rest of Next: a used-up node, a packet that spans nodes, or the next node.
    Cut NextNode(const char*& packet);

    CPacketQueue& m_queue;
    CPacketNode* m_node = nullptr;
    // A used-up node kept for the consumer's next read, so that a read that keeps up takes
    // no node from the pool.
    CPacketNode* m_spare = nullptr;
};

} // namespace net
