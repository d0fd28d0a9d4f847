#include "NodeBlockCache.h"

#include <mutex>
#include <new>

namespace core {

namespace {

struct Waiting
{
    Waiting* next;
};

// Never destroyed: maps that outlive main give their blocks back at exit, in whatever order
// the globals end.
struct Kept
{
    std::mutex mutex;
    Waiting* head = nullptr;
    std::size_t count = 0;
};

Kept& TheKept()
{
    static Kept* kept = new Kept;
    return *kept;
}

} // namespace

void* NodeBlockCache::Take()
{
    Kept& kept = TheKept();
    {
        std::lock_guard<std::mutex> hold(kept.mutex);
        if (Waiting* block = kept.head)
        {
            kept.head = block->next;
            --kept.count;
            return block;
        }
    }
    return ::operator new(kBytes, std::nothrow);
}

void NodeBlockCache::Give(void* block)
{
    if (!block)
        return;
    Kept& kept = TheKept();
    {
        std::lock_guard<std::mutex> hold(kept.mutex);
        if (kept.count < kKept)
        {
            kept.head = ::new (block) Waiting{kept.head};
            ++kept.count;
            return;
        }
    }
    ::operator delete(block);
}

} // namespace core
