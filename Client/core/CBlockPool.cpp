#include "CBlockPool.h"

#include <cstdlib>

namespace {
constexpr std::size_t kWord = sizeof(void*);
}

CBlockPool::CBlockPool(std::size_t blockSize, std::size_t chunkSize)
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
    blockSize = (blockSize + kWord - 1) / kWord * kWord;
    // A chunk too small for a single block would make every Alloc fail after a malloc.
    if (chunkSize < kWord + blockSize)
        chunkSize = kWord + blockSize;
    m_lock.Lock();
    m_blockSize = blockSize;
    m_chunkSize = chunkSize;
    AddChunk();
    m_lock.Unlock();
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
    // Pushed in ascending address order, so the chunk's last block is handed out first.
    for (std::size_t offset = kWord; offset + m_blockSize <= m_chunkSize; offset += m_blockSize)
    {
        auto* block = reinterpret_cast<Link*>(chunk + offset);
        block->next = m_free;
        m_free = block;
        ++m_freeCount;
    }
    return 0;
}

void* CBlockPool::Alloc()
{
    m_lock.Lock();
    if (!m_free)
        AddChunk();
    Link* block = m_free;
    if (block)
    {
        m_free = block->next;
        --m_freeCount;
    }
    m_lock.Unlock();
    return block;
}

void CBlockPool::Free(void* block)
{
    if (!block)
        return;
    m_lock.Lock();
    auto* link = static_cast<Link*>(block);
    link->next = m_free;
    m_free = link;
    ++m_freeCount;
    m_lock.Unlock();
}

void CBlockPool::FreeAll()
{
    m_lock.Lock();
    while (m_chunks)
    {
        Link* next = m_chunks->next;
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
    m_chunkCount = 0;
    m_freeCount = 0;
    m_lock.Unlock();
}

std::size_t CBlockPool::GetTotalBytes()
{
    m_lock.Lock();
    std::size_t bytes = m_chunkCount * m_chunkSize;
    m_lock.Unlock();
    return bytes;
}

std::size_t CBlockPool::GetFreeBytes()
{
    m_lock.Lock();
    std::size_t bytes = m_freeCount * m_blockSize;
    m_lock.Unlock();
    return bytes;
}
