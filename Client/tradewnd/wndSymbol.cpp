/*
 * Keeps an editable list of symbols with their short-sale data. Row 0 is the heading and the last
 * row is an empty entry row. Ending an edit in column 0 normalises the symbol, requests its data
 * and, if it was typed in the entry row, adds a new one. The data reaches the grid through
 * UpdateSymbolRow, which finds rows by their symbol text.
 */
#include "wndSymbol.h"

#include "CGridCtrl.h"
#include "CMarketInfo.h"
#include "PaneGrid.h"
#include "ShortListRules.h"
#include "TextHelpers.h"

#include <QCursor>

#include <cstring>

const WndClass wndSymbol::kClass{"wndSymbol", [] { return static_cast<CWndFrm*>(new wndSymbol); }};

wndSymbol::wndSymbol() : m_grid(new CGridCtrl)
{
    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 400, 200), false);
    m_grid->SetGridBkColor(kBackground);
    m_grid->SetRowCount(2);
    m_grid->SetColumnCount(ShortListRules::kColumns);
    for (int column = 0; column < ShortListRules::kColumns; ++column)
        m_grid->SetItemText(0, column, ShortListRules::Heading(column));
    m_grid->AutoSizeColumns();
    PrepareRow(1);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetHeaderSort(true);
    // The empty entry row stays last whatever the sort: a new symbol is typed there.
    m_grid->SetSortKeepsLastRows(1);
    m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    m_grid->SetEditable(true);
    setAcceptDrops(false);
    RegisterWnd();
}

wndSymbol::~wndSymbol()
{
    UnregisterWnd();
}

// Leaves column 0 as the only editable cell of the row. The read-only bit is OR-ed in, so other
// state bits of the cell survive, and calling this again on a prepared row does no harm.
void wndSymbol::PrepareRow(int row)
{
    for (int column = 0; column < ShortListRules::kColumns; ++column)
    {
        m_grid->SetItemBkColour(row, column, kBackground);
        m_grid->SetItemFgColour(row, column, kTextColour);
        if (column > 0)
            m_grid->SetItemState(row, column,
                                 m_grid->GetItemState(row, column) | controls::kCellReadOnly);
    }
}

int wndSymbol::UpdateSymbolRow(const st_Shortable& record)
{
    // The length is bounded by the field's size, since a symbol that fills the field has no
    // terminating null.
    const std::string symbol(record.symbol, strnlen(record.symbol, sizeof record.symbol));
    const auto cells = ShortListRules::Cells(record);
    // The scan goes on after a match: a symbol may be typed in several rows, and each of them is
    // written. A record whose symbol is not listed changes nothing.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemText(row, 0) != symbol)
            continue;
        // The cells leave out the symbol itself, so column 1 takes cells[0].
        for (int column = 1; column < ShortListRules::kColumns; ++column)
            m_grid->SetItemText(row, column, cells[column - 1].c_str());
        m_grid->RedrawRow(row);
    }
    return 1;
}

long wndSymbol::OnGridNotify(const st_GridNotify& notify)
{
    switch (notify.code)
    {
    case controls::kGridNotifyBeginEdit:
        m_editText = Trimmed(m_grid->GetItemText(notify.iRow, notify.iColumn));
        return 0;
    case controls::kGridNotifyEndEdit:
        OnEndEdit(notify.iRow, notify.iColumn);
        return 0;
    case controls::kGridNotifyRClick:
        m_menu.Popup(
            platform::CommandEntries({{ID_EXPORT, "Export..."}}, [this](int id) { OnCommand(id); }),
            QCursor::pos() - QPoint(3, 3));
        return 0;
    default:
        return 0;
    }
}

void wndSymbol::OnEndEdit(int row, int column)
{
    if (column != 0 || row < 1 || row >= m_grid->GetRowCount())
        return;
    // Taken before any row is added or deleted, as both change the row count.
    const bool last = row == m_grid->GetRowCount() - 1;
    const std::string symbol = ShortListRules::Normalise(m_grid->GetItemText(row, 0));
    if (symbol.empty())
    {
        if (last)
        {
            // The entry row is emptied rather than deleted, so there is still a place to type the
            // next symbol.
            for (int cell = 0; cell < ShortListRules::kColumns; ++cell)
                m_grid->SetItemText(row, cell, "");
        }
        else
        {
            m_grid->DeleteRow(row);
            // After the deletion this index names the row that followed; there is one, because the
            // deleted row was not the last.
            m_grid->SetFocusCell(row, 0);
        }
        m_grid->Refresh();
        return;
    }
    m_grid->SetItemText(row, 0, symbol.c_str());
    // Clears the figures of the symbol that stood here before, so they do not show beside the new
    // one until its record arrives.
    for (int cell = 1; cell < ShortListRules::kColumns; ++cell)
        m_grid->SetItemText(row, cell, "");
    PrepareRow(row);
    // The pointer refers to the local string and is valid only until this method returns.
    const char* names[1] = {symbol.c_str()};
    RequestShortable(names, 1);
    if (last)
    {
        // Typing in row 1 of a new window, which has two rows, makes that row a listed symbol and
        // the added row 2 the entry row.
        const int added = m_grid->InsertRow("");
        if (added >= 0)
            PrepareRow(added);
    }
    m_grid->Refresh();
}

std::string wndSymbol::Dump() const
{
    return m_grid->TextDump();
}

bool wndSymbol::OnCommand(int id)
{
    if (id == ID_EXPORT)
    {
        m_grid->ExportCsv();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

int wndSymbol::OnDragEnter(const QMimeData* /*mime*/)
{
    return DROPEFFECT_NONE;
}

int wndSymbol::OnDrop(const QMimeData* /*mime*/)
{
    return 0;
}

QMenu* wndSymbol::GetContextMenu() const
{
    return m_menu.Menu();
}
