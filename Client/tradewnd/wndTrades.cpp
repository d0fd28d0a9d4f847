/*
 * Keeps a grid of trades in two ways: FillRows builds rows in bulk from TradeStore, and OnTrade
 * passes an announced trade to UpdateTradeRow, which changes one row. Both apply m_window,
 * m_filter and IsOpenUnallocated, so a rule changed in one path belongs in the other too. m_list
 * ties trade ids to grid rows. Configure replaces the filter and the settings and then refills.
 */
#include "wndTrades.h"

#include "CGridCtrl.h"
#include "COrdColDlg.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "TradeColumns.h"
#include "st_Trade.h"

#include <algorithm>
#include <vector>

const WndClass wndTrades::kClass{"wndTrades", [] { return static_cast<CWndFrm*>(new wndTrades); }};

wndTrades::wndTrades()
    : BlotterWnd(kSection, TradeColumns::Table(), TradeColumns::kCount, TradeColumns::kDefaultCount,
                 1)
{
    AddEventListener(EvTrade, this, &OnTrade);
    RegisterWnd();
    // A virtual call made from here reaches this class's overrides, which it would not from the
    // BlotterWnd constructor.
    FullRefill();
}

wndTrades::~wndTrades()
{
    // Names the same channel, object and function as the registration, so that no notice arrives
    // for a window that is gone.
    RemoveEventListener(EvTrade, this, &OnTrade);
    UnregisterWnd();
}

// Static, so that it fits a plain function pointer; context is the this pointer given at
// registration.
int wndTrades::OnTrade(int channel, void* context, void* data, int argument)
{
    if (channel == EvTrade && context != nullptr && data != nullptr)
        static_cast<wndTrades*>(context)->UpdateTradeRow(*static_cast<const st_Trade*>(data),
                                                         static_cast<std::uint32_t>(argument));
    return 0;
}

void wndTrades::FillRows()
{
    // The rows are made in the order that a notice per trade would leave them (newest on top)
    // and appended, so a day of trades opens without an insert on top per trade.
    std::vector<const st_Trade*> shown;
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        const st_Trade* trade = node->value;
        // Find skips a trade that already has a row, so a fill over existing rows does not double
        // it.
        if (trade != nullptr && trade->IsOpenUnallocated() && m_window.PassTrade(*trade) &&
            m_filter.MatchTrade(trade) && m_list.Rows().Find(trade->TradeID) < 0)
            shown.push_back(trade);
    }
    // Store order 1, 2, 3 becomes 3, 2, 1 from the top.
    std::reverse(shown.begin(), shown.end());
    m_list.AppendFilled(
        shown, [](const st_Trade* trade) { return trade->TradeID; },
        [&](int row, const st_Trade* trade) {
            m_list.FillRow(row, ~0u, TradeColumns::kSide, trade->StatusBit,
                           [&](int id) { return TradeColumns::Text(id, *trade); });
        });
    m_grid->Refresh();
}

int wndTrades::UpdateTradeRow(const st_Trade& trade, std::uint32_t mask)
{
    if (!m_window.PassTrade(trade))
        return 0;
    // The script filter holds the visibility rule.
    if (!m_filter.MatchTrade(&trade))
        return 1;
    int row = -1;
    const GridRowList::Change change = m_list.Update(
        trade.TradeID, trade.IsOpenUnallocated(), mask, TradeColumns::kSide, trade.StatusBit,
        [&](int id) { return TradeColumns::Text(id, trade); }, &row);
    // A rewrite leaves the other rows in place and repaints just its own; a row added or removed
    // shifts others, so the whole grid is redrawn.
    if (change == GridRowList::Change::kRewritten)
        m_grid->RedrawRow(row);
    else if (change != GridRowList::Change::kNone)
        m_grid->Refresh();
    return 1;
}

long wndTrades::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        ShowMenu({{ID_WND_CONFIG, "Config"}});
    return 0;
}

void wndTrades::Configure()
{
    COrdColDlg::Data current;
    current.settings = m_settings;
    current.names = BlotterTexts::Headings(TradeColumns::Table(), TradeColumns::kCount);
    current.filter = m_window;
    platform::OwnedDialog<COrdColDlg> dialog(this, current);
    if (dialog.Run() != IDOK)
        return;
    const COrdColDlg::Data& chosen = dialog->GetData();
    // Cancel has returned above with nothing changed, as the dialog worked on copies.
    SetWindowFilter(chosen.filter);
    TakeSettings(chosen.settings);
    m_settings.SaveLooks(kSection);
    GetSystem().CommitCfg();
    FullRefill();
}
