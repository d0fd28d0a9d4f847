/*
 * Shows the options of one underlying as up to three grids side by side (calls, strikes, puts)
 * that share one vertical scroll bar, under a row of tabs that groups them. The setters merely
 * store values; ApplySettings makes them take effect by building the grids, then the tabs, then
 * the rows. Refill reads the option store through the filter, sorts what passes and folds it into
 * one row per series, while OnOptionUpdate puts a single changed option into rows already
 * standing. Both rely on a row number meaning the same series in each grid, and on the symbol
 * column's item data holding the address of the row's option.
 */
#include "COptChainWnd.h"

#include "CFont.h"
#include "CFontSample.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "FontDesc.h"
#include "QtGdi.h"
#include "SysColors.h"
#include "SysMetrics.h"
#include "st_Option.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Blank rows a grid starts with after SetupGrids; Refill cuts them back to the heading before it
// adds real ones.
constexpr int kInitialRows = 30;

// Layout's differences go below zero in a narrow window, so a negative size becomes an empty
// rectangle here: a width of 100 less a left edge of 153 gives 0, not -53.
QRect ToQRect(int x, int y, int width, int height)
{
    return QRect(x, y, std::max(0, width), std::max(0, height));
}

} // namespace

// The sync is posted before the grid handles the key, yet runs after it: the call is queued, so it
// finds the shared bar where this key press has left it.
void COptGrid::keyPressEvent(QKeyEvent* event)
{
    m_chain->PostSync();
    CGridCtrl::keyPressEvent(event);
}

// Same order as for keys: the queued sync runs once the wheel has moved the shared bar.
void COptGrid::wheelEvent(QWheelEvent* event)
{
    m_chain->PostSync();
    CGridCtrl::wheelEvent(event);
}

COptChainWnd::COptChainWnd() : m_columnIds(OptChainColumns::Load())
{
    setObjectName(QString::fromLatin1(kClassName));
    setCursor(Qt::ArrowCursor);
}

COptChainWnd::~COptChainWnd()
{
    // The grids go before the shared vertical bar they drive.
    for (size_t side = 0; side < m_grids.size(); ++side)
    {
        delete m_grids[side];
        delete m_gridBars[side];
    }
}

// Makes the bars, the tabs and the two check boxes but no grids; those come with SetupGrids. The
// tabs and both boxes must exist before Layout, which takes a non-null m_tabs as the sign that the
// boxes can be placed too.
bool COptChainWnd::Create(const CRect& rect, QWidget* parent, int id, OptChainOwner* owner)
{
    m_id = id;
    m_owner = owner;
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_hBar->setObjectName(QString::number(kHScrollId));
    m_hBar->hide();
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_vBar->setObjectName(QString::number(kVScrollId));
    m_tabs = new CFolderTabCtrl;
    m_tabs->Create(0, CRect(0, 0, 0, 0), this, kTabId, 0);
    m_callsBox = new QCheckBox(QStringLiteral("Calls"), this);
    m_callsBox->setObjectName(QString::number(kCallsBoxId));
    m_putsBox = new QCheckBox(QStringLiteral("Puts"), this);
    m_putsBox->setObjectName(QString::number(kPutsBoxId));
    for (QCheckBox* box : {m_callsBox, m_putsBox})
    {
        // Checked before the signal is connected, since toggled would otherwise run OnCommand and
        // build the grids in the middle of Create.
        box->setChecked(true);
        const int command = box == m_callsBox ? kCallsBoxId : kPutsBoxId;
        QObject::connect(box, &QCheckBox::toggled, this, [this, command] { OnCommand(command); });
    }
    show();
    Layout();
    return true;
}

// Takes effect at the next fill. Null counts as empty, and with an empty underlying ForEachOption
// visits nothing. strncpy leaves a text that is too long unterminated, hence the zero written
// after it.
void COptChainWnd::SetUnderlying(const char* symbol)
{
    std::strncpy(m_underlying, symbol != nullptr ? symbol : "", sizeof m_underlying - 1);
    m_underlying[sizeof m_underlying - 1] = '\0';
}

// Once the check boxes exist they decide the call and put bits: SetupGrids overwrites those two
// from the boxes, whatever was passed here.
void COptChainWnd::SetDisplayFlags(uint32_t flags)
{
    m_filter.flags = flags;
}

