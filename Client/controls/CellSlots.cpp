/*
 * Hands out equal slots from big slabs and finds the lowest free one through two levels of
 * bitmaps. Take and TakeRun have FindFree move a cursor, m_slab and m_word, to the first word with
 * a free bit, or AddSlab when there is none, then clear bits in MarkTaken. GiveRun looks up the
 * slab by address, and MarkFree sets the bits and may pull the cursor back. The spin flag does not
 * nest, so Give leaves locking to GiveRun, and the private helpers run with it already held.
 */
#include "CellSlots.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>
#include <sys/mman.h>

namespace controls {

namespace {

constexpr std::uintptr_t kLine = 64;
constexpr std::uintptr_t kPage = 4096;

std::uintptr_t AlignUp(std::uintptr_t at, std::uintptr_t to)
{
    return (at + to - 1) / to * to;
}

std::size_t WordsFor(std::size_t bits)
{
    return (bits + 63) / 64;
}

// Calls apply(word, mask) for each word of bits [index, index + count), mask holding the
// range's bits in that word.
template <typename Apply> void ForEachWord(std::size_t index, std::size_t count, Apply apply)
{
    // Bits 60 to 69 come as two calls: word 0 with its top 4 bits, then word 1 with its low 6.
    while (count > 0)
    {
        const std::size_t bit = index % 64;
        const std::size_t n = std::min<std::size_t>(64 - bit, count);
        // Shifting a 64-bit value by 64 is undefined, so a whole word gets its mask on its own.
        const uint64_t mask = (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1) << bit;
        apply(index / 64, mask);
        index += n;
        count -= n;
    }
}

} // namespace

CellSlots::Lock::Lock(std::atomic_flag& busy) noexcept : m_busy(busy)
{
    while (m_busy.test_and_set(std::memory_order_acquire))
    {
        while (m_busy.test(std::memory_order_relaxed))
        {
        }
    }
}

CellSlots::Lock::~Lock()
{
    m_busy.clear(std::memory_order_release);
}

CellSlots::CellSlots(std::size_t slotBytes) : m_slot(slotBytes)
{
    // The upper bound leaves room for at least one slot after the first is moved up to a cache
    // line, so a new slab can serve the call that made it.
    assert(slotBytes > 0 && slotBytes <= kSlabBytes / 2);
}

CellSlots::~CellSlots()
{
    for (Slab& slab : m_slabs)
        ::operator delete(slab.base);
}

void* CellSlots::Take()
{
    Lock lock(m_busy);
    if (!FindFree())
        AddSlab();
    Slab& slab = m_slabs[m_slab];
    // FindFree and AddSlab both leave the cursor on a word with a set bit, so countr_zero gives
    // the lowest free slot: word 2 with bit 5 lowest is slot 133.
    const std::size_t index = m_word * 64 + std::countr_zero(slab.words[m_word]);
    MarkTaken(slab, index, 1);
    return slab.first + index * m_slot;
}

char* CellSlots::TakeRun(std::size_t count) noexcept
{
    if (count == 0)
        return nullptr;
    Lock lock(m_busy);
    if (!FindFree())
    {
        try
        {
            AddSlab();
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }
    Slab& slab = m_slabs[m_slab];
    const std::size_t index = m_word * 64 + std::countr_zero(slab.words[m_word]);
    // A run stays inside one slab; comparing with the slots left, rather than adding to index,
    // keeps a huge count from overflowing.
    if (count > slab.count - index)
        return nullptr;
    bool allFree = true;
    ForEachWord(index, count, [&](std::size_t word, uint64_t mask) {
        allFree = allFree && (slab.words[word] & mask) == mask;
    });
    if (!allFree)
        return nullptr;
    MarkTaken(slab, index, count);
    return slab.first + index * m_slot;
}

void CellSlots::Give(void* at) noexcept
{
    GiveRun(static_cast<char*>(at), 1);
}

void CellSlots::GiveRun(char* first, std::size_t count) noexcept
{
    if (count == 0)
        return;
    Lock lock(m_busy);
    const std::size_t slab = SlabOf(first);
    const auto index = static_cast<std::size_t>(first - m_slabs[slab].first) / m_slot;
    MarkFree(slab, index, count);
}

std::size_t CellSlots::SlabCount() const
{
    Lock lock(m_busy);
    return m_slabs.size();
}

bool CellSlots::FindFree() noexcept
{
    for (; m_slab < m_slabs.size(); ++m_slab, m_word = 0)
    {
        const Slab& slab = m_slabs[m_slab];
        if (slab.free == 0)
            continue;
        const std::size_t summaries = WordsFor(WordsFor(slab.count));
        std::size_t at = m_word / 64;
        // Drops the summary bits of words before the cursor: for m_word 70 the search starts in
        // summary word 1 at bit 6.
        uint64_t bits = slab.summary[at] & (~uint64_t{0} << (m_word % 64));
        while (bits == 0 && ++at < summaries)
            bits = slab.summary[at];
        if (bits != 0)
        {
            m_word = at * 64 + std::countr_zero(bits);
            return true;
        }
    }
    m_word = 0;
    return false;
}

void CellSlots::AddSlab()
{
    // Every allocation comes before the slab joins the list, so a failed one changes nothing.
    m_slabs.reserve(m_slabs.size() + 1);
    m_byAddress.reserve(m_slabs.size() + 1);
    Slab slab;
    slab.base = static_cast<char*>(::operator new(kSlabBytes));
    const auto base = reinterpret_cast<std::uintptr_t>(slab.base);
    const std::uintptr_t first = AlignUp(base, kLine);
    slab.first = reinterpret_cast<char*>(first);
    // With 48-byte slots and a base already on a cache line this gives 87380 slots, hence 1366
    // words and 22 summary words.
    slab.count = (base + kSlabBytes - first) / m_slot;
    slab.free = slab.count;
    const std::size_t words = WordsFor(slab.count);
    const std::size_t summaries = WordsFor(words);
    // Slab holds base as a raw pointer and does not free it, so a failure here has to give it back
    // by hand.
    try
    {
        slab.words = std::make_unique<uint64_t[]>(words);
        slab.summary = std::make_unique<uint64_t[]>(summaries);
    }
    catch (const std::bad_alloc&)
    {
        ::operator delete(slab.base);
        throw;
    }
    // Bits past slab.count in the last word stay 0, so they are never taken for free slots.
    ForEachWord(0, slab.count, [&](std::size_t word, uint64_t mask) { slab.words[word] = mask; });
    ForEachWord(0, words, [&](std::size_t word, uint64_t mask) { slab.summary[word] = mask; });
    // One page fault per huge page of the slab instead of one per 4 KiB, where the system has
    // huge pages to give (for the whole ones inside the slab, past the page the heap already
    // wrote its header to): a day's list of 100,000 rows takes 1.4 million cells.
    const std::uintptr_t pages = base / kPage * kPage;
    madvise(reinterpret_cast<void*>(pages), AlignUp(base + kSlabBytes, kPage) - pages,
            MADV_HUGEPAGE);
    // m_slabs.size() is the index the slab gets from the push_back below; the room reserved above
    // lets both lists grow without allocating.
    const std::pair<const char*, std::size_t> entry(slab.first, m_slabs.size());
    m_byAddress.insert(std::upper_bound(m_byAddress.begin(), m_byAddress.end(), entry,
                                        [](const auto& a, const auto& b) {
                                            return std::less<>()(a.first, b.first);
                                        }),
                       entry);
    // Every other slab is full, so the new one is where the next free slot is.
    m_slab = m_slabs.size();
    m_word = 0;
    m_slabs.push_back(std::move(slab));
}

std::size_t CellSlots::SlabOf(const char* at) noexcept
{
    auto holds = [&](const Slab& slab) {
        return !std::less<>()(at, slab.first) &&
               std::less<>()(at, slab.first + slab.count * m_slot);
    };
    if (m_lastGiven < m_slabs.size() && holds(m_slabs[m_lastGiven]))
        return m_lastGiven;
    // Finds the first slab that starts beyond at; the one before it is the only one that can hold
    // the slot.
    const auto after = std::upper_bound(
        m_byAddress.begin(), m_byAddress.end(), at,
        [](const char* p, const auto& entry) { return std::less<>()(p, entry.first); });
    assert(after != m_byAddress.begin() && holds(m_slabs[(after - 1)->second]));
    m_lastGiven = (after - 1)->second;
    return m_lastGiven;
}

void CellSlots::MarkTaken(Slab& slab, std::size_t index, std::size_t count) noexcept
{
    ForEachWord(index, count, [&](std::size_t word, uint64_t mask) {
        slab.words[word] &= ~mask;
        if (slab.words[word] == 0)
            slab.summary[word / 64] &= ~(uint64_t{1} << (word % 64));
    });
    slab.free -= count;
}

void CellSlots::MarkFree(std::size_t slabAt, std::size_t index, std::size_t count) noexcept
{
    Slab& slab = m_slabs[slabAt];
    assert(index + count <= slab.count);
    ForEachWord(index, count, [&](std::size_t word, uint64_t mask) {
        assert((slab.words[word] & mask) == 0 && "a slot given back twice");
        // Tested before the bits go in: a word without free slots is the one whose summary bit is
        // clear.
        if (slab.words[word] == 0)
            slab.summary[word / 64] |= uint64_t{1} << (word % 64);
        slab.words[word] |= mask;
    });
    slab.free += count;
    const std::size_t word = index / 64;
    // Keeps the rule that no free slot lies before the cursor: with the cursor at word 10 of this
    // slab, giving back slot 130 moves it to word 2.
    if (slabAt < m_slab || (slabAt == m_slab && word < m_word))
    {
        m_slab = slabAt;
        m_word = word;
    }
}

} // namespace controls
