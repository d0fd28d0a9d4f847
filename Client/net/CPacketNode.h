#pragma once

#include "CPacket.h"

#include <cstdint>
#include <cstring>

// One buffer of the byte stream between a socket and the program: unread bytes from the read
// offset to the fill length. Nodes come from one process-wide pool and wait in CPacketQueues;
// a node outside a queue belongs to one thread, which frees it or queues it again.
class CPacketNode
{
public:
    static constexpr uint16_t kDataSize = CPacket::kMaxPacket;

    uint16_t FreeSpace() const { return static_cast<uint16_t>(kDataSize - m_fill); }
    uint16_t DataLength() const { return static_cast<uint16_t>(m_fill - m_read); }
    // The first unread byte.
    char* Data() { return m_data + m_read; }
    // Where received bytes go; AddFill then counts them in.
    char* Tail() { return m_data + m_fill; }
    void AddFill(uint16_t n);
    // Marks n unread bytes as used (sent).
    void Consume(uint16_t n);

    // Copies a finished packet behind the filled bytes; 0 and nothing copied when it does not
    // fit or its length word is not a packet length.
    int Append(const char* packet);
    // Moves the unread bytes to the start of the data area.
    void Compact();
    // The next complete packet, read in place, or null: when fewer bytes than its length are
    // left, or when its length word is below 2 or above the protocol's limit. The latter is
    // a framing error, kept until the node is freed: the stream cannot be cut any further.
    // Inline: the drain cuts every received packet with it.
    char* NextPkg()
    {
        if (m_frameError || DataLength() < 2)
            return nullptr;
        uint16_t length;
        std::memcpy(&length, Data(), 2);
        if (length < 2 || length > kDataSize)
        {
            m_frameError = true;
            return nullptr;
        }
        if (length > DataLength())
            return nullptr;
        char* packet = Data();
        m_read = static_cast<uint16_t>(m_read + length);
        return packet;
    }
    bool HasFrameError() const { return m_frameError; }

private:
    friend class CPacketQueue;
    friend CPacketNode* AllocPacketNode();

    CPacketNode* m_next = nullptr;
    uint16_t m_read = 0;
    uint16_t m_fill = 0;
    bool m_frameError = false;
    char m_data[kDataSize];
};

// Sets up the node pool to grow by chunks of count nodes. Call once before the first node is
// taken; later calls change nothing.
void InitPacketNodePool(int count);
// An empty node, or null when the pool cannot grow.
CPacketNode* AllocPacketNode();
void FreePacketNode(CPacketNode* node);
// Nodes taken from the pool and not given back yet.
long PacketNodesInUse();
