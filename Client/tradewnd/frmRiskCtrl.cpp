/*
 * Fills a grid with risk figures per account, shows the selected account's positions beside it and
 * carries out the menu commands. CreateFrame builds a window, and CreateClient links it into a
 * static list through which bulk quotes reach the open windows. The refresh timer, quotes and
 * several commands meet in FillRow, which collects an account's figures, keeps them in m_figures
 * and raises alarms; WriteSummary then adds up the kept figures. UpdateFeed derives the symbol
 * subscriptions from the rows shown, so it has to follow a change of rows. Covering positions runs
 * on two further timers, one after the other.
 */
#include "frmRiskCtrl.h"

#include "CAccReportFrm.h"
#include "CDC.h"
#include "CGridCtrl.h"
#include "CLockedIntMap.h"
#include "CLockedStrMap.h"
#include "CMarginCalcDlg.h"
#include "CMarketInfo.h"
#include "CRiskCfgDlg.h"
#include "CSelectRouteDlg.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "CTradePanel.h"
#include "CWndMdiFrm.h"
#include "Clock.h"
#include "NumberFormat.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "RiskAccFilter.h"
#include "RiskSearch.h"
#include "SoundPlayer.h"
#include "WindowHooks.h"
#include "frmTrade.h"
#include "st_Account.h"
#include "st_GridNotify.h"
#include "viewRiskCtrl.h"
#include "wndEventLog.h"

#include <QCursor>
#include <QSplitter>

#include <cstring>

namespace {

frmRiskCtrl* g_riskWindows = nullptr; // RiskWindowList's head

constexpr unsigned kRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// The length is bounded by the array, so a name that fills AccName without a terminator is read to
// the array's end and no further.
std::string NameOf(const st_Account& account)
{
    return std::string(account.AccName, strnlen(account.AccName, sizeof account.AccName));
}

} // namespace

// The splitter comes first because Create takes it as the window's content; the grids go into it
// only in CreateClient, once the frame exists and has its size. Returns null when Create fails,
// and such a window never enters the static list.
QWidget* frmRiskCtrl::CreateFrame(int iconId)
{
    auto* wnd = new frmRiskCtrl;
    auto* split = new QSplitter(Qt::Horizontal);
    wnd->m_split = split;
    if (!wnd->Create(iconId, split))
        return nullptr;
    // Without a stored placement the frame takes a size that shows both grids.
    WindowPos pos;
    if (!CSystem::ParseWindowPos(GetSystem().ReadCfgStr(kClass, "WindowPos"), pos))
        wnd->Frame()->resize(860, 480);
    wnd->CreateClient();
    return wnd->Frame();
}

// Walks the list that CreateClient adds to and the destructor removes from, so a window takes
// quotes only while its grids are set up.
void frmRiskCtrl::OnBulkQuoteAll(std::span<CSymbolData* const> symbols)
{
    for (frmRiskCtrl* wnd = g_riskWindows; wnd != nullptr; wnd = wnd->m_next)
        wnd->OnBulkQuote(symbols);
}

std::vector<frmRiskCtrl*> frmRiskCtrl::OpenWindows()
{
    // A snapshot of the list: a window closed later leaves a dangling pointer in it, so use the
    // result at once and do not keep it.
    std::vector<frmRiskCtrl*> windows;
    for (frmRiskCtrl* wnd = g_riskWindows; wnd != nullptr; wnd = wnd->m_next)
        windows.push_back(wnd);
    return windows;
}

// Loads the ignored names and connects the timers without starting any. CreateClient starts the
// refresh timer, CoverSelected the cover timer, and OnCoverTick the settling timer when a run has
// ended.
frmRiskCtrl::frmRiskCtrl() : MdiFormFrame(kClass)
{
    for (std::string& name : RiskAccFilter::Load())
        m_ignored.insert(std::move(name));
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    m_coverTimer.setInterval(CoverRun::kIntervalMs);
    m_settleTimer.setInterval(CoverRun::kIntervalMs);
    QObject::connect(&m_coverTimer, &QTimer::timeout, this, [this] { OnCoverTick(); });
    QObject::connect(&m_settleTimer, &QTimer::timeout, this, [this] { OnSettleTick(); });
}

frmRiskCtrl::~frmRiskCtrl()
{
    // Walks the links rather than the windows, so taking out the head needs no case of its own. A
    // window that was never linked is simply not found.
    for (frmRiskCtrl** link = &g_riskWindows; *link != nullptr; link = &(*link)->m_next)
    {
        if (*link == this)
        {
            *link = m_next;
            break;
        }
    }
    // Hands back this window's subscriptions with a change of -1 for each symbol it had asked for.
    // The store may be null by now, and then there is nothing to tell.
    if (!m_subscribed.empty() && MarketInfoStore != nullptr)
    {
        CLockedStrMap<int> changes;
        for (const std::string& symbol : m_subscribed)
            changes.Add(symbol.c_str(), -1);
        MarketInfoStore->UpdateBulkFeed(changes, 0);
    }
    m_subscribed.clear();
    m_record.Close();
    // Set only when the last toggle could not write the names, so this is the second attempt at
    // saving them.
    if (m_ignoredChanged)
        RiskAccFilter::Save({m_ignored.begin(), m_ignored.end()});
}

