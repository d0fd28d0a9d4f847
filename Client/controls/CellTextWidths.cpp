#include "CellTextWidths.h"

#include "CGridDefaultCell.h"

#include <cctype>
#include <typeinfo>

CellTextWidths::CellTextWidths(const CGridDefaultCell& body) : m_body(body) {}

int CellTextWidths::Width(CGridCellBase& cell)
{
    if (!IsPlain(cell))
    {
        return cell.GetCellExtent(&m_dc).cx;
    }
    std::string key = cell.GetText();
    if (DigitsAlike())
    {
        for (char& c : key)
        {
            c = std::isdigit(static_cast<unsigned char>(c)) ? '0' : c;
        }
    }
    auto [found, added] = m_widths.try_emplace(std::move(key), 0);
    if (added)
    {
        found->second = cell.GetCellExtent(&m_dc).cx;
    }
    return found->second;
}

bool CellTextWidths::IsPlain(const CGridCellBase& cell) const
{
    // A cell class of its own may measure its own way.
    const unsigned format = cell.GetFormat();
    return typeid(cell) == typeid(CGridCell) && cell.GetDefaultCell() == &m_body &&
           cell.IsDefaultFont() && cell.GetImage() < 0 && cell.GetMargin() == m_body.GetMargin() &&
           (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE));
}

bool CellTextWidths::DigitsAlike()
{
    if (!m_digitsAlike)
    {
        const CFont* old = m_dc.SelectFont(m_body.GetFontObject());
        const int zero = m_dc.GetTextExtent("0").cx;
        bool alike = true;
        for (char digit = '1'; digit <= '9' && alike; ++digit)
        {
            alike = m_dc.GetTextExtent({&digit, 1}).cx == zero;
        }
        m_dc.SelectFont(old);
        m_digitsAlike = alike;
    }
    return *m_digitsAlike;
}
