/*
 * Shows the trader's positions in a grid, a row per account, symbol and type, with live quotes and
 * profit figures. The window's kind selects the configuration keys for colours, font and columns;
 * Layout builds the grid from them and Reload fills it from the position store. Afterwards
 * position events insert, rewrite or delete single rows, while symbol and option quotes rewrite
 * only the quote cells. Quotes find their rows through an index by symbol, which is rebuilt on
 * demand once m_indexDirty is set. Account id and position type live in the cells' item data, so
 * the symbol, account and type columns must be shown for any row to exist.
 */
#include "wndPosition.h"

#include "CFontSample.h"
#include "CPosColDlg.h"
#include "CSymDragGrid.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "ColumnWidthBlock.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "OwnedDialog.h"
#include "PaneGrid.h"
#include "PositionColumns.h"
#include "PositionLayoutBlock.h"
#include "Prompts.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Order.h"

#include <QEvent>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// The position window's grid: a row drags the symbol of its "Symb" cell.
class PositionGrid : public CSymDragGrid
{
public:
    // The grid is made in the window's initializer list, while the window is still under
    // construction, so the constructor may only keep the reference and not call through it.
    explicit PositionGrid(wndPosition& owner) : m_owner(owner) {}
    std::string GetDragSymbol(int row) const override { return m_owner.GetDragSymbol(row); }

private:
    wndPosition& m_owner;
};

// The length is capped at the field's size, so a symbol that fills the field with no terminator is
// still read correctly.
std::string SymbolOf(const st_Position& position)
{
    return std::string(position.Symbol, strnlen(position.Symbol, sizeof position.Symbol));
}

// Cells a level 1 or option refresh rewrites, and those it empties without a quote.
constexpr int kQuoteColumns[] = {6, 7, 8, 12, 13, 14, 15, 16, 17};
// Columns 13, 14 and 15 are missing here, so without a quote they keep the text they last had.
constexpr int kEmptiedColumns[] = {6, 7, 8, 12, 16, 17};

} // namespace

const WndClass wndPosition::kClass{"wndPosition",
                                   [] { return static_cast<CWndFrm*>(new wndPosition); }};

// SetKind reads the settings, builds the columns and fills the rows before a listener is added, so
// the first notice already meets a finished grid.
wndPosition::wndPosition() : m_grid(new PositionGrid(*this))
{
    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 600, 200), true);
    SetKind(GetVariant());
    m_quotes.Listen();
    AddOptionListener(this, &OnOptionQuote);
    AddEventListener(EvPosition, this, &OnChannel);
    AddEventListener(EvCompanyName, this, &OnChannel);
    RegisterWnd();
}

// The listeners hold this window as a bare pointer; each one added in the constructor is removed
// here with the same arguments.
wndPosition::~wndPosition()
{
    RemoveOptionListener(this, &OnOptionQuote);
    RemoveEventListener(EvPosition, this, &OnChannel);
    RemoveEventListener(EvCompanyName, this, &OnChannel);
    UnregisterWnd();
}

bool wndPosition::event(QEvent* event)
{
    // The shell and the desktop loader give the kind after construction, before the window
    // enters its frame.
    if (event->type() == QEvent::ParentChange && GetVariant() != m_kind)
        SetKind(GetVariant());
    // The frame gives the window its own caption as it takes it in: the kind's title goes
    // over it when the window first shows.
    if (event->type() == QEvent::Show && m_titlePending)
    {
        m_titlePending = false;
        if (PositionColumns::HasTitleSlot(m_kind))
            SetTitle(GetSystem().GetSettings().posWndTitles[static_cast<size_t>(m_kind)].c_str(),
                     true);
    }
    return CWndFrm::event(event);
}

// The kind is stored first because the configuration keys read next are built from it. Setting the
// title as pending lets the first show put it back over the caption the frame gives.
void wndPosition::SetKind(int kind)
{
    m_kind = kind;
    m_titlePending = true;
    ReadSettings();
    if (PositionColumns::HasTitleSlot(kind))
        SetTitle(GetSystem().GetSettings().posWndTitles[static_cast<size_t>(kind)].c_str(), true);
    Layout(true);
}

