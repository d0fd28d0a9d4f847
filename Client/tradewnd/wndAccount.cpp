/*
 * Keeps a grid of accounts in step with the account store, the trader's access entries and the
 * quotes. Rebuild, access records and idle passes meet in ApplyAccess, which finds, inserts or
 * deletes a row by the account id in its first cell and fills it through FillRow and
 * UpdateAccountRow. UpdateAccountRow also records which accounts are in alert, and Colour paints
 * from those sets after rows have moved. m_columns gives the column id of each grid column, so
 * shown widths must be stored before Rebuild replaces it.
 */
#include "wndAccount.h"

#include "AccountColumns.h"
#include "AccountLayoutBlock.h"
#include "CAccColDlg.h"
#include "CAccReportFrm.h"
#include "CFontSample.h"
#include "CGridCtrl.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "OwnedDialog.h"
#include "PaneGrid.h"
#include "Prompts.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Order.h"

#include <algorithm>
#include <cstring>
#include <map>

const WndClass wndAccount::kClass{"wndAccount",
                                  [] { return static_cast<CWndFrm*>(new wndAccount); }};

wndAccount::wndAccount() : m_grid(new CGridCtrl)
{
    m_settings.colourCount = 4;
    m_settings.colours[kText] = 0x000000;
    m_settings.colours[kStrip1] = 0xC8C8C8;
    m_settings.colours[kStrip2] = 0xE1E1E1;
    m_settings.colours[kBackground] = 0xFFFFFF;
    // "COLOUR" of four characters or fewer holds no colours worth reading.
    char colour[8];
    GetSystem().ReadCfgBuf(kSection, "COLOUR", colour, sizeof colour);
    if (std::strlen(colour) <= 4)
        m_settings.colourCount = 0;
    m_settings.Load(kSection, AccountColumns::kCount, AccountColumns::kDefaultCount);
    // The window uses all four colours, so the count is back at 4 whatever the configuration held.
    m_settings.colourCount = 4;
    m_flag = GetSystem().ReadCfgInt(kSection, "FLAG");

    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 600, 200), true);
    m_grid->SetListMode(true);
    ApplyFont();
    Rebuild();
    // Quotes and registration come last, when the grid already has its columns and rows.
    m_quotes.Listen();
    RegisterWnd();
}

wndAccount::~wndAccount()
{
    UnregisterWnd();
}

// The place in m_columns is also the grid column, as Rebuild makes one column per entry in the
// same order.
int wndAccount::ColumnOf(int id) const
{
    const auto found = std::find(m_columns.begin(), m_columns.end(), id);
    return found == m_columns.end() ? -1 : static_cast<int>(found - m_columns.begin());
}

int wndAccount::FindRow(std::int32_t accountId) const
{
    // Row 0 is the heading and belongs to no account.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, 0) == accountId)
            return row;
    }
    return -1;
}

std::string wndAccount::Dump() const
{
    return m_grid->TextDump();
}

void wndAccount::Rebuild()
{
    // Must run while m_columns still describes the columns in the grid; once it is replaced,
    // widths would be stored under the wrong ids.
    StoreShownWidths();
    m_grid->SetRowCount(1);
    m_grid->SetColumnCount(0);
    m_columns = m_settings.Columns();
    m_grid->SetColumnCount(static_cast<int>(m_columns.size()));
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int id = m_columns[column];
        m_grid->SetItemText(0, static_cast<int>(column), AccountColumns::Heading(id));
        m_grid->SetHeadingTip(static_cast<int>(column), AccountColumns::HeadingTip(id));
        m_grid->SetTextColumn(static_cast<int>(column), !AccountColumns::IsRightAligned(id));
        if (const int width = m_settings.WidthOf(id); width > 0)
            m_grid->SetColumnWidth(static_cast<int>(column), width);
    }
    m_grid->SetEditable(false);
    std::map<std::int32_t, const st_AccAccess*> entries;
    ListTraderAccounts(entries, 0);
    // An entry with AccFlags 0 counts as removed and gets no row. The map runs by account id;
    // InsertAccountRow puts each row at its place by name.
    for (const auto& [accountId, entry] : entries)
        ApplyAccess(accountId, entry->AccFlags == 0);
    // Columns without a stored width fit their heading and the rows there are.
    m_grid->AutoSizeRows();
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        if (m_settings.WidthOf(m_columns[column]) <= 0)
            m_grid->AutoSizeColumn(static_cast<int>(column));
    }
    // Comes after all inserts: a new row starts in the first strip colour and shifts those below
    // it, so the stripes are right only after a full pass.
    Colour();
}

