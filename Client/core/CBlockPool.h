#pragma once

#include "CSpinLock.h"

#include <cstddef>

// Hands out fixed-size blocks carved from large chunks, so hot paths that add and remove
// records never reach the general allocator once the pool has grown. Any thread: the pool's
// spin lock guards the lists, unless its owner guards every call with a lock of its own. Owns
// its chunks; they are returned to the system only all together.
//
// A chunk starts with the link to the next chunk; blocks follow it back to back. Block sizes
// are rounded up to the pointer size so that every block is pointer-aligned: the free list is
// threaded through the first word of each freed block, and records hold pointers and doubles.
// Blocks never handed out are carved from the current chunk in address order, so a pool that
// fills up walks its memory forwards instead of chasing a list through it.
class CBlockPool
{
public:
    // Own: the pool takes its spin lock in every call. Owner: the pool's one owner already
    // holds a lock around every call (records that live in one locked store), and two atomic
    // round trips per block would only repeat it.
    enum class Guard
    {
        Own,
        Owner,
    };

    CBlockPool() = default;
    CBlockPool(std::size_t blockSize, std::size_t chunkSize, Guard guard = Guard::Own);
    virtual ~CBlockPool();
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // Sets the sizes and adds the first chunk. Call once, on a pool with no chunks.
    int Init(std::size_t blockSize, std::size_t chunkSize);
    // A free block, or null when no chunk can be allocated. Inline for the common case, a
    // freed block or the next one carved: pools serve the per-record hot paths.
    void* Alloc()
    {
        Enter();
        void* block = m_free;
        if (m_free)
            m_free = m_free->next;
        else if (m_carveAt != m_carveEnd)
        {
            block = m_carveAt;
            m_carveAt += m_blockSize;
        }
        else
            block = AllocFromNextChunk();
        if (block)
            --m_freeCount;
        Leave();
        return block;
    }
    // Inline like Alloc: a freed block goes on the front of the free list.
    void Free(void* block)
    {
        if (!block)
            return;
        Enter();
        auto* link = static_cast<Link*>(block);
        link->next = m_free;
        m_free = link;
        ++m_freeCount;
        Leave();
    }
    void FreeAll();
    // Takes every block back at once, keeping the chunks: for an owner that empties all its
    // records together and holds none of them after the call.
    void Recycle();

    std::size_t GetTotalBytes();
    std::size_t GetFreeBytes();
    std::size_t GetBlockSize() const { return m_blockSize; }

private:
    struct Link
    {
        Link* next;
    };

    void Enter()
    {
        if (m_guard == Guard::Own)
            m_lock.Lock();
    }
    void Leave()
    {
        if (m_guard == Guard::Own)
            m_lock.Unlock();
    }
    int AddChunk();
    // Under the lock, the current chunk carved: a block of the next chunk to carve, or of a new
    // one; null when no chunk can be allocated.
    void* AllocFromNextChunk();
    // Under the lock: the next block not handed out since its chunk was added or recycled;
    // null when every chunk is carved.
    void* Carve();
    void StartCarving(Link* chunk);

    CSpinLock m_lock;
    Guard m_guard = Guard::Own;
    std::size_t m_chunkSize = 0;
    std::size_t m_blockSize = 0;
    Link* m_free = nullptr;
    Link* m_chunks = nullptr;   // newest first
    Link* m_uncarved = nullptr; // the next chunk to carve after a Recycle
    unsigned char* m_carveAt = nullptr;
    unsigned char* m_carveEnd = nullptr;
    std::size_t m_chunkCount = 0;
    std::size_t m_freeCount = 0;
};