// Defaults go in first and stored values are laid over them, so a missing or short entry still
// leaves usable settings.
void wndPosition::ReadSettings()
{
    CSystem& system = GetSystem();
    m_colours = {0x000000, 0xFF0000, 0x0000FF, 0xC8C8C8, 0xE1E1E1, 0xFFFFFF, 0xFFFF00};
    m_showFlags = PositionColumns::kDefaultShowFlags;
    const std::string colourKey = PositionColumns::ColourKey(m_kind);
    char text[128];
    system.ReadCfgBuf(kSection, colourKey.c_str(), text, sizeof text);
    // A stored text of four characters or fewer counts as no colour list and leaves the defaults
    // in place.
    if (std::strlen(text) > 4)
    {
        int values[kColours + 1];
        const int count = system.ReadCfgIntList(kSection, colourKey.c_str(), values, kColours + 1);
        // The list holds the colours in order and then the show flags. A shorter list replaces
        // just the colours it has, and the flags change only when the value after the last colour
        // is there.
        for (int i = 0; i < count && i < kColours; ++i)
            m_colours[static_cast<size_t>(i)] = values[i];
        if (count > kColours)
            m_showFlags = values[kColours];
    }
    char font[CFontSample::kMaxDesc + 1];
    system.ReadCfgBuf(kSection, PositionColumns::FontKey(m_kind).c_str(), font, sizeof font);
    m_font = font;

    int ids[PositionColumns::kMaxIds];
    const int count = system.ReadCfgIntList(kSection, PositionColumns::ColumnSetKey(m_kind).c_str(),
                                            ids, PositionColumns::kMaxIds);
    m_ids.clear();
    // Reading ends at the first id that is not positive, and repeated or unknown ids are dropped:
    // 3, 5, 3, 0, 8 gives the columns 3 and 5. ColumnOf finds only the first place of an id, so a
    // repeated column would never get its quotes.
    for (int i = 0; i < count && ids[i] > 0; ++i)
    {
        if (ids[i] <= PositionColumns::kCount &&
            std::find(m_ids.begin(), m_ids.end(), ids[i]) == m_ids.end())
            m_ids.push_back(ids[i]);
    }
    if (m_ids.empty())
    {
        for (int id = 1; id <= PositionColumns::kDefaultCount; ++id)
            m_ids.push_back(id);
    }
    m_widths.fill(0);
    // The key does not contain the kind, so windows of different kinds share one set of widths. A
    // slot belongs to a column id, not to a place in the grid.
    const int widths = system.ReadCfgIntList(kSection, "COLWidth", m_widths.data(), kWidthSlots);
    for (int i = 0; i < kWidthSlots; ++i)
    {
        int& width = m_widths[static_cast<size_t>(i)];
        // Slots past the stored values and negative widths become 0, which Layout takes as no
        // stored width and sizes to the content.
        width = i < widths ? std::max(CheckedColumnWidth(width), 0) : 0;
    }
}

int wndPosition::WidthOf(int id) const
{
    return id > 0 && id < kWidthSlots ? m_widths[static_cast<size_t>(id)] : 0;
}

// Layout makes the grid columns in the order of m_ids, so the index found here is also the grid
// column; -1 means the column is not shown.
int wndPosition::ColumnOf(int id) const
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

// These three columns carry the row's key. Without any one of them rows could not be found again,
// so UpdatePosition adds none and the grid stays empty.
bool wndPosition::KeysShown() const
{
    return ColumnOf(PositionColumns::kSymb) >= 0 && ColumnOf(PositionColumns::kAccount) >= 0 &&
           ColumnOf(PositionColumns::kType) >= 0;
}

// Types other than 2, 3 and 4 take the cash colour, including the 1 that Colour uses when there is
// no type column.
unsigned wndPosition::TypeColour(int type) const
{
    switch (type)
    {
    case 2:
        return static_cast<unsigned>(m_colours[kMargin]);
    case 3:
        return static_cast<unsigned>(m_colours[kShort]);
    case 4:
        return static_cast<unsigned>(m_colours[kBullets]);
    default:
        return static_cast<unsigned>(m_colours[kCash]);
    }
}

