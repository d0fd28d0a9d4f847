// The market viewer's window: creation, the view settings and columns, the desktop block,
// the commands, the grid's notifications and the context menu.
#include "frmMktViewer.h"

#include "CFontSample.h"
#include "CGridCell_MktView.h"
#include "CMktViewColDlg.h"
#include "CMktViewGrid.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "MktViewBlock.h"
#include "MktViewListModes.h"
#include "MktViewMenu.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "SystemImages.h"
#include "TextHelpers.h"

#include <QCursor>
#include <QMoveEvent>

#include <cstdio>

namespace {

// Turns the menu model into menu entries, calling itself for submenus. An item with neither
// children nor text keeps the default entry. The commands hold a plain pointer to the viewer, so
// the menu must not outlive it.
std::vector<platform::MenuEntry> MenuEntries(frmMktViewer* viewer,
                                             const std::vector<MktViewMenuItem>& items)
{
    std::vector<platform::MenuEntry> entries;
    for (const MktViewMenuItem& item : items)
    {
        platform::MenuEntry entry;
        if (!item.items.empty())
        {
            entry = platform::MenuEntry::Submenu(item.text, MenuEntries(viewer, item.items));
            entry.checkable = true;
        }
        else if (!item.text.empty())
        {
            // Copied out of the item because the action runs later, when the item list is gone.
            const int command = item.command;
            entry = platform::MenuEntry::Command(
                item.text, [viewer, command] { viewer->OnCommand(command); }, command);
            entry.checkable = item.checked;
        }
        entry.checked = item.checked;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

const WndClass frmMktViewer::kClass{"frmMktViewer",
                                    [] { return static_cast<CWndFrm*>(new frmMktViewer); }};

// Builds an empty, unbound viewer: buses, grid and timer are set up here, while settings, columns
// and symbols wait for LoadViewSettings. Row 0 is the heading, so data rows start at 1.
frmMktViewer::frmMktViewer() : m_grid(new CMktViewGrid(this)), m_feeds(this, &OnEvent)
{
    RegisterWnd();
    AddEventListener(EvCompanyName, this, &OnEvent);
    AddEventListener(EvImbalance, this, &OnEvent);
    AddEventListener(EvPdoWndClose, this, &OnEvent);

    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetDefaultCellType(&controls::MakeCell<CGridCell_MktView>);
    m_grid->SetColumnCount(kInitialColumns);
    m_grid->SetRowCount(kInitialRows);
    m_grid->SetFixedRowCount(1);
    // The comparison depends on the field shown in the sort column, so the column id is looked up
    // through the grid's owner. Without a grid or a second cell the two count as equal.
    m_grid->SetCompareFunction([](const CGridCellBase* a, const CGridCellBase* b, std::intptr_t) {
        const auto* grid = a != nullptr ? dynamic_cast<const CMktViewGrid*>(a->GetGrid()) : nullptr;
        if (grid == nullptr || b == nullptr)
            return 0;
        return MktViewColumns::Compare(grid->GetOwner()->GetColumnId(grid->GetSortColumn()),
                                       a->GetText(), b->GetText());
    });
    m_grid->EnableDragAndDrop(true);

    AddLv1Listener(this, &OnLv1);
    AddOptionListener(this, &OnOptionQuote);
    m_timer.setInterval(kTimerMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer.start();
}

// Timer and listeners go before the grid, since their handlers would otherwise reach cells that
// are already deleted. Each removal repeats the pair given at registration.
frmMktViewer::~frmMktViewer()
{
    m_timer.stop();
    RemoveLv1Listener(this, &OnLv1);
    RemoveOptionListener(this, &OnOptionQuote);
    RemoveEventListener(EvCompanyName, this, &OnEvent);
    RemoveEventListener(EvImbalance, this, &OnEvent);
    RemoveEventListener(EvPdoWndClose, this, &OnEvent);
    UnregisterWnd();
    // The cells report their flashes to this window as they go: they go first.
    delete m_grid;
    m_grid = nullptr;
}

QSize frmMktViewer::sizeHint() const
{
    return m_grid->SizeForRows(kShownRows);
}

// ParentChange also comes when a parent is taken away, hence the test for one. m_bound keeps a
// later change of parent from loading the view again over the current rows.
bool frmMktViewer::event(QEvent* event)
{
    // A window opened by a command takes its view number from its variant as it is hosted;
    // one read from a desktop takes it from its block.
    if (event->type() == QEvent::ParentChange && !m_bound && !m_loadingLayout &&
        parentWidget() != nullptr)
        LoadViewSettings(GetVariant());
    return CWndFrm::event(event);
}

// Both the view's own and the shared settings must be loaded before ApplyColumns, which uses
// columns and widths as well as font and colours. The configured title comes last so that it
// replaces the numbered one.
void frmMktViewer::LoadViewSettings(int n)
{
    m_bound = true;
    m_view = n;
    SetVariant(n);
    char caption[40];
    // The number shown is one higher than the view number: view 0 reads "Market Viewer1", and -1
    // reads "Market Viewer0".
    std::snprintf(caption, sizeof caption, "Market Viewer%d", n + 1);
    SetTitle(caption, false);

    m_settings.LoadView(n);
    m_grid->SetImageList(GetSystemImageList(191));
    m_grid->SetHeaderSort(true);
    m_grid->EnableTitleTips(true);
    m_grid->SetFocusFrame(false);
    m_grid->SetListMode(true);
    m_settings.LoadShared();
    ApplyColumns(1);
    ApplyConfiguredTitle();
}

std::string frmMktViewer::ConfiguredTitle() const
{
    return MktViewSettings::Title(m_view);
}

void frmMktViewer::ApplyConfiguredTitle()
{
    const std::string title = ConfiguredTitle();
    if (!title.empty())
        SetTitle(title.c_str(), true);
}

// Gives 0 for a column out of range, the same value that ends the column list.
int frmMktViewer::GetColumnId(int column) const
{
    return column >= 0 && column < MktViewColumns::kMaxColumns
               ? m_settings.columns[static_cast<size_t>(column)]
               : 0;
}

// With rebuild 1 the column list is cleaned, laid out and the rows refilled; with another value
// only the look changes. The symbols are read first, while m_symbolColumn still points to their
// old place.
void frmMktViewer::ApplyColumns(int rebuild)
{
    if (rebuild == 1)
    {
        // The rows keep their symbols when the Symbol column moves.
        const std::vector<std::string> symbols = RowSymbols();
        // Unknown ids are dropped, and a list without Symbol gets it in front: the rows
        // cannot be told apart without it.
        std::array<int, MktViewColumns::kMaxColumns> ids{};
        size_t count = 0;
        bool hasSymbol = false;
        for (int id : m_settings.columns)
        {
            if (id == 0)
                break;
            if (MktViewColumns::IsKnown(id))
            {
                ids[count++] = id;
                hasSymbol = hasSymbol || id == kColSymbol;
            }
        }
        if (!hasSymbol)
        {
            // Shifts the list one place to the right: ids 5, 7 become Symbol, 5, 7 and count goes
            // from 2 to 3. In a full list the last id falls off, so count stays at the array size.
            std::copy_backward(ids.begin(), ids.end() - 1, ids.end());
            ids[0] = kColSymbol;
            count = std::min(count + 1, ids.size());
        }
        // The cleaned list is stored back so that GetColumnId gives, for a grid column, the field
        // that is really shown there.
        m_settings.columns = ids;

        m_grid->SetColumnCount(static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
        {
            const int column = static_cast<int>(i);
            if (ids[i] == kColSymbol)
                m_symbolColumn = column;
            m_grid->SetItemText(0, column, MktViewColumns::Title(ids[i]));
            // Widths are kept by field id, not by position, so a field takes its width along when
            // it moves. Without a positive stored width the column stays as the grid has it.
            const int width = m_settings.widths[static_cast<size_t>(ids[i])];
            if (width > 0)
                m_grid->SetColumnWidth(column, width);
        }
        for (int row = 1; row < m_grid->GetRowCount(); ++row)
        {
            // Old texts belong to the former fields, so the whole row is emptied before its symbol
            // and stored values are written.
            for (int column = 0; column < m_grid->GetColumnCount(); ++column)
                m_grid->SetItemText(row, column, "");
            const std::string& symbol = symbols[static_cast<size_t>(row - 1)];
            m_grid->SetItemText(row, m_symbolColumn, symbol.c_str());
            ShowStoredRow(row, symbol);
        }
        m_indexStale = true;
        // m_mode decides where the rows come from, so it must be set before a rebuild: the list
        // mode's source, or the symbol list of the view when it is 0.
        if (m_mode != 0)
            SetListMode();
        else
            LoadSymbolList();
    }

    FontDesc spec{};
    ParseFontDesc(spec, m_settings.font.c_str());
    CFont font;
    // If the font cannot be made, the grid keeps the one it has.
    if (font.CreateFontIndirect(ToLogFont(spec)))
        m_grid->OnSetFont(font.GetLogFont());
    m_grid->SetGridBkColor(m_settings.colours.background);
    // The two lowest option bits choose the grid lines; options of 6 give 2, and the higher bits
    // serve other settings.
    m_grid->SetGridLines(m_settings.colours.options & 3);
    // The heading is measured with the font just set, and the data rows take its height.
    m_grid->AutoSizeRow(0);
    const int height = m_grid->GetRowHeight(0);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        m_grid->SetRowHeight(row, height);
    m_grid->Refresh();
}

// Row -1 covers rows 1 to the last and leaves out the heading. The result depends on m_mode and
// m_symbolColumn, so cells bound before either changes keep their old editing state.
void frmMktViewer::BindCells(int row)
{
    const int first = row < 0 ? 1 : row;
    const int last = row < 0 ? m_grid->GetRowCount() - 1 : row;
    for (int r = first; r <= last; ++r)
    {
        for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        {
            CGridCell_MktView* cell = Cell(r, column);
            if (cell == nullptr)
                continue;
            cell->SetOwner(this);
            // A list mode's rows come from the server: only the user's own list is edited.
            const bool editable = m_mode == 0 && column == m_symbolColumn;
            // The read-only bit is cleared first and set again where needed; the cell's other
            // state bits survive.
            unsigned state = cell->GetState() & ~controls::kCellReadOnly;
            cell->SetState(editable ? state : state | controls::kCellReadOnly);
        }
    }
}

// Reads the fields from m_settings.columns, so it must run while that list still matches the grid.
// Fields not shown keep their stored width.
void frmMktViewer::StoreShownWidths()
{
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
    {
        const int id = GetColumnId(column);
        if (MktViewColumns::IsKnown(id))
            m_settings.widths[static_cast<size_t>(id)] = m_grid->GetColumnWidth(column);
    }
}

void frmMktViewer::OnDestroy()
{
    // An unbound window has no view of its own and would save defaults, so it saves nothing. The
    // widths are gathered first because SaveView writes them.
    if (m_bound)
    {
        StoreShownWidths();
        m_settings.SaveView(m_view);
    }
    m_symbols.ReleaseAll();
    m_feeds.ReleaseAll();
    CWndFrm::OnDestroy();
}

int frmMktViewer::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    const MktViewBlock block{m_view, m_mode};
    if (block.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base)) == 0)
        return 0;
    // Only the user's own list is saved; in a list mode the rows come from elsewhere and would
    // overwrite it.
    if (m_mode == 0)
        SaveSymbolList();
    return base + MktViewBlock::kSize;
}

// Accepts blocks with and without the mode field and returns the bytes used, or 0. Its own part is
// read before the base class acts, so a block that is too short changes nothing.
int frmMktViewer::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    MktViewBlock own;
    if (block == nullptr || length < base ||
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base)) == 0)
        return 0;
    const int ownSize =
        length - base >= MktViewBlock::kSize ? MktViewBlock::kSize : MktViewBlock::kSizeWithoutMode;
    // The base class may host the window while it loads, and event() would then bind it to its
    // variant instead of the view number in the block.
    m_loadingLayout = true;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    m_loadingLayout = false;
    // Set before LoadViewSettings, whose rebuild chooses the source of the rows by the mode.
    m_mode = own.mode;
    LoadViewSettings(own.view);
    ApplyConfiguredTitle();
    return base + ownSize;
}

