/*
 * Paints, prints and measures a grid cell purely through its virtual getters, so a derived class
 * may store its contents however it likes. Colours a cell leaves unset come from the grid's
 * default cell for its kind. Draw and PrintCell work inwards on one rectangle: background, heading
 * edge, margin, image and last the text, each step narrowing what the next one gets. The extent
 * and height methods add up the same margins and image for sizing rows and columns, so a change to
 * the spacing on one side needs its match on the other.
 */
#include "CGridCellBase.h"

#include "CDC.h"
#include "CFont.h"
#include "CGridCtrl.h"
#include "CGridDefaultCell.h"
#include "CImageList.h"
#include "CellNumber.h"
#include "SysColors.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>

using namespace controls;

// Null without a grid. Draw and PrintCell then give up, while GetTextExtent answers an empty text
// with a zero size.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* grid = GetGrid();
    return grid != nullptr ? grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

// Works through the virtual setters, so overrides in a derived cell see each value. The whole
// state word is taken over, focus and selection bits included.
void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    if (&other == this)
    {
        return;
    }
    SetGrid(other.GetGrid());
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextColour(other.GetTextColour());
    SetBackColour(other.GetBackColour());
    // A source without a font of its own hands on null, not the font GetFont reports for it.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

CSize CGridCellBase::ImageSize() const
{
    CGridCtrl* grid = GetGrid();
    CImageList* images = grid != nullptr ? grid->GetImageList() : nullptr;
    IMAGEINFO info;
    // The order matters: the list is asked only when it exists and the index is not negative, and
    // info is read only after the call has filled it.
    if (images == nullptr || GetImage() < 0 || !images->GetImageInfo(GetImage(), &info))
    {
        return {0, 0};
    }
    return {info.rcImage.Width(), info.rcImage.Height()};
}

// Returns false, with nothing painted, when there is no grid, dc, default cell or area to paint.
bool CGridCellBase::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    CGridCtrl* grid = GetGrid();
    if (grid == nullptr || dc == nullptr || rect.Width() <= 0 || rect.Height() <= 0)
    {
        return false;
    }
    CGridDefaultCell* def = GetDefaultCell();
    if (def == nullptr)
    {
        return false;
    }
    // The early returns lie above this line, so each SaveDC meets its RestoreDC at the end, which
    // also undoes the font and colours set in between.
    int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);

    COLORREF textClr = GetTextColour() == CLR_DEFAULT ? def->GetTextColour() : GetTextColour();
    COLORREF bkClr = GetBackColour();
    if (bkClr == CLR_DEFAULT)
    {
        bkClr = def->GetBackColour();
    }
    else
    {
        // A background of the cell's own is painted even when the caller asked for no erasing.
        eraseBkgnd = true;
    }

    int gridLines = grid->GetGridLines();
    if (IsFocused() || IsDropHighlighted())
    {
        if (GetState() & kCellSelected)
        {
            bkClr = GetSysColor(COLOR_HIGHLIGHT);
            textClr = GetSysColor(COLOR_HIGHLIGHTTEXT);
            eraseBkgnd = true;
        }
        // The fill takes one pixel more at the right and bottom. With grid lines the frame goes
        // back to the cell's own size, without them it uses the grown one. A 100 by 20 cell is
        // filled as 101 by 21, and either way is 100 by 20 again before the final deflate leaves
        // 99 by 18 for the content.
        rect.right++;
        rect.bottom++;
        if (eraseBkgnd)
        {
            dc->FillRect(rect, bkClr);
        }
        if (gridLines != kGridLinesNone)
        {
            rect.right--;
            rect.bottom--;
        }
        if (grid->GetFocusFrame())
        {
            dc->FrameRect(rect, textClr);
        }
        dc->SetTextColor(textClr);
        if (gridLines == kGridLinesNone)
        {
            rect.right--;
            rect.bottom--;
        }
        rect.DeflateRect(0, 1, 1, 1);
    }
    else if (GetState() & kCellSelected)
    {
        // Selected without focus: the highlight is painted whatever eraseBkgnd says.
        rect.right++;
        rect.bottom++;
        dc->FillRect(rect, GetSysColor(COLOR_HIGHLIGHT));
        rect.right--;
        rect.bottom--;
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    else
    {
        if (eraseBkgnd)
        {
            rect.right++;
            rect.bottom++;
            dc->FillRect(rect, bkClr);
            rect.right--;
            rect.bottom--;
        }
        dc->SetTextColor(textClr);
    }

    if (IsFixed() && gridLines != kGridLinesNone)
    {
        // With focus tracking on, the headings in the focus cell's row and column look sunken and
        // the others raised. IsValid keeps a focus position outside the grid from matching.
        CGridCellPos focus = grid->GetFocusCell();
        bool highlighted = grid->GetTrackFocusCell() && grid->IsValid(focus) &&
                           (focus.row == row || focus.col == col);
        if (highlighted)
        {
            rect.right++;
            rect.bottom++;
            dc->DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT);
            rect.DeflateRect(1, 1);
        }
        else
        {
            DrawHeadingEdge(dc, &rect);
        }
    }

    // On a printing dc the font already selected there stays; PrintCell, by contrast, selects the
    // cell's font itself.
    if (!dc->IsPrinting())
    {
        if (const CFont* font = GetFontObject())
        {
            dc->SelectFont(font);
        }
    }

    int margin = GetMargin();
    rect.DeflateRect(margin, 0);

    CSize image = ImageSize();
    if (image.cx > 0)
    {
        int w = image.cx + 1;
        int h = image.cy + 1;
        // An image that does not fit is left out whole, not clipped. The margin has already been
        // taken off both sides, so 2 * margin lets the image reach one margin past the cell's
        // right edge: with a cell 100 wide and a margin of 3, rect runs from 3 to 97 and the limit
        // is 103.
        if (rect.left + w <= rect.right + 2 * margin && rect.top + h <= rect.bottom + 2 * margin)
        {
            grid->GetImageList()->Draw(dc, GetImage(), rect.TopLeft(), ILD_NORMAL);
        }
    }

    // Drawn before the text because it takes its room off the right of rect.
    if (row == 0 && col == grid->GetSortColumn())
    {
        DrawSortMark(dc, col, &rect);
    }

    GetTextRect(&rect);
    // Must outlive the DrawText call, as ShownText may return a pointer into it.
    std::string marks;
    dc->DrawText(ShownText(dc, rect.Width(), marks, col), &rect, GetFormat() | DT_NOPREFIX);
    dc->RestoreDC(saved);
    return true;
}

