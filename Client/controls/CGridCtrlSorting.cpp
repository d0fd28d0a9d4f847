// Sorting of CGridCtrl: whole rows move by a column's cells under a comparison callback, and
// the text and numeric comparisons most list windows install.
#include "CGridCtrl.h"
#include "CellNumber.h"

#include <cstring>

using namespace controls;

void CGridCtrl::SetSortColumn(int col)
{
    if (m_nSortColumn == col)
    {
        return;
    }
    if (m_nSortColumn >= 0)
    {
        InvalidateCellRect(0, m_nSortColumn);
    }
    m_nSortColumn = col;
    if (col >= 0)
    {
        InvalidateCellRect(0, col);
    }
}

bool CGridCtrl::SortTextItems(int col, bool ascending, std::intptr_t value)
{
    return SortItemsWith(&CGridCtrl::CompareText, col, ascending, value);
}

bool CGridCtrl::SortItems(int col, bool ascending, std::intptr_t value)
{
    return SortItemsWith(m_pfnCompare != nullptr ? m_pfnCompare : &CGridCtrl::CompareText, col,
                         ascending, value);
}

bool CGridCtrl::SortItemsWith(CellCompare compare, int col, bool ascending, std::intptr_t value)
{
    SetSortColumn(col);
    m_bAscending = ascending;
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortRange(compare, col, ascending, value, GetFixedRowCount(), -1);
}

bool CGridCtrl::SortRange(CellCompare compare, int col, bool ascending, std::intptr_t value,
                          int low, int high)
{
    if (compare == nullptr || col < 0 || col >= GetColumnCount())
    {
        return false;
    }
    if (high == -1)
    {
        high = GetRowCount() - 1;
    }
    if (low < 0 || high >= GetRowCount() || low >= high)
    {
        return false;
    }
    // The comparison need not be a strict weak order (the numeric one falls back to text), so
    // this is the grid's own quicksort; rows move whole, with their heights.
    auto cell = [&](int row) { return GetCell(row, col); };
    auto swapRows = [&](int a, int b) {
        std::swap(m_RowData[static_cast<std::size_t>(a)], m_RowData[static_cast<std::size_t>(b)]);
        std::swap(m_geom.rowHeights[static_cast<std::size_t>(a)],
                  m_geom.rowHeights[static_cast<std::size_t>(b)]);
        for (int row : {a, b})
        {
            int c = 0;
            for (CGridCellBase* moved : m_RowData[static_cast<std::size_t>(row)])
            {
                if (moved != nullptr)
                {
                    moved->SetCoords(row, c);
                }
                ++c;
            }
        }
    };
    int sign = ascending ? 1 : -1;
    while (low < high)
    {
        const CGridCellBase* pivot = cell((low + high) / 2);
        int lo = low;
        int hi = high;
        while (hi >= lo)
        {
            while (lo < high && sign * compare(cell(lo), pivot, value) < 0)
            {
                ++lo;
            }
            while (hi > low && sign * compare(cell(hi), pivot, value) > 0)
            {
                --hi;
            }
            if (hi >= lo)
            {
                if (compare(cell(lo), cell(hi), value) != 0)
                {
                    swapRows(lo, hi);
                }
                ++lo;
                --hi;
            }
        }
        // Recurse into the smaller part and loop on the larger, so the stack stays shallow.
        if (hi - low < high - lo)
        {
            if (low < hi)
            {
                SortRange(compare, col, ascending, value, low, hi);
            }
            low = lo;
        }
        else
        {
            if (lo < high)
            {
                SortRange(compare, col, ascending, value, lo, high);
            }
            high = hi;
        }
    }
    return true;
}

int CGridCtrl::CompareText(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (a == nullptr || b == nullptr)
    {
        return 0;
    }
    return std::strcmp(a->GetText(), b->GetText());
}

int CGridCtrl::CompareNumeric(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t)
{
    if (a == nullptr || b == nullptr)
    {
        return 0;
    }
    double va = CellTextToDouble(a->GetText());
    double vb = CellTextToDouble(b->GetText());
    bool times =
        std::strchr(a->GetText(), ':') != nullptr && std::strchr(b->GetText(), ':') != nullptr;
    if (times || (va == 0.0 && vb == 0.0))
    {
        return CompareText(a, b, 0);
    }
    return va < vb ? -1 : va > vb ? 1 : 0;
}
