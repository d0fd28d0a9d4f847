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

// Inline: every change of an entry takes it out and puts it back.
[[gnu::always_inline]] inline void CBookLevelList::Detach(st_BookEntry* entry)
{
    (entry->prev ? entry->prev->next : m_first) = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    entry->next = entry->prev = nullptr;
}

CBookLevelList::~CBookLevelList()
{
    Clear();
}

st_BookEntry* CBookLevelList::Update(int askSide, uint32_t code, uint32_t flags, double price,
                                     int size, int time)
{
    ScopedLock<CSpinLock> hold(m_lock);
    if (flags & st_BookEntry::kFull)
    {
        // A whole entry never leaves the list and its new place is known before the walk:
        // one walk finds both the entry and the first node the entry goes in front of, where
        // a search and then a separate walk for the place would each follow the links.
        const st_BookEntry whole{code, flags, price, size, time, nullptr, nullptr};
        st_BookEntry* entry = nullptr;
        st_BookEntry* before = nullptr; // the node the entry goes in front of; null: the end
        st_BookEntry* last = nullptr;   // the last node other than the entry, when no before
        st_BookEntry* at = m_first;
        for (; at; at = at->next)
        {
            if (at->code == code)
            {
                entry = at;
                at = at->next;
                break;
            }
            if (GoesBefore(askSide, whole, *at))
            {
                before = at;
                break;
            }
            last = at;
        }
        if (before)
        {
            // The entry, if there is one, lies behind its new place.
            for (at = before->next; at && !entry; at = at->next)
            {
                if (at->code == code)
                    entry = at;
            }
        }
        else if (entry)
        {
            // The place lies behind the entry.
            for (; at; at = at->next)
            {
                if (GoesBefore(askSide, whole, *at))
                {
                    before = at;
                    break;
                }
                last = at;
            }
        }
        if (entry)
        {
            Detach(entry);
            entry->size = size;
            entry->time = time;
            entry->flags = flags;
            entry->price = price;
        }
        else
        {
            if (price == 0.0 || size == 0)
                return nullptr;
            entry = static_cast<st_BookEntry*>(EntryPool().Alloc());
            if (!entry)
                return nullptr;
            *entry = whole;
        }
        st_BookEntry* prev = before ? before->prev : last;
        entry->prev = prev;
        entry->next = before;
        (prev ? prev->next : m_first) = entry;
        if (before)
            before->prev = entry;
        return entry;
    }
    st_BookEntry* entry = Find(code);
    // A partial change applies to an entry there is; it never makes one.
    if (!entry)
        return nullptr;
    Detach(entry);
    bool remove = price == 0.0;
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
