/*
 * Keeps one grid row per symbol for the imbalance items announced on EvNOII and appends each shown
 * item to a log. The static listener OnNOII turns its context back into the window and calls
 * UpdateItem, which finds or inserts the row and fills it by heading text, so a column's position
 * does not matter. Row 0 holds the headings, and m_rows counts the rows inserted below it.
 */
#include "WndNOII.h"

#include "CGridCtrl.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "EventBuses.h"
#include "GridLayoutBlock.h"
#include "GridSamples.h"
#include "Prompts.h"

#include <QTimer>

#include <cstring>
#include <string>

const WndClass WndNOII::kClass{"WndNOII", [] { return static_cast<CWndFrm*>(new WndNOII); }};

WndNOII::WndNOII() : m_grid(new CGridCtrl)
{
    // The context is this as a WndNOII pointer, the type OnNOII casts back to; the class has two
    // bases, so a base pointer would not do.
    AddEventListener(EvNOII, this, &OnNOII);
    RegisterWnd();
    m_log.Open(GetSystem().GetPath(0, NoiiModel::kFileName));

    m_grid->Create(CRect(0, 0, 600, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(NoiiModel::kColumnCount);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    // The headings must be in place before the columns are sized, and before FindColumn can find
    // any of them.
    for (int column = 0; column < NoiiModel::kColumnCount; ++column)
        m_grid->SetItemText(0, column, NoiiModel::kColumns[static_cast<size_t>(column)]);
    m_grid->SetGridBkColor(0);
    m_grid->SetListMode(true);
    m_grid->EnableSelection(true);
    m_grid->SetFocusFrame(false);
    m_grid->EnableTitleTips(false);
    m_grid->SetEditable(true);
    m_grid->SetHeaderSort(true);
    m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    m_grid->AutoSizeColumns();
    // The headings are narrower than some of what comes below them.
    WidenToSample(*m_grid, FindColumn("Symbol"), "MMMMM");
    WidenToSample(*m_grid, FindColumn("Time"), "00:00:00");
    // The frame gives the window its title as it takes it; this one is the window's own.
    QTimer::singleShot(0, this, [this] { SetTitle(kCaption, false); });
}

WndNOII::~WndNOII()
{
    // Uses the same channel, context and function as the constructor, so no event reaches the
    // window once it is gone.
    RemoveEventListener(EvNOII, this, &OnNOII);
    UnregisterWnd();
}

QSize WndNOII::sizeHint() const
{
    return m_grid->SizeForRows(kShownRows);
}

// Ignores other channels and null pointers; the result is 0 in every case.
int WndNOII::OnNOII(int channel, void* context, void* data, int /*argument*/)
{
    if (channel == EvNOII && context != nullptr && data != nullptr)
        static_cast<WndNOII*>(context)->UpdateItem(*static_cast<const CSymbolData*>(data));
    return 0;
}

// Compares the whole heading exactly and returns the first match from the left.
int WndNOII::FindColumn(const char* name) const
{
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
    {
        if (m_grid->GetItemText(0, column) == name)
            return column;
    }
    return -1;
}

void WndNOII::UpdateItem(const CSymbolData& q)
{
    const int symbolColumn = FindColumn("Symbol");
    int row = -1;
    // Found by symbol every time: the user may have sorted the rows.
    for (int r = 1; symbolColumn >= 0 && r <= m_rows && r < m_grid->GetRowCount(); ++r)
    {
        if (m_grid->GetItemText(r, symbolColumn) == q.m_symbol)
        {
            row = r;
            break;
        }
    }
    if (row < 0)
    {
        // If the grid gives no row, the item is neither shown nor logged. m_rows grows only after
        // a successful insert: with three symbols it is 3 and the search above covers rows 1 to 3.
        row = m_grid->InsertRow("");
        if (row < 0)
            return;
        ++m_rows;
    }
    // One pass over the headings: a look-up per cell would read them all for each of the ten.
    const auto cells = NoiiModel::Cells(q, NoiiModel::LocalTime(platform::Now()));
    // A column whose heading matches no cell name keeps its text.
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
    {
        const std::string heading = m_grid->GetItemText(0, column);
        for (const auto& [name, text] : cells)
        {
            if (name == heading)
            {
                m_grid->SetItemText(row, column, text.c_str());
                break;
            }
        }
    }
    // Redraws once, after all cells of the row are written.
    m_grid->RedrawRow(row);
    m_log.Append(NoiiModel::Line(q));
}

bool WndNOII::OnCommand(int id)
{
    // Returns true so that the frame does not handle the command as well.
    if (id == ID_WND_CONFIG)
    {
        platform::MessageBox(kNoConfig);
        return true;
    }
    return CWndFrm::OnCommand(id);
}

// The grid is passed along with the window, so one block covers both; LoadLayout reads it back the
// same way.
int WndNOII::SaveLayout(void* buffer, int max)
{
    return GridLayoutBlock::Save(*this, *m_grid, buffer, max);
}

int WndNOII::LoadLayout(const void* block, int length)
{
    return GridLayoutBlock::Load(*this, *m_grid, block, length);
}