// Builds the grids and the panel, then fills them. The settings are loaded first because the
// columns and the timer interval come from them. The account grid starts with two rows, the
// heading and the summary, and account rows go between them.
void frmRiskCtrl::CreateClient()
{
    m_settings = RiskSettings::Load();
    m_accounts = new CGridCtrl(2, 0, 1, 0);
    m_accounts->SetOwner(this);
    m_split->addWidget(m_accounts);
    auto* right = new QSplitter(Qt::Vertical);
    m_detail = new CGridCtrl(1, RiskColumns::kDetailColumns, 1, 0);
    m_detail->SetOwner(this);
    m_detail->SetListMode(true);
    for (int col = 0; col < RiskColumns::kDetailColumns; ++col)
        m_detail->SetItemText(0, col, RiskColumns::DetailHeading(col));
    m_detail->SetTextColumn(0);
    m_panel = new viewRiskCtrl(this);
    right->addWidget(m_detail);
    right->addWidget(m_panel);
    m_split->addWidget(right);
    // The splitters share out their room in these proportions: the accounts take 3/4 of the
    // width, the positions 2/3 of the right-hand height.
    m_split->setSizes({3000, 1000});
    right->setSizes({2000, 1000});

    // Columns before accounts: FillRow and WriteSummary read the column ids from the heading row
    // to know what belongs in each cell.
    SetColumns(m_settings.columns);
    LoadAccounts();
    m_detail->AutoSizeColumns();
    m_accounts->SetEditable(false);
    m_detail->SetEditable(false);
    m_timer.start(m_settings.RefreshMs());
    // Linked in last, at the head of the list, so a quote cannot reach a window whose grids do not
    // exist yet.
    m_next = g_riskWindows;
    g_riskWindows = this;
}

// Keeps each column's id as the item data of its heading cell. That is where FillRow, WriteSummary
// and OnCfgDialog look it up. Only the heading row is written here, so the caller has to refill
// the rows below.
void frmRiskCtrl::SetColumns(const std::vector<int>& ids)
{
    m_accounts->SetColumnCount(static_cast<int>(ids.size()));
    for (int col = 0; col < static_cast<int>(ids.size()); ++col)
    {
        m_accounts->SetItemData(0, col, ids[col]);
        m_accounts->SetItemText(0, col, RiskColumns::Name(ids[col]));
        m_accounts->SetHeadingTip(col, RiskColumns::HeadingTip(ids[col]));
        m_accounts->SetTextColumn(col, RiskColumns::IsText(ids[col]));
    }
}

CGridCtrl* frmRiskCtrl::AccountGrid() const
{
    return m_accounts;
}

CGridCtrl* frmRiskCtrl::DetailGrid() const
{
    return m_detail;
}

viewRiskCtrl* frmRiskCtrl::Panel() const
{
    return m_panel;
}

// Row 0 is the heading and the last row the summary. With 5 rows the accounts are rows 1 to 3 and
// the result is 3; with no accounts there are 2 rows, the result is 0 and loops starting at row 1
// do nothing.
int frmRiskCtrl::LastAccountRow() const
{
    return m_accounts->GetRowCount() - 2;
}

// The id travels with the row as the item data of the name cell in column 1, where AddRow puts it.
// Row numbers change with sorting and filtering, so accounts are identified by this id.
int frmRiskCtrl::AccountIdOfRow(int row) const
{
    return static_cast<int>(m_accounts->GetItemData(row, 1));
}

// Searches the account rows from the top and gives -1 when the account is not shown, which Filter
// uses to keep out duplicates.
int frmRiskCtrl::RowOfAccount(int accountId) const
{
    for (int row = 1; row <= LastAccountRow(); ++row)
    {
        if (AccountIdOfRow(row) == accountId)
            return row;
    }
    return -1;
}

// Rebuilds the grid from the account store, which also undoes a Filter. The rows must be in place
// before UpdateFeed, which reads the accounts from them, and filled before WriteSummary, which
// adds up their figures.
void frmRiskCtrl::LoadAccounts()
{
    m_settings.LoadPnl();
    // Down to the heading first, then up by one: going straight to 2 rows would keep the first
    // account row and make it the summary.
    m_accounts->SetRowCount(1);
    m_accounts->SetRowCount(2);
    // Without a panel the training accounts are left out.
    const bool training = m_panel != nullptr && m_panel->ShowTraining();
    std::vector<st_Account*> accounts;
    {
        // The lock covers only the walk through the store. The rows are filled after it is
        // released, since filling them can play sounds and open other windows.
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            if (training || !node->value->IsTraining())
                accounts.push_back(node->value);
        }
    }
    for (st_Account* account : accounts)
        AddRow(*account);
    UpdateFeed();
    WriteSummary();
    m_accounts->AutoSizeColumns();
    m_accounts->Refresh();
}