// With fonts, the whole grid is made again from the settings, rows included; without, the rows are
// only recoloured.
void wndPosition::Layout(bool withFonts)
{
    if (withFonts)
    {
        FontDesc spec{};
        ParseFontDesc(spec, m_font.c_str());
        m_grid->OnSetFont(ToLogFont(spec));
        m_grid->SetGridBkColor(static_cast<COLORREF>(m_colours[kBackground]));
        m_grid->SetRowCount(1);
        m_indexDirty = true;
        // Going down to zero columns first makes the columns anew, so headings and widths of the
        // former set do not carry over.
        m_grid->SetColumnCount(0);
        m_grid->SetColumnCount(static_cast<int>(m_ids.size()));
        for (size_t column = 0; column < m_ids.size(); ++column)
        {
            const int id = m_ids[column];
            m_grid->SetItemText(0, static_cast<int>(column), PositionColumns::Heading(id));
            m_grid->SetTextColumn(static_cast<int>(column), PositionColumns::IsText(id));
            if (const int width = WidthOf(id); width > 0)
                m_grid->SetColumnWidth(static_cast<int>(column), width);
        }
        // The rows have to be in place before the sizing below, which measures their texts.
        Reload();
        // Columns without a stored width fit their heading and the rows there are.
        m_grid->AutoSizeRows();
        for (size_t column = 0; column < m_ids.size(); ++column)
        {
            if (WidthOf(m_ids[column]) <= 0)
                m_grid->AutoSizeColumn(static_cast<int>(column));
        }
    }
    Colour();
}

// Covers the whole body because the stripes follow row numbers: one row inserted or deleted swaps
// the stripe of those below it. Odd rows take the first stripe colour and even rows the second.
void wndPosition::Colour()
{
    const int typeColumn = ColumnOf(PositionColumns::kType);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        const auto back = static_cast<COLORREF>(m_colours[row % 2 ? kStrip1 : kStrip2]);
        const int type =
            typeColumn >= 0 ? static_cast<int>(m_grid->GetItemData(row, typeColumn)) : 1;
        for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        {
            m_grid->SetItemBkColour(row, column, back);
            const int id = m_ids[static_cast<size_t>(column)];
            // P/L and "Diff" keep the colours of their values.
            if (id != 5 && id != 6 && id != PositionColumns::kDiff)
                m_grid->SetItemFgColour(row, column, TypeColour(type));
        }
    }
    m_grid->Refresh();
}

void wndPosition::Reload()
{
    m_grid->SetRowCount(1);
    m_indexDirty = true;
    // Keeps WriteRow from recolouring the grid after each insert; one pass at the end does it for
    // all rows.
    m_reloading = true;
    std::map<std::int32_t, const st_AccAccess*> entries;
    ListTraderAccounts(entries, 0);
    for (const auto& [accountId, entry] : entries)
    {
        // An entry without flags gives no access, so its positions are passed over, in line with
        // OnAccAccessChanged removing them.
        if (entry->AccFlags == 0)
            continue;
        for (auto* node = PositionStore.FindFirst(accountId); node;
             node = PositionStore.FindNextSame(accountId, node))
            UpdatePosition(*node->value);
    }
    m_reloading = false;
    Colour();
}

// Changes for other traders are ignored. Action 3 or empty flags take the account's rows away;
// otherwise its positions go through UpdatePosition, which adds the missing rows and rewrites
// those there.
void wndPosition::OnAccAccessChanged(const st_AccAccess& entry, int action)
{
    const std::int32_t me = GetSystem().GetTraderID();
    if (entry.TraderId != me)
        return;
    if (action == 3 || entry.AccFlags == 0)
    {
        const int accountColumn = ColumnOf(PositionColumns::kAccount);
        // Runs from the bottom up because a deletion moves later rows up by one; going down would
        // skip the row that takes the deleted one's place.
        for (int row = m_grid->GetRowCount() - 1; accountColumn >= 0 && row > 0; --row)
        {
            if (m_grid->GetItemData(row, accountColumn) == entry.AccountId)
            {
                m_grid->DeleteRow(row);
                m_indexDirty = true;
            }
        }
        Colour();
        return;
    }
    for (auto* node = PositionStore.FindFirst(entry.AccountId); node;
         node = PositionStore.FindNextSame(entry.AccountId, node))
        UpdatePosition(*node->value);
}

