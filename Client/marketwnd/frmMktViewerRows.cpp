// The market viewer's rows: symbols in and out of rows with their counts, the row writers,
// the gathered level 1 updates and their flush, real-time sorting, the user-defined list and
// the row commands.
#include "CGridCell_MktView.h"
#include "CMktViewGrid.h"
#include "CSymbolData.h"
#include "MktViewRow.h"
#include "MktViewUserList.h"
#include "OptionCode.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "frmMktViewer.h"
#include "st_Option.h"

#include <algorithm>
#include <cctype>

namespace {

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char above 127 can be.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// What a cell shows, bar a flash's colour, which follows the time.
struct CellLook
{
    std::string text;
    int image;
    MktViewCellMarks marks;

    explicit CellLook(const CGridCell_MktView& cell)
        : text(cell.GetText()), image(cell.GetImage()), marks(cell.Marks())
    {
    }
    // The defaulted comparison takes in each field, so a field added to the struct also counts
    // when ShowQuoteRow decides whether to redraw.
    bool operator==(const CellLook&) const = default;
};

} // namespace

// While a batch is open, SetRowSymbol counts refused symbols instead of showing a message for
// each. Batches may nest: only the end of the outermost one reports, so twelve refusals in one
// import give one message.
frmMktViewer::CapBatch::CapBatch(frmMktViewer& viewer) : m_viewer(viewer)
{
    ++m_viewer.m_capBatch;
}

frmMktViewer::CapBatch::~CapBatch()
{
    if (--m_viewer.m_capBatch == 0 && m_viewer.m_capRefused > 0)
    {
        m_viewer.m_capRefused = 0;
        platform::MessageBox(kCapMessage);
    }
}

// Null when the grid has no such cell or the cell is of another class; the row writers skip those
// columns.
CGridCell_MktView* frmMktViewer::Cell(int row, int column) const
{
    return dynamic_cast<CGridCell_MktView*>(m_grid->GetCell(row, column));
}

std::string frmMktViewer::GetRowSymbol(int row) const
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return {};
    return Trimmed(m_grid->GetItemText(row, m_symbolColumn));
}

// Blank rows stay in the result as empty strings, so that entry i is always row i + 1. Saving
// relies on this to keep symbols at their row numbers.
std::vector<std::string> frmMktViewer::RowSymbols() const
{
    std::vector<std::string> symbols;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        symbols.push_back(GetRowSymbol(row));
    return symbols;
}

int frmMktViewer::CountWatchedSymbols()
{
    return MktViewSymbols::CountWatched();
}

void frmMktViewer::OnFlashEnded()
{
    if (m_flashCount > 0)
        --m_flashCount;
}

// Keeps the rule that a row has one hold for the symbol it shows. The old symbol comes from the
// caller because the cell may already contain the newly typed text, as in OnEndEdit. Rows outside
// the data range are ignored.
int frmMktViewer::SetRowSymbol(int row, const char* old, const char* symbol)
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return 0;
    const std::string before = Trimmed(old != nullptr ? old : "");
    std::string after = Upper(Trimmed(symbol != nullptr ? symbol : ""));
    // A row given its own symbol again keeps its subscription rather than dropping and
    // asking for it anew.
    const bool same = !after.empty() && after == before;
    // Released before the new symbol is held: at the watch cap, replacing one symbol by another
    // can then use the place just freed.
    if (!before.empty() && !same)
        m_symbols.Release(before);
    if (!after.empty() && !same && !m_symbols.Hold(after))
    {
        if (m_capBatch > 0)
            ++m_capRefused;
        else
            platform::MessageBox(kCapMessage);
        after.clear();
    }
    m_indexStale = true;
    // The row shows exactly the symbol it holds: a refused or cleared one leaves it empty.
    m_grid->SetItemText(row, m_symbolColumn, after.c_str());
    if (after.empty())
        ShowQuoteRow(row, nullptr, 0);
    else
        ShowStoredRow(row, after);
    m_grid->RedrawRow(row);
    return 0;
}

