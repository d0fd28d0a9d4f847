/*
 * Sets up the trade panel from its field and button tables and passes the user's actions to the
 * trade model. The filter combines the shared order band with a trade id and a check box that this
 * panel adds. A row click turns the model's values into band values, and a double click opens the
 * trade editor on a copy of the trade.
 */
#include "CTradeMgmtDlg.h"

#include "CSystem.h"
#include "CTradeModifyDlg.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "st_Trade.h"

#include <QCheckBox>

const CTradeMgmtDlg::BandField CTradeMgmtDlg::kFields[] = {
    {"OrderId", IDC_ORDER_ID, {4, 4, 60, 22}, 50, BandKind::Edit},
    {"TradeId", IDC_TRADE_ID, {120, 4, 60, 22}, 50, BandKind::Edit},
    {"Stat", IDC_STATUS, {236, 4, 84, 22}, 28, BandKind::Combo, kOpenStatuses},
    {"Br#", IDC_BRANCH, {354, 4, 120, 22}, 26, BandKind::Combo, {}, BandList::Branches},
    {"Symb", IDC_SYMBOL, {506, 4, 64, 22}, 34, BandKind::Edit},
    {"Route", IDC_ROUTE, {610, 4, 76, 22}, 36, BandKind::EditableCombo, {}, BandList::Routes},
    {"Trader", IDC_TRADER, {4, 32, 60, 22}, 50, BandKind::Edit},
    {"Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, BandKind::Edit},
    {"Tkn", IDC_TOKEN, {234, 32, 80, 22}, 24, BandKind::Edit},
    {"Cat.", IDC_CATEGORY, {344, 32, 90, 22}, 26, BandKind::Combo, kCategories},
    {"+/-", IDC_MARKS, {470, 32, 50, 22}, 0, BandKind::Check},
};

const CTradeMgmtDlg::BandButton CTradeMgmtDlg::kButtons[] = {
    {"Filter", IDC_FILTER, {730, 3, 54, 24}}, {"Clr", IDC_CLEAR, {786, 3, 44, 24}},
    {"Sort", IDC_SORT, {832, 3, 44, 24}},     {"Fit", IDC_FIT, {878, 3, 44, 24}},
    {"Stat.", IDC_TOTALS, {924, 3, 44, 24}},
};

CTradeMgmtDlg::CTradeMgmtDlg(CWndFrm* owner) : CMgmtPanelOf(owner, IDD, kFields, kButtons) {}

void CTradeMgmtDlg::OnFilter()
{
    std::string refusal;
    // Here the result tells whether the filter passed, and refusal only carries the text for the
    // user.
    const bool passed = m_model.Filter().Read(ReadOrderBand(), EditText(IDC_TRADE_ID),
                                              GetCheck(IDC_MARKS)->isChecked(), &refusal);
    FillIfPassed(passed, refusal);
}

CMgmtPanel::BandValues CTradeMgmtDlg::RowClickValues(int row) const
{
    OrderFilterInput values;
    // A row for which the model has no values gives an empty set.
    if (!m_model.RowClickValues(row, values))
        return {};
    return OrderBandValues(values);
}

void CTradeMgmtDlg::OnRowDoubleClick(int row, int /*col*/)
{
    // Other users get no editor and no message.
    if (!GetSystem().GetLogonTrader().IsAdmin())
        return;
    // A row without a stored trade opens the editor on a cleared one. Otherwise the trade is
    // copied, so the editor does not work on the model's own record while it runs.
    st_Trade trade{};
    trade.Clear();
    if (const st_Trade* stored = m_model.TradeAt(row))
        trade = *stored;
    platform::OwnedDialog<CTradeModifyDlg>(this, trade, false).Run();
}
