#pragma once

#include "CSpinLock.h"

#include <cstddef>

// Hands out fixed-size blocks carved from large chunks, so hot paths that add and remove
// records never reach the general allocator once the pool has grown. Any thread (a spin lock
// guards the lists). Owns its chunks; they are returned to the system only all together.
//
// A chunk starts with the link to the next chunk; blocks follow it back to back. Block sizes
// are rounded up to the pointer size so that every block is pointer-aligned: the free list is
// threaded through the first word of each free block, and records hold pointers and doubles.
class CBlockPool
{
public:
    CBlockPool() = default;
    CBlockPool(std::size_t blockSize, std::size_t chunkSize);
    virtual ~CBlockPool();
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // Sets the sizes and adds the first chunk. Call once, on a pool with no chunks.
    int Init(std::size_t blockSize, std::size_t chunkSize);
    // A free block, or null when no chunk can be allocated.
    void* Alloc();
    void Free(void* block);
    void FreeAll();

    std::size_t GetTotalBytes();
    std::size_t GetFreeBytes();
    std::size_t GetBlockSize() const { return m_blockSize; }

private:
    struct Link
    {
        Link* next;
    };

    int AddChunk();

    CSpinLock m_lock;
    std::size_t m_chunkSize = 0;
    std::size_t m_blockSize = 0;
    Link* m_free = nullptr;
    Link* m_chunks = nullptr;
    std::size_t m_chunkCount = 0;
    std::size_t m_freeCount = 0;
};
