#pragma once

#include "NodePool.h"

#include <cstddef>
#include <memory>
#include <new>

namespace core {

// A standard allocator whose single-object requests (the nodes of std::map and std::list) come
// from the process-wide node pools, so a node-based container that has reached its working size
// never calls the general allocator again. Arrays go to the heap. G chooses the pool (see
// NodePool): the locked one shared by every thread, or the GUI thread's own.
template <class T, CBlockPool::Guard G = CBlockPool::Guard::Own> struct PoolAllocator
{
    using value_type = T;
    template <class U> struct rebind
    {
        using other = PoolAllocator<U, G>;
    };

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U, G>&) {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(void*), "pool blocks are pointer-aligned");
        if (n != 1)
            return std::allocator<T>().allocate(n);
        void* block = NodePool<sizeof(T), G>().Alloc();
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n != 1)
            std::allocator<T>().deallocate(p, n);
        else
            NodePool<sizeof(T), G>().Free(p);
    }

    template <class U> bool operator==(const PoolAllocator<U, G>&) const { return true; }
};

} // namespace core