void COptChainWnd::SetLv1Font(const char* spec)
{
    std::strncpy(m_lv1Font, spec != nullptr ? spec : "", sizeof m_lv1Font - 1);
    m_lv1Font[sizeof m_lv1Font - 1] = '\0';
}

void COptChainWnd::SetStripColors(COLORREF strip1, COLORREF strip2)
{
    m_strip = {strip1, strip2};
}

// A zero id ends the list. The array is cleared first so that a list shorter than the last one
// leaves no old ids behind its end.
void COptChainWnd::SetColumnIds(const int* ids, int count)
{
    m_columnIds.fill(0);
    for (int i = 0; i < std::min(count, OptChainColumns::kMaxIds) && ids[i] != 0; ++i)
        m_columnIds[static_cast<size_t>(i)] = ids[i];
}

void COptChainWnd::ApplySettings()
{
    // Once the chain is made, FillTabs ends in Refill, which lays the grids' bars out once for
    // the new rows: the grids neither paint nor lay out their bars before, so the bars, their
    // range dropped and raised again between the two, are not repainted for nothing. Emptying
    // a grid takes its bars to the top left, as SetupGrids would by itself.
    const bool quiet = m_tabs != nullptr;
    // Without tabs FillTabs returns before Refill, and nothing would turn the grids' painting on
    // again, so it is not turned off either.
    if (quiet)
    {
        for (COptGrid* grid : m_grids)
        {
            if (grid != nullptr)
                grid->SetRedraw(false);
        }
    }
    SetupGrids();
    if (quiet)
    {
        for (size_t side = 0; side < m_grids.size(); ++side)
        {
            if (COptGrid* grid = m_grids[side])
            {
                grid->verticalScrollBar()->setValue(0);
                grid->horizontalScrollBar()->setValue(0);
                m_gridBars[side]->setValue(0);
            }
        }
        m_vBar->setValue(0);
    }
    // The mode is taken from the flags here and kept, so the tab keys, the row order and later
    // updates agree on one grouping even if SetDisplayFlags changes the flags before the next
    // ApplySettings.
    m_mode = m_filter.Mode();
    FillTabs();
}

