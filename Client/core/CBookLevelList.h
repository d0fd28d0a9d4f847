#pragma once

#include "CCritLock.h"
#include "CSpinLock.h"

#include <cstdint>

// One level 2 quote of a market maker or venue. Nodes come from the level 2 entry pool.
struct st_BookEntry
{
    // Bits of the flag word. The low byte is the attribute letter; bits 8 to 15 hold the
    // presence byte of the last change received for the entry.
    static constexpr uint32_t kFull = 0x8000;
    static constexpr uint32_t kPrice = 0x0200;
    static constexpr uint32_t kSize = 0x0400;
    static constexpr uint32_t kAttribute = 0x2000;
    static constexpr uint32_t kTime = 0x4000;
    static constexpr uint32_t kAged = 0x10000;

    uint32_t code; // four characters packed, compared as one value
    uint32_t flags;
    double price;
    int size;
    int time;
    st_BookEntry* next;
    st_BookEntry* prev;

    int IsLive() const { return (flags & 0xFF) != 'C'; }
};

// The level 2 entry pool behind every CBookLevelList (sized by InitSymbolStore).
void InitBookEntryPool();

// One side of a symbol's level 2 book: entries sorted by price (asks ascending, bids
// descending; among equal prices the larger size first). Changed on the GUI thread under the
// list's spin lock; readers on the same thread walk GetFirst/next. Owns its entries.
class CBookLevelList
{
public:
    CBookLevelList() = default;
    virtual ~CBookLevelList();
    CBookLevelList(const CBookLevelList&) = delete;
    CBookLevelList& operator=(const CBookLevelList&) = delete;

    // Applies a received change; flags carry the presence byte in bits 8 to 15 and the
    // attribute letter in the low byte. The entry, or null when it was deleted or the change
    // was ignored.
    st_BookEntry* Update(int askSide, uint32_t code, uint32_t flags, double price, int size,
                         int time);
    st_BookEntry* Find(uint32_t code) const;
    // Takes the entry out of the list without freeing it; the caller owns it then.
    st_BookEntry* Unlink(uint32_t code);
    // Returns an unlinked entry to the pool.
    static void FreeEntry(st_BookEntry* entry);
    // Marks kAged on each entry priced through price (asks below it, bids above it) whose age
    // now - time exceeds limit.
    void MarkAged(int askSide, double price, int now, int limit);
    void Clear();

    st_BookEntry* GetFirst() const { return m_first; }
    int GetCount() const;

    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

private:
    void Link(int askSide, st_BookEntry* entry);
    void Detach(st_BookEntry* entry);

    CSpinLock m_lock;
    st_BookEntry* m_first = nullptr;
};
