// Sorting of CGridCtrl: whole rows move by a column's cells under a comparison callback, and
// the text and numeric comparisons most list windows install.
#include "CGridCtrl.h"
#include "CellNumber.h"

#include <cstring>
#include <vector>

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
    return SortRange(compare, col, ascending, value, GetFixedRowCount(),
                     m_nSortKeepsLast > 0 ? GetRowCount() - 1 - m_nSortKeepsLast : -1);
}

namespace {

// The grid's own quicksort over rows low to high: keyOf gives a row's sort key, compare orders
// two keys, swapRows exchanges two rows. The comparison need not be a strict weak order (the
// numeric one falls back to text), so no library sort will do.
template <class KeyOf, class Compare, class SwapRows>
void QuickSortRows(int low, int high, bool ascending, const KeyOf& keyOf, const Compare& compare,
                   const SwapRows& swapRows)
{
    int sign = ascending ? 1 : -1;
    while (low < high)
    {
        auto pivot = keyOf((low + high) / 2);
        int lo = low;
        int hi = high;
        while (hi >= lo)
        {
            while (lo < high && sign * compare(keyOf(lo), pivot) < 0)
            {
                ++lo;
            }
            while (hi > low && sign * compare(keyOf(hi), pivot) > 0)
            {
                --hi;
            }
            if (hi >= lo)
            {
                if (compare(keyOf(lo), keyOf(hi)) != 0)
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
                QuickSortRows(low, hi, ascending, keyOf, compare, swapRows);
            }
            low = lo;
        }
        else
        {
            if (lo < high)
            {
                QuickSortRows(lo, high, ascending, keyOf, compare, swapRows);
            }
            high = hi;
        }
    }
}

// A cell's numeric sort key, read once per sort: what CompareNumeric reads at every call.
struct NumericKey
{
    const char* text = nullptr; // null without a cell
    double value = 0.0;
    bool time = false;
};

int CompareNumericKeys(const NumericKey& a, const NumericKey& b)
{
    if (a.text == nullptr || b.text == nullptr)
    {
        return 0;
    }
    if ((a.time && b.time) || (a.value == 0.0 && b.value == 0.0))
    {
        return std::strcmp(a.text, b.text);
    }
    return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
}

} // namespace

void CGridCtrl::SwapRows(int a, int b)
{
    DropFillMeasure();
    std::swap(m_RowData[static_cast<std::size_t>(a)], m_RowData[static_cast<std::size_t>(b)]);
    m_geom.rowHeights.Swap(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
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
}

bool CGridCtrl::SortRange(CellCompare compare, int col, bool ascending, std::intptr_t value,
                          int low, int high)
{
    EndEditBeforeChange();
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
    if (compare == &CGridCtrl::CompareNumeric)
    {
        // Each text is read as a number once per sort rather than at every comparison; the
        // keys follow their rows, so the comparisons and the order are the same.
        std::vector<NumericKey> keys(static_cast<std::size_t>(high - low + 1));
        for (int row = low; row <= high; ++row)
        {
            if (const CGridCellBase* cell = GetCell(row, col))
            {
                NumericKey& key = keys[static_cast<std::size_t>(row - low)];
                key.text = cell->GetText();
                key.value = CellTextToDouble(key.text);
                key.time = std::strchr(key.text, ':') != nullptr;
            }
        }
        int first = low;
        QuickSortRows(
            low, high, ascending,
            [&](int row) { return keys[static_cast<std::size_t>(row - first)]; },
            CompareNumericKeys,
            [&](int a, int b) {
                SwapRows(a, b);
                std::swap(keys[static_cast<std::size_t>(a - first)],
                          keys[static_cast<std::size_t>(b - first)]);
            });
        return true;
    }
    QuickSortRows(
        low, high, ascending, [&](int row) { return GetCell(row, col); },
        [&](const CGridCellBase* a, const CGridCellBase* b) { return compare(a, b, value); },
        [this](int a, int b) { SwapRows(a, b); });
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
