/*
 * Walks the queue's nodes one at a time and hands out the packets they hold, refilling the current
 * node from those behind it when a packet spans nodes. On Waiting the consumer may read more bytes
 * into the ReadTarget and call TargetFilled, which makes them the next to be cut.
 */
#include "PacketCutter.h"

#include "CPacketNode.h"
#include "CPacketQueue.h"

namespace net {

PacketCutter::Cut PacketCutter::NextNode(const char*& packet)
{
    // Next found no whole packet in the node being cut, if there is one.
    packet = nullptr;
    for (;;)
    {
        if (m_node == nullptr)
        {
            m_node = m_queue.PopHead();
            if (m_node == nullptr)
            {
                return Cut::Waiting;
            }
        }
        else if (m_node->HasFrameError())
        {
            return Cut::FrameError;
        }
        else if (m_node->DataLength() == 0)
        {
            // The first used-up node is kept, compacted, for ReadTarget; while that spare is held,
            // further ones are freed.
            if (m_spare == nullptr)
            {
                m_node->Compact();
                m_spare = m_node;
            }
            else
            {
                FreePacketNode(m_node);
            }
            m_node = nullptr;
            return Cut::NodeDone;
        }
        else if (m_queue.IsEmpty())
        {
            // The rest of a packet is in the nodes that follow, none queued yet.
            return Cut::Waiting;
        }
        else
        {
            m_queue.RefillNode(m_node);
        }
        if (const char* next = m_node->NextPkg())
        {
            packet = next;
            return Cut::Packet;
        }
    }
}

void PacketCutter::Reset()
{
    FreePacketNode(m_node);
    m_node = nullptr;
    FreePacketNode(m_spare);
    m_spare = nullptr;
}

CPacketNode* PacketCutter::ReadTarget()
{
    if (m_node != nullptr)
    {
        if (m_node->HasFrameError())
            return nullptr;
        // This moves the unread bytes, so a packet pointer handed out by Next must no longer be in
        // use.
        m_node->Compact();
        return m_node->FreeSpace() > 0 ? m_node : nullptr;
    }
    if (m_spare == nullptr)
        m_spare = AllocPacketNode();
    return m_spare;
}

int PacketCutter::Pending() const
{
    return m_node != nullptr ? m_node->DataLength() : 0;
}

} // namespace net