// Brings the grids in line with the flags, font and columns: a grid no longer wanted is deleted, a
// missing one is made, and one that stays is emptied and set up anew. It leaves blank rows, so a
// Refill has to follow.
void COptChainWnd::SetupGrids()
{
    m_shown = OptChainColumns::Shown(m_columnIds.data(), OptChainColumns::kMaxIds);
    const auto end = std::find(m_columnIds.begin(), m_columnIds.end(), 0);
    if (std::find(m_columnIds.begin(), end, OptChainColumns::kSymbol) == end)
        m_columnIds[0] = OptChainColumns::kSymbol;
    FontDesc spec{};
    ParseFontDesc(spec, m_lv1Font);
    m_font = ToLogFont(spec);

    // Each bit is cleared and then set again from its box, leaving the strike and filter bits
    // alone. Before Create there are no boxes and the flags stand as given.
    if (m_callsBox != nullptr)
    {
        m_filter.flags = (m_filter.flags & ~OptChainFilter::kCalls) |
                         (m_callsBox->isChecked() ? OptChainFilter::kCalls : 0);
        m_filter.flags = (m_filter.flags & ~OptChainFilter::kPuts) |
                         (m_putsBox->isChecked() ? OptChainFilter::kPuts : 0);
    }
    // Both tables are indexed by side and must keep the order of m_grids: calls, puts, strikes.
    static constexpr uint32_t kFlags[3] = {OptChainFilter::kCalls, OptChainFilter::kPuts,
                                           OptChainFilter::kStrikes};
    static constexpr int kIds[3] = {kCallsGridId, kPutsGridId, kStrikeGridId};
    for (int side = 0; side < 3; ++side)
    {
        // References into the arrays, so that making or deleting a grid below also updates the
        // member slot.
        COptGrid*& grid = m_grids[static_cast<size_t>(side)];
        QScrollBar*& bar = m_gridBars[static_cast<size_t>(side)];
        const bool wanted = (m_filter.flags & kFlags[side]) != 0;
        if (!wanted)
        {
            if (grid != nullptr)
            {
                // AutoFit would otherwise use the deleted grid the next time it runs.
                if (m_rightClicked == grid)
                    m_rightClicked = nullptr;
                // The grid goes before the bar it was given to drive.
                delete grid;
                delete bar;
                grid = nullptr;
                bar = nullptr;
            }
            continue;
        }
        if (grid == nullptr)
        {
            grid = new COptGrid(this);
            grid->Create(CRect(0, 0, 0, 0), this, kIds[side]);
            grid->setFocusPolicy(Qt::StrongFocus);
            grid->SetOwner(this);
            bar = new QScrollBar(Qt::Horizontal, this);
            bar->setObjectName(QString::number(kIds[side] + 100));
            // Each grid scrolls sideways on its own bar, but all are given the same vertical bar,
            // which is what lets their rows move together.
            grid->SetExternalScrollBars(bar, m_vBar);
            grid->SetListMode(true);
            grid->show();
            // The strike grid scrolls only with the others; its own bar is never placed.
            bar->setVisible(side != kStrikes);
        }
        // Emptied first: the font's fitting of figure columns then has no old rows to walk.
        grid->DeleteAllItems();
        grid->OnSetFont(m_font);
        if (side == kStrikes)
        {
            grid->SetColumnCount(1);
            // The one strike column is a fixed column, and its row 0 is the heading as in the
            // other two grids.
            grid->SetFixedColumnCount(1);
            grid->SetRowCount(kInitialRows);
            grid->SetFixedRowCount(1);
            grid->SetItemText(0, 0, "Strike");
        }
        else
        {
            grid->SetColumnCount(static_cast<int>(m_shown.size()));
            grid->SetRowCount(kInitialRows);
            grid->SetFixedRowCount(1);
            for (size_t col = 0; col < m_shown.size(); ++col)
                grid->SetItemText(0, static_cast<int>(col), OptChainColumns::Heading(m_shown[col]));
        }
        // The heading row, fitted to the new font, sets the height of the other rows. It is kept
        // in m_rowHeight because rows added later by Refill and InsertRow need the same height, or
        // the series would no longer line up across the grids.
        grid->AutoSizeRow(0);
        m_rowHeight = grid->GetRowHeight(0);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            grid->SetRowHeight(row, m_rowHeight);
        // The rows below the heading are blank at this point, so the columns are fitted to the
        // headings. Refill asks for no new fitting; AutoFit does.
        grid->AutoSizeColumns();
    }
    // The column whose item data carries the option's address, written by WriteCells and FillCells
    // and read by RowOption.
    m_symbolCol = static_cast<int>(
        std::find(m_shown.begin(), m_shown.end(), OptChainColumns::kSymbol) - m_shown.begin());
    // When the change column is not shown this equals the number of columns, which no column index
    // reaches: with 6 columns it is 6 while StripeRow runs from 0 to 5, so each cell gets the
    // plain strip colour.
    m_changeCol = static_cast<int>(
        std::find(m_shown.begin(), m_shown.end(), OptChainColumns::kChange) - m_shown.begin());
}

// Walks the store's entries that share the underlying as key, skipping those without an option.
// The next entry is looked up from the current one after the visit, so a visitor must not remove
// entries from the store.
void COptChainWnd::ForEachOption(const std::function<void(st_Option&)>& visit) const
{
    if (m_underlying[0] == '\0')
        return;
    core::StrMapKey key(m_underlying);
    auto& byUnderlying = OptionStore.contractsByUnderlying;
    for (auto* node = byUnderlying.FindFirst(key); node != nullptr;
         node = byUnderlying.FindNextSame(key, node))
    {
        if (node->value != nullptr)
            visit(*node->value);
    }
}

// FillTabs, Refill and OnOptionUpdate share this one test, so an update is judged by the same
// rules as a full fill. The server clock is read afresh on each call, so a result that depends on
// time can change between calls.
bool COptChainWnd::Passes(const st_Option& option) const
{
    // The underlying's record matters to the price filter alone.
    const CSymbolData* underlying =
        (m_filter.flags & OptChainFilter::kPriceFilter) != 0 ? GetSymbol(m_underlying, 0) : nullptr;
    return OptChainModel::PassesFilter(option, m_filter, underlying, GetSystem().GetServerClock());
}