// Compares the account id kept in the item data, not the name on show. The three key columns must
// be shown, which UpdatePosition checks before it calls.
int wndPosition::FindRow(std::int32_t accountId, const std::string& symbol, int type) const
{
    const int symbolColumn = ColumnOf(PositionColumns::kSymb);
    const int accountColumn = ColumnOf(PositionColumns::kAccount);
    const int typeColumn = ColumnOf(PositionColumns::kType);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, accountColumn) == accountId &&
            m_grid->GetItemData(row, typeColumn) == type &&
            m_grid->GetItemText(row, symbolColumn) == symbol)
            return row;
    }
    return -1;
}

// Decides between insert, rewrite and delete. Types the flags exclude and accounts without an
// access entry are refused. A position of zero shares gets no row and loses the one it has, unless
// the flags ask for zero positions.
void wndPosition::UpdatePosition(const st_Position& position)
{
    if (!KeysShown() || !PositionColumns::IsShownType(m_showFlags, position.PosType))
        return;
    if (GetAccAccess(GetSystem().GetTraderID(), position.AccountId) == nullptr)
        return;
    const std::string symbol = SymbolOf(position);
    int row = FindRow(position.AccountId, symbol, position.PosType);
    const bool hideZero = (m_showFlags & PositionColumns::kShowZero) == 0;
    if (row < 0)
    {
        if (position.Shares == 0 && hideZero)
            return;
        char name[24];
        GetAccountName(position.AccountId, name);
        row = InsertRow(position, name);
        if (row < 0)
            return;
        WriteRow(row, position, true);
        return;
    }
    if (position.Shares == 0 && hideZero)
    {
        m_grid->DeleteRow(row);
        m_indexDirty = true;
        Colour();
        return;
    }
    WriteRow(row, position, false);
}

