/*
 * Carves fixed-size blocks from malloc'd chunks and keeps the counts behind the byte totals. Alloc
 * tries the freed blocks, then the current chunk, and only then comes here, where chunks waiting
 * since a Recycle go before a new malloc. Init must set the sizes first; without them AddChunk
 * refuses and Alloc returns null.
 */
#include "CBlockPool.h"

#include <cstdlib>

namespace {
constexpr std::size_t kWord = sizeof(void*);
}

CBlockPool::CBlockPool(std::size_t blockSize, std::size_t chunkSize, Guard guard) : m_guard(guard)
{
    Init(blockSize, chunkSize);
}

CBlockPool::~CBlockPool()
{
    FreeAll();
}

int CBlockPool::Init(std::size_t blockSize, std::size_t chunkSize)
{
    if (blockSize < kWord)
        blockSize = kWord;
    // Rounds up to a multiple of the pointer size: with 8-byte pointers, 20 becomes 24.
    blockSize = (blockSize + kWord - 1) / kWord * kWord;
    // A chunk too small for a single block would make every Alloc fail after a malloc.
    if (chunkSize < kWord + blockSize)
        chunkSize = kWord + blockSize;
    Enter();
    m_blockSize = blockSize;
    m_chunkSize = chunkSize;
    AddChunk();
    Leave();
    return 0;
}

int CBlockPool::AddChunk()
{
    if (m_blockSize == 0)
        return -1;
    auto* chunk = static_cast<unsigned char*>(std::malloc(m_chunkSize));
    if (!chunk)
        return -1;
    auto* head = reinterpret_cast<Link*>(chunk);
    head->next = m_chunks;
    m_chunks = head;
    ++m_chunkCount;
    // A tail too short for a whole block stays unused: 100 bytes less an 8-byte link hold 92 / 24
    // = 3 blocks of 24.
    m_freeCount += (m_chunkSize - kWord) / m_blockSize;
    StartCarving(head);
    return 0;
}

void CBlockPool::StartCarving(Link* chunk)
{
    auto* bytes = reinterpret_cast<unsigned char*>(chunk);
    m_carveAt = chunk ? bytes + kWord : nullptr;
    m_carveEnd =
        chunk ? bytes + kWord + (m_chunkSize - kWord) / m_blockSize * m_blockSize : nullptr;
}

void* CBlockPool::Carve()
{
    // After a Recycle the older chunks are carved again, newest first; a chunk is only added
    // once none is left to carve.
    while (m_carveAt == m_carveEnd)
    {
        if (!m_uncarved)
            return nullptr;
        StartCarving(m_uncarved);
        m_uncarved = m_uncarved->next;
    }
    void* block = m_carveAt;
    m_carveAt += m_blockSize;
    return block;
}

void* CBlockPool::AllocFromNextChunk()
{
    void* block = Carve();
    if (!block && AddChunk() == 0)
        block = Carve();
    return block;
}

// Invalidates every block handed out. The sizes stay, so a later Alloc starts again with a new
// chunk.
void CBlockPool::FreeAll()
{
    Enter();
    while (m_chunks)
    {
        Link* next = m_chunks->next;
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
    StartCarving(nullptr);
    m_uncarved = nullptr;
    m_chunkCount = 0;
    m_freeCount = 0;
    Leave();
}

void CBlockPool::Recycle()
{
    Enter();
    m_free = nullptr;
    StartCarving(m_chunks);
    m_uncarved = m_chunks ? m_chunks->next : nullptr;
    // Blocks still handed out count as free again. Passing one to Free after this would list it
    // while it can also be carved.
    m_freeCount = m_blockSize ? m_chunkCount * ((m_chunkSize - kWord) / m_blockSize) : 0;
    Leave();
}

std::size_t CBlockPool::GetTotalBytes()
{
    Enter();
    std::size_t bytes = m_chunkCount * m_chunkSize;
    Leave();
    return bytes;
}

std::size_t CBlockPool::GetFreeBytes()
{
    Enter();
    std::size_t bytes = m_freeCount * m_blockSize;
    Leave();
    return bytes;
}