// Fills a row from what the program already has for the symbol, not from an update, hence the mask
// of 0. An unknown symbol yields null, and the row then shows its symbol with the other columns
// blank.
void frmMktViewer::ShowStoredRow(int row, const std::string& symbol)
{
    if (symbol.empty())
        ShowQuoteRow(row, nullptr, 0);
    else if (IsOptionSymbol(symbol.c_str()))
        ShowOptionRow(row, GetOption(symbol.c_str(), 1), 0);
    else
        ShowQuoteRow(row, GetSymbol(symbol.c_str(), 1), 0);
}

void frmMktViewer::ShowQuoteRow(int row, CSymbolData* q, int mask)
{
    if (q == nullptr)
    {
        // An empty row shows no arrow, colour or flash of what it showed before.
        for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        {
            // The symbol column is left alone, as the row may hold a symbol that has no data yet.
            const int id = GetColumnId(column);
            CGridCell_MktView* cell = Cell(row, column);
            if (id == 0 || id == kColSymbol || cell == nullptr)
                continue;
            cell->SetOwner(this);
            cell->SetText("");
            cell->SetImage(-1);
            cell->StopFlash();
            cell->Marks() = {};
        }
        m_grid->RedrawRow(row);
        return;
    }
    const bool atHigh = MktViewRow::AtHigh(*q);
    const bool atLow = MktViewRow::AtLow(*q);
    const uint64_t now = MktViewPaint::Now();
    for (int column = 0; column < m_grid->GetColumnCount() && GetColumnId(column) > 0; ++column)
    {
        CGridCell_MktView* cell = Cell(row, column);
        if (cell == nullptr)
            continue;
        // The look is taken before the marks and image are reset below. Comparing it with the
        // finished cell then shows a real change, not the reset in between.
        const CellLook before(*cell);
        cell->SetOwner(this);
        cell->Marks().direction = 0;
        cell->Marks().atHigh = atHigh;
        cell->Marks().atLow = atLow;
        cell->SetImage(-1);
        MktViewCell value;
        if (MktViewRow::QuoteCell(GetColumnId(column), *q, mask, value))
        {
            cell->Show(value, now);
            m_grid->FitColumnToCell(row, column);
        }
        // A quote mostly moves a cell or two of the row: the cells it left as they were are
        // not drawn again. A flashing cell is, as its colour has moved on meanwhile.
        if (cell->IsFlashing() || CellLook(*cell) != before)
            m_grid->RedrawCell(row, column);
    }
    // Only marks the sort as due; SortNow does it once the caller has finished its rows. The
    // spacing keeps a busy list from being sorted at each quote.
    if (m_sortRealTime && now - m_lastSortTime > kSortSpacingMs)
    {
        m_lastSortTime = now;
        m_sortDue = true;
    }
}

// Writes only the columns from kColTick to kColRange. Where OptionCell has no value for the mask,
// the cell keeps its text but loses its direction and high/low marks.
void frmMktViewer::ShowOptionRow(int row, const st_Option* o, int mask)
{
    if (o == nullptr)
    {
        ShowQuoteRow(row, nullptr, 0);
        return;
    }
    const uint64_t now = MktViewPaint::Now();
    for (int column = 0; column < m_grid->GetColumnCount() && GetColumnId(column) > 0; ++column)
    {
        const int id = GetColumnId(column);
        CGridCell_MktView* cell = Cell(row, column);
        if (cell == nullptr || id < kColTick || id > kColRange)
            continue;
        cell->SetOwner(this);
        cell->Marks().direction = 0;
        cell->Marks().atHigh = false;
        cell->Marks().atLow = false;
        MktViewCell value;
        if (!MktViewRow::OptionCell(id, *o, mask, value))
            continue;
        cell->Show(value, now);
        m_grid->FitColumnToCell(row, column);
    }
    m_grid->RedrawRow(row);
    if (m_sortRealTime)
        m_sortDue = true;
}

void frmMktViewer::UpdateOptionRows(const st_Option* o, int mask)
{
    if (o == nullptr)
        return;
    // The registry keeps the contract without its '+'; the rows show it with one.
    const std::string symbol = o->QuoteSymbol();
    // Checked before the index is touched, so quotes for contracts this window does not show cost
    // one lookup and no rebuild.
    if (m_symbols.Count(symbol) == 0)
        return;
    RebuildIndex();
    auto it = m_rowIndex.find(symbol);
    if (it == m_rowIndex.end())
        return;
    for (int row : it->second)
        ShowOptionRow(row, o, mask);
    SortNow();
}

