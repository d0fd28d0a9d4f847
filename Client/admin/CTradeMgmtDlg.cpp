#include "CTradeMgmtDlg.h"

#include "BranchCombo.h"
#include "CMgmtGrid.h"
#include "CSystem.h"
#include "CTradeModifyDlg.h"
#include "Prompts.h"
#include "TradeMgmtColumns.h"
#include "st_Trade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kStatuses[] = {"", "Open", "Canceled"};
constexpr const char* kCategories[] = {"Both", "Real", "Training"};

// One flag for every trade panel: the first "Sort" is ascending, the next descending.
bool g_sortAscending = false;

} // namespace

CTradeMgmtDlg::CTradeMgmtDlg(CWndFrm* owner)
    : CMgmtPanel(owner, IDD, TradeMgmtModel::kSection), m_model(*this)
{
    using K = BandKind;
    AddBandField("OrderId", IDC_ORDER_ID, {4, 4, 60, 22}, 50, K::Edit);
    AddBandField("TradeId", IDC_TRADE_ID, {120, 4, 60, 22}, 50, K::Edit);
    AddBandField("Stat", IDC_STATUS, {236, 4, 84, 22}, 28, K::Combo);
    AddBandField("Br#", IDC_BRANCH, {354, 4, 120, 22}, 26, K::Combo);
    AddBandField("Symb", IDC_SYMBOL, {506, 4, 64, 22}, 34, K::Edit);
    AddBandField("Route", IDC_ROUTE, {610, 4, 76, 22}, 36, K::EditableCombo);
    AddBandField("Trader", IDC_TRADER, {4, 32, 60, 22}, 50, K::Edit);
    AddBandField("Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, K::Edit);
    AddBandField("Tkn", IDC_TOKEN, {234, 32, 80, 22}, 24, K::Edit);
    AddBandField("Cat.", IDC_CATEGORY, {344, 32, 90, 22}, 26, K::Combo);
    AddBandField("+/-", IDC_MARKS, {470, 32, 50, 22}, 0, K::Check);
    AddBandButton("Filter", IDC_FILTER, {730, 3, 54, 24})->setDefault(true);
    AddBandButton("Clr", IDC_CLEAR, {786, 3, 44, 24});
    AddBandButton("Sort", IDC_SORT, {832, 3, 44, 24});
    AddBandButton("Fit", IDC_FIT, {878, 3, 44, 24});
    AddBandButton("Stat.", IDC_TOTALS, {924, 3, 44, 24});
    for (const char* entry : kStatuses)
        GetCombo(IDC_STATUS)->addItem(QString::fromLatin1(entry));
    for (const char* entry : kCategories)
        GetCombo(IDC_CATEGORY)->addItem(QString::fromLatin1(entry));
    AddGridPlaceholder();
    CreateGrid();
    FillBranchCombo(GetCombo(IDC_BRANCH), -1);
    FillRouteCombo(IDC_ROUTE);
}

std::vector<std::string> CTradeMgmtDlg::ColumnTitles() const
{
    return TradeMgmtColumns::Titles();
}

void CTradeMgmtDlg::OnFilter()
{
    OrderFilterInput band;
    band.orderId = EditText(IDC_ORDER_ID);
    band.status = ComboText(IDC_STATUS);
    band.branch = ComboText(IDC_BRANCH);
    band.route = ComboText(IDC_ROUTE);
    band.category = GetCombo(IDC_CATEGORY)->currentIndex();
    band.symbol = EditText(IDC_SYMBOL);
    band.trader = EditText(IDC_TRADER);
    band.account = EditText(IDC_ACCOUNT);
    band.token = EditText(IDC_TOKEN);
    std::string refusal;
    if (!m_model.Filter().Read(band, EditText(IDC_TRADE_ID), GetCheck(IDC_MARKS)->isChecked(),
                               &refusal))
    {
        if (!refusal.empty())
            platform::MessageBox(refusal);
        return;
    }
    FillGrid();
}

void CTradeMgmtDlg::FillGrid()
{
    m_model.FillGrid();
    GetGrid()->AutoSizeColumns();
    Repaint();
}

void CTradeMgmtDlg::SetRow(const st_Trade& trade, std::uint32_t mask)
{
    m_model.SetRow(trade, mask);
}

void CTradeMgmtDlg::OnTradeChanged(const st_Trade& trade)
{
    SetRow(trade, st_Trade::kFullMask);
}

void CTradeMgmtDlg::OnRecordChanged(void* record)
{
    OnTradeChanged(*static_cast<const st_Trade*>(record));
}

void CTradeMgmtDlg::OnClear()
{
    for (int id : {IDC_STATUS, IDC_BRANCH, IDC_ROUTE, IDC_CATEGORY})
        GetCombo(id)->setCurrentIndex(0);
    for (int id : {IDC_ORDER_ID, IDC_TRADE_ID, IDC_SYMBOL, IDC_TRADER, IDC_ACCOUNT, IDC_TOKEN})
        GetEdit(id)->clear();
}

void CTradeMgmtDlg::QueryFor(const char* trader, const char* account)
{
    OnClear();
    SetEditText(IDC_TRADER, trader != nullptr ? trader : "");
    SetEditText(IDC_ACCOUNT, account != nullptr ? account : "");
    OnFilter();
}

bool CTradeMgmtDlg::OnCommand(int id)
{
    switch (id)
    {
    case IDC_FILTER:
        OnFilter();
        return true;
    case IDC_CLEAR:
        OnClear();
        return true;
    case IDC_SORT:
        OnSort();
        return true;
    case IDC_FIT:
        OnFit();
        return true;
    case IDC_TOTALS:
        ShowTotals();
        return true;
    default:
        return CMgmtPanel::OnCommand(id);
    }
}

void CTradeMgmtDlg::OnRowsSorted()
{
    std::vector<std::int32_t> ids;
    for (std::intptr_t key : RowKeys())
        ids.push_back(static_cast<std::int32_t>(key));
    m_model.Reorder(std::move(ids));
}

void CTradeMgmtDlg::OnSort()
{
    SortFocusColumn(g_sortAscending, [this](int col) { return m_model.IsNumericColumn(col); });
}

void CTradeMgmtDlg::ShowTotals()
{
    platform::MessageBox(m_model.Totals());
}

void CTradeMgmtDlg::OnRowClick(int row, int col)
{
    OrderFilterInput values;
    if (col != 0 || !m_model.RowClickValues(row, values))
        return;
    for (int id : {IDC_STATUS, IDC_BRANCH, IDC_ROUTE})
        GetCombo(id)->setCurrentIndex(0);
    SelectEntry(IDC_STATUS, values.status);
    SelectEntry(IDC_BRANCH, values.branch);
    SelectEntry(IDC_ROUTE, values.route);
    SetEditText(IDC_SYMBOL, values.symbol);
    SetEditText(IDC_TRADER, values.trader);
    SetEditText(IDC_ACCOUNT, values.account);
    SetEditText(IDC_TOKEN, values.token);
}

void CTradeMgmtDlg::OnRowDoubleClick(int row, int /*col*/)
{
    if (!GetSystem().GetLogonTrader().IsAdmin())
        return;
    st_Trade trade{};
    trade.Clear();
    if (const st_Trade* stored = m_model.TradeAt(row))
        trade = *stored;
    CTradeModifyDlg editor(trade, false, this);
    editor.Run();
}
