/*
 * Passes packet nodes between threads as a linked list under one lock. Push and AppendPkg add
 * bytes, PopHead hands out whole nodes, and GatherInto and RefillNode copy queued bytes into a
 * node the caller already holds. Head, tail and count change together under the lock; the head and
 * count are atomic so that they can also be read without it.
 */
#include "CPacketQueue.h"

#include "CPacketNode.h"

#include <cstring>

CPacketQueue::~CPacketQueue()
{
    Clear();
}

// The caller holds the lock. Taking the last node must also clear m_tail, or the next append would
// write to a node that has left the queue.
CPacketNode* CPacketQueue::Unlink()
{
    CPacketNode* head = m_head.load(std::memory_order_relaxed);
    if (head != nullptr)
    {
        m_head.store(head->m_next, std::memory_order_relaxed);
        if (head->m_next == nullptr)
        {
            m_tail = nullptr;
        }
        head->m_next = nullptr;
        m_count.fetch_sub(1, std::memory_order_relaxed);
    }
    return head;
}

void CPacketQueue::Clear()
{
    ScopedLock guard(m_lock);
    while (CPacketNode* node = Unlink())
    {
        FreePacketNode(node);
    }
}

void CPacketQueue::Push(CPacketNode* node, int where)
{
    if (node == nullptr)
    {
        return;
    }
    ScopedLock guard(m_lock);
    CPacketNode* head = m_head.load(std::memory_order_relaxed);
    // An empty queue has no tail to link to, so it takes the other branch for either value of
    // where.
    if (where == 1 && m_tail != nullptr)
    {
        node->m_next = nullptr;
        m_tail->m_next = node;
        m_tail = node;
    }
    else
    {
        node->m_next = head;
        if (m_tail == nullptr)
        {
            m_tail = node;
        }
        m_head.store(node, std::memory_order_relaxed);
    }
    m_count.fetch_add(1, std::memory_order_relaxed);
}

CPacketNode* CPacketQueue::PopHead()
{
    if (IsEmpty())
    {
        return nullptr;
    }
    // Another thread may have emptied the queue since the test above; Unlink looks again under the
    // lock and then returns null.
    ScopedLock guard(m_lock);
    return Unlink();
}

int CPacketQueue::AppendPkg(const char* packet)
{
    ScopedLock guard(m_lock);
    if (m_tail != nullptr && m_tail->Append(packet) != 0)
    {
        return 1;
    }
    CPacketNode* node = AllocPacketNode();
    if (node == nullptr)
    {
        return 0;
    }
    if (node->Append(packet) == 0)
    {
        FreePacketNode(node);
        return 0;
    }
    if (m_tail != nullptr)
    {
        m_tail->m_next = node;
    }
    else
    {
        m_head.store(node, std::memory_order_relaxed);
    }
    m_tail = node;
    m_count.fetch_add(1, std::memory_order_relaxed);
    return 1;
}

int CPacketQueue::GatherInto(CPacketNode* node)
{
    ScopedLock guard(m_lock);
    for (CPacketNode* head = m_head.load(std::memory_order_relaxed);
         head != nullptr && head->DataLength() + node->DataLength() <= CPacketNode::kDataSize;
         head = m_head.load(std::memory_order_relaxed))
    {
        // The loop test counts unread bytes only, so the space already read must be won back
        // before the copy can rely on the sum fitting.
        node->Compact();
        Unlink();
        std::memcpy(node->Tail(), head->Data(), head->DataLength());
        node->AddFill(head->DataLength());
        FreePacketNode(head);
    }
    return 1;
}

int CPacketQueue::RefillNode(CPacketNode* node)
{
    node->Compact();
    ScopedLock guard(m_lock);
    while (CPacketNode* head = m_head.load(std::memory_order_relaxed))
    {
        const uint16_t space = node->FreeSpace();
        const uint16_t unread = head->DataLength();
        // With 100 bytes free and 300 unread, 100 are copied and the head stays queued with its
        // last 200, so the stream keeps its order.
        if (space < unread)
        {
            std::memcpy(node->Tail(), head->Data(), space);
            node->AddFill(space);
            head->Consume(space);
            break;
        }
        Unlink();
        std::memcpy(node->Tail(), head->Data(), unread);
        node->AddFill(unread);
        FreePacketNode(head);
        if (space == unread)
        {
            break;
        }
    }
    return 1;
}