void wndAccount::ApplyFont()
{
    FontDesc spec{};
    ParseFontDesc(spec, m_settings.font.c_str());
    m_grid->OnSetFont(ToLogFont(spec));
    m_grid->SetGridBkColor(static_cast<COLORREF>(m_settings.colours[kBackground]));
    // A row sized with no columns gets height 0, which the grid keeps as a hidden row: before
    // the first Rebuild that would hide the heading for good.
    if (m_grid->GetColumnCount() > 0)
        m_grid->AutoSizeRows();
}

// Repaints every body row: odd rows take kStrip1 and even ones kStrip2, so row 1 is kStrip1 and
// row 2 kStrip2. The alert sets go by account id, so an alert stays with its account when rows
// shift. A hidden alert column gives -1, which matches no column.
void wndAccount::Colour()
{
    const int overnight = ColumnOf(AccountColumns::kOvernightBP);
    const int onbp = ColumnOf(AccountColumns::kOnbp);
    const auto text = static_cast<COLORREF>(m_settings.colours[kText]);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        const auto back = static_cast<COLORREF>(m_settings.colours[row % 2 ? kStrip1 : kStrip2]);
        const auto accountId = static_cast<std::int32_t>(m_grid->GetItemData(row, 0));
        for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        {
            const bool alert = (column == overnight && m_overnightMarked.count(accountId) != 0) ||
                               (column == onbp && m_onbpMarked.count(accountId) != 0);
            m_grid->SetItemBkColour(row, column, alert ? kAlertBack : back);
            m_grid->SetItemFgColour(row, column, alert ? kAlertText : text);
        }
    }
    m_grid->Refresh();
}

void wndAccount::TakeSettings(const ListWndSettings& chosen, int flag)
{
    // Takes the widths the user has dragged before the column choice changes. Only colours, font
    // and column ids are copied from the chosen settings, so the widths in them are not used.
    StoreShownWidths();
    m_settings.colours = chosen.colours;
    m_settings.font = chosen.font;
    m_settings.columnIds = chosen.columnIds;
    m_flag = flag;
    m_settings.SaveWidths(kSection);
    ApplyFont();
    Rebuild();
    m_settings.SaveLooks(kSection);
    GetSystem().WriteCfgInt(kSection, "FLAG", m_flag);
    GetSystem().CommitCfg();
}

void wndAccount::OnAccAccessChanged(const st_AccAccess& entry, int action)
{
    const std::int32_t me = GetSystem().GetTraderID();
    // The removal is told before the store drops the entry: the row goes now.
    if (action == 3 && entry.TraderId == me)
    {
        ApplyAccess(entry.AccountId, true);
        Colour();
        return;
    }
    // The row follows the trader's own entry in the store, not the record passed in, which may be
    // another trader's for the same account. Without an own entry nothing changes.
    const st_AccAccess* own = GetAccAccess(me, entry.AccountId);
    if (own == nullptr)
        return;
    const int rows = m_grid->GetRowCount();
    ApplyAccess(entry.AccountId, own->AccFlags == 0);
    // Stripes shift only when a row came or went; a plain refresh keeps the row's place and needs
    // no repaint of the grid.
    if (m_grid->GetRowCount() != rows)
        Colour();
}

// Brings one row in line with the access: a removal deletes it if there is one, otherwise a
// missing row is inserted first and then filled. Calling it again for an account already shown
// just refreshes its cells, which is how the idle pass uses it. The caller repaints the stripes
// when the row count changes.
void wndAccount::ApplyAccess(std::int32_t accountId, bool removed)
{
    int row = FindRow(accountId);
    if (removed)
    {
        // Greater than 0 covers both a missing row, -1, and the heading, which must stay.
        if (row > 0)
            m_grid->DeleteRow(row);
        return;
    }
    if (row < 0)
        row = InsertAccountRow(accountId);
    if (row < 0)
        return;
    FillRow(row, accountId);
    SubscribePositions(accountId);
    m_grid->RedrawRow(row);
}

// Makes the row and its look only; the texts come from FillRow afterwards. The place is before the
// first row whose first cell is not less than the name: with "A1" and "C3" there, "B2" passes row
// 1, stops at row 2 and goes in between. When no such row is found, before stays -1. Returns -1
// when the grid refuses the row.
int wndAccount::InsertAccountRow(std::int32_t accountId)
{
    char name[24];
    GetAccountName(accountId, name);
    int before = -1;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (std::strcmp(name, m_grid->GetItemText(row, 0).c_str()) <= 0)
        {
            before = row;
            break;
        }
    }
    const int row = m_grid->InsertRow("", before);
    if (row < 0)
        return -1;
    const auto text = static_cast<COLORREF>(m_settings.colours[kText]);
    const auto back = static_cast<COLORREF>(m_settings.colours[kStrip1]);
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int cell = static_cast<int>(column);
        m_grid->SetItemBkColour(row, cell, back);
        m_grid->SetItemFgColour(row, cell, text);
        if (AccountColumns::IsRightAligned(m_columns[column]))
            m_grid->SetItemFormat(row, cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    // FillRow ends in UpdateAccountRow, which looks the row up by this id again, so it must be set
    // before the row is filled.
    m_grid->SetItemData(row, 0, accountId);
    return row;
}