// Rebuilds the tabs from the options that pass the filter, selects the first and refills the
// grids. Without grouping there are no keys and so no tabs, and Refill then takes every option
// that passes.
void COptChainWnd::FillTabs()
{
    if (m_tabs == nullptr)
        return;
    m_tabs->RemoveAll();
    m_keys.Clear();
    if (m_mode != kOptNoGroup)
    {
        ForEachOption([this](st_Option& option) {
            if (Passes(option))
                m_keys.Insert(OptChainModel::TabKey(option, m_mode));
        });
    }
    // The tabs are added after the last key is in, since a key inserted later could shift the
    // others. From here on tab i stands for key i, which SelectedKey and OnOptionUpdate depend on.
    for (int i = 0; i < m_keys.Count(); ++i)
        m_tabs->AddItem(OptChainModel::TabLabel(m_keys.At(i), m_mode));
    m_tabs->SelectItem(0);
    m_tabs->RecomputeLayout();
    m_tabs->show();
    Layout();
    Refill();
}

// Gives 0 when no tab is selected. Refill compares the key only when the options are grouped, so
// that 0 does no harm in the ungrouped mode.
int COptChainWnd::SelectedKey() const
{
    if (m_tabs == nullptr)
        return 0;
    const int selected = m_tabs->GetCurSel();
    return selected >= 0 && selected < m_keys.Count() ? m_keys.At(selected) : 0;
}

// Rebuilds the rows for the selected tab in three steps: collect the options and sort them, fold
// them into one entry per series, then write each entry to the same row of each shown grid.
void COptChainWnd::Refill()
{
    for (COptGrid* grid : m_grids)
    {
        if (grid != nullptr)
        {
            grid->SetRedraw(false);
            // Row 0, the heading, is all that stays; SetupGrids' blank rows and the previous tab's
            // rows go.
            grid->SetRowCount(1);
        }
    }
    // The options of the selected tab on a shown side, in order: options of one row stand
    // together, in the order the store gives them.
    const int key = SelectedKey();
    std::vector<st_Option*> options;
    ForEachOption([this, key, &options](st_Option& option) {
        // An option whose side is hidden is dropped here, so a series that exists only on the
        // hidden side gets no row. It also means FillCells below is never asked to write to a grid
        // that does not exist.
        if (m_grids[OptChainModel::IsCall(option) ? kCalls : kPuts] == nullptr || !Passes(option))
            return;
        if (m_mode != kOptNoGroup && OptChainModel::TabKey(option, m_mode) != key)
            return;
        options.push_back(&option);
    });
    std::stable_sort(options.begin(), options.end(),
                     [this](const st_Option* a, const st_Option* b) {
                         return OptChainModel::CompareRows(*a, *b, m_mode) < 0;
                     });
    // A row per series: its strike from the first option of the series, each side's cells
    // from the last option of that side (as rows inserted one option at a time would be).
    struct SeriesRow
    {
        const st_Option* first = nullptr;
        // Indexed by kCalls and kPuts; null where the series has no option on that side.
        std::array<const st_Option*, 2> sides{};
    };
    std::vector<SeriesRow> rows;
    // Equal options are neighbours after the sort, so comparing with the last row is enough. Call
    // A, put A, call B become two rows: the first holds both sides, the second a call and a null
    // put.
    for (const st_Option* option : options)
    {
        if (rows.empty() || OptChainModel::CompareRows(*option, *rows.back().first, m_mode) != 0)
            rows.push_back({option, {}});
        rows.back().sides[OptChainModel::IsCall(*option) ? kCalls : kPuts] = option;
    }
    if (!rows.empty())
    {
        const CServerClock& clock = GetSystem().GetServerClock();
        for (COptGrid* grid : m_grids)
        {
            if (grid == nullptr || grid->AppendRows(static_cast<int>(rows.size())) < 0)
                continue;
            for (int row = 1; row < grid->GetRowCount(); ++row)
                grid->SetRowHeight(row, m_rowHeight);
            if (grid != m_grids[kStrikes])
                continue;
            for (size_t at = 0; at < rows.size(); ++at)
            {
                const std::string strike =
                    OptChainModel::StrikeText(*rows[at].first, m_mode, clock);
                grid->SetItemText(static_cast<int>(at) + 1, 0, strike.c_str());
            }
        }
        // Entry 0 goes to grid row 1, below the heading. A side without an option still gets its
        // strip colour, so that the stripes run across; StripeRow accepts a hidden side's missing
        // grid.
        for (size_t at = 0; at < rows.size(); ++at)
        {
            const int row = static_cast<int>(at) + 1;
            for (int side : {kCalls, kPuts})
            {
                if (const st_Option* option = rows[at].sides[static_cast<size_t>(side)])
                    FillCells(side, row, *option);
                else
                    StripeRow(side, row);
            }
        }
    }
    for (COptGrid* grid : m_grids)
    {
        if (grid != nullptr)
        {
            grid->SetRedraw(true);
            // Painting has to be on again first, as a grid does not lay out its bars while it is
            // off.
            grid->ResetScrollBars();
        }
    }
    RepaintGrids();
}

