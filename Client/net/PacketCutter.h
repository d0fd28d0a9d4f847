#pragma once

class CPacketNode;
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

    Cut Next(const char*& packet);
    // Drops the node being cut (after a framing error or a lost connection).
    void Reset();
    // Bytes of an incomplete packet held back in the current node.
    int Pending() const;

private:
    CPacketQueue& m_queue;
    CPacketNode* m_node = nullptr;
};

} // namespace net