// Inserts the row just above the summary: with 2 rows it goes in at index 1 and the summary moves
// to 2. Columns 0 and 1 hold the trader cell and the account name, so right alignment starts at
// column 2.
void frmRiskCtrl::AddRow(const st_Account& account)
{
    const int row = m_accounts->InsertRow("", m_accounts->GetRowCount() - 1);
    if (row < 0)
        return;
    m_accounts->SetItemText(row, 1, NameOf(account).c_str());
    m_accounts->SetItemData(row, 1, account.AccountId);
    for (int col = 2; col < m_accounts->GetColumnCount(); ++col)
        m_accounts->SetItemFormat(row, col, kRight);
    // FillRow needs an account it may change, so it gets the stored one rather than the const
    // argument. If the lookup finds none, the row shows only the name.
    if (st_Account* stored = GetAccount(account.AccountId))
        FillRow(row, *stored);
    m_accounts->SetRowHeight(row, kRowHeight);
}

void frmRiskCtrl::Play(RiskAlarms::Rule rule, int accountId, const std::string& file)
{
    // The file is tested first, so without a sound configured the alarms are not asked at all.
    // Allow decides for this account and rule, given the refresh interval.
    if (!file.empty() && m_alarms.Allow(accountId, rule, m_settings.RefreshMs()))
        platform::GetSoundPlayer().Play(file);
}

// Writes an account's cells from one fresh set of figures, so the columns of a row agree with each
// other. An ignored account still gets its figures and colours, but the sounds and the loss alert
// are passed over. Called for timer refreshes, quotes, new rows and the ignore toggle.
void frmRiskCtrl::FillRow(int row, st_Account& account)
{
    const bool ignored = IsIgnored(NameOf(account));
    const COLORREF mark = ignored ? RiskColumns::kIgnored : RiskCell::kRiskWhite;
    m_accounts->SetItemText(
        row, 0, RiskColumns::TraderCell(account, account.Valuation.LargePositions != 0).c_str());
    m_accounts->SetItemBkColour(row, 0, mark);
    m_accounts->SetItemBkColour(row, 1, mark);
    const RiskFigures figures = RiskFigures::Collect(account);
    // Kept for WriteSummary, which adds up what the rows show instead of collecting the figures
    // again. Entries of accounts no longer shown may stay here; the summary goes by the rows.
    m_figures[account.AccountId] = figures;
    for (int col = 2; col < m_accounts->GetColumnCount(); ++col)
    {
        const int id = static_cast<int>(m_accounts->GetItemData(0, col));
        const RiskCell cell = RiskColumns::Cell(id, figures, m_settings);
        m_accounts->SetItemText(row, col, cell.text.c_str());
        m_accounts->SetItemBkColour(row, col, cell.background);
        // The cell is already written at this point, so ignoring an account silences it without
        // hiding its numbers.
        if (ignored)
            continue;
        if (RiskColumns::EqSound(id, cell.value, m_settings))
            Play(RiskAlarms::kEqSound, account.AccountId, m_settings.sound);
        if (id == RiskColumns::kPnl)
        {
            if (RiskColumns::PnlLossSound(figures.DayPL(), m_settings))
                Play(RiskAlarms::kPnlSound, account.AccountId, m_settings.lossSoundFile);
            RunLossAlert(account);
        }
    }
    m_accounts->RedrawRow(row);
}

// Asks for the risk limit window first, with the level as it is, even kNone; the log line and the
// sound come after the early return and need both a level and the alarms' permission.
void frmRiskCtrl::RunLossAlert(st_Account& account)
{
    const LossAlert alert = LossAlert::Of(account);
    if (m_alarms.OpenRiskLimit(account.AccountId, alert.level))
        GetAdminHooks().OpenRiskLimitFrame(account.AccountId);
    if (alert.level == LossAlert::kNone ||
        !m_alarms.Allow(account.AccountId, RiskAlarms::kLossAlert, m_settings.RefreshMs()))
        return;
    // The text goes through "%s", so a percent sign in it is not taken for a format. The sound
    // below does not depend on this condition.
    if (!CWndFrm::GetRegistered(&wndEventLog::kClass).empty())
        GetSystem().WriteLog(0, LOG_RISKCTRL, "%s", alert.text.c_str());
    if (!m_settings.lossSoundFile.empty())
        platform::GetSoundPlayer().Play(m_settings.lossSoundFile);
}

