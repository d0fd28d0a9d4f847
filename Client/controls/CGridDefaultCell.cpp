/*
 * Gives a default cell its text format and font, and derives its margin and size from that font.
 * The constructor goes through SetFont, so a new cell is measured at once.
 */
#include "CGridDefaultCell.h"

#include "CDC.h"
#include "MeasuredPerFont.h"

#include <utility>

CGridDefaultCell::CGridDefaultCell()
{
    m_nFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    LOGFONT lf = CFont::MessageLogFont();
    SetFont(&lf);
}

void CGridDefaultCell::SetFont(const LOGFONT* font)
{
    if (font == nullptr)
    {
        return;
    }
    m_Font.CreateFontIndirect(*font);
    CGridCell::SetFont(font);
    CDC screen;
    screen.SelectFont(&m_Font);
    // The margin, then the size of a default cell.
    const auto& [margin, size] = controls::MeasuredPerFont<std::pair<int, CSize>>(
        *screen.GetCurrentFont(), [&screen](const CFont&) {
            CSize cell = screen.GetTextExtent(" XXXXXXXXXXXX ");
            // Adds a quarter for spacing: a text height of 16 makes a cell 20 high.
            cell.cy = cell.cy * 5 / 4;
            return std::pair(screen.GetTextExtent(" ").cx, cell);
        });
    SetMargin(margin);
    m_Size = size;
}