int frmMktViewer::QueueUpdate(CSymbolData* q, int mask)
{
    if (q == nullptr)
        return 1;
    // Masks for one symbol are merged until the next flush: 0x1 followed by 0x4 becomes 0x5, and
    // the row is written once for both.
    m_pending[q->m_symbol] |= mask & 0xFFFF;
    m_updatesPending = true;
    QueueIdleUpdate(1);
    return 1;
}

// Maps each symbol to all the rows that show it. Code that adds, removes, sorts or renames rows
// must set m_indexStale, or updates would be written into the wrong rows.
void frmMktViewer::RebuildIndex()
{
    if (!m_indexStale)
        return;
    m_rowIndex.clear();
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        std::string symbol = GetRowSymbol(row);
        if (!symbol.empty())
            m_rowIndex[symbol].push_back(row);
    }
    m_indexStale = false;
}

void frmMktViewer::FlushUpdates()
{
    std::unordered_map<std::string, int> pending;
    // Swapped out first, so an update queued while the rows are being written goes into the fresh
    // map and waits for the next flush instead of changing the map being walked.
    pending.swap(m_pending);
    m_updatesPending = false;
    if (pending.empty())
        return;
    RebuildIndex();
    for (const auto& [symbol, mask] : pending)
    {
        if (mask == 0)
            continue;
        auto rows = m_rowIndex.find(symbol);
        if (rows == m_rowIndex.end())
            continue;
        // The queue holds names rather than pointers, so the data is looked up again here and a
        // symbol that is gone by now is passed over.
        CSymbolData* q = GetSymbol(symbol.c_str(), 0);
        if (q == nullptr)
            continue;
        for (int row : rows->second)
            ShowQuoteRow(row, q, mask);
    }
    SortNow();
}

void frmMktViewer::SortNow()
{
    // Rows are sorted after a whole update pass, never under the walk of the row index.
    if (!m_sortDue)
        return;
    m_sortDue = false;
    const int column = m_grid->GetSortColumn();
    if (column < 0)
        return;
    m_grid->SortItems(column, m_grid->GetSortAscending());
    m_indexStale = true;
}

int frmMktViewer::OnIdleUpdate(int pass)
{
    (void)pass;
    if (m_updatesPending)
        FlushUpdates();
    return 0;
}

void frmMktViewer::OnTimer()
{
    FlushUpdates();
    // Flash colours move on with time and not with quotes, so the grid is repainted at each tick
    // while a flash is still counted.
    if (m_flashCount > 0 && (m_settings.colours.options & MktViewColours::kFlashUpdate))
        m_grid->Refresh();
}

int frmMktViewer::OnLv1(void* context, CSymbolData* q, int mask)
{
    auto* viewer = static_cast<frmMktViewer*>(context);
    // Every symbol of the program passes here; only this window's symbols are gathered.
    if (q != nullptr && viewer->m_symbols.Count(q->m_symbol) > 0)
        viewer->QueueUpdate(q, mask);
    return 0;
}

int frmMktViewer::OnOptionQuote(void* context, st_Option* o, int mask)
{
    static_cast<frmMktViewer*>(context)->UpdateOptionRows(o, mask);
    return 0;
}

void frmMktViewer::LoadSymbolList()
{
    {
        CapBatch batch(*this);
        for (const auto& [key, symbol] : MktViewUserList::Load(m_view))
        {
            // Leaves a blank row after the symbol where the limit allows it: key 5 asks for 7
            // rows, which are the heading, rows 1 to 5 and blank row 6. Near the limit only the
            // symbol's own row is asked for.
            int rows = key + 2 > MktViewUserList::kMaxRows ? key + 1 : key + 2;
            if (m_grid->GetRowCount() < rows)
                m_grid->SetRowCount(rows);
            SetRowSymbol(key, GetRowSymbol(key).c_str(), symbol.c_str());
        }
    }
    AfterRowsChanged();
}

void frmMktViewer::SaveSymbolList()
{
    MktViewUserList::Save(m_view, RowSymbols());
}

void frmMktViewer::AfterRowsChanged()
{
    m_indexStale = true;
    BindCells(-1);
    const int height = m_grid->GetRowHeight(0);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        m_grid->SetRowHeight(row, height);
    m_grid->Refresh();
}