void frmRiskCtrl::WriteSummary()
{
    // The summary is the last row. With only the heading left this gives 0, and there is no row to
    // write.
    const int row = m_accounts->GetRowCount() - 1;
    if (row < 1)
        return;
    // The rows as they show their figures now: the summary never mixes two moments.
    RiskTotals totals;
    for (int r = 1; r < row; ++r)
    {
        const int id = AccountIdOfRow(r);
        auto it = m_figures.find(id);
        // A row whose account has gone from the store keeps its old figures on screen but no
        // longer counts in the totals.
        if (GetAccount(id) != nullptr && it != m_figures.end())
            totals.Add(it->second);
    }
    for (int col = 0; col < m_accounts->GetColumnCount(); ++col)
    {
        const int id = static_cast<int>(m_accounts->GetItemData(0, col));
        m_accounts->SetItemText(row, col, RiskColumns::SummaryText(id, totals).c_str());
        m_accounts->SetItemBkColour(row, col, RiskColumns::kSummaryBack);
        m_accounts->SetItemFgColour(row, col, RiskColumns::kSummaryText);
        if (col >= 2)
            m_accounts->SetItemFormat(row, col, kRight);
        // While recording, the pass over this column appends the time and the total market value
        // with two decimals: a total of 1250.5 ends the line with ",1250.50".
        if (id == RiskColumns::kMkv && m_record.IsOpen())
        {
            char line[128];
            std::snprintf(line, sizeof line, "%s,%.2f",
                          CAppEnv::FmtDateTime(platform::Now()).c_str(), totals.sum.marketValue);
            m_record.WriteLine(line);
        }
    }
}

// Works out which symbols the shown accounts hold, rebuilds m_symbolAccounts from them and sends
// the feed only the differences from the last call. If accounts 7 and 9 both hold XYZ, the symbol
// is needed once and maps to {7, 9}.
void frmRiskCtrl::UpdateFeed()
{
    std::set<std::string> needed;
    std::map<int, int> rows;
    for (int row = 1; row <= LastAccountRow(); ++row)
        rows[AccountIdOfRow(row)] = row;
    m_symbolAccounts.clear();
    {
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            // Closed positions and those of accounts not in the grid are passed over, so filtering
            // the accounts also narrows the feed.
            const st_Position& p = *node->value;
            if (p.Shares == 0 || rows.count(p.AccountId) == 0)
                continue;
            const std::string symbol(p.Symbol, strnlen(p.Symbol, sizeof p.Symbol));
            needed.insert(symbol);
            m_symbolAccounts[symbol].insert(p.AccountId);
        }
    }
    // Compared before the move below replaces m_subscribed, as the old set is needed to find the
    // changes.
    const std::map<std::string, int> changes = RiskSearch::FeedChanges(m_subscribed, needed);
    m_subscribed = std::move(needed);
    if (MarketInfoStore == nullptr)
        return;
    CLockedStrMap<int> set;
    for (const auto& [symbol, change] : changes)
        set.Add(symbol.c_str(), change);
    MarketInfoStore->UpdateBulkFeed(set, kBulkFeedFlags);
}

// The timer's step, also run after filtering, configuring and covering. UpdateFeed comes first so
// that new positions are subscribed; the summary comes after the rows because it adds up the
// figures they have just stored.
void frmRiskCtrl::Refresh()
{
    UpdateFeed();
    for (int row = 1; row <= LastAccountRow(); ++row)
    {
        const int id = AccountIdOfRow(row);
        st_Account* account = GetAccount(id);
        // The row stays as it was last filled, and WriteSummary leaves it out of the totals.
        if (account == nullptr)
            continue;
        FillRow(row, *account);
        if (id == m_selected)
            ShowDetail(id, false);
    }
    // With nothing selected and a single account listed, its positions are shown without a click.
    // ShowDetail makes it the selected account, so later refreshes reach it through the loop
    // above.
    if (m_selected == 0 && LastAccountRow() == 1)
        ShowDetail(AccountIdOfRow(1), false);
    WriteSummary();
    m_accounts->Refresh();
}

// Finds the accounts through the map UpdateFeed last built, so a position opened since then counts
// from the next refresh. Collecting the ids in a set fills an account once, even when the packet
// quotes several of its symbols.
void frmRiskCtrl::OnBulkQuote(std::span<CSymbolData* const> symbols)
{
    std::set<int> accounts;
    for (CSymbolData* symbol : symbols)
    {
        if (symbol == nullptr)
            continue;
        auto it = m_symbolAccounts.find(symbol->m_symbol);
        if (it != m_symbolAccounts.end())
            accounts.insert(it->second.begin(), it->second.end());
    }
    // No shown account holds these symbols, so neither the rows nor the summary change.
    if (accounts.empty())
        return;
    for (int row = 1; row <= LastAccountRow(); ++row)
    {
        const int id = AccountIdOfRow(row);
        if (accounts.count(id) == 0)
            continue;
        if (st_Account* account = GetAccount(id))
        {
            FillRow(row, *account);
            if (id == m_selected)
                ShowDetail(id, false);
        }
    }
    WriteSummary();
}

