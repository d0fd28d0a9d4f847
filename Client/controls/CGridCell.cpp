#include "CGridCell.h"

#include "CDC.h"
#include "CGridCellEdit.h"
#include "CGridDefaultCell.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <vector>

using namespace controls;

static_assert(sizeof(CGridCell) <= 64, "a cell keeps to one cache line");

namespace {

// Slots of sizeof(CGridCell) bytes, carved from slabs as they are first needed; a freed slot
// goes on a list that the next cell takes first. Slots freed next to each other (the cells of
// rows going out together) are kept as runs instead, taken from in address order as a slab
// is: a list refilled after it emptied writes its cells one after the other without first
// reading each freed slot for the next. The slabs stay with the process: the cells of a
// list's rows are taken back by the rows that replace them. Any thread: a spin flag guards
// the lists (cells are made on the GUI thread, so it is never contended).
class CellSlots
{
public:
    static constexpr std::size_t kSlot = sizeof(CGridCell);

    CellSlots() { m_runs.reserve(kRuns); }

    void* Take()
    {
        Lock lock(m_busy);
        return TakeHeld();
    }

    // count slots next to each other, the ones Take would hand out next, in one step: null
    // when those are not next to each other (then Take them one by one) or count is 0.
    char* TakeRun(std::size_t count) noexcept
    {
        const std::size_t bytes = count * kSlot;
        Lock lock(m_busy);
        if (m_free != nullptr || bytes == 0)
        {
            return nullptr;
        }
        char* first = nullptr;
        if (!m_runs.empty())
        {
            Run& run = m_runs.back();
            if (static_cast<std::size_t>(run.end - run.begin) < bytes)
            {
                return nullptr;
            }
            first = run.begin;
            run.begin += bytes;
            if (run.begin == run.end)
            {
                m_runs.pop_back();
            }
        }
        else
        {
            if (static_cast<std::size_t>(m_end - m_next) < bytes)
            {
                return nullptr;
            }
            first = m_next;
            m_next += bytes;
        }
        return first;
    }

    void Give(void* at) noexcept
    {
        Lock lock(m_busy);
        GiveHeld(at);
    }

