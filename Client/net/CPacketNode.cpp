/*
 * Takes fixed-size stream buffers from one block pool and moves the two offsets that bound the
 * unread bytes in each. Bytes enter at the fill offset through Append, or through Tail and
 * AddFill, and leave at the read offset; Compact wins back the space already read.
 */
#include "CPacketNode.h"

#include "CBlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

std::atomic<int> g_chunkNodes{400};
std::atomic<long> g_nodesInUse{0};

// Built on first use and never destroyed, so queues that are freed at exit still have it.
CBlockPool& NodePool()
{
    // A chunk begins with its link to the next chunk; count whole nodes follow it.
    static CBlockPool* pool = new CBlockPool(
        sizeof(CPacketNode),
        sizeof(void*) + static_cast<size_t>(g_chunkNodes.load()) * sizeof(CPacketNode));
    return *pool;
}

uint16_t LengthWord(const char* p)
{
    uint16_t length;
    std::memcpy(&length, p, 2);
    return length;
}

} // namespace

void InitPacketNodePool(int count)
{
    if (count > 0)
    {
        // NodePool reads this once, when its static pool is built, so a store after that has no
        // effect.
        g_chunkNodes.store(count);
    }
    NodePool();
}

CPacketNode* AllocPacketNode()
{
    void* block = NodePool().Alloc();
    if (block == nullptr)
    {
        return nullptr;
    }
    g_nodesInUse.fetch_add(1, std::memory_order_relaxed);
    return new (block) CPacketNode;
}

void FreePacketNode(CPacketNode* node)
{
    if (node != nullptr)
    {
        node->~CPacketNode();
        NodePool().Free(node);
        g_nodesInUse.fetch_sub(1, std::memory_order_relaxed);
    }
}

long PacketNodesInUse()
{
    return g_nodesInUse.load(std::memory_order_relaxed);
}

void CPacketNode::AddFill(uint16_t n)
{
    m_fill = static_cast<uint16_t>(m_fill + std::min<uint16_t>(n, FreeSpace()));
}

void CPacketNode::Consume(uint16_t n)
{
    m_read = static_cast<uint16_t>(m_read + std::min<uint16_t>(n, DataLength()));
}

int CPacketNode::Append(const char* packet)
{
    const uint16_t length = LengthWord(packet);
    // The length counts its own two bytes, so a value below 2 cannot be a packet.
    if (length < 2 || length > FreeSpace())
    {
        return 0;
    }
    std::memcpy(m_data + m_fill, packet, length);
    m_fill = static_cast<uint16_t>(m_fill + length);
    return 1;
}

// With m_read 100 and m_fill 150, 50 bytes move to offset 0 and the free space grows by 100.
// Pointers from Data or NextPkg no longer hold afterwards.
void CPacketNode::Compact()
{
    if (m_read == 0)
    {
        return;
    }
    const uint16_t unread = DataLength();
    if (unread > 0)
        std::memmove(m_data, m_data + m_read, unread);
    m_read = 0;
    m_fill = unread;
}
