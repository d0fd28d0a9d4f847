/*
 * Describes the filter band and its buttons in two static tables handed to the panel base, and
 * turns its own command ids into calls on the order model. OnFilter reads the band into an
 * OrderFilterInput, has the model's filter accept or refuse it, and hands the outcome to the base.
 * The cancel, close and fill handlers take their rows from the grid's mark or selection and pass
 * them to m_model. A row click runs the other way: the model gives filter values for the row and
 * they become band values.
 */
#include "COrderMgmtDlg.h"

#include "CMgmtGrid.h"
#include "CTradeModifyDlg.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QComboBox>
#include <QPushButton>

namespace {

constexpr const char* kOrderStatuses[] = {"",          "Open",     "Accepted", "Canceled",
                                          "Closed",    "Rejected", "Executed", "Time out",
                                          "Triggered", "Sending",  "Hold"};

} // namespace

// The band's two rows: the filter fields, then the buttons beside them.
const COrderMgmtDlg::BandField COrderMgmtDlg::kFields[] = {
    {"OrderId:", IDC_ORDER_ID, {4, 4, 60, 22}, 50, BandKind::Edit, {}, BandList::None, true},
    // The time in force and the route may be typed as well as picked.
    {"TIF",
     IDC_TIF,
     {120, 4, 72, 22},
     24,
     BandKind::EditableCombo,
     OrderMgmtFilter::kTifEntries,
     BandList::None,
     true},
    {"Stat", IDC_STATUS, {222, 4, 84, 22}, 28, BandKind::Combo, kOrderStatuses},
    {"Br#", IDC_BRANCH, {340, 4, 120, 22}, 26, BandKind::Combo, {}, BandList::Branches},
    {"Symb", IDC_SYMBOL, {492, 4, 64, 22}, 34, BandKind::Edit},
    {"Route", IDC_ROUTE, {596, 4, 76, 22}, 36, BandKind::EditableCombo, {}, BandList::Routes},
    {"Trader", IDC_TRADER, {4, 32, 60, 22}, 50, BandKind::Edit},
    {"Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, BandKind::Edit},
    {"Tkn", IDC_TOKEN, {234, 32, 80, 22}, 24, BandKind::Edit},
    {"Cat.", IDC_CATEGORY, {340, 32, 90, 22}, 26, BandKind::Combo, kCategories},
};

const COrderMgmtDlg::BandButton COrderMgmtDlg::kButtons[] = {
    {"Filter", IDC_FILTER, {716, 3, 54, 24}},
    {"Clr", IDC_CLEAR, {772, 3, 44, 24}},
    {"Sort", IDC_SORT, {818, 3, 44, 24}},
    {"Fit", IDC_FIT, {864, 3, 44, 24}},
    {"Stat.", IDC_TOTALS, {910, 3, 44, 24}},
    {"Cancel", IDC_CANCEL, {470, 31, 58, 24}},
    {"Cancel All", IDC_CANCEL_ALL, {530, 31, 74, 24}},
    {"Close", IDC_CLOSE, {606, 31, 58, 24}},
    {"Close All", IDC_CLOSE_ALL, {666, 31, 70, 24}},
};

COrderMgmtDlg::COrderMgmtDlg(CWndFrm* owner) : CMgmtPanelOf(owner, IDD, kFields, kButtons)
{
    // With no entry current, ReadBand reports a tifIndex of -1 until the user picks one.
    GetCombo(IDC_TIF)->setCurrentIndex(-1);
    const OrderMgmtRights rights = OrderMgmtRights::Current();
    // Flag bit 19 takes the cancels only: an administrator who has it still closes orders, as
    // "Close" and "Close All" let him.
    GetButton(IDC_CLOSE)->setEnabled(rights.close);
    GetButton(IDC_CANCEL)->setEnabled(rights.cancel);
    GetButton(IDC_CANCEL_ALL)->setEnabled(rights.cancel);
}

std::vector<std::pair<int, const char*>> COrderMgmtDlg::MenuItems() const
{
    return {{ID_ADD_FILL, "Add Fill"}};
}

OrderFilterInput COrderMgmtDlg::ReadBand() const
{
    OrderFilterInput input = ReadOrderBand();
    // This is -1 when nothing is picked, so the test below checks it before indexing kTifEntries.
    // Typing over a picked entry can leave the index in place: with entry 2 picked and other text
    // typed, the texts differ and the index becomes -1.
    input.tifIndex = GetCombo(IDC_TIF)->currentIndex();
    input.tifText = ComboText(IDC_TIF);
    // A typed time in force is read from its text, not from the entry it last showed.
    if (input.tifIndex >= 0 && input.tifText != OrderMgmtFilter::kTifEntries[input.tifIndex])
        input.tifIndex = -1;
    return input;
}

void COrderMgmtDlg::OnFilter()
{
    std::string refusal;
    const bool passed = m_model.Filter().Read(ReadBand(), &refusal);
    FillIfPassed(passed, refusal);
}

// Handles the panel's own ids and leaves the others to the base, whose result tells the window
// whether to try its own handling.
bool COrderMgmtDlg::OnCommand(int id)
{
    switch (id)
    {
    case IDC_CANCEL:
        OnCancel();
        return true;
    case IDC_CANCEL_ALL:
        OnCancelAll();
        return true;
    case IDC_CLOSE:
        OnCloseOrder();
        return true;
    case IDC_CLOSE_ALL:
        OnCloseAll();
        return true;
    case ID_ADD_FILL:
        OnAddFill();
        return true;
    default:
        return CMgmtPanelOf::OnCommand(id);
    }
}

void COrderMgmtDlg::OnCancel()
{
    m_model.Cancel(MarkedRow());
}

void COrderMgmtDlg::OnCancelAll()
{
    m_model.CancelAll();
}

void COrderMgmtDlg::OnCloseOrder()
{
    const int row = MarkedRow();
    // The model gets the marked row and whether its first cell is selected as well; the row test
    // comes first so that a negative row is not looked up in the grid.
    m_model.CloseOrder(row, row >= 0 && GetGrid()->IsCellSelected(row, 0));
}

void COrderMgmtDlg::OnCloseAll()
{
    CGridCtrl* grid = GetGrid();
    // The span is only the outer bounds of the selection. With rows 2 and 5 selected it runs from
    // 2 to 5, and the callback answers false for 3 and 4.
    const CGridCellSpan range = grid->GetSelectedCellRange();
    m_model.CloseAll(range.minRow, range.maxRow,
                     [grid](int row) { return grid->IsCellSelected(row, 0); });
}

void COrderMgmtDlg::OnAddFill()
{
    st_Trade trade{};
    // The fill starts zeroed and the model completes it from the marked row; when it declines, no
    // dialog opens.
    if (!m_model.MakeFill(MarkedRow(), trade))
        return;
    platform::OwnedDialog<CTradeModifyDlg>(this, trade, true).Run();
}

CMgmtPanel::BandValues COrderMgmtDlg::RowClickValues(int row) const
{
    OrderFilterInput values;
    if (!m_model.RowClickValues(row, values))
        return {};
    return OrderBandValues(values);
}
