#pragma once

#include "NodePool.h"

#include <cstddef>
#include <memory>
#include <new>

namespace core {

// A standard allocator whose single-object requests (the nodes of std::map and std::list) come
// from the process-wide node pools, so a node-based container that has reached its working size
// never calls the general allocator again. Arrays go to the heap.
template <class T> struct PoolAllocator
{
    using value_type = T;

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= alignof(void*), "pool blocks are pointer-aligned");
        if (n != 1)
            return std::allocator<T>().allocate(n);
        void* block = NodePool<sizeof(T)>().Alloc();
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n != 1)
            std::allocator<T>().deallocate(p, n);
        else
            NodePool<sizeof(T)>().Free(p);
    }

    template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace core
