/*
 * Carries values between the filter band, the position model and the editor. "Filter" gathers the
 * band into one PosFilterInput for the model's filter, and the result of that reading goes to
 * FillIfPassed. In the other direction a clicked row supplies values for the band's controls, and
 * an Admin's double click opens CPosEditDlg on that row's position.
 */
#include "CPosMgmtDlg.h"

#include "CPosEditDlg.h"
#include "CSystem.h"
#include "OwnedDialog.h"
#include "st_Account.h"

#include <QCheckBox>

namespace {

constexpr const char* kPositionTypes[] = {"", "Cash", "Margin", "Short", "Bullet"};

} // namespace

const CPosMgmtDlg::BandField CPosMgmtDlg::kFields[] = {
    {"type", IDC_TYPE, {4, 4, 80, 22}, 30, BandKind::Combo, kPositionTypes},
    {"Br#", IDC_BRANCH, {120, 4, 120, 22}, 26, BandKind::Combo, {}, BandList::Branches},
    {"Symbol", IDC_SYMBOL, {272, 4, 70, 22}, 44, BandKind::Edit},
    {"Trader", IDC_TRADER, {4, 32, 60, 22}, 50, BandKind::Edit},
    {"Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, BandKind::Edit},
    {"Closed position", IDC_CLOSED, {236, 32, 130, 22}, 0, BandKind::Check},
};

// The buttons stand 2 apart: Filter starts at 420 and is 54 wide, so Sort starts at 476.
const CPosMgmtDlg::BandButton CPosMgmtDlg::kButtons[] = {
    {"Filter", IDC_FILTER, {420, 3, 54, 24}},
    {"Sort", IDC_SORT, {476, 3, 44, 24}},
    {"Clr", IDC_CLEAR, {522, 3, 44, 24}},
};

CPosMgmtDlg::CPosMgmtDlg(CWndFrm* owner) : CMgmtPanelOf(owner, IDD, kFields, kButtons) {}

void CPosMgmtDlg::OnFilter()
{
    PosFilterInput band;
    band.type = ComboText(IDC_TYPE);
    band.branch = ComboText(IDC_BRANCH);
    band.symbol = EditText(IDC_SYMBOL);
    band.trader = EditText(IDC_TRADER);
    band.account = EditText(IDC_ACCOUNT);
    band.showFlat = GetCheck(IDC_CLOSED)->isChecked();
    FillIfPassed(m_model.Filter().Read(band));
}

bool CPosMgmtDlg::OnCommand(int id)
{
    // The position window prints from its menu only.
    return id != ID_FILE_PRINT && CMgmtPanelOf::OnCommand(id);
}

CMgmtPanel::BandValues CPosMgmtDlg::RowClickValues(int row) const
{
    // A row the model has no values for gives an empty list. The trader is always blanked, and the
    // closed box is not among the values.
    PosFilterInput values;
    if (!m_model.RowClickValues(row, values))
        return {};
    return {{IDC_TYPE, values.type},
            {IDC_BRANCH, values.branch},
            {IDC_SYMBOL, values.symbol},
            {IDC_TRADER, ""},
            {IDC_ACCOUNT, values.account}};
}

void CPosMgmtDlg::OnRowDoubleClick(int row, int /*col*/)
{
    if (!GetSystem().GetLogonTrader().IsAdmin())
        return;
    st_Position position{};
    // What Reset leaves is edited when the row has no record; otherwise the record is copied over
    // it.
    position.Reset(1);
    // The row's own key, whatever columns the layout shows.
    if (const st_Position* stored = m_model.RecordAt(row))
        position = *stored;
    platform::OwnedDialog<CPosEditDlg>(this, position).Run();
}