// Null when the side is hidden, the row is past the end, or the series has no option on that side.
// The grid holds a bare address and owns nothing, so an option must stay at its address in the
// store for as long as a row shows it.
const st_Option* COptChainWnd::RowOption(int side, int row) const
{
    const CGridCtrl* grid = m_grids[static_cast<size_t>(side)];
    if (grid == nullptr || row >= grid->GetRowCount())
        return nullptr;
    return reinterpret_cast<const st_Option*>(grid->GetItemData(row, m_symbolCol));
}

// Inserts into each shown grid at once, since a row added to one alone would shift its series
// against the others. A row of -1 appends. The strike text goes to the strike grid, the other two
// get a blank row.
void COptChainWnd::InsertRow(int row, const std::string& strike)
{
    for (COptGrid* grid : m_grids)
    {
        if (grid == nullptr)
            continue;
        const bool strikeGrid = grid == m_grids[kStrikes];
        const int at = grid->InsertRow(strikeGrid ? strike.c_str() : "", row);
        if (at > 0)
            grid->SetRowHeight(at, m_rowHeight);
    }
}

// Writes one option into the rows already standing, adding a row if its series has none. It relies
// on the order Refill sorted by, and on m_mode being the mode of that sort.
void COptChainWnd::UpdateRow(st_Option& option)
{
    const int side = OptChainModel::IsCall(option) ? kCalls : kPuts;
    const int other = side == kCalls ? kPuts : kCalls;
    COptGrid* grid = m_grids[static_cast<size_t>(side)];
    if (grid == nullptr)
        return;
    // Rows stand in order, so the first row that does not sort before the option is found by
    // halving: a row of the same series (0) is the option's row, any other is where it goes.
    int low = 1;
    int high = grid->GetRowCount();
    // Say rows 1 to 4 rank 10, 20, 30, 40. For 30 the search tries row 3, then row 2, and ends at
    // 3, an equal row to overwrite. For 35 it tries row 3, then row 4, and ends at 4, where a new
    // row pushes 40 down. For 50 it ends at 5, past the last row.
    while (low < high)
    {
        const int mid = low + (high - low) / 2;
        const st_Option* held = RowOption(side, mid);
        // A series may have just a call or just a put, so the other side can tell what the row
        // stands for.
        if (held == nullptr)
            held = RowOption(other, mid);
        // A row with no option on either side cannot be ranked; the update is given up before
        // anything has changed.
        if (held == nullptr)
            return;
        if (OptChainModel::CompareRows(option, *held, m_mode) > 0)
            low = mid + 1;
        else
            high = mid;
    }
    int row = low;
    bool inserted = true;
    // Past the last row there is nothing to compare with, and the option is appended.
    if (row < grid->GetRowCount())
    {
        const st_Option* held = RowOption(side, row);
        if (held == nullptr)
            held = RowOption(other, row);
        if (held == nullptr)
            return;
        inserted = OptChainModel::CompareRows(option, *held, m_mode) != 0;
    }
    if (inserted)
    {
        InsertRow(row < grid->GetRowCount() ? row : -1,
                  OptChainModel::StrikeText(option, m_mode, GetSystem().GetServerClock()));
        // The row count is read again after the insert. With 5 rows and row 5 the append makes 6
        // rows, and the option goes to row 5, the new last one.
        row = std::min(row, grid->GetRowCount() - 1);
    }
    WriteCells(side, row, option);
    if (inserted)
    {
        // The rows from here down have moved by one, so their strip colours no longer match their
        // row numbers. Every shown grid got the row and is repainted; an update in place needs
        // just its own row redrawn.
        Restripe(row);
        RepaintGrids();
    }
    else
    {
        grid->RedrawRow(row);
    }
}