int wndPosition::InsertRow(const st_Position& position, const std::string& accountName)
{
    const std::string symbol = SymbolOf(position);
    const int symbolColumn = ColumnOf(PositionColumns::kSymb);
    const int accountColumn = ColumnOf(PositionColumns::kAccount);
    // Stays -1 when no row sorts after the new one, and the row then goes to the end.
    int before = -1;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (PositionColumns::InsertBefore(m_grid->GetItemText(row, accountColumn),
                                          m_grid->GetItemText(row, symbolColumn), accountName,
                                          symbol))
        {
            before = row;
            break;
        }
    }
    const int row = m_grid->InsertRow("", before);
    if (row < 0)
        return -1;
    // Rows below the new one have moved down, so the row numbers in the symbol index no longer
    // hold.
    m_indexDirty = true;
    m_grid->SetItemText(row, symbolColumn, symbol.c_str());
    m_grid->SetItemText(row, accountColumn, accountName.c_str());
    // The item data set here and on the next line is what FindRow, RowsOf, Colour and the account
    // removal go by.
    m_grid->SetItemData(row, accountColumn, position.AccountId);
    m_grid->SetItemData(row, ColumnOf(PositionColumns::kType), position.PosType);
    for (size_t column = 0; column < m_ids.size(); ++column)
    {
        const int id = m_ids[column];
        if (PositionColumns::IsRightAligned(id))
            m_grid->SetItemFormat(row, static_cast<int>(column),
                                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        else if (id == PositionColumns::kType)
            m_grid->SetItemFormat(row, static_cast<int>(column),
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // A symbol that already has a subscriber is not subscribed again.
    if (GetSubscribeCount(symbol.c_str(), 0) == 0)
        SubscribeSymbol(symbol.c_str(), 0);
    return row;
}

// Fills the row's cells from the position and its quotes. Columns 5, 6 and "Diff" get a colour
// from their value, which Colour later leaves alone.
void wndPosition::WriteRow(int row, const st_Position& position, bool inserted)
{
    const PositionColumns::Quotes quotes = PositionColumns::QuotesOf(position, LogonPriceMult);
    const unsigned text = TypeColour(position.PosType);
    for (size_t column = 0; column < m_ids.size(); ++column)
    {
        const int id = m_ids[column];
        const int cell = static_cast<int>(column);
        m_grid->SetItemText(row, cell, PositionColumns::CellText(id, position, quotes).c_str());
        if (id == 5)
            m_grid->SetItemFgColour(row, cell, PositionColumns::PLColour(position.Realized, text));
        else if (id == 6)
            m_grid->SetItemFgColour(row, cell, PositionColumns::PLColour(quotes.unrealized, text));
        else if (id == PositionColumns::kDiff)
            m_grid->SetItemFgColour(row, cell,
                                    PositionColumns::DiffColour(
                                        PositionColumns::Diff(position, quotes.markPrice), false));
    }
    if (inserted)
    {
        // An insert shifts the stripes below it, so the whole grid is recoloured, unless Reload is
        // running and does so at its end. A rewritten row keeps its number and repaints alone.
        if (!m_reloading)
            Colour();
    }
    else
        m_grid->RedrawRow(row);
}

// Worked out once per batch of quotes, so the column lookups and the visible range are not
// repeated for each row.
wndPosition::QuoteCells wndPosition::QuoteCellsShown()
{
    QuoteCells cells;
    for (int id : kQuoteColumns)
    {
        if (const int cell = ColumnOf(id); cell >= 0)
            cells.cells.emplace_back(cell, id);
    }
    cells.shown = m_grid->GetVisibleNonFixedCellRange();
    return cells;
}

// Rewrites one row's quote cells and touches only those whose text or colour differs. The caller
// passes a fresh shared set for each symbol, since texts made for one symbol would be wrong for
// the next.
void wndPosition::RefreshQuotes(const ShownRow& shown, const char* symbol, bool fromOption,
                                const QuoteCells& cells, SymbolTexts& shared)
{
    // The index holds keys and no pointers, so a position that has left the store shows up as null
    // here and the row is left as it is.
    const st_Position* position = GetPosition(shown.accountId, symbol, shown.type);
    if (position == nullptr)
        return;
    const int row = shown.row;
    const PositionColumns::Quotes quotes = PositionColumns::QuotesOf(*position, LogonPriceMult);
    const unsigned text = TypeColour(position->PosType);
    // A row out of sight has nothing to repaint; one in view repaints the cells that changed.
    const bool inView = row >= cells.shown.minRow && row <= cells.shown.maxRow;
    for (const auto& [cell, id] : cells.cells)
    {
        // An option refresh leaves "Diff" and column 17 alone; symbol quotes still write them.
        if (fromOption && (id == PositionColumns::kDiff || id == 17))
            continue;
        // Declared outside the branches because value points at it until the cell is written. Left
        // empty, it is also the text that clears a cell when there is no quote.
        std::string own;
        const std::string* value = &own;
        if (quotes.haveDetail && PositionColumns::OfSymbolOnly(id))
        {
            // Texts that depend on the symbol alone are made by its first row and reused by the
            // others, so a symbol held in three accounts is formatted once per column.
            auto& [made, symbolText] = shared[static_cast<size_t>(id)];
            if (!made)
                symbolText = PositionColumns::CellText(id, *position, quotes);
            made = true;
            value = &symbolText;
        }
        else if (quotes.haveDetail)
            own = PositionColumns::CellText(id, *position, quotes);
        else if (std::find(std::begin(kEmptiedColumns), std::end(kEmptiedColumns), id) ==
                 std::end(kEmptiedColumns))
            continue;
        const CGridCellBase* shownCell = m_grid->GetCell(row, cell);
        if (shownCell == nullptr)
            continue;
        // A cell that already shows the text is left as it is: most quote cells of a row
        // keep theirs when one price moves.
        bool changed = std::strcmp(shownCell->GetText(), value->c_str()) != 0;
        if (changed)
            m_grid->SetItemText(row, cell, value->c_str());
        if (quotes.haveDetail && (id == 6 || id == PositionColumns::kDiff))
        {
            const unsigned colour =
                id == 6 ? PositionColumns::PLColour(quotes.unrealized, text)
                        : PositionColumns::DiffColour(
                              PositionColumns::Diff(*position, quotes.markPrice), true);
            // Colour is compared apart from the text, as either can change without the other.
            if (shownCell->GetTextColour() != colour)
            {
                m_grid->SetItemFgColour(row, cell, colour);
                changed = true;
            }
        }
        // The new text is stored for rows out of view too, so they are right when scrolled in;
        // only the repaint is saved.
        if (changed && inView)
            m_grid->RedrawCell(row, cell);
    }
}

// Gives the rows of a symbol, rebuilding the index first if rows were added, removed or reset.
// Code that changes the row set must set m_indexDirty, or quotes would land in the wrong rows. The
// reference holds until the next rebuild, so callers must not insert or delete rows while they
// walk it.
const std::vector<wndPosition::ShownRow>& wndPosition::RowsOf(const std::string& symbol)
{
    if (m_indexDirty)
    {
        m_symbolRows.clear();
        const int symbolColumn = ColumnOf(PositionColumns::kSymb);
        const int accountColumn = ColumnOf(PositionColumns::kAccount);
        const int typeColumn = ColumnOf(PositionColumns::kType);
        for (int row = 1; symbolColumn >= 0 && row < m_grid->GetRowCount(); ++row)
        {
            // A symbol held in several accounts or types gets one entry per row, from top to
            // bottom.
            m_symbolRows[m_grid->GetItemText(row, symbolColumn)].push_back(
                {row, static_cast<std::int32_t>(m_grid->GetItemData(row, accountColumn)),
                 static_cast<int>(m_grid->GetItemData(row, typeColumn))});
        }
        m_indexDirty = false;
    }
    // Lasts for the whole run, so a reference to it can be returned for a symbol with no rows.
    static const std::vector<ShownRow> kNone;
    const auto found = m_symbolRows.find(symbol);
    return found == m_symbolRows.end() ? kNone : found->second;
}

// Takes the symbols whose quotes changed since the last pass and refreshes their rows in one go.
// With nothing to take, the pass goes to the base class.
int wndPosition::OnIdleUpdate(int pass)
{
    std::set<CSymbolData*> changed;
    if (!m_quotes.Take(pass, changed))
        return CWndFrm::OnIdleUpdate(pass);
    // The changes have been taken by now; with a key column hidden there are no rows to refresh,
    // so they are dropped.
    if (!KeysShown())
        return 1;
    const QuoteCells cells = QuoteCellsShown();
    for (CSymbolData* symbol : changed)
    {
        SymbolTexts shared{};
        for (const ShownRow& row : RowsOf(symbol->m_symbol))
        {
            RefreshQuotes(row, symbol->m_symbol, false, cells, shared);
            // Counts rows visited, including those where no cell turned out to differ.
            ++m_idleRowUpdates;
        }
    }
    return 1;
}

int wndPosition::OnOptionQuote(void* context, st_Option* option, int /*mask*/)
{
    auto* wnd = static_cast<wndPosition*>(context);
    if (option == nullptr || !wnd->KeysShown())
        return 0;
    // The registry keeps option symbols without the '+' that positions carry.
    const char* key = OptionKey(option->symbol);
    // A registry key of ABC is looked up as +ABC. The length is capped by the option's symbol
    // field in case the key has no terminator.
    const std::string symbol = "+" + std::string(key, strnlen(key, sizeof option->symbol));
    const QuoteCells cells = wnd->QuoteCellsShown();
    SymbolTexts shared{};
    for (const ShownRow& row : wnd->RowsOf(symbol))
        wnd->RefreshQuotes(row, symbol.c_str(), true, cells, shared);
    return 0;
}

// The channel decides what data points to: a position for EvPosition, a symbol for EvCompanyName.
// Other channels and null data are ignored.
int wndPosition::OnChannel(int channel, void* context, void* data, int /*argument*/)
{
    auto* wnd = static_cast<wndPosition*>(context);
    if (data == nullptr)
        return 0;
    if (channel == EvPosition)
        wnd->UpdatePosition(*static_cast<st_Position*>(data));
    else if (channel == EvCompanyName)
        wnd->OnCompanyName(*static_cast<CSymbolData*>(data));
    return 0;
}

void wndPosition::OnCompanyName(CSymbolData& symbol)
{
    const int cell = ColumnOf(PositionColumns::kCompany);
    // The row index relies on the key columns, so they are required here as well as the company
    // column.
    if (cell < 0 || !KeysShown())
        return;
    char name[128];
    symbol.GetCompanyName(name, sizeof name);
    for (const ShownRow& row : RowsOf(symbol.m_symbol))
    {
        m_grid->SetItemText(row.row, cell, name);
        m_grid->RedrawCell(row.row, cell);
    }
}

// Returns an empty string for the heading, a row out of range or a hidden symbol column. The link
// commands use it too, to see whether the clicked row has a symbol.
std::string wndPosition::GetDragSymbol(int row) const
{
    const int column = ColumnOf(PositionColumns::kSymb);
    if (column < 0 || row <= 0 || row >= m_grid->GetRowCount())
        return {};
    std::string symbol = m_grid->GetItemText(row, column);
    // A cell of blanks alone has no first other character, and the erase then takes the whole
    // text.
    symbol.erase(0, symbol.find_first_not_of(" \t"));
    return symbol;
}

std::string wndPosition::Dump() const
{
    return m_grid->TextDump();
}

long wndPosition::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code != controls::kGridNotifyRClick)
        return 0;
    // Kept in a member because the chosen command reaches OnCommand with nothing but its id.
    m_clickedRow = notify.iRow;
    std::vector<std::pair<int, const char*>> items;
    if (m_clickedRow > 0 && m_clickedRow < m_grid->GetRowCount())
        items = {{ID_LINK_MONTAGE, "Montage"},
                 {ID_LINK_TIMESALE, "TimeSale"},
                 {ID_LINK_CHART, "Chart"},
                 {0, nullptr}};
    items.emplace_back(ID_WND_CONFIG, "Config");
    m_menu.Popup(items, [this](int id) { OnCommand(id); });
    return 0;
}

