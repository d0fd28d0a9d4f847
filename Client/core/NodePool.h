#pragma once

#include "CBlockPool.h"

#include <cstddef>
#include <new>
#include <utility>

// The process-wide node pools of the locked containers: one pool per node size, shared by
// every container whose nodes have that size, on every thread. A pool is built on first use
// and never destroyed, so containers that outlive main (global stores) can still return
// their nodes at exit whatever order the globals are torn down in.
namespace core {

constexpr std::size_t kNodeChunkBytes = 102300;

template <std::size_t Size> CBlockPool& NodePool()
{
    static CBlockPool* pool = new CBlockPool(Size, kNodeChunkBytes);
    return *pool;
}

// A node built in a pool block, or null when the pool cannot grow.
template <class Node, class... Args> Node* NewNode(Args&&... args)
{
    static_assert(alignof(Node) <= alignof(void*), "pool blocks are pointer-aligned");
    void* block = NodePool<sizeof(Node)>().Alloc();
    if (!block)
        return nullptr;
    return ::new (block) Node{std::forward<Args>(args)...};
}

template <class Node> void DeleteNode(Node* node)
{
    node->~Node();
    NodePool<sizeof(Node)>().Free(node);
}

} // namespace core