// Writes an option over a standing row and leaves the redraw to the caller. Text and colours must
// match what FillCells gives, or a row would change its look at its first update.
void COptChainWnd::WriteCells(int side, int row, const st_Option& option)
{
    CGridCtrl* grid = m_grids[static_cast<size_t>(side)];
    const COLORREF strip = OptChainModel::StripColor(row, m_strip[0], m_strip[1]);
    for (size_t col = 0; col < m_shown.size(); ++col)
    {
        const int column = static_cast<int>(col);
        const std::string text = OptChainColumns::CellText(m_shown[col], option);
        grid->SetItemText(row, column, text.c_str());
        // The change cell's colour is worked out from its text and the strip colour, so it has to
        // be set again whenever either changes.
        grid->SetItemBkColour(row, column,
                              m_shown[col] == OptChainColumns::kChange
                                  ? OptChainModel::ChangeColor(text.c_str(), strip)
                                  : strip);
    }
    grid->SetItemData(row, m_symbolCol, reinterpret_cast<std::intptr_t>(&option));
}

// Refill's counterpart of WriteCells for rows just appended: text, format and colours go in with
// one call per cell.
void COptChainWnd::FillCells(int side, int row, const st_Option& option)
{
    CGridCtrl* grid = m_grids[static_cast<size_t>(side)];
    const COLORREF strip = OptChainModel::StripColor(row, m_strip[0], m_strip[1]);
    for (size_t col = 0; col < m_shown.size(); ++col)
    {
        const std::string text = OptChainColumns::CellText(m_shown[col], option);
        const COLORREF back = m_shown[col] == OptChainColumns::kChange
                                  ? OptChainModel::ChangeColor(text.c_str(), strip)
                                  : strip;
        grid->FillCell(row, static_cast<int>(col), text.c_str(), controls::kFormatDefault,
                       CLR_DEFAULT, back);
    }
    grid->SetItemData(row, m_symbolCol, reinterpret_cast<std::intptr_t>(&option));
}

// Recolours a row without needing its option: the change cell's colour comes from the text already
// in the cell. This is why it also serves rows that are blank on this side.
void COptChainWnd::StripeRow(int side, int row)
{
    CGridCtrl* grid = m_grids[static_cast<size_t>(side)];
    if (grid == nullptr)
        return;
    const COLORREF strip = OptChainModel::StripColor(row, m_strip[0], m_strip[1]);
    for (int col = 0; col < grid->GetColumnCount(); ++col)
    {
        grid->SetItemBkColour(row, col,
                              col == m_changeCol ? OptChainModel::ChangeColor(
                                                       grid->GetItemText(row, col).c_str(), strip)
                                                 : strip);
    }
}

void COptChainWnd::Restripe(int fromRow)
{
    for (int side : {kCalls, kPuts})
    {
        const CGridCtrl* grid = m_grids[static_cast<size_t>(side)];
        // Starts at row 1 at the earliest, so the heading is never striped.
        for (int row = std::max(fromRow, 1); grid != nullptr && row < grid->GetRowCount(); ++row)
            StripeRow(side, row);
    }
}

void COptChainWnd::RepaintGrids()
{
    for (COptGrid* grid : m_grids)
    {
        if (grid != nullptr)
            grid->Refresh();
    }
}

// Takes a changed option into the view without a refill. With grouping on, its tab decides: the
// selected tab updates its row, another existing tab needs nothing, and a new key gets a tab of
// its own.
void COptChainWnd::OnOptionUpdate(st_Option& option, int /*mask*/)
{
    if (!Passes(option))
        return;
    if (m_mode == kOptNoGroup)
    {
        UpdateRow(option);
        return;
    }
    const int key = OptChainModel::TabKey(option, m_mode);
    const int place = m_keys.Find(key);
    if (place >= 0)
    {
        // An option of a tab that is not selected needs no work now, as selecting that tab runs
        // Refill, which reads the store again.
        if (m_tabs != nullptr && place == m_tabs->GetCurSel())
            UpdateRow(option);
        return;
    }
    // With the key list full no further tab is made, and options of a new key are not shown.
    if (m_keys.Count() >= OptTabKeys::kMax || m_tabs == nullptr)
        return;
    const int at = m_keys.Insert(key);
    const int selected = m_tabs->GetCurSel();
    const bool hadTabs = m_tabs->GetItemCount() > 0;
    m_tabs->AddItem(OptChainModel::TabLabel(key, m_mode), at);
    // A tab put in at or before the selected one shifts it by one. With tab 2 selected and the new
    // one at 1, the selection moves to 3 and still stands for the same key, so the rows shown stay
    // right.
    if (hadTabs && selected >= at)
        m_tabs->SelectItem(selected + 1);
    else if (!hadTabs)
        m_tabs->SelectItem(0);
    m_tabs->RecomputeLayout();
    // True for the very first tab, which has just been selected; a later new tab never ends up
    // selected, so its options wait for Refill.
    if (m_tabs->GetCurSel() == at)
        UpdateRow(option);
    Layout();
}