bool wndPosition::OnCommand(int id)
{
    // The grid menu gets the id first; only ids it does not run reach the window's own commands.
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_LINK_MONTAGE:
    case ID_LINK_TIMESALE:
    case ID_LINK_CHART: {
        const std::string symbol = GetDragSymbol(m_clickedRow);
        // Rows exist only while the key columns are shown, so a symbol found here also means that
        // the account column below is valid.
        if (symbol.empty())
            return true;
        const int accountColumn = ColumnOf(PositionColumns::kAccount);
        // The symbol and account are set as the window's context before the base class handles the
        // link command.
        SetContext(symbol.c_str(),
                   static_cast<int>(m_grid->GetItemData(m_clickedRow, accountColumn)));
        return CWndFrm::OnCommand(id);
    }
    case ID_WND_CONFIG:
        Configure();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

void wndPosition::Configure()
{
    ListColumnsDlg::Values values;
    values.colours.assign(m_colours.begin(), m_colours.end());
    values.font = m_font;
    values.columns = m_ids;
    values.flags = m_showFlags;
    platform::OwnedDialog<CPosColDlg> dialog(this, values, GetBaseCaption());
    if (dialog.Run() != IDOK)
        return;
    const ListColumnsDlg::Values& chosen = dialog->GetValues();
    std::array<int, kColours> colours{};
    // Copies exactly kColours values, so the dialog must hand back at least that many.
    std::copy_n(chosen.colours.begin(), kColours, colours.begin());
    TakeSettings(colours, chosen.flags, chosen.columns, chosen.font, dialog->GetTitle());
}

// Applies the dialog's choice to the window first and then writes it to the configuration under
// the keys of this kind.
void wndPosition::TakeSettings(const std::array<int, kColours>& colours, int showFlags,
                               const std::vector<int>& ids, const std::string& font,
                               const std::string& title)
{
    // Must come before m_ids changes, since widths are stored by the id each grid column has now.
    // Layout then gives columns that stay the width the user last dragged them to.
    StoreShownWidths();
    m_colours = colours;
    m_showFlags = showFlags;
    m_ids.clear();
    for (int id : ids)
    {
        // The count is capped at the number of ids ReadSettings can read back.
        if (id >= 1 && id <= PositionColumns::kCount &&
            static_cast<int>(m_ids.size()) < PositionColumns::kMaxIds)
            m_ids.push_back(id);
    }
    m_font = font.substr(0, CFontSample::kMaxDesc);
    Layout(true);

    CSystem& system = GetSystem();
    int values[kColours + 1];
    std::copy(m_colours.begin(), m_colours.end(), values);
    // The flags follow the last colour, where ReadSettings looks for them.
    values[kColours] = m_showFlags;
    system.WriteCfgIntList(kSection, PositionColumns::ColourKey(m_kind).c_str(), values,
                           kColours + 1);
    system.WriteCfgStr(kSection, PositionColumns::FontKey(m_kind).c_str(), m_font.c_str());
    std::string set;
    // Columns 3, 5 and 8 are stored as "3,5,8,", with a comma after the last one too.
    for (int id : m_ids)
        set += std::to_string(id) + ",";
    system.WriteCfgStr(kSection, PositionColumns::ColumnSetKey(m_kind).c_str(), set.c_str());
    // Only the two kinds of the menu have a title slot; any other window keeps its title as
    // its caption alone.
    if (PositionColumns::HasTitleSlot(m_kind))
    {
        system.GetSettings().posWndTitles[static_cast<size_t>(m_kind)] = title;
        const std::string key = "Title" + std::to_string(m_kind);
        system.WriteCfgStr(kTitleSection, key.c_str(), title.c_str());
    }
    system.CommitCfg();
    // The title is set right here, so a later first show need not set it again.
    m_titlePending = false;
    SetTitle(title.c_str(), true);
}

QMenu* wndPosition::GetContextMenu() const
{
    return m_menu.Menu();
}

// Writes the base window's block and puts this window's own right behind it: if the base takes 100
// bytes of 500, the own block may use 400. A failure in either part returns 0, so half a layout is
// never reported as saved.
int wndPosition::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    PositionLayoutBlock own;
    own.showFlags = m_showFlags;
    own.ids = m_ids;
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        own.widths.push_back(m_grid->GetColumnWidth(column));
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base));
    return used == 0 ? 0 : base + used;
}

