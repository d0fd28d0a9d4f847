#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace controls {

// Equal slots for small objects made and dropped by the million (a list's cells), carved from
// slabs that stay with the process. The free slot taken next is always the first free one,
// the oldest slab's before a newer one's and the lower address first in a slab, whatever
// order slots came back in: a list filled after others went writes its cells one after the
// other, as into a fresh slab, rather than into holes scattered wherever the last frees left
// them. A new slab is made only when no slot is free. Any thread: a spin flag guards it
// (cells are made on the GUI thread, so it is never contended).
class CellSlots
{
public:
    // Two huge pages a slab, less room for the heap's own bytes so that a slab takes 4 MiB
    // of it: the heap hands out slabs rather than cells.
    static constexpr std::size_t kSlabBytes = 4 * 1024 * 1024 - 64;

    explicit CellSlots(std::size_t slotBytes);
    ~CellSlots();
    CellSlots(const CellSlots&) = delete;
    CellSlots& operator=(const CellSlots&) = delete;

    void* Take();
    // count slots next to each other, the ones Take would hand out next, in one step: null
    // when those are not all free (then Take them one by one), when count is 0 or when no
    // memory is left for a slab.
    char* TakeRun(std::size_t count) noexcept;
    void Give(void* at) noexcept;
    // Gives back count slots from first on.
    void GiveRun(char* first, std::size_t count) noexcept;

    std::size_t SlabCount() const;

private:
    // One slab's slots, with a bit per slot (set: free) and a bit per word of those (set: the
    // word has a free slot), so that the lowest free slot is a few word reads away.
    struct Slab
    {
        char* base = nullptr;  // as the heap gave it
        char* first = nullptr; // the first slot, on a cache line
        std::size_t count = 0; // of slots
        std::size_t free = 0;
        std::unique_ptr<uint64_t[]> words;
        std::unique_ptr<uint64_t[]> summary;
    };

    bool FindFree() noexcept;
    void AddSlab();
    std::size_t SlabOf(const char* at) noexcept;
    void MarkTaken(Slab& slab, std::size_t index, std::size_t count) noexcept;
    void MarkFree(std::size_t slab, std::size_t index, std::size_t count) noexcept;

    // Held for a few instructions, and by the GUI thread nearly always: a flag spun on costs
    // a cell one atomic exchange where a mutex costs two calls into the thread library.
    class Lock
    {
    public:
        explicit Lock(std::atomic_flag& busy) noexcept;
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& m_busy;
    };

    const std::size_t m_slot;
    mutable std::atomic_flag m_busy;
    std::vector<Slab> m_slabs; // oldest first
    // Each slab's first slot and its place in m_slabs, by address.
    std::vector<std::pair<const char*, std::size_t>> m_byAddress;
    // No free slot lies before word m_word of slab m_slab.
    std::size_t m_slab = 0;
    std::size_t m_word = 0;
    // The slab of the last slot given back: a row's cells go back together.
    std::size_t m_lastGiven = 0;
};

} // namespace controls