const char* CGridCellBase::ShownText(CDC* dc, int width, std::string& marks, int col)
{
    const char* text = GetText();
    const unsigned format = GetFormat();
    // Text that may wrap is never replaced by marks, since one line's width does not tell whether
    // it fits.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
    {
        return text;
    }
    if (GetGrid() != nullptr && GetGrid()->IsTextColumn(col))
    {
        return text;
    }
    switch (ClassifyCellText(text))
    {
    case CellFigure::kNonFinite:
        return "";
    case CellFigure::kNumber: {
        if (dc->GetLineWidth(text) <= width)
        {
            return text;
        }
        // As many whole marks as fit: 50 pixels with a '#' of 8 give 6. Margins can leave a width
        // of zero or less, which gives an empty text instead of a huge count.
        const int mark = dc->GetTextExtent("#").cx;
        marks.assign(mark > 0 && width > 0 ? static_cast<std::size_t>(width / mark) : 0, '#');
        return marks.c_str();
    }
    default:
        return text;
    }
}

void CGridCellBase::DrawSortMark(CDC* dc, int /*col*/, CRect* rect)
{
    constexpr int kOffset = 2;
    // The mark is a square sized from the selected font's height less 4, or from the rectangle
    // when that is too low: a 16 pixel 'M' gives 12, but in a rectangle 10 high the mark becomes
    // 6.
    CSize size = dc->GetTextExtent("M");
    size.cy -= 4;
    if (size.cy >= rect->Height())
    {
        size.cy = rect->Height() - 2 * kOffset;
    }
    size.cx = size.cy;
    const LOGFONT* font = GetFont();
    // Escapement counts tenths of a degree, so 900 is text turned by 90 degrees. The mark is then
    // centred and takes no width from the text.
    bool vertical = font != nullptr && font->lfEscapement == 900;
    int margin = GetMargin();
    if (size.cx + rect->left >= rect->right + 2 * margin)
    {
        return;
    }
    int w = size.cx;
    int h = size.cy;
    int base = rect->bottom - kOffset - h;
    int x = vertical ? (rect->right + rect->left - w) / 2 : rect->right - w;
    CPen dark{PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)};
    CPen light{PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT)};
    // The light outline goes first, one pixel right and down, so that the dark one drawn over it
    // seems raised. Ascending points up: with x 10, base 4 and a size of 12 the dark lines join
    // (10, 16), (16, 4) and (22, 16).
    CPen old = dc->SelectPen(light);
    if (GetGrid()->GetSortAscending())
    {
        dc->MoveTo(x + 1, base + h + 1);
        dc->LineTo(x + w / 2 + 1, base + 1);
        dc->LineTo(x + w + 1, base + h + 1);
        dc->LineTo(x + 1, base + h + 1);
        dc->SelectPen(dark);
        dc->MoveTo(x, base + h);
        dc->LineTo(x + w / 2, base);
        dc->LineTo(x + w, base + h);
        dc->LineTo(x, base + h);
    }
    else
    {
        dc->MoveTo(x + 1, base + 1);
        dc->LineTo(x + w / 2 + 1, base + h + 1);
        dc->LineTo(x + w + 1, base + 1);
        dc->LineTo(x + 1, base + 1);
        dc->SelectPen(dark);
        dc->MoveTo(x, base);
        dc->LineTo(x + w / 2, base + h);
        dc->LineTo(x + w, base);
        dc->LineTo(x, base);
    }
    dc->SelectPen(old);
    if (!vertical)
    {
        rect->right -= h;
    }
}

