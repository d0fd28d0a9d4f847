#include "CGridDefaultCell.h"

#include "CDC.h"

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
    SetMargin(screen.GetTextExtent(" ").cx);
    m_Size = screen.GetTextExtent(" XXXXXXXXXXXX ");
    m_Size.cy = m_Size.cy * 5 / 4;
}
