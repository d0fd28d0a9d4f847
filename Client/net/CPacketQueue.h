#pragma once

#include "CCritLock.h"

#include <atomic>
#include <cstdint>

class CPacketNode;

// A locked first-in first-out list of packet nodes between the socket threads and their
// consumers. Owns the nodes in it: a node taken out belongs to the taker. Any thread; the
// count and the emptiness test are lock-free hints.
class CPacketQueue
{
public:
    CPacketQueue() = default;
    ~CPacketQueue();
    CPacketQueue(const CPacketQueue&) = delete;
    CPacketQueue& operator=(const CPacketQueue&) = delete;

    // Frees every node.
    void Clear();
    // where 1 appends at the tail, any other value puts the node at the head.
    void Push(CPacketNode* node, int where);
    // The head node, or null; an empty queue is seen without taking the lock.
    CPacketNode* PopHead();
    uint32_t GetCount() const { return m_count.load(std::memory_order_relaxed); }
    bool IsEmpty() const { return m_head.load(std::memory_order_relaxed) == nullptr; }

    // Copies a finished packet into the tail node, or into a new node at the tail when it
    // does not fit there. 0 when the packet's length word is not a packet length or no node
    // can be had.
    int AppendPkg(const char* packet);
    // Moves whole queued nodes, from the head on, into node while its unread bytes stay within
    // one node; a head node that would not fit stays queued.
    int GatherInto(CPacketNode* node);
    // Joins the bytes of the following nodes onto node, whose last packet is incomplete,
    // until node is full or the queue is empty.
    int RefillNode(CPacketNode* node);

private:
    // Under the lock.
    CPacketNode* Unlink();

    std::atomic<CPacketNode*> m_head{nullptr};
    CPacketNode* m_tail = nullptr;
    std::atomic<uint32_t> m_count{0};
    CCritLock m_lock;
};
