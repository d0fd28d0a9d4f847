#include "PacketCutter.h"

#include "CPacketNode.h"
#include "CPacketQueue.h"

namespace net {

PacketCutter::Cut PacketCutter::Next(const char*& packet)
{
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
        if (const char* next = m_node->NextPkg())
        {
            packet = next;
            return Cut::Packet;
        }
        if (m_node->HasFrameError())
        {
            return Cut::FrameError;
        }
        if (m_node->DataLength() == 0)
        {
            FreePacketNode(m_node);
            m_node = nullptr;
            return Cut::NodeDone;
        }
        // The rest of a packet is in the nodes that follow.
        if (m_queue.IsEmpty())
        {
            return Cut::Waiting;
        }
        m_queue.RefillNode(m_node);
    }
}

void PacketCutter::Reset()
{
    FreePacketNode(m_node);
    m_node = nullptr;
}

int PacketCutter::Pending() const
{
    return m_node != nullptr ? m_node->DataLength() : 0;
}

} // namespace net
