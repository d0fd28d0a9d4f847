#include "CBookLevelList.h"

#include "CBlockPool.h"

#include <cmath>

namespace {

constexpr double kSamePrice = 1e-8;

CBlockPool& EntryPool()
{
    // Never destroyed, so a list torn down after the pool's static lifetime can still free.
    static CBlockPool* pool = new CBlockPool(sizeof(st_BookEntry), 10230);
    return *pool;
}

// True when a goes in front of an entry b in the list: a better price, or the same price and
// a size not below b's.
bool GoesBefore(int askSide, const st_BookEntry& a, const st_BookEntry& b)
{
    if (std::fabs(a.price - b.price) <= kSamePrice)
        return a.size >= b.size;
    return askSide ? a.price < b.price : a.price > b.price;
}

} // namespace

void InitBookEntryPool()
{
    EntryPool();
}

CBookLevelList::~CBookLevelList()
{
    Clear();
}

st_BookEntry* CBookLevelList::Update(int askSide, uint32_t code, uint32_t flags, double price,
                                     int size, int time)
{
    ScopedLock<CSpinLock> hold(m_lock);
    st_BookEntry* entry = Find(code);
    if (entry)
        Detach(entry);
    bool remove = price == 0.0;
    if (entry)
    {
        if (flags & st_BookEntry::kFull)
        {
            entry->size = size;
            entry->time = time;
            entry->flags = flags;
            entry->price = price;
            remove = false;
        }
        else
        {
            if (flags & st_BookEntry::kPrice)
                entry->price = price;
            else
                remove = false;
            if (flags & st_BookEntry::kSize)
            {
                entry->size = size;
                if (size == 0)
                    remove = true;
            }
            if (flags & st_BookEntry::kAttribute)
                entry->flags = flags;
            else
                entry->flags = (entry->flags & 0xFF) | (flags & 0xFF00);
            if (flags & st_BookEntry::kTime)
                entry->time = time;
        }
    }
    else
    {
        if (!(flags & st_BookEntry::kFull) || price == 0.0 || size == 0)
            return nullptr;
        entry = static_cast<st_BookEntry*>(EntryPool().Alloc());
        if (!entry)
            return nullptr;
        *entry = st_BookEntry{code, flags, price, size, time, nullptr, nullptr};
    }
    if (remove)
    {
        EntryPool().Free(entry);
        return nullptr;
    }
    Link(askSide, entry);
    return entry;
}

st_BookEntry* CBookLevelList::Find(uint32_t code) const
{
    for (st_BookEntry* entry = m_first; entry; entry = entry->next)
    {
        if (entry->code == code)
            return entry;
    }
    return nullptr;
}

st_BookEntry* CBookLevelList::Unlink(uint32_t code)
{
    st_BookEntry* entry = Find(code);
    if (entry)
        Detach(entry);
    return entry;
}

void CBookLevelList::FreeEntry(st_BookEntry* entry)
{
    EntryPool().Free(entry);
}

void CBookLevelList::MarkAged(int askSide, double price, int now, int limit)
{
    for (st_BookEntry* entry = m_first; entry; entry = entry->next)
    {
        if (askSide ? !(entry->price < price) : !(entry->price > price))
            break;
        if (now - entry->time > limit)
            entry->flags |= st_BookEntry::kAged;
    }
}

void CBookLevelList::Clear()
{
    ScopedLock<CSpinLock> hold(m_lock);
    while (m_first)
    {
        st_BookEntry* next = m_first->next;
        EntryPool().Free(m_first);
        m_first = next;
    }
}

int CBookLevelList::GetCount() const
{
    int count = 0;
    for (st_BookEntry* entry = m_first; entry; entry = entry->next)
        ++count;
    return count;
}

void CBookLevelList::Link(int askSide, st_BookEntry* entry)
{
    st_BookEntry* prev = nullptr;
    st_BookEntry* at = m_first;
    while (at && !GoesBefore(askSide, *entry, *at))
    {
        prev = at;
        at = at->next;
    }
    entry->prev = prev;
    entry->next = at;
    (prev ? prev->next : m_first) = entry;
    if (at)
        at->prev = entry;
}

void CBookLevelList::Detach(st_BookEntry* entry)
{
    (entry->prev ? entry->prev->next : m_first) = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    entry->next = entry->prev = nullptr;
}
