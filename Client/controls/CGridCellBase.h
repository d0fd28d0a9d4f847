#pragma once

#include "COLORREF.h"
#include "CRect.h"
#include "LOGFONT.h"

#include <cstdint>
#include <string>

class CDC;
class CFont;
class CGridCtrl;
class CGridDefaultCell;
class QWidget;

namespace controls {

// Cell state bits, shared by cells, the grid and its notifications.
constexpr unsigned kCellFocused = 0x01;
constexpr unsigned kCellSelected = 0x02;
constexpr unsigned kCellDropHighlighted = 0x04;
constexpr unsigned kCellReadOnly = 0x08;
constexpr unsigned kCellFixed = 0x10;
constexpr unsigned kCellFixedRow = 0x20;
constexpr unsigned kCellFixedCol = 0x40;
constexpr unsigned kCellModified = 0x80;
// On a column's heading cell: the column holds texts (symbols, names), never figures.
constexpr unsigned kCellTextColumn = 0x100;

// A format of -1 (and a margin of -1) means "take the default cell's".
constexpr unsigned kFormatDefault = 0xFFFFFFFFu;

} // namespace controls

// One position of a grid: the abstract base of every cell class. Keeps the state word; the
// derived class keeps what the cell shows and draws it into the rectangle the grid gives.
// Windows derive their own cells from CGridCell and override these operations. GUI thread.
class CGridCellBase
{
public:
    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = delete;
    CGridCellBase& operator=(const CGridCellBase&) = delete;

    virtual void SetText(const char* text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(std::intptr_t data) = 0;
    virtual void SetState(unsigned state) { m_nState = state; }
    virtual void SetFormat(unsigned format) = 0;
    virtual void SetTextColour(COLORREF colour) = 0;
    virtual void SetBackColour(COLORREF colour) = 0;
    virtual void SetFont(const LOGFONT* font) = 0;
    virtual void SetMargin(int margin) = 0;
    virtual void SetGrid(CGridCtrl* grid) = 0;
    virtual void SetCoords(int row, int col) = 0;

    // Never null: an empty text is "".
    virtual const char* GetText() const = 0;
    virtual const char* GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual std::intptr_t GetData() const = 0;
    virtual unsigned GetState() const { return m_nState; }
    virtual unsigned GetFormat() const = 0;
    virtual COLORREF GetTextColour() const = 0;
    virtual COLORREF GetBackColour() const = 0;
    virtual const LOGFONT* GetFont() const = 0;
    virtual const CFont* GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual QWidget* GetEditWnd() const = 0;
    virtual int GetMargin() const = 0;
    // The grid's default cell for this cell's kind (fixed row, fixed column, both, neither).
    virtual CGridDefaultCell* GetDefaultCell() const;

    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;
    virtual bool IsFocused() const { return GetState() & controls::kCellFocused; }
    virtual bool IsFixed() const { return GetState() & controls::kCellFixed; }
    virtual bool IsFixedCol() const { return GetState() & controls::kCellFixedCol; }
    virtual bool IsFixedRow() const { return GetState() & controls::kCellFixedRow; }
    virtual bool IsSelected() const { return GetState() & controls::kCellSelected; }
    virtual bool IsReadOnly() const { return GetState() & controls::kCellReadOnly; }
    virtual bool IsModified() const { return GetState() & controls::kCellModified; }
    virtual bool IsDropHighlighted() const { return GetState() & controls::kCellDropHighlighted; }

    virtual void CopyFrom(const CGridCellBase& other);
    virtual void Reset() { m_nState = 0; }

    virtual bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBkgnd = true);
    // Moves the rectangle's left edge past the cell's image.
    virtual bool GetTextRect(CRect* rect);
    virtual bool GetTipTextRect(CRect* rect) { return GetTextRect(rect); }
    virtual CSize GetTextExtent(const char* text, CDC* dc = nullptr);
    // GetTextExtent's height alone: for one line of horizontal text it does not depend on the
    // text, so no width is measured (new rows take the height of their heading).
    virtual int GetTextHeight(const char* text);
    virtual CSize GetCellExtent(CDC* dc);
    // GetCellExtent's height alone, without measuring the text's width.
    int GetCellHeight();

    virtual bool Edit(int /*row*/, int /*col*/, CRect /*rect*/, CPoint /*point*/, int /*id*/,
                      unsigned /*character*/)
    {
        return false;
    }
    virtual bool ValidateEdit(const char* /*text*/) { return true; }
    virtual void EndEdit() {}
    virtual bool PrintCell(CDC* dc, int row, int col, CRect rect);
    virtual void OnEndEdit() {}

    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(CPoint /*pointInCell*/) {}
    virtual void OnClickDown(CPoint /*pointInCell*/) {}
    virtual void OnRClick(CPoint /*pointInCell*/) {}
    virtual void OnDblClick(CPoint /*pointInCell*/) {}
    virtual bool OnSetCursor();

protected:
    unsigned m_nState = 0;

private:
    static void DrawHeadingEdge(CDC* dc, CRect* rect);
    // The text as drawn into width pixels by dc: a figure that does not fit becomes '#' marks
    // (kept in marks), which cannot be read as a number; a non-finite figure is blank.
    // A text in a column of texts is drawn as it is, even one that reads as a figure.
    const char* ShownText(CDC* dc, int width, std::string& marks, int col);
    void DrawSortMark(CDC* dc, int col, CRect* rect);
    // The image's size when the grid's image list knows it; (0, 0) otherwise.
    CSize ImageSize() const;
};
