#include "CDC.h"
#include "CGridCtrl.h"
#include "CellNumber.h"
#include "CellTextWidths.h"

#include <QShowEvent>

#include <algorithm>
#include <cstring>

using namespace controls;

int CGridCtrl::FigureWidthWanted(int row, int col, CGridCellBase* cell, CellTextWidths* widths)
{
    const int width = GetColumnWidth(col);
    if (!m_bFitFigures || cell == nullptr || width <= 0 || IsSizedByHand(col))
    {
        return 0;
    }
    const char* text = cell->GetText();
    // Most texts are short beside their column: a bound from the widest figure character
    // settles a figure without laying it out, and any other text needs nothing.
    if (row >= GetFixedRowCount() && col >= GetFixedColumnCount() && cell->IsDefaultFont() &&
        cell->GetImage() < 0)
    {
        if (m_figureCharWidth == 0)
        {
            CDC dc;
            dc.SelectFont(m_cellDefault.GetFontObject());
            for (const char* c = "0123456789,.:/-+%$() "; *c != '\0'; ++c)
            {
                m_figureCharWidth = std::max(m_figureCharWidth, dc.GetTextExtent({c, 1}).cx);
            }
        }
        const auto bound = static_cast<long long>(std::strlen(text) + 1) * m_figureCharWidth +
                           4LL * cell->GetMargin();
        if (bound <= width)
        {
            return 0;
        }
    }
    if (ClassifyCellText(text) != CellFigure::kNumber)
    {
        return 0;
    }
    const int wanted = widths != nullptr ? widths->Width(*cell) : cell->GetCellExtent(nullptr).cx;
    return wanted > width ? wanted : 0;
}

void CGridCtrl::FitColumnToCell(int row, int col)
{
    if (!IsValid(row, col))
    {
        return;
    }
    const int wanted = FigureWidthWanted(row, col, GetCell(row, col));
    if (wanted == 0)
    {
        return;
    }
    m_geom.colWidths[static_cast<std::size_t>(col)] = static_cast<std::uint32_t>(wanted);
    ScrollBarsStale();
    viewport()->update();
}

bool CGridCtrl::FitFigureColumn(int col)
{
    bool widened = false;
    CellTextWidths widths(m_cellDefault);
    for (int row = 0; row < GetRowCount(); ++row)
    {
        if (const int wanted = FigureWidthWanted(row, col, GetCell(row, col), &widths); wanted > 0)
        {
            m_geom.colWidths[static_cast<std::size_t>(col)] = static_cast<std::uint32_t>(wanted);
            widened = true;
        }
    }
    return widened;
}

void CGridCtrl::FitFigureColumns()
{
    bool widened = false;
    for (int col = 0; col < GetColumnCount(); ++col)
    {
        widened = FitFigureColumn(col) || widened;
    }
    if (widened)
    {
        ScrollBarsStale();
        viewport()->update();
    }
}

void CGridCtrl::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    FitFigureColumns();
}