void frmRiskCtrl::Filter(const std::vector<std::string>& names)
{
    // As in LoadAccounts, the grid goes down to the heading first so that the summary row is a new
    // one.
    m_accounts->SetRowCount(1);
    m_accounts->SetRowCount(2);
    // A search lists an account once per matching position; the grid shows it once.
    for (const std::string& name : names)
    {
        const st_Account* account = GetAccountByName(name.c_str());
        if (account != nullptr && RowOfAccount(account->AccountId) < 0)
            AddRow(*account);
    }
    // Clears the selection before the refresh, which then picks the account itself if the search
    // left only one. Refresh also moves the feed over to the new rows.
    ShowDetail(0, false);
    Refresh();
}

// Does nothing when the name is unknown or its account is filtered out. The range covers columns 0
// to 4, or fewer in a narrower grid.
void frmRiskCtrl::SelectAccount(const std::string& name)
{
    const st_Account* account = GetAccountByName(name.c_str());
    const int row = account ? RowOfAccount(account->AccountId) : -1;
    if (row < 1)
        return;
    m_accounts->SetFocusCell(row, 1);
    m_accounts->SetSelectedRange(row, 0, row, std::min(4, m_accounts->GetColumnCount() - 1));
    m_accounts->EnsureVisible(row, 0);
}

// Column 0 decides whether a row counts as selected. The leading '*' is display only and is
// removed, so that "*XYZ" and "XYZ" give the same key if the mark changes between two rebuilds.
std::set<std::pair<std::string, int>> frmRiskCtrl::SelectedPositions() const
{
    std::set<std::pair<std::string, int>> keys;
    for (int row = 1; row < m_detail->GetRowCount(); ++row)
    {
        if (!m_detail->IsCellSelected(row, 0))
            continue;
        std::string symbol = m_detail->GetItemText(row, 0);
        if (!symbol.empty() && symbol[0] == '*')
            symbol.erase(0, 1);
        keys.emplace(symbol, m_detail->GetItemInt(row, 1));
    }
    return keys;
}

void frmRiskCtrl::ShowDetail(int accountId, bool userChange)
{
    // Quotes and the refresh timer rebuild the rows often: the positions the user selected
    // stay selected through a rebuild of the same account.
    const std::set<std::pair<std::string, int>> kept =
        accountId == m_selected ? SelectedPositions() : std::set<std::pair<std::string, int>>{};
    // Set only after the kept rows are read, since that test compares the new id with the old one.
    // For another account nothing is kept.
    m_selected = accountId;
    // Removes the position rows, so the selection has to be read before this. Account 0 stops here
    // with only the heading left.
    m_detail->SetRowCount(1);
    if (accountId == 0)
        return;
    // Works on copies, so the rows are built from positions that do not change during the loop.
    const std::vector<st_Position> positions = CopyPositions(accountId);
    // Inserting a row clears the selection: the kept rows are selected once all are in.
    std::vector<int> reselect;
    for (const st_Position& p : positions)
    {
        const int row = m_detail->InsertRow("");
        if (row < 0)
            break;
        const std::string symbol(p.Symbol, strnlen(p.Symbol, sizeof p.Symbol));
        if (kept.count({symbol, p.PosType}) != 0)
            reselect.push_back(row);
        // The low bit of PosLocal puts a '*' before the symbol. Code that reads a symbol back from
        // this cell has to allow for it.
        m_detail->SetItemText(row, 0, ((p.PosLocal & 1) ? "*" + symbol : symbol).c_str());
        // Coloured only above 25 percent: a rate of exactly 0.25 stays white.
        m_detail->SetItemBkColour(row, 0,
                                  CSystem::GetMaintRate(symbol.c_str(), 2) > 0.25
                                      ? RiskColumns::kMarginHeavy
                                      : RiskCell::kRiskWhite);
        m_detail->SetItemTextFmt(row, 1, "%d", p.PosType);
        m_detail->SetItemTextFmt(row, 2, "%d", p.InitShare);
        m_detail->SetItemTextFmt(row, 3, "%d", p.Shares);
        char mark[32];
        char ref[32];
        PriceToStr(p.GetMarkPrice(), mark);
        PriceToStr(p.GetRefPrice(), ref);
        m_detail->SetItemTextFmt(row, 4, "%s/%s", mark, ref);
        m_detail->SetItemText(row, 5, core::FormatMoney(p.Realized).c_str());
        m_detail->SetItemFormat(row, 5, kRight);
        double unrealized = 0;
        double value = 0;
        // When the open P&L cannot be calculated the cell stays empty instead of showing 0.
        if (p.CalcOpenPL(&unrealized, &value))
            m_detail->SetItemText(row, 6, core::FormatMoney(unrealized).c_str());
        m_detail->SetItemFormat(row, 6, kRight);
    }
    for (int row : reselect)
    {
        // Selects the full row and adds the flag to the state already there, so other state bits
        // survive.
        for (int col = 0; col < m_detail->GetColumnCount(); ++col)
            m_detail->SetItemState(row, col,
                                   m_detail->GetItemState(row, col) | controls::kCellSelected);
    }
    m_detail->Refresh();
    // Only a selection made by the user opens the linked order window; the timer and quotes pass
    // false, or it would be opened again at each rebuild.
    if (userChange && m_settings.linkWithOrders != 0)
    {
        if (const st_Account* account = GetAccount(accountId))
            GetAdminHooks().OpenAdminOrders(NameOf(*account).c_str());
    }
}