// m_editText is the cell's text from before the edit and names the hold to release. In the list
// modes the typed symbol is shown but not saved.
void frmMktViewer::OnEndEdit(int row, int column)
{
    if (column != m_symbolColumn || row < 1)
        return;
    const std::string typed = Trimmed(m_grid->GetItemText(row, column));
    SetRowSymbol(row, m_editText.c_str(), typed.c_str());
    m_editText.clear();
    if (m_mode != 0)
        return;
    // The whole list, so that no row's saved symbol is left under another row's number.
    SaveSymbolList();
    // Finishing the last row opens another one below it and moves the focus there, so a list can
    // be typed without a command in between, up to kMaxEditRows.
    if (row == m_grid->GetRowCount() - 1 && m_grid->GetRowCount() < kMaxEditRows)
    {
        const int added = AppendRow();
        SetRowSymbol(added, "", "");
        m_grid->EnsureVisible(added, m_symbolColumn);
        m_grid->SetFocusCell(added, m_symbolColumn);
        m_grid->SetSelectedRange(added, m_symbolColumn, added, m_symbolColumn);
        m_grid->RedrawRow(added);
    }
}

int frmMktViewer::AppendRow()
{
    const int row = m_grid->InsertRow(" ");
    m_grid->SetRowHeight(row, m_grid->GetRowHeight(0));
    BindCells(row);
    m_indexStale = true;
    return row;
}

void frmMktViewer::RemoveRow(int row)
{
    // The symbol must be read before the row is deleted, since afterwards this number belongs to
    // the row below. Saving and redrawing are left to the caller.
    const std::string symbol = GetRowSymbol(row);
    if (!symbol.empty())
        m_symbols.Release(symbol);
    m_grid->DeleteRow(row);
    m_indexStale = true;
}

void frmMktViewer::RemoveDataRows()
{
    for (const std::string& symbol : RowSymbols())
    {
        if (!symbol.empty())
            m_symbols.Release(symbol);
    }
    m_grid->DeleteNonFixedRows();
    m_indexStale = true;
    m_grid->Refresh();
}

void frmMktViewer::OnDeleteRow()
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    // Only a selection across the full width counts as selected rows; a few marked cells delete
    // nothing.
    if (!m_grid->IsValid(range) || range.minRow > range.maxRow || range.minCol != 0 ||
        range.maxCol != m_grid->GetColumnCount() - 1)
        return;
    // From the bottom up, so the numbers of the rows still to go do not shift: rows 2 to 4 are
    // removed as 4, 3, 2. The lower bound of 1 protects the heading.
    for (int row = range.maxRow; row >= std::max(range.minRow, 1); --row)
        RemoveRow(row);
    m_grid->ResetSelectedRange();
    // A list mode's rows are not the user's list.
    if (m_mode == 0)
        SaveSymbolList();
    m_grid->Refresh();
}

void frmMktViewer::OnNewRow()
{
    const int last = m_grid->GetRowCount() - 1;
    int row = 0;
    if (m_currentRow != last && m_currentRow > m_grid->GetFixedRowCount())
    {
        row = m_grid->InsertRow(" ", m_currentRow + 1);
        m_grid->SetRowHeight(row, m_grid->GetRowHeight(0));
        BindCells(row);
        m_indexStale = true;
    }
    else
    {
        row = AppendRow();
    }
    if (row < 0)
        return;
    ShowQuoteRow(row, nullptr, 0);
    m_grid->Refresh();
}

// Takes a symbol from outside the grid, in the user's own list only; 0 means that the mode, an
// empty text or a full list kept it out.
int frmMktViewer::SetSymbol(const char* symbol)
{
    const std::string text = Trimmed(symbol != nullptr ? symbol : "");
    if (m_mode != 0 || text.empty())
        return 0;
    // Into the first empty row, which typing would have used; a full list grows by one.
    int row = 1;
    while (row < m_grid->GetRowCount() && !GetRowSymbol(row).empty())
        ++row;
    if (row == m_grid->GetRowCount())
    {
        // The row count includes the heading, so a count above kMaxRows means that kMaxRows symbol
        // rows are already there.
        if (m_grid->GetRowCount() > MktViewUserList::kMaxRows)
            return 0;
        row = AppendRow();
    }
    SetRowSymbol(row, "", text.c_str());
    SaveSymbolList();
    return 1;
}