// Places the tab row, the grids and their bars from the window's size. It changes no rows, so it
// can run on each resize, and it does nothing until Create has made the tabs.
void COptChainWnd::Layout()
{
    if (m_tabs == nullptr)
        return;
    const int H = GetSystemMetrics(SM_CYHSCROLL);
    const int V = GetSystemMetrics(SM_CXVSCROLL);
    const int width = this->width();
    const int height = this->height();
    // Negative when the window is narrower than five bar widths; the top row is then left out and
    // the grids start at 0.
    const int tabWidth = std::min(m_tabs->GetTotalWidth(), width - 5 * V);
    int top = 0;
    if (tabWidth >= 0)
    {
        top = H;
        m_callsBox->setGeometry(ToQRect(V, 0, 4 * V, H));
        m_putsBox->setGeometry(ToQRect(5 * V, 0, 4 * V, H));
        // The tabs sit at the right edge but never over the boxes, which end at 9 * V. With V 17
        // and width 1000, tabs of 300 start at 700; tabs of 1200 are first cut to 915, which would
        // start them at 85, so they start at 153 and get 847.
        const int tabLeft = std::max(width - tabWidth, 9 * V);
        m_tabs->setGeometry(ToQRect(tabLeft, 0, width - tabLeft, H));
    }
    // Room is kept for the vertical bar on the right and for the grids' horizontal bars below.
    const int areaWidth = std::max(0, width - V);
    const int areaHeight = std::max(0, height - top - H);
    COptGrid* calls = m_grids[kCalls];
    COptGrid* puts = m_grids[kPuts];
    COptGrid* strikes = m_grids[kStrikes];
    int callsX = 0, callsW = 0, putsX = 0, putsW = 0;
    if (strikes != nullptr)
    {
        strikes->AutoSizeColumn(0);
        const int strikeW = std::min(strikes->GetTotalWidth() + 4, areaWidth);
        int strikeX = 0;
        if (calls != nullptr && puts != nullptr)
        {
            // The strikes stand in the middle and the puts take the odd pixel: of 900 with strikes
            // 61 wide, the calls get 0 to 419, the strikes 419 to 480 and the puts the last 420.
            strikeX = (areaWidth - strikeW) / 2;
            callsW = strikeX;
            putsX = strikeX + strikeW;
            putsW = areaWidth - putsX;
        }
        else
        {
            // With one side shown the strikes go to the left edge. Both sides get the same values,
            // because the loop below skips the one without a grid.
            callsX = putsX = strikeW;
            callsW = putsW = areaWidth - strikeW;
        }
        strikes->setGeometry(ToQRect(strikeX, top, strikeW, areaHeight));
    }
    else if (calls != nullptr && puts != nullptr)
    {
        callsW = areaWidth / 2;
        putsX = callsW;
        putsW = areaWidth - callsW;
    }
    else
    {
        callsW = putsW = areaWidth;
    }
    for (auto [side, x, w] : {std::tuple{kCalls, callsX, callsW}, std::tuple{kPuts, putsX, putsW}})
    {
        COptGrid* grid = m_grids[static_cast<size_t>(side)];
        if (grid == nullptr)
            continue;
        grid->setGeometry(ToQRect(x, top, w, areaHeight));
        m_gridBars[static_cast<size_t>(side)]->setGeometry(ToQRect(x, top + areaHeight, w, H));
    }
    m_vBar->setGeometry(ToQRect(areaWidth, top, V, areaHeight));
}

// Fits the grid that was right-clicked, or both option grids when the menu was opened elsewhere.
// The remembered grid is used once and then forgotten. Layout follows and refits the strike column
// itself.
void COptChainWnd::AutoFit()
{
    if (m_rightClicked != nullptr)
    {
        m_rightClicked->AutoSizeColumns();
        m_rightClicked = nullptr;
    }
    else
    {
        for (int side : {kCalls, kPuts})
        {
            if (COptGrid* grid = m_grids[static_cast<size_t>(side)])
                grid->AutoSizeColumns();
        }
    }
    Layout();
}

