#pragma once

#include "CGridCellBase.h"
#include "CellText.h"

#include <QPointer>

#include <cstddef>
#include <memory>
#include <new>
#include <typeinfo>

// The ordinary cell: text (Latin-1 bytes), image, user value, format, colours, font and
// margin, each of which may be left to the grid's default cell. GUI thread; owned by its grid.
// A list holds a cell per column of each of its rows, so the cell is kept to one cache line:
// what few cells set (an image, a font, a margin, an open editor) lives apart, made on first
// use, and a short text is kept in place.
class CGridCell : public CGridCellBase
{
public:
    CGridCell() = default;
    // A cell of grid with the state and format the grid gives its new cells.
    CGridCell(CGridCtrl* grid, unsigned state, unsigned format) : m_nFormat(format), m_pGrid(grid)
    {
        m_nState = state;
    }

    // Cells of this class come from a pool of equal slots that a removed row's cells go back
    // to, so rows coming and going by the thousand cost no heap searches; derived classes of
    // other sizes use the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* cell, std::size_t size) noexcept;
    // Deletes each of count cells, skipping null ones; the slots of cells of this very class
    // go back to the pool a run of neighbours at a time (a row's cells) rather than one by one.
    static void DeleteCells(CGridCellBase* const* cells, std::size_t count) noexcept;
    // Slots for cells of this class next to each other, taken from the pool at once for a
    // row's cells made one after the other.
    struct SlotRun
    {
        char* next = nullptr;
        std::size_t left = 0;
    };
    // count slots, or none (the cells then come one by one from operator new) where cells
    // are not pooled or the pool's next slots do not lie together.
    static SlotRun TakeSlots(std::size_t count) noexcept;
    // Gives back the slots that no cell took, leaving taken empty.
    static void GiveSlots(SlotRun& taken) noexcept;
    // A cell made in the next of taken's slots (taken.left above 0); deleted as any other.
    static CGridCell* MakeInSlot(SlotRun& taken, CGridCtrl* grid, unsigned state,
                                 unsigned format) noexcept
    {
        void* slot = taken.next;
        taken.next += sizeof(CGridCell);
        --taken.left;
        return ::new (slot) CGridCell(grid, state, format);
    }

    void SetText(const char* text) override { m_strText.assign(text != nullptr ? text : ""); }
    // The writes of a cell filled whole, as SetText, a modified mark, SetFormat (unless
    // format is kFormatDefault) and the colours would make them, in one call: for a cell of
    // this very class only, as it bypasses overrides.
    void Fill(const char* text, unsigned format, COLORREF textColour, COLORREF backColour)
    {
        FillText(text, format);
        m_crFgClr = textColour;
        m_crBkClr = backColour;
    }
    // Fill without the colours, which the cell keeps.
    void FillText(const char* text, unsigned format)
    {
        m_strText.assign(text != nullptr ? text : "");
        m_nState |= controls::kCellModified;
        if (format != controls::kFormatDefault)
        {
            m_nFormat = format;
        }
    }
    void SetImage(int image) override;
    void SetData(std::intptr_t data) override { m_lParam = data; }
    void SetFormat(unsigned format) override { m_nFormat = format; }
    void SetTextColour(COLORREF colour) override { m_crFgClr = colour; }
    void SetBackColour(COLORREF colour) override { m_crBkClr = colour; }
    void SetFont(const LOGFONT* font) override;
    void SetMargin(int margin) override;
    void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }
    void SetCoords(int /*row*/, int /*col*/) override {}

    const char* GetText() const override { return m_strText.c_str(); }
    int GetImage() const override { return m_rare ? m_rare->image : -1; }
    std::intptr_t GetData() const override { return m_lParam; }
    unsigned GetFormat() const override;
    COLORREF GetTextColour() const override { return m_crFgClr; }
    COLORREF GetBackColour() const override { return m_crBkClr; }
    const LOGFONT* GetFont() const override;
    // A cell with a font of its own answers with one font object shared by all such cells,
    // rebuilt at every call: use it before asking again.
    const CFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    QWidget* GetEditWnd() const override;
    int GetMargin() const override;

    bool IsDefaultFont() const override { return OwnFont() == nullptr; }
    // No image, font or margin of its own: it measures as its default cell does.
    bool LeavesLooksToDefault() const
    {
        return !m_rare || (m_rare->image < 0 && m_rare->margin == -1 && !m_rare->font);
    }
    // The cell when it is of this very class (not a derived one) and leaves its looks to its
    // default cell; else null. Such a cell is measured from its text alone.
    static const CGridCell* AsPlain(const CGridCellBase& cell)
    {
        const auto* plain =
            typeid(cell) == typeid(CGridCell) ? static_cast<const CGridCell*>(&cell) : nullptr;
        return plain != nullptr && plain->LeavesLooksToDefault() ? plain : nullptr;
    }
    std::size_t TextLength() const { return m_strText.size(); }
    // The format set on the cell itself; kFormatDefault when it takes its default cell's.
    unsigned OwnFormat() const { return m_nFormat; }
    bool IsEditing() const override { return m_rare && m_rare->editing; }

    // Opens the in-place editor over rect, or types the character into the open one.
    bool Edit(int row, int col, CRect rect, CPoint point, int id, unsigned character) override;
    void EndEdit() override;
    void Reset() override;
    void OnEndEdit() override;

protected:
    // The cell's own font and margin: null and -1 when it leaves them to the default cell.
    const LOGFONT* OwnFont() const { return m_rare ? m_rare->font.get() : nullptr; }
    int OwnMargin() const { return m_rare ? m_rare->margin : -1; }

    // First, so that it fills the base's padding.
    unsigned m_nFormat = controls::kFormatDefault;
    controls::CellText m_strText;
    std::intptr_t m_lParam = 0;
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    CGridCtrl* m_pGrid = nullptr;

private:
    struct Rare
    {
        int image = -1;
        int margin = -1;
        bool editing = false;
        std::unique_ptr<LOGFONT> font;
        // The open editor; it deletes itself once it closes, so the cell never holds it longer.
        QPointer<QWidget> editWnd;
    };
    Rare& MakeRare();

    std::unique_ptr<Rare> m_rare;
};