long frmRiskCtrl::OnGridNotify(const st_GridNotify& notify)
{
    const bool accounts = notify.hwndFrom == m_accounts;
    switch (notify.code)
    {
    case controls::kGridNotifySelChanged:
        if (accounts)
        {
            const int row = m_accounts->GetFocusCell().row;
            // A move within the selected account's row is no change, so it neither rebuilds the
            // positions nor opens the linked orders again. The heading and the summary are not
            // accounts and are skipped too.
            if (row >= 1 && row <= LastAccountRow() && AccountIdOfRow(row) != m_selected)
                ShowDetail(AccountIdOfRow(row), true);
        }
        return 0;
    case controls::kGridNotifyDblClick:
        if (accounts && notify.iRow >= 1 && notify.iRow <= LastAccountRow())
            CAccReportFrm::Open(AccountIdOfRow(notify.iRow));
        return 0;
    case controls::kGridNotifyRClick:
        ShowMenu(notify.hwndFrom, notify.iRow, notify.iColumn);
        return 0;
    default:
        return 0;
    }
}

// Builds the items and also records the click, because the commands later receive only an id and
// look up the row, column and grid here. An id of 0 stands for a separator.
std::vector<std::pair<int, std::string>> frmRiskCtrl::MenuItems(CGridCtrl* grid, int row, int col)
{
    m_clickRow = row;
    m_clickCol = col;
    m_clickOutside = grid != m_accounts;
    std::vector<std::pair<int, std::string>> items;
    if (m_clickOutside)
    {
        // Cleared first, so a click outside the position rows leaves no symbol and OpenMontage
        // then does nothing. Symbol and shares are read now because the detail grid may be rebuilt
        // before the user chooses.
        m_montageSymbol.clear();
        m_montageShares = 0;
        if (row >= 1 && row < m_detail->GetRowCount())
        {
            std::string symbol = m_detail->GetItemText(row, 0);
            if (!symbol.empty() && symbol[0] == '*')
                symbol.erase(0, 1);
            m_montageSymbol = symbol;
            m_montageShares = m_detail->GetItemInt(row, 3);
        }
        items.emplace_back(ID_MONTAGE, "Montage");
        items.emplace_back(ID_COVER, "Cover Selected Positions ...");
        items.emplace_back(0, "");
    }
    else if (row >= 1 && row <= LastAccountRow() && GetAccount(AccountIdOfRow(row)) != nullptr)
    {
        items.emplace_back(ID_IGNORE, "Ignore this account");
    }
    items.emplace_back(ID_SORT_ASC, "Sort Asc");
    items.emplace_back(ID_SORT_DESC, "Sort Dec");
    items.emplace_back(ID_AUTO_FIT, "Auto Fit");
    items.emplace_back(0, "");
    items.emplace_back(ID_CALCULATOR, "Calculator");
    if (!m_clickOutside)
    {
        items.emplace_back(0, "");
        items.emplace_back(ID_SHOW_ALL, "Show All Accounts");
        items.emplace_back(ID_OVERNIGHT, "OverNight BP check");
    }
    items.emplace_back(0, "");
    items.emplace_back(ID_CONFIG, "Config...");
    items.emplace_back(0, "");
    items.emplace_back(ID_RECORD, IsRecording() ? "Stop Record MKV" : "Record MKV");
    items.emplace_back(0, "");
    items.emplace_back(ID_REFRESH, "Refresh");
    items.emplace_back(ID_EXPORT, "Export");
    return items;
}

void frmRiskCtrl::ShowMenu(CGridCtrl* grid, int row, int col)
{
    std::vector<platform::MenuEntry> entries;
    // Calling MenuItems also stores the click the commands rely on, so the menu cannot be built
    // without it.
    for (const auto& [id, text] : MenuItems(grid, row, col))
    {
        if (id == 0)
        {
            entries.push_back(platform::MenuEntry::Separator());
            continue;
        }
        // The callback runs after this loop has moved on, so it holds its own copy of the id.
        const int command = id;
        entries.push_back(platform::MenuEntry::Command(
            text, [this, command] { OnCommand(command); }, command));
        if (id == ID_IGNORE)
        {
            const st_Account* account = GetAccount(AccountIdOfRow(row));
            entries.back().checkable = true;
            entries.back().checked = account != nullptr && IsIgnored(NameOf(*account));
        }
    }
    m_menu.Popup(entries, QCursor::pos(), m_split);
}

// Gives -1 for the heading, the summary and anything outside the rows, so callers need only test
// for a positive row. After a click in the detail grid its row number means nothing for the
// accounts.
int frmRiskCtrl::ClickedAccountRow() const
{
    const int row = m_clickOutside ? m_accounts->GetFocusCell().row : m_clickRow;
    return row >= 1 && row <= LastAccountRow() ? row : -1;
}