// The raised edge of a heading cell, light at the top and left, dark at the right and bottom;
// the rectangle shrinks to the inside of the edge.
void CGridCellBase::DrawHeadingEdge(CDC* dc, CRect* rect)
{
    // Only this first SelectPen result is kept: the second call returns the light pen, not the
    // caller's.
    CPen old = dc->SelectPen({PS_SOLID, 0, GetSysColor(COLOR_3DHIGHLIGHT)});
    dc->MoveTo(rect->right, rect->top);
    dc->LineTo(rect->left, rect->top);
    dc->LineTo(rect->left, rect->bottom);
    dc->SelectPen({PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW)});
    dc->MoveTo(rect->right, rect->top);
    dc->LineTo(rect->right, rect->bottom);
    dc->LineTo(rect->left, rect->bottom);
    dc->SelectPen(old);
    rect->DeflateRect(1, 1);
}

bool CGridCellBase::GetTextRect(CRect* rect)
{
    CSize image = ImageSize();
    if (rect != nullptr && image.cx > 0)
    {
        // One pixel and a margin separate image and text: 16 pixels with a margin of 3 move the
        // left edge by 20.
        rect->left += image.cx + 1 + GetMargin();
    }
    return true;
}

// The shortcut at the end must equal the height GetTextExtent would give. Empty, wrapped and
// vertical texts go the long way: the first takes the default cell's height, the others depend on
// the text itself.
int CGridCellBase::GetTextHeight(const char* text)
{
    const LOGFONT* lf = GetFont();
    const CFont* font = GetFontObject();
    const unsigned format = GetFormat();
    const bool oneLine = !(format & DT_WORDBREAK) || (format & DT_SINGLELINE);
    const bool vertical = lf != nullptr && (lf->lfEscapement == 900 || lf->lfEscapement == -900);
    if (text == nullptr || *text == '\0' || font == nullptr || !oneLine || vertical)
    {
        return GetTextExtent(text, nullptr).cy;
    }
    return font->Metrics().height() + 2 * GetMargin();
}

CSize CGridCellBase::GetTextExtent(const char* text, CDC* dc)
{
    CGridDefaultCell* def = GetDefaultCell();
    // An empty text measures as the default cell's set width and height, so blank cells do not
    // collapse.
    if (text == nullptr || *text == '\0')
    {
        return def != nullptr ? CSize(def->GetWidth(), def->GetHeight()) : CSize();
    }
    CDC screen;
    if (dc == nullptr)
    {
        dc = &screen;
    }
    const CFont* oldFont = nullptr;
    const CFont* font = GetFontObject();
    if (font != nullptr)
    {
        oldFont = dc->SelectFont(font);
    }
    unsigned format = GetFormat();
    CSize size;
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
    {
        size = dc->GetTextExtent(text);
    }
    else
    {
        // The widest line between explicit line breaks sets the width, and DrawText then only
        // calculates the height for it. The extra pixel keeps that widest line from wrapping.
        int widest = 0;
        for (const char* line = text; *line != '\0';)
        {
            const char* end = std::strchr(line, '\n');
            std::size_t length =
                end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
            widest = std::max(widest, dc->GetTextExtent({line, length}).cx);
            line += length + (end != nullptr ? 1 : 0);
        }
        CRect calc(0, 0, widest + 1, 0);
        dc->DrawText(text, &calc, format | DT_CALCRECT);
        size = calc.Size();
    }
    TEXTMETRIC tm;
    // Read while the cell's font is still selected, as the overhang belongs to that font.
    dc->GetTextMetrics(&tm);
    size.cx += tm.tmOverhang;
    if (font != nullptr)
    {
        dc->SelectFont(oldFont);
    }
    int margin = GetMargin();
    // Text of 40 by 16 with a margin of 3 becomes 52 by 22. For vertical text the sides swap to 22
    // by 52, and the height then grows to 64.
    size.cx += 4 * margin;
    size.cy += 2 * margin;
    const LOGFONT* lf = GetFont();
    if (lf != nullptr && (lf->lfEscapement == 900 || lf->lfEscapement == -900))
    {
        std::swap(size.cx, size.cy);
        size.cy += 4 * margin;
    }
    return size;
}