int wndPosition::LoadLayout(const void* block, int length)
{
    const int version = GetLayoutVersion();
    // The base block's size depends on the layout version, and the window's own block starts right
    // after it.
    const int base = version >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    PositionLayoutBlock own;
    bool ok = false;
    // Read into a local before the base class loads, because that call can end with this window
    // gone; after a 0 from it no member may be touched.
    const int used = own.Read(static_cast<const char*>(block) + base,
                              static_cast<size_t>(length - base), version, &ok);
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    if (own.hasShow)
        m_showFlags = own.showFlags;
    if (own.hasIds && !own.ids.empty())
        m_ids = own.ids;
    // Flags and ids are both set before this rebuild, which fills the rows by them.
    if (own.hasShow || own.hasIds)
        Layout(true);
    // Widths come last because Layout sets column widths of its own. Negative widths and those
    // past the last column are skipped.
    for (size_t column = 0; own.hasWidths && column < own.widths.size(); ++column)
    {
        const int width = own.widths[column];
        if (width >= 0 && static_cast<int>(column) < m_grid->GetColumnCount())
            m_grid->SetColumnWidth(static_cast<int>(column), width);
    }
    return base + used;
}

QSize wndPosition::sizeHint() const
{
    // Leaves 24 pixels beside the columns and keeps the width from 300 to 1200: a total of 200
    // gives 300, 500 gives 524 and 1500 gives 1200.
    return {std::clamp(m_grid->GetTotalWidth() + 24, 300, 1200), 240};
}

// Only columns on show are updated, so a hidden column keeps the width it had when it was last
// shown.
void wndPosition::StoreShownWidths()
{
    for (size_t column = 0; column < m_ids.size(); ++column)
    {
        const int id = m_ids[column];
        if (id > 0 && id < kWidthSlots && static_cast<int>(column) < m_grid->GetColumnCount())
            m_widths[static_cast<size_t>(id)] = m_grid->GetColumnWidth(static_cast<int>(column));
    }
}

void wndPosition::OnDestroy()
{
    // The widths are read and written before the base class takes the window down, while the grid
    // still has its columns.
    StoreShownWidths();
    GetSystem().WriteCfgIntList(kSection, "COLWidth", m_widths.data(), kWidthSlots);
    CWndFrm::OnDestroy();
}