void wndAccount::FillRow(int row, std::int32_t accountId)
{
    // An account not in the store yet shows its id and a "0" until a record rewrites the row. A
    // known one is written in full, with every bit of both 16-bit masks set.
    st_Account* account = GetAccount(accountId);
    if (account == nullptr)
    {
        m_grid->SetItemText(row, 0, std::to_string(accountId).c_str());
        if (m_grid->GetColumnCount() > 1)
            m_grid->SetItemText(row, 1, "0");
        return;
    }
    UpdateAccountRow(account, 0xFFFF, &account->Balance, 0xFFFF);
}

// Rewrites the cells the masks call for; either record may be null, and its mask then counts as 0.
// The id comes from the account, else from the balance. An account without a row is left alone, so
// this adds none.
void wndAccount::UpdateAccountRow(const st_Account* account, std::uint32_t accountMask,
                                  const st_AccBalance* balance, std::uint32_t balanceMask)
{
    const std::int32_t accountId =
        account ? account->AccountId : (balance ? balance->AccountId : 0);
    const int row = FindRow(accountId);
    if (row < 0)
        return;
    st_Account* stored = GetAccount(accountId);
    // The balance passed in wins over the stored one, and an empty one stands in when there is
    // neither. As one branch is a temporary, the expression yields a copy, which the reference
    // keeps alive to the end of the method.
    const st_AccBalance& block = balance ? *balance : (stored ? stored->Balance : st_AccBalance{});
    AccountColumns::RowSums sums;
    if (stored)
        sums = AccountColumns::Sum(*stored);
    const st_Account* named = account ? account : stored;
    for (size_t column = 0; column < m_columns.size(); ++column)
    {
        const int id = m_columns[column];
        const auto text = AccountColumns::CellText(id, named, account ? accountMask : 0, block,
                                                   balance ? balanceMask : 0,
                                                   stored ? &sums : nullptr, LogonPriceMult);
        const int cell = static_cast<int>(column);
        // No text means the masks do not touch this column, and the cell keeps what it shows.
        if (text)
            m_grid->SetItemText(row, cell, text->c_str());
        // The alerts come from the sums over the stored account; without it the marks and colours
        // stay as they are.
        if (stored == nullptr)
            continue;
        // Nothing left counts as an alert too: an overnightLeft of 0 marks the cell, 1 does not.
        const bool alert = id == AccountColumns::kOvernightBP ? sums.overnightExceeded
                           : id == AccountColumns::kOnbp      ? sums.overnightLeft <= 0
                                                              : false;
        if (id == AccountColumns::kOvernightBP || id == AccountColumns::kOnbp)
        {
            // Only shown columns get here, so the marks of a hidden one stand still. When it is
            // shown again, Rebuild fills the rows, and so updates the marks, before Colour reads
            // them.
            auto& marked = id == AccountColumns::kOvernightBP ? m_overnightMarked : m_onbpMarked;
            if (alert)
                marked.insert(accountId);
            else
                marked.erase(accountId);
            const auto back =
                static_cast<COLORREF>(m_settings.colours[row % 2 ? kStrip1 : kStrip2]);
            m_grid->SetItemBkColour(row, cell, alert ? kAlertBack : back);
            m_grid->SetItemFgColour(
                row, cell, alert ? kAlertText : static_cast<COLORREF>(m_settings.colours[kText]));
        }
    }
    m_grid->RedrawRow(row);
}

void wndAccount::SubscribePositions(std::int32_t accountId)
{
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
    {
        // One byte more than the field and zero filled, so a symbol that takes up the whole field
        // still ends in a null.
        char symbol[sizeof node->value->Symbol + 1] = {};
        std::memcpy(symbol, node->value->Symbol, sizeof node->value->Symbol);
        // This runs at every refresh of the row; the count check keeps a symbol already subscribed
        // from being subscribed again.
        if (symbol[0] != '\0' && GetSubscribeCount(symbol, 0) == 0)
            SubscribeSymbol(symbol, 0);
    }
}

int wndAccount::OnIdleUpdate(int pass)
{
    std::set<CSymbolData*> changed;
    // With no quotes to handle in this pass, the base class gets its turn.
    if (!m_quotes.Take(pass, changed))
        return CWndFrm::OnIdleUpdate(pass);
    // A set, so an account holding three of the changed symbols is refreshed once, not three
    // times.
    std::set<std::int32_t> holders;
    for (CSymbolData* symbol : changed)
        FindPositionAccounts(symbol->m_symbol, holders);
    std::map<std::int32_t, const st_AccAccess*> mine;
    ListTraderAccounts(mine, 0);
    for (std::int32_t accountId : holders)
    {
        const auto entry = mine.find(accountId);
        // Other traders' accounts can hold the same symbols; they are skipped, and so are own
        // accounts without a row, so an idle pass inserts none.
        if (entry == mine.end() || FindRow(accountId) < 0)
            continue;
        ApplyAccess(accountId, entry->second->AccFlags == 0);
        ++m_idleRowUpdates;
    }
    return 1;
}