// Runs one menu command and returns false for an id it does not know. Sorting, fitting and
// exporting act on the grid of the last right click.
bool frmRiskCtrl::OnCommand(int id)
{
    switch (id)
    {
    case ID_MONTAGE:
        OpenMontage();
        return true;
    case ID_IGNORE:
        ToggleIgnore();
        return true;
    case ID_SORT_ASC:
    case ID_SORT_DESC:
        SortClicked(id == ID_SORT_ASC);
        return true;
    case ID_AUTO_FIT:
        AutoFitClicked();
        return true;
    case ID_SHOW_ALL:
        LoadAccounts();
        return true;
    case ID_OVERNIGHT:
        OverNightCheck();
        return true;
    case ID_CONFIG:
        OnCfgDialog();
        return true;
    case ID_RECORD:
        ToggleRecord();
        return true;
    case ID_REFRESH:
        Refresh();
        return true;
    case ID_EXPORT:
        (m_clickOutside ? m_detail : m_accounts)->ExportCsv();
        return true;
    case ID_CALCULATOR:
        OpenCalculator();
        return true;
    case ID_COVER:
        CoverSelected();
        return true;
    default:
        return false;
    }
}

void frmRiskCtrl::ToggleIgnore()
{
    const int row = ClickedAccountRow();
    st_Account* account = row > 0 ? GetAccount(AccountIdOfRow(row)) : nullptr;
    if (account == nullptr)
        return;
    const std::string name = NameOf(*account);
    // erase gives the number of names removed: 1 means the account was ignored and now is not, 0
    // means it was not and is added.
    if (!m_ignored.erase(name))
        m_ignored.insert(name);
    // Kept at once; a set that could not be written is tried again when the window closes.
    m_ignoredChanged = !RiskAccFilter::Save({m_ignored.begin(), m_ignored.end()});
    // Shows the new colour at once instead of at the next refresh.
    FillRow(row, *account);
}

void frmRiskCtrl::ToggleRecord()
{
    if (m_record.IsOpen())
    {
        m_record.Close();
        return;
    }
    std::string path;
    // Anything but 1 means no file was chosen, and recording stays off.
    if (GetSystem().BrowseFile(path, true) != 1)
        return;
    // A file that cannot be opened leaves recording off.
    m_record.Open(path);
}

// Checks the accounts in the grid, so after a search only those found. The message is shown even
// when no account exceeds its limit.
void frmRiskCtrl::OverNightCheck()
{
    std::vector<std::string> exceeded;
    for (int row = 1; row <= LastAccountRow(); ++row)
    {
        st_Account* account = GetAccount(AccountIdOfRow(row));
        if (account != nullptr && account->CheckOvernightBP())
            exceeded.push_back(NameOf(*account));
    }
    platform::MessageBox(RiskSearch::OvernightMessage(exceeded));
}

// Uses the first montage window when there is one and creates one otherwise. The symbol and shares
// come from the right click, the account from the current selection.
void frmRiskCtrl::OpenMontage()
{
    if (m_montageSymbol.empty())
        return;
    frmTrade* montage = frmTrade::GetFirstMontage();
    if (montage == nullptr)
    {
        montage = new frmTrade;
        if (montage->CreateWnd(frmTrade::kIconId, false) != 1)
            return;
    }
    montage->SetSymbol(m_montageSymbol.c_str());
    if (CTradePanel* panel = montage->GetTradePanel())
    {
        panel->SetAccount(m_selected);
        char statement[32];
        // For 300 shares the panel runs "Share=300".
        std::snprintf(statement, sizeof statement, "Share=%d", m_montageShares);
        panel->RunScript(statement);
    }
    montage->ActivateWnd();
}

// The first column sorts as text, the others by number. Both ranges start at row 1 to keep the
// heading in place; the detail grid has no summary, so its range runs to the last row.
void frmRiskCtrl::SortClicked(bool ascending)
{
    if (m_clickCol < 0)
        return;
    if (m_clickOutside)
    {
        const int last = m_detail->GetRowCount() - 1;
        if (m_clickCol == 0)
            m_detail->SortTextRange(0, ascending, 1, last);
        else
            m_detail->SortRowsNumeric(m_clickCol, ascending, 1, last);
        m_detail->Refresh();
        return;
    }
    // The summary row stays last.
    if (m_clickCol == 0)
        m_accounts->SortTextRange(0, ascending, 1, LastAccountRow());
    else
        m_accounts->SortRowsNumeric(m_clickCol, ascending, 1, LastAccountRow());
    m_accounts->Refresh();
}

void frmRiskCtrl::AutoFitClicked()
{
    CGridCtrl* grid = m_clickOutside ? m_detail : m_accounts;
    grid->AutoSizeColumns();
    grid->Refresh();
}