void COptChainWnd::ShowMenu(const QPoint& globalPos)
{
    m_menu.Popup(platform::CommandEntries({{ID_OPT_CONFIG, "Config"}, {ID_OPT_AUTOFIT, "Auto Fit"}},
                                          [this](int id) { OnCommand(id); }),
                 globalPos);
}

QMenu* COptChainWnd::GetContextMenu() const
{
    return m_menu.Menu();
}

// Queues one SyncRows for after the current event; the flag folds a burst of keys or wheel steps
// into a single call. As the window is the call's context, Qt drops the call if the window is
// destroyed first.
void COptChainWnd::PostSync()
{
    if (m_syncPosted)
        return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { SyncRows(); }, Qt::QueuedConnection);
}

void COptChainWnd::SyncRows()
{
    // Cleared first, so that input arriving from now on can post another sync.
    m_syncPosted = false;
    if (m_vBar == nullptr)
        return;
    // The shared bar's value is the one that counts: a grid standing elsewhere is moved to it, and
    // one already there is not repainted.
    const int pos = m_vBar->value();
    for (COptGrid* grid : m_grids)
    {
        if (grid != nullptr && grid->GetScrollPos32(Qt::Vertical) != pos)
        {
            grid->SetScrollPos32(Qt::Vertical, pos);
            grid->Refresh();
        }
    }
}

int COptChainWnd::SideOf(const CGridCtrl* grid) const
{
    for (int side = 0; side < 3; ++side)
    {
        // The null check matters because a hidden side's slot is null too and would match a null
        // grid.
        if (grid != nullptr && m_grids[static_cast<size_t>(side)] == grid)
            return side;
    }
    return -1;
}

long COptChainWnd::OnGridNotify(const st_GridNotify& notify)
{
    const int side = SideOf(notify.hwndFrom);
    if (side != kCalls && side != kPuts)
        return 0;
    switch (notify.code)
    {
    case controls::kGridNotifyRClick:
        // Remembered before the menu opens, so that Auto Fit applies to this grid alone.
        m_rightClicked = m_grids[static_cast<size_t>(side)];
        ShowMenu(QCursor::pos());
        return 0;
    case controls::kGridNotifyClick:
    case controls::kGridNotifyDblClick:
        // Row 0 is the heading and has no option. A row that is blank on the clicked side gives a
        // null option and is passed over as well.
        if (notify.iRow >= 1 && m_owner != nullptr)
        {
            if (const st_Option* option = RowOption(side, notify.iRow))
            {
                const std::string symbol = option->QuoteSymbol();
                if (notify.code == controls::kGridNotifyClick)
                    m_owner->OnChainSelect(symbol.c_str());
                else
                    m_owner->OnChainMontage(symbol.c_str());
            }
        }
        return 0;
    default:
        return 0;
    }
}

void COptChainWnd::OnFolderTabNotify(const st_FolderTabNotify& notify)
{
    // The keys have not changed, so the rows are rebuilt and the tabs left as they are.
    if (notify.code == controls::kFolderTabNotifySelect)
        Refill();
}

bool COptChainWnd::OnCommand(int id)
{
    switch (id)
    {
    case kCallsBoxId:
    case kPutsBoxId:
        // SetupGrids reads the boxes and makes or deletes the side's grid, Refill gives the rows,
        // and Layout shares out the width again. The tabs and the selected one are kept.
        SetupGrids();
        Refill();
        Layout();
        return true;
    case ID_OPT_AUTOFIT:
        AutoFit();
        return true;
    case ID_OPT_CONFIG:
        if (m_owner != nullptr)
            m_owner->OnChainConfig();
        return true;
    default:
        return false;
    }
}

void COptChainWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::ToQColor(GetSysColor(COLOR_BTNFACE)));
}

void COptChainWnd::resizeEvent(QResizeEvent*)
{
    Layout();
}

void COptChainWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
    {
        // The click was on the window itself and not on a grid, so Auto Fit is to take both sides;
        // a grid remembered from an earlier menu must not narrow it.
        m_rightClicked = nullptr;
        ShowMenu(event->globalPosition().toPoint());
    }
    event->accept();
}