// List modes are looked up in their table first, then the viewer's own commands; the rest goes to
// the base class, as ID_LINK_MONTAGE from SendToMontage does.
bool frmMktViewer::OnCommand(int id)
{
    if (const MktViewListMode* mode = MktViewListModes::ByCommand(id))
    {
        SetListModeCommand(mode->bit);
        return true;
    }
    switch (id)
    {
    case MktViewMenu::ID_CONFIG:
        OnConfig();
        return true;
    case MktViewMenu::ID_DELETE_ROW:
        OnDeleteRow();
        return true;
    case MktViewMenu::ID_NEW_ROW:
        OnNewRow();
        return true;
    case MktViewMenu::ID_EXPORT:
        OnExport();
        return true;
    case MktViewMenu::ID_IMPORT:
        OnImport();
        return true;
    case MktViewMenu::ID_BASKET_TRADE:
        OnBasketTrade();
        return true;
    case MktViewMenu::ID_SAVE_AS_USER:
        // The mode becomes 0 and the shown symbols are saved as the user's list before SetListMode
        // acts on the new mode.
        m_mode = 0;
        SaveSymbolList();
        SetListMode();
        return true;
    case MktViewMenu::ID_SORT_REALTIME:
        m_sortRealTime = !m_sortRealTime;
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

void frmMktViewer::SetListModeCommand(int mode)
{
    m_mode = mode;
    SetListMode();
}

// Row 0 is the heading, so the actions that send a symbol ask for row 1 or more. A double click or
// selection in the symbol column sends nothing, while a single click, if its option is on, sends
// from any column.
long frmMktViewer::OnGridNotify(const st_GridNotify& notify)
{
    const int row = notify.iRow;
    const int column = notify.iColumn;
    switch (notify.code)
    {
    case controls::kGridNotifyBeginEdit:
        // Taken before the user types, because the cell no longer holds its old text when the edit
        // ends.
        m_editText = Trimmed(m_grid->GetItemText(row, column));
        return 0;
    case controls::kGridNotifyEndEdit:
        OnEndEdit(row, column);
        return 0;
    case controls::kGridNotifyRClick:
        ShowContextMenu(row);
        return 0;
    case controls::kGridNotifyDblClick:
        m_currentRow = row;
        if (row >= 1 && column != m_symbolColumn)
            SendToMontage(row);
        return 0;
    case controls::kGridNotifyClick:
        m_currentRow = row;
        if ((m_settings.colours.options & MktViewColours::kClickToMontage) && row > 0)
            SendToMontage(row);
        return 0;
    case controls::kGridNotifySelChanged:
        if (m_settings.colours.options & MktViewColours::kSwitchBySelect)
        {
            m_currentRow = row;
            const std::string symbol = GetRowSymbol(row);
            if (row >= 1 && column != m_symbolColumn && !symbol.empty())
                SendSymbolToMaster(symbol.c_str());
        }
        return 0;
    default:
        return 0;
    }
}

void frmMktViewer::SendToMontage(int row)
{
    const std::string symbol = GetRowSymbol(row);
    if (symbol.empty())
        return;
    // The command carries only an id, so the symbol has to be in the window's context before it
    // runs.
    SetContext(symbol.c_str(), 0);
    OnCommand(ID_LINK_MONTAGE);
}

// A click on the heading or an empty row still opens the menu, built for no symbol, and leaves the
// window's context as it was.
void frmMktViewer::ShowContextMenu(int row)
{
    const std::string symbol = row >= 1 ? GetRowSymbol(row) : std::string();
    if (!symbol.empty())
        SetContext(symbol.c_str(), 0);
    // The menu is placed 3 pixels up and left of the pointer: a click at 200, 100 gives 197, 97.
    m_menu.Popup(MenuEntries(this, MktViewMenu::Build(!symbol.empty(), m_sortRealTime, m_mode)),
                 QCursor::pos() - QPoint(3, 3));
}

QMenu* frmMktViewer::GetContextMenu() const
{
    return m_menu.Menu();
}

void frmMktViewer::OnConfig()
{
    platform::OwnedDialog<CMktViewColDlg> dialog(this, m_settings, ConfiguredTitle());
    if (dialog.Run() != IDOK)
        return;
    const MktViewSettings& chosen = dialog->GetSettings();
    // Compared before the new columns are copied in; afterwards the lists would be equal and no
    // rebuild would follow. For the same reason StoreShownWidths runs here, under the old columns.
    const bool rebuild = chosen.columns != m_settings.columns;
    if (rebuild)
        StoreShownWidths();
    // Taken over one by one, not as a whole: the dialog's settings were handed over before
    // StoreShownWidths ran, and copying their widths would undo it.
    m_settings.columns = chosen.columns;
    m_settings.colours = chosen.colours;
    m_settings.font = chosen.font;
    m_settings.SaveShared();
    MktViewSettings::SetTitle(m_view, dialog->GetTitle());
    // An empty title is stored, but the caption on screen stays until the view is loaded again.
    if (!dialog->GetTitle().empty())
        SetTitle(dialog->GetTitle().c_str(), true);
    // Runs before SaveView, so the view is saved with the cleaned column list, Symbol included.
    ApplyColumns(rebuild ? 1 : 0);
    // The chosen columns are kept now, not only when the window closes.
    m_settings.SaveView(m_view);
    GetSystem().CommitCfg();
}

void frmMktViewer::moveEvent(QMoveEvent* event)
{
    CWndFrm::moveEvent(event);
    // A popped-out viewer takes its basket window along.
    if (IsPoppedOut() && m_basket.window != nullptr)
    {
        // The basket moves by the same distance and keeps its place beside the viewer: from 100,
        // 100 to 130, 90 shifts it by 30 and -10.
        const QPoint offset = event->pos() - event->oldPos();
        GetTriggerHooks().MoveViewerBasket(m_basket.window, offset.x(), offset.y());
    }
}
