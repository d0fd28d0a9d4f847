#include "CGridCell.h"

#include "CDC.h"
#include "CGridCellEdit.h"
#include "CGridDefaultCell.h"

using namespace controls;

void CGridCell::SetFont(const LOGFONT* font)
{
    if (font == nullptr)
    {
        m_plfFont.reset();
        return;
    }
    if (!m_plfFont)
    {
        m_plfFont = std::make_unique<LOGFONT>();
    }
    *m_plfFont = *font;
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
    if (m_plfFont)
    {
        return m_plfFont.get();
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetFont() : nullptr;
}

const CFont* CGridCell::GetFontObject() const
{
    if (!m_plfFont)
    {
        const CGridDefaultCell* def = GetDefaultCell();
        return def != nullptr ? def->GetFontObject() : nullptr;
    }
    static CFont shared;
    shared.CreateFontIndirect(*m_plfFont);
    return &shared;
}

QWidget* CGridCell::GetEditWnd() const
{
    return m_pEditWnd.data();
}

int CGridCell::GetMargin() const
{
    if (m_nMargin != -1)
    {
        return m_nMargin;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def != nullptr ? def->GetMargin() : 0;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_strText.clear();
    m_nImage = -1;
    m_pGrid = nullptr;
    m_bEditing = false;
    m_pEditWnd = nullptr;
    m_lParam = 0;
    m_nFormat = kFormatDefault;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    m_nMargin = -1;
    m_plfFont.reset();
}

bool CGridCell::Edit(int row, int col, CRect rect, CPoint /*point*/, int id, unsigned character)
{
    // An editor that went away without telling the cell leaves it free for a new one.
    if (!m_bEditing || m_pEditWnd.isNull())
    {
        if (m_pGrid == nullptr)
        {
            return false;
        }
        unsigned format = GetFormat();
        unsigned style = (format & DT_RIGHT)    ? ES_RIGHT
                         : (format & DT_CENTER) ? ES_CENTER
                                                : ES_LEFT;
        m_bEditing = true;
        m_pEditWnd = new CGridCellEdit(m_pGrid, rect, style, id, row, col, GetText(), character);
    }
    else if (auto* editor = dynamic_cast<CGridCellEdit*>(m_pEditWnd.data()))
    {
        editor->SendChar(character);
    }
    return true;
}

void CGridCell::EndEdit()
{
    if (auto* editor = dynamic_cast<CGridCellEdit*>(m_pEditWnd.data()))
    {
        editor->EndEdit();
    }
}

void CGridCell::OnEndEdit()
{
    m_bEditing = false;
    m_pEditWnd = nullptr;
}