    // Gives back count slots from first on, the last first, so they join the slots after them.
    void GiveRun(char* first, std::size_t count) noexcept
    {
        Lock lock(m_busy);
        while (count > 0)
        {
            --count;
            GiveHeld(first + count * kSlot);
        }
    }

private:
    // Take and Give with the lock held.
    void* TakeHeld()
    {
        if (m_free != nullptr)
        {
            Free* slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (!m_runs.empty())
        {
            Run& run = m_runs.back();
            char* slot = run.begin;
            run.begin += kSlot;
            if (run.begin == run.end)
            {
                m_runs.pop_back();
            }
            return slot;
        }
        if (m_next == m_end)
        {
            m_slabs.reserve(m_slabs.size() + 1);
            auto* slab = static_cast<char*>(::operator new(kSlabBytes));
            m_slabs.push_back(slab);
            // Cells start on a cache line, so a cell of one line's size never straddles two.
            const auto first = AlignUp(reinterpret_cast<std::uintptr_t>(slab), kLine);
            const auto last = reinterpret_cast<std::uintptr_t>(slab) + kSlabBytes;
            m_next = reinterpret_cast<char*>(first);
            m_end = m_next + (last - first) / kSlot * kSlot;
            // One page fault per huge page of the slab instead of one per 4 KiB, where the
            // system has huge pages to give (for the whole ones inside the slab, past the page
            // the heap already wrote its header to): a day's list of 100,000 rows takes 1.4
            // million cells.
            const std::uintptr_t pages = reinterpret_cast<std::uintptr_t>(slab) / kPage * kPage;
            madvise(reinterpret_cast<void*>(pages), AlignUp(last, kPage) - pages, MADV_HUGEPAGE);
        }
        void* slot = m_next;
        m_next += kSlot;
        return slot;
    }

    void GiveHeld(void* at) noexcept
    {
        auto* bytes = static_cast<char*>(at);
        if (!m_runs.empty())
        {
            Run& run = m_runs.back();
            if (bytes == run.end)
            {
                run.end += kSlot;
                // Rows freed from the last up meet the run freed before them.
                if (m_runs.size() > 1 && run.end == m_runs[m_runs.size() - 2].begin)
                {
                    m_runs[m_runs.size() - 2].begin = run.begin;
                    m_runs.pop_back();
                }
                return;
            }
            if (bytes + kSlot == run.begin)
            {
                run.begin = bytes;
                return;
            }
        }
        // Two neighbours freed one after the other start a run, while there is room for one
        // without allocating.
        auto* last = reinterpret_cast<char*>(m_free);
        if (last != nullptr && m_runs.size() < m_runs.capacity() &&
            (last + kSlot == bytes || bytes + kSlot == last))
        {
            m_free = m_free->next;
            m_runs.push_back(last < bytes ? Run{last, bytes + kSlot} : Run{bytes, last + kSlot});
            return;
        }
        auto* slot = static_cast<Free*>(at);
        slot->next = m_free;
        m_free = slot;
    }

    // Free slots [begin, end), each of them given back.
    struct Run
    {
        char* begin;
        char* end;
    };
    static constexpr std::size_t kRuns = 4096;
    struct Free
    {
        Free* next;
    };
    static_assert(kSlot >= sizeof(Free) && alignof(CGridCell) <= alignof(std::max_align_t));
    static constexpr std::uintptr_t kLine = 64;
    static constexpr std::uintptr_t kPage = 4096;
    // Two huge pages a slab, less room for the heap's own bytes so that a slab takes 4 MiB
    // of it: the heap hands out slabs rather than cells.
    static constexpr std::size_t kSlabBytes = 4 * 1024 * 1024 - kLine;

    static std::uintptr_t AlignUp(std::uintptr_t at, std::uintptr_t to)
    {
        return (at + to - 1) / to * to;
    }

    // Held for a few instructions, and by the GUI thread nearly always: a flag spun on costs
    // a cell one atomic exchange where a mutex costs two calls into the thread library.
    class Lock
    {
    public:
        explicit Lock(std::atomic_flag& busy) noexcept : m_busy(busy)
        {
            while (m_busy.test_and_set(std::memory_order_acquire))
            {
                while (m_busy.test(std::memory_order_relaxed))
                {
                }
            }
        }
        ~Lock() { m_busy.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic_flag& m_busy;
    };

    std::atomic_flag m_busy;
    Free* m_free = nullptr;
    std::vector<Run> m_runs;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::vector<char*> m_slabs;
};

// AddressSanitizer builds keep every cell on the heap, where each is checked for leaks and
// for use after it went (GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

CellSlots& Slots()
{
    // Never destroyed: cells of static grids may go after every other static.
    static auto* pool = new CellSlots;
    return *pool;
}

} // namespace

void* CGridCell::operator new(std::size_t size)
{
    return kPooled && size == CellSlots::kSlot ? Slots().Take() : ::operator new(size);
}

void CGridCell::operator delete(void* cell, std::size_t size) noexcept
{
    if (cell == nullptr)
    {
        return;
    }
    if (kPooled && size == CellSlots::kSlot)
    {
        Slots().Give(cell);
    }
    else
    {
        // Unsized: clang does not declare the sized global form without -fsized-deallocation.
        ::operator delete(cell);
    }
}

CGridCell::SlotRun CGridCell::TakeSlots(std::size_t count) noexcept
{
    if (!kPooled)
    {
        return {};
    }
    char* first = Slots().TakeRun(count);
    return {first, first != nullptr ? count : 0};
}

void CGridCell::GiveSlots(SlotRun& taken) noexcept
{
    if (taken.left > 0)
    {
        Slots().GiveRun(taken.next, taken.left);
    }
    taken = {};
}

CGridCell::Rare& CGridCell::MakeRare()
{
    if (!m_rare)
    {
        m_rare = std::make_unique<Rare>();
    }
    return *m_rare;
}

void CGridCell::SetImage(int image)
{
    if (m_rare || image != -1)
    {
        MakeRare().image = image;
    }
}

void CGridCell::SetMargin(int margin)
{
    if (m_rare || margin != -1)
    {
        MakeRare().margin = margin;
    }
}

void CGridCell::SetFont(const LOGFONT* font)
{
    if (font == nullptr)
    {
        if (m_rare)
        {
            m_rare->font.reset();
        }
        return;
    }
    Rare& rare = MakeRare();
    if (!rare.font)
    {
        rare.font = std::make_unique<LOGFONT>();
    }
    *rare.font = *font;
}

unsigned CGridCell::GetFormat() const
{
    if (m_nFormat != kFormatDefault)
    {
        return m_nFormat;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetFormat() : 0;
}

const LOGFONT* CGridCell::GetFont() const
{
    if (const LOGFONT* own = OwnFont())
    {
        return own;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetFont() : nullptr;
}

const CFont* CGridCell::GetFontObject() const
{
    const LOGFONT* own = OwnFont();
    if (own == nullptr)
    {
        const CGridDefaultCell* def = GetDefaultCell();
        return def != nullptr ? def->GetFontObject() : nullptr;
    }
    static CFont shared;
    shared.CreateFontIndirect(*own);
    return &shared;
}

QWidget* CGridCell::GetEditWnd() const
{
    return m_rare ? m_rare->editWnd.data() : nullptr;
}

int CGridCell::GetMargin() const
{
    if (const int own = OwnMargin(); own != -1)
    {
        return own;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetMargin() : 0;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_strText.clear();
    m_pGrid = nullptr;
    m_lParam = 0;
    m_nFormat = kFormatDefault;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_rare.reset();
}

bool CGridCell::Edit(int row, int col, CRect rect, CPoint /*point*/, int id, unsigned character)
{
    // An editor that went away without telling the cell leaves it free for a new one.
    if (!IsEditing() || m_rare->editWnd.isNull())
    {
        if (m_pGrid == nullptr)
        {
            return false;
        }
        unsigned format = GetFormat();
        unsigned style = (format & DT_RIGHT)    ? ES_RIGHT
                         : (format & DT_CENTER) ? ES_CENTER
                                                : ES_LEFT;
        Rare& rare = MakeRare();
        rare.editing = true;
        rare.editWnd = new CGridCellEdit(m_pGrid, rect, style, id, row, col, GetText(), character);
    }
    else if (auto* editor = dynamic_cast<CGridCellEdit*>(m_rare->editWnd.data()))
    {
        editor->SendChar(character);
    }
    return true;
}

void CGridCell::EndEdit()
{
    if (auto* editor = dynamic_cast<CGridCellEdit*>(GetEditWnd()))
    {
        editor->EndEdit();
    }
}

void CGridCell::OnEndEdit()
{
    if (m_rare)
    {
        m_rare->editing = false;
        m_rare->editWnd = nullptr;
    }
}