long wndAccount::OnGridNotify(const st_GridNotify& notify)
{
    switch (notify.code)
    {
    case controls::kGridNotifyRClick: {
        // Kept for the "Report" command, which arrives later through OnCommand with no row of its
        // own.
        m_clickedRow = notify.iRow;
        const bool onAccount = m_clickedRow > 0 && m_clickedRow < m_grid->GetRowCount();
        std::vector<platform::MenuEntry> entries =
            platform::CommandEntries({{ID_WND_CONFIG, "Config"},
                                      m_menu.PrintItem(),
                                      {ID_REPORT, "Report"},
                                      m_menu.ExportItem()},
                                     [this](int id) { OnCommand(id); });
        // The index goes by the order above: Config 0, Print 1, Report 2, Export 3. An entry put
        // in before "Report" must move it.
        entries[2].enabled = onAccount; // "Report" needs an account row
        m_menu.Popup(entries);
        return 0;
    }
    case controls::kGridNotifyDblClick:
        m_clickedRow = notify.iRow;
        OpenReport(m_clickedRow);
        return 0;
    default:
        return 0;
    }
}

void wndAccount::OpenReport(int row)
{
    // Checked here as well as in the menu, because rows may have gone since the click, and a
    // double click can land on the heading.
    if (row <= 0 || row >= m_grid->GetRowCount())
        return;
    CAccReportFrm::Open(static_cast<int>(m_grid->GetItemData(row, 0)), kReportIconId,
                        IsPoppedOut());
}

bool wndAccount::OnCommand(int id)
{
    // The grid menu handles its own commands first; ids unknown to both it and the switch go to
    // the base class.
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_WND_CONFIG:
        Configure();
        return true;
    case ID_REPORT:
        OpenReport(m_clickedRow);
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

void wndAccount::Configure()
{
    // The dialog works on a copy, so leaving it without OK changes nothing in the window.
    const CAccColDlg::Data current{m_settings, m_flag};
    platform::OwnedDialog<CAccColDlg> dialog(this, current);
    if (dialog.Run() != IDOK)
        return;
    const CAccColDlg::Data chosen = dialog->GetData();
    TakeSettings(chosen.settings, chosen.flag);
}

QMenu* wndAccount::GetContextMenu() const
{
    return m_menu.Menu();
}

// Writes the base class's block and then the window's own right behind it: the column widths from
// left to right, and the flag. Returns the total length, or 0 if either part fails, so no half
// block is reported.
int wndAccount::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    AccountLayoutBlock own;
    for (int column = 0; column < m_grid->GetColumnCount(); ++column)
        own.widths.push_back(m_grid->GetColumnWidth(column));
    own.flag = m_flag;
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base),
                               kLayoutVersion);
    return used == 0 ? 0 : base + used;
}

int wndAccount::LoadLayout(const void* block, int length)
{
    // The base block's size depends on the version the layout was saved with; the window's own
    // part starts right after it.
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    AccountLayoutBlock own;
    bool ok = false;
    // Read into a local before the base class loads: if that fails the window is gone, and no
    // member may be touched after it.
    const int used = own.Read(static_cast<const char*>(block) + base,
                              static_cast<size_t>(length - base), GetLayoutVersion(), &ok);
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    for (size_t column = 0; own.hasWidths && column < own.widths.size(); ++column)
    {
        const int width = own.widths[column];
        // Widths go by position, and the columns may have changed since the save: of 12 saved
        // widths a grid of 10 columns takes the first 10. Negative ones are skipped.
        if (width >= 0 && static_cast<int>(column) < m_grid->GetColumnCount())
            m_grid->SetColumnWidth(static_cast<int>(column), width);
    }
    if (own.hasFlag)
        m_flag = own.flag;
    return base + used;
}

QSize wndAccount::sizeHint() const
{
    // A grid 200 wide asks for 300, one of 500 for 524, and one of 1,300 for 1,200.
    return {std::clamp(m_grid->GetTotalWidth() + 24, 300, 1200), 200};
}

void wndAccount::StoreShownWidths()
{
    PaneGrid::StoreShownWidths(*m_grid, m_columns, m_settings);
}

void wndAccount::OnDestroy()
{
    // The widths are read from the grid, so this comes before the base class takes the window
    // down.
    StoreShownWidths();
    m_settings.SaveWidths(kSection);
    CWndFrm::OnDestroy();
}
