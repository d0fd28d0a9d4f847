/*
 * Implements a grid cell that is kept small because a grid may hold many of them. Cells of exactly
 * this size take their memory from a shared slot pool, and DeleteCells hands neighbouring slots
 * back in runs. Seldom used attributes such as image, margin, own font and editor state live in a
 * separate block made on first need. Getters for format, font and margin return the cell's own
 * value if set, otherwise that of the default cell. Edit opens an in-place editor, and OnEndEdit
 * clears the state it leaves in the cell.
 */
#include "CGridCell.h"

#include "AddressSanitizer.h"
#include "CDC.h"
#include "CGridCellEdit.h"
#include "CGridDefaultCell.h"
#include "CellSlots.h"

#include <cstddef>
#include <new>

using namespace controls;

static_assert(sizeof(CGridCell) <= 64, "a cell keeps to one cache line");

namespace {

constexpr std::size_t kSlot = sizeof(CGridCell);

// AddressSanitizer builds keep every cell on the heap.
constexpr bool kPooled = !core::kAddressSanitizer;

CellSlots& Slots()
{
    // Never destroyed: cells of static grids may go after every other static.
    static auto* pool = new CellSlots(kSlot);
    return *pool;
}

} // namespace

// Derived classes inherit this operator, and a larger one does not fit a slot, so it goes to the
// heap. The test must stay the same as in operator delete, or memory would go back to the wrong
// place.
void* CGridCell::operator new(std::size_t size)
{
    return kPooled && size == kSlot ? Slots().Take() : ::operator new(size);
}

void CGridCell::operator delete(void* cell, std::size_t size) noexcept
{
    if (cell == nullptr)
    {
        return;
    }
    if (kPooled && size == kSlot)
    {
        Slots().Give(cell);
    }
    else
    {
        // Unsized: clang does not declare the sized global form without -fsized-deallocation.
        ::operator delete(cell);
    }
}

// Slots 5, 6 and 9 in that order go back as a run of two and a run of one; 6 before 5 would make
// two runs. Null entries are skipped without ending a run. The array is not changed, so its
// pointers must not be used afterwards.
void CGridCell::DeleteCells(CGridCellBase* const* cells, std::size_t count) noexcept
{
    char* run = nullptr;
    std::size_t inRun = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        CGridCellBase* cell = cells[i];
        if (cell == nullptr)
            continue;
        // The exact type is required: a derived cell may need more cleaning up or have come from
        // the heap, so it takes the normal delete.
        if (!kPooled || typeid(*cell) != typeid(CGridCell))
        {
            delete cell;
            continue;
        }
        auto* plain = static_cast<CGridCell*>(cell);
        auto* slot = reinterpret_cast<char*>(plain);
        plain->~CGridCell();
        if (inRun > 0 && slot == run + inRun * kSlot)
        {
            ++inRun;
            continue;
        }
        if (inRun > 0)
            Slots().GiveRun(run, inRun);
        run = slot;
        inRun = 1;
    }
    if (inRun > 0)
        Slots().GiveRun(run, inRun);
}

// An empty result means that no run was available, either because the pool is off or because it
// gave none.
CGridCell::SlotRun CGridCell::TakeSlots(std::size_t count) noexcept
{
    if (!kPooled)
    {
        return {};
    }
    char* first = Slots().TakeRun(count);
    return {first, first != nullptr ? count : 0};
}

// Gives back the slots not yet used. The run is then emptied, so a second call does nothing.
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

// -1 stands for no own image and needs no block; an existing block must still store it to clear an
// earlier image. SetMargin works the same way.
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

// The font is copied, so the caller keeps its own. Null drops the cell's font, and GetFont then
// falls back to the default cell.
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
    // One font object serves the cells that have their own font. The next such call remakes it, so
    // the result must be used before another cell's font is asked for.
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
    // A margin of 0 counts as set; -1 alone falls through to the default cell.
    if (const int own = OwnMargin(); own != -1)
    {
        return own;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetMargin() : 0;
}

// The grid pointer is cleared as well, so Edit returns false until the cell is given a grid again.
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
        // Right alignment is tested before centring, so it wins if both bits are set; without
        // either the editor aligns left.
        unsigned style = (format & DT_RIGHT)    ? ES_RIGHT
                         : (format & DT_CENTER) ? ES_CENTER
                                                : ES_LEFT;
        Rare& rare = MakeRare();
        rare.editing = true;
        rare.editWnd = new CGridCellEdit(m_pGrid, rect, style, id, row, col, GetText(), character);
    }
    else if (auto* editor = dynamic_cast<CGridCellEdit*>(m_rare->editWnd.data()))
    {
        // The cell already has a live editor, so the character goes to it instead of opening a
        // second one.
        editor->SendChar(character);
    }
    return true;
}

// Just asks the editor to finish; the cell's editing state is cleared in OnEndEdit.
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