// Image and text stand side by side, so widths add up and the larger height wins: text of 52 by 22
// with a 16 by 16 image gives 69 by 22.
CSize CGridCellBase::GetCellExtent(CDC* dc)
{
    CSize text = GetTextExtent(GetText(), dc);
    CSize image = ImageSize();
    if (image.cx > 0)
    {
        image = {image.cx + 1, image.cy + 1};
    }
    return {text.cx + image.cx, std::max(text.cy, image.cy)};
}

int CGridCellBase::GetCellHeight()
{
    CSize image = ImageSize();
    if (image.cx > 0)
    {
        image.cy += 1;
    }
    return std::max(GetTextHeight(GetText()), image.cy);
}

// With print colours off, text is black and no background is filled.
bool CGridCellBase::PrintCell(CDC* dc, int row, int col, CRect rect)
{
    CGridCtrl* grid = GetGrid();
    if (grid == nullptr || dc == nullptr || rect.Width() < 1 || rect.Height() < 1)
    {
        return false;
    }
    int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    COLORREF textClr = 0;
    bool hasBack = false;
    COLORREF backClr = 0;
    if (grid->GetPrintColours())
    {
        CGridDefaultCell* def = GetDefaultCell();
        if (def == nullptr)
        {
            // The dc is already saved here, so this exit has to restore it.
            dc->RestoreDC(saved);
            return false;
        }
        if (IsFixed())
        {
            hasBack = true;
            backClr = GetBackColour() == CLR_DEFAULT ? def->GetBackColour() : GetBackColour();
        }
        else if (GetBackColour() != CLR_DEFAULT && GetBackColour() != def->GetBackColour())
        {
            // An ordinary cell is filled only when its colour differs from the default cell's; a
            // fixed cell is always filled.
            hasBack = true;
            backClr = GetBackColour();
        }
        textClr = GetTextColour() == CLR_DEFAULT ? def->GetTextColour() : GetTextColour();
        if (!hasBack && dc->IsMonochrome())
        {
            // Text with no fill behind it is darkened on a monochrome device: white becomes (76,
            // 150, 28).
            textClr = RGB(static_cast<int>(GetRValue(textClr) * 0.30),
                          static_cast<int>(GetGValue(textClr) * 0.59),
                          static_cast<int>(GetBValue(textClr) * 0.11));
        }
        if (hasBack)
        {
            rect.right++;
            rect.bottom++;
            dc->FillRect(rect, backClr);
            rect.right--;
            rect.bottom--;
        }
    }
    dc->SetTextColor(textClr);
    if (const CFont* font = GetFontObject())
    {
        dc->SelectFont(font);
    }
    if (IsFixed() && grid->GetGridLines() != kGridLinesNone)
    {
        DrawHeadingEdge(dc, &rect);
    }
    int margin = GetMargin();
    rect.DeflateRect(margin, 0);
    CSize image = ImageSize();
    if (image.cx > 0)
    {
        grid->GetImageList()->Draw(dc, GetImage(), rect.TopLeft(), ILD_NORMAL);
        rect.left += margin + image.cx;
    }
    (void)row;
    std::string marks;
    // ShownText measures with the dc's current font, so the font must be selected before this.
    dc->DrawText(ShownText(dc, rect.Width(), marks, col), &rect, GetFormat() | DT_NOPREFIX);
    dc->RestoreDC(saved);
    return true;
}

bool CGridCellBase::OnSetCursor()
{
    if (CGridCtrl* grid = GetGrid())
    {
        // The cursor goes on the viewport, the widget the cells are shown in.
        grid->viewport()->setCursor(Qt::ArrowCursor);
    }
    return true;
}
