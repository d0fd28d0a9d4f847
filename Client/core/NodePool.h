#pragma once

#include "CBlockPool.h"

#include <cstddef>
#include <new>
#include <utility>

namespace core {

constexpr std::size_t kNodeChunkBytes = 102300;

// The process-wide pool of blocks of one size, shared by every user of that size on every
// thread. Built on first use and never destroyed, so objects that outlive main (global stores)
// can still return their blocks at exit whatever order the globals are torn down in.
// Guard::Owner gives a pool of its own, without the lock, to users that all run on the GUI
// thread (the venue books), whose updates would otherwise pay the lock for every node.
template <std::size_t Size, CBlockPool::Guard G = CBlockPool::Guard::Own>
[[gnu::always_inline]] inline CBlockPool& NodePool()
{
    static CBlockPool* pool = new CBlockPool(Size, kNodeChunkBytes, G);
    return *pool;
}

// The locked containers' nodes do not come from NodePool. Both were measured (bench/lockedmap):
// once a large map has come and gone, a pool hands a new map's nodes out scattered over all its
// chunks in the order they were freed, and small maps then ran two to three times slower than
// std::unordered_map. The lists take theirs from the general allocator; the maps carve theirs
// in address order from blocks of their own (LockedHashMap).

// A new node, or null when memory runs out.
template <class Node, class... Args> Node* NewNode(Args&&... args)
{
    return new (std::nothrow) Node{std::forward<Args>(args)...};
}

template <class Node> void DeleteNode(Node* node)
{
    delete node;
}

} // namespace core
