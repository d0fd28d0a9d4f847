// File output and number access of CGridCtrl: the separated text save, the CSV export, cells
// read and written as integers, and the numeric sort of a column.
#include "CGridCtrl.h"
#include "CellNumber.h"
#include "CsvField.h"
#include "FileSave.h"
#include "Prompts.h"
#include "TextHelpers.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace controls;

// Moves cell content out of and into the grid as files, text and integers, and reorders rows by
// the values in a column. The file writers build the whole text in memory, fixed rows included,
// and hand it to SaveFileAtomic in one go. The sorts clear the selection and focus before any row
// moves, since both refer to cells by position. The scroll bar code at the end lets bars outside
// the grid take the place of its own.
int CGridCtrl::GetItemInt(int row, int col) const
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount())
    {
        return 0;
    }
    const CGridCellBase* cell = GetCell(row, col);
    // The number a cell's text begins with ("12abc" is 12): cells the program wrote, read back
    // as grids have always read them. A cell a user edits is checked by its owner.
    return cell != nullptr ? AtoiC(cell->GetText()) : 0;
}

bool CGridCtrl::SetItemInt(int row, int col, int value)
{
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr)
    {
        return false;
    }
    cell->SetText(std::to_string(value).c_str());
    SetModified(true, row, col);
    return true;
}

// The separator stands between fields and not after the last, so three cells a, b and c with a
// comma give "a,b,c". A null file name is treated as a failed save and shows the same message.
bool CGridCtrl::Save(const char* fileName, char separator)
{
    std::string text;
    int cols = GetColumnCount();
    for (int row = 0; row < GetRowCount(); ++row)
    {
        std::string line;
        for (int col = 0; col < cols; ++col)
        {
            line += GetItemText(row, col);
            if (col + 1 < cols)
            {
                line += separator;
            }
        }
        platform::AppendCrLfLine(text, line);
    }
    if (fileName == nullptr || !platform::SaveFileAtomic(fileName, text))
    {
        platform::MessageBox("Unable to save grid list", "Pelmora", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Unlike Save, puts a comma after every field, the last one too: cells a and b give the line
// "a,b,".
std::string CGridCtrl::CsvText() const
{
    std::string text;
    for (int row = 0; row < GetRowCount(); ++row)
    {
        std::string line;
        for (int col = 0; col < GetColumnCount(); ++col)
        {
            platform::AppendCsvField(line, GetItemText(row, col));
            line += ',';
        }
        platform::AppendCrLfLine(text, line);
    }
    return text;
}

// A negative firstRow starts at row 0, and one past the end gives an empty string. Rows end in a
// bare newline, so cells a and b give "a|b" and a line feed.
std::string CGridCtrl::TextDump(int firstRow) const
{
    std::string text;
    for (int row = std::max(firstRow, 0); row < GetRowCount(); ++row)
    {
        for (int col = 0; col < GetColumnCount(); ++col)
            text += (col ? "|" : "") + GetItemText(row, col);
        text += '\n';
    }
    return text;
}

void CGridCtrl::ExportCsv()
{
    platform::FileRequest request;
    request.open = false;
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    request.defaultExt = "csv";
    request.filter = "CSV Files (*.csv)|*.csv||";
    std::string path;
    // A cancelled dialog ends the export without a message.
    if (!platform::ChooseFile(request, path))
    {
        return;
    }
    if (!platform::SaveFileAtomic(path, CsvText()))
    {
        char message[1200];
        std::snprintf(message, sizeof message, "Failed to open file:%s to export!", path.c_str());
        platform::MessageBox(message, "Pelmora", MB_OK);
    }
}

// Sorts the rows below the headings; -1 stands for the last row. The column and direction are
// recorded even when the sort itself returns false, as it does with fewer than two rows to order.
bool CGridCtrl::SortNumeric(int col, bool ascending)
{
    m_nSortColumn = col;
    m_bAscending = ascending;
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortRowsNumeric(col, ascending, GetFixedRowCount(), -1);
}

// Quicksort in place, swapping whole rows. For 5, 1, 3 ascending the pivot is 1: the first swap
// gives 1, 5, 3, and the call on the last two rows gives 1, 3, 5. False means a bad column or
// range, or nothing to sort.
bool CGridCtrl::SortRowsNumeric(int col, bool ascending, int low, int high)
{
    if (col < 0 || col >= GetColumnCount())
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
    auto value = [&](int row) {
        const CGridCellBase* cell = GetCell(row, col);
        return cell != nullptr ? controls::CellTextToDouble(cell->GetText()) : 0.0;
    };
    // Kept as a number, not a row index, because the swaps below may move the row it came from.
    double pivot = value((low + high) / 2);
    int lo = low;
    int hi = high;
    while (lo <= hi)
    {
        if (ascending)
        {
            while (lo < high && value(lo) < pivot)
            {
                ++lo;
            }
            while (hi > low && value(hi) > pivot)
            {
                --hi;
            }
        }
        else
        {
            while (lo < high && value(lo) > pivot)
            {
                ++lo;
            }
            while (hi > low && value(hi) < pivot)
            {
                --hi;
            }
        }
        if (lo <= hi)
        {
            // Equal values stay where they are, which saves a swap, but both ends still step
            // inward, so a column of equal values also finishes.
            if (value(lo) != value(hi))
            {
                SwapRows(lo, hi);
            }
            ++lo;
            --hi;
        }
    }
    // hi is above low here and so never -1, which the call would read as the last row.
    if (low < hi)
    {
        SortRowsNumeric(col, ascending, low, hi);
    }
    if (lo < high)
    {
        SortRowsNumeric(col, ascending, lo, high);
    }
    return true;
}

// Sorts by text within the rows given, so the caller must leave the headings out of low and high.
bool CGridCtrl::SortTextRange(int col, bool ascending, int low, int high)
{
    SetSortColumn(col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortRange(&CGridCtrl::CompareText, col, ascending, 0, low, high);
}

// Either bar may be null, yet the grid's own bars are switched off in both directions.
int CGridCtrl::SetExternalScrollBars(QScrollBar* horz, QScrollBar* vert)
{
    m_pExtHorzBar = horz;
    m_pExtVertBar = vert;
    // Every bar starts hidden (or disabled) again; the resets that follow show what is needed.
    m_nBarState = 0;
    for (QScrollBar* outside : {horz, vert})
    {
        if (outside != nullptr)
        {
            outside->setEnabled(false);
        }
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (auto [outside, bar] : {std::pair{horz, Qt::Horizontal}, std::pair{vert, Qt::Vertical}})
    {
        if (outside != nullptr)
        {
            QObject::connect(outside, &QScrollBar::valueChanged, this, [this, bar = bar](int pos) {
                // Setting a position the grid already has would be needless, and the test stops
                // the bar and the grid from answering each other in a loop.
                if (pos != GetScrollPos32(bar))
                {
                    SetScrollPos32(bar, pos);
                }
            });
        }
    }
    ResetScrollBars();
    return 0;
}