void frmRiskCtrl::OnCfgDialog()
{
    RiskSettings current = m_settings;
    // The columns offered are those the grid has now, read back from the heading cells, up to 60.
    // The dialog works on this copy, so cancelling leaves m_settings as it was.
    current.columns.clear();
    for (int col = 0; col < std::min(60, m_accounts->GetColumnCount()); ++col)
        current.columns.push_back(static_cast<int>(m_accounts->GetItemData(0, col)));
    platform::OwnedDialog<CRiskCfgDlg> dialog(m_split, current);
    if (dialog.Run() != IDOK)
        return;
    const RiskSettings& chosen = dialog->GetSettings();
    // Read before the settings are replaced, to tell below whether the interval changed.
    const int oldRefresh = m_settings.refreshSeconds;
    m_settings = chosen;
    SetColumns(m_settings.columns);
    // SetColumns touches only the headings, so the cells get their alignment here, the summary
    // included. The refresh after it fills them for the new column ids.
    for (int row = 1; row < m_accounts->GetRowCount(); ++row)
    {
        for (int col = 2; col < m_accounts->GetColumnCount(); ++col)
            m_accounts->SetItemFormat(row, col, kRight);
    }
    Refresh();
    m_settings.SaveColumns();
    // Restarting the timer begins a new interval, so it is done only when the interval is another
    // one.
    if (m_settings.refreshSeconds != oldRefresh)
    {
        m_timer.start(m_settings.RefreshMs());
        m_settings.SaveRefresh();
    }
    m_settings.SaveAlarms();
    GetSystem().CommitCfg();
}

void frmRiskCtrl::OpenCalculator()
{
    const int row = ClickedAccountRow();
    if (row < 1)
        return;
    platform::OwnedDialog<CMarginCalcDlg>(m_split, AccountIdOfRow(row)).Run();
}

// Turns the selected positions into picks, asks for a route and a confirmation, and starts the
// cover timer. Only one run at a time: a second request during a run is dropped.
void frmRiskCtrl::CoverSelected()
{
    if (m_cover.IsRunning())
        return;
    // The refresh timer and the bulk quotes refill the detail grid while the route dialog is
    // up, so the selection is read before anything is asked.
    std::vector<CoverPick> picks;
    const int rows = m_detail->GetRowCount();
    for (int row = 1; row < rows; ++row)
    {
        CoverPick pick;
        if (m_detail->IsCellSelected(row, 0) &&
            CoverRun::Pick(m_selected, m_detail->GetItemText(row, 0), m_detail->GetItemInt(row, 1),
                           pick))
            picks.push_back(std::move(pick));
    }
    // Noted before the refusal can take picks out. If the only selected position is refused, the
    // user sees that message and not also the request to select something.
    const bool picked = !picks.empty();
    // A symbol an order cannot carry whole would be covered as another one, or with 0 shares.
    const std::string refused = CoverRun::RefuseLongSymbols(picks);
    if (!refused.empty())
        platform::MessageBox(refused, "Pelmora", MB_ICONWARNING);
    if (picks.empty())
    {
        if (rows > 1 && !picked)
            platform::MessageBox("Please select positions to cover.", "Pelmora", MB_ICONWARNING);
        return;
    }
    platform::OwnedDialog<CSelectRouteDlg> dialog(m_split);
    dialog->SetDefaults(m_cover.LastRoute(), m_cover.LastStrategy());
    if (dialog.Run() != IDOK)
        return;
    std::string route = dialog->GetRoute();
    // Trims blanks and tabs: " ABC " becomes "ABC". For a route of blanks alone the first erase
    // empties the text, and the second one starts at npos + 1, which is 0, and has nothing left to
    // remove.
    route.erase(0, route.find_first_not_of(" \t"));
    route.erase(route.find_last_not_of(" \t") + 1);
    // Done before the question, so the next dialog can offer this choice even after a No. Start
    // takes no route or strategy; this is where the method hands them over.
    m_cover.Remember(route, dialog->GetStrategy());
    if (route.empty())
        return;
    char question[96];
    std::snprintf(question, sizeof question, "Do you want to cover all selected positions on %s ?",
                  route.c_str());
    // No is the default button, so pressing Enter by habit sends no orders.
    if (platform::MessageBox(question, "Pelmora", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) !=
        IDYES)
        return;
    if (m_cover.Start(m_selected, picks))
        m_coverTimer.start();
}

void frmRiskCtrl::OnCoverTick()
{
    const CoverRun::TickResult result = m_cover.Tick();
    if (result.ended)
    {
        // The timers change over before any message is shown, so a box left open does not hold up
        // the settling refreshes.
        m_coverTimer.stop();
        m_settleTimer.start();
    }
    if (result.failed)
        platform::MessageBox(
            "Sending of some covering orders failed. Please check outstanding orders.", "Pelmora",
            MB_ICONWARNING);
}

// Refreshes on each settling step, the last one included, so the grids follow the positions as the
// covering orders take effect.
void frmRiskCtrl::OnSettleTick()
{
    const bool last = m_cover.SettleTick();
    Refresh();
    if (last)
        m_settleTimer.stop();
}
