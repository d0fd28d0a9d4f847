#include "CPosMgmtDlg.h"

#include "BranchCombo.h"
#include "CMgmtGrid.h"
#include "CPosEditDlg.h"
#include "CSystem.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kTypes[] = {"", "Cash", "Margin", "Short", "Bullet"};

// One flag for every position panel: the first "Sort" is ascending, the next descending.
bool g_sortAscending = false;

} // namespace

CPosMgmtDlg::CPosMgmtDlg(CWndFrm* owner)
    : CMgmtPanel(owner, IDD, PosMgmtModel::kSection), m_model(*this)
{
    using K = BandKind;
    AddBandField("type", IDC_TYPE, {4, 4, 80, 22}, 30, K::Combo);
    AddBandField("Br#", IDC_BRANCH, {120, 4, 120, 22}, 26, K::Combo);
    AddBandField("Symbol", IDC_SYMBOL, {272, 4, 70, 22}, 44, K::Edit);
    AddBandField("Trader", IDC_TRADER, {4, 32, 60, 22}, 50, K::Edit);
    AddBandField("Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, K::Edit);
    AddBandField("Closed position", IDC_CLOSED, {236, 32, 130, 22}, 0, K::Check);
    AddBandButton("Filter", IDC_FILTER, {420, 3, 54, 24})->setDefault(true);
    AddBandButton("Sort", IDC_SORT, {476, 3, 44, 24});
    AddBandButton("Clr", IDC_CLEAR, {522, 3, 44, 24});
    AddGridPlaceholder();
    FillBranchCombo(GetCombo(IDC_BRANCH), -1);
    for (const char* entry : kTypes)
        GetCombo(IDC_TYPE)->addItem(QString::fromLatin1(entry));
    CreateGrid();
}

void CPosMgmtDlg::OnFilter()
{
    PosFilterInput band;
    band.type = ComboText(IDC_TYPE);
    band.branch = ComboText(IDC_BRANCH);
    band.symbol = EditText(IDC_SYMBOL);
    band.trader = EditText(IDC_TRADER);
    band.account = EditText(IDC_ACCOUNT);
    band.showFlat = GetCheck(IDC_CLOSED)->isChecked();
    if (!m_model.Filter().Read(band))
        return;
    FillGrid();
}

void CPosMgmtDlg::FillGrid()
{
    m_model.FillGrid();
    GetGrid()->AutoSizeColumns();
    Repaint();
}

void CPosMgmtDlg::SetRow(const st_Position& position)
{
    m_model.SetRow(position);
}

void CPosMgmtDlg::OnPositionChanged(const st_Position& position)
{
    m_model.OnPositionChanged(position);
}

void CPosMgmtDlg::OnRecordChanged(void* record)
{
    OnPositionChanged(*static_cast<const st_Position*>(record));
}

void CPosMgmtDlg::OnClear()
{
    for (int id : {IDC_BRANCH, IDC_TYPE})
        GetCombo(id)->setCurrentIndex(0);
    for (int id : {IDC_SYMBOL, IDC_TRADER, IDC_ACCOUNT})
        GetEdit(id)->clear();
}

void CPosMgmtDlg::QueryFor(const char* trader, const char* account)
{
    OnClear();
    SetEditText(IDC_TRADER, trader != nullptr ? trader : "");
    SetEditText(IDC_ACCOUNT, account != nullptr ? account : "");
    OnFilter();
}

bool CPosMgmtDlg::OnCommand(int id)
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
    case ID_FILE_PRINT:
        // The position window prints from its menu only.
        return false;
    default:
        return CMgmtPanel::OnCommand(id);
    }
}

void CPosMgmtDlg::OnRowsSorted()
{
    m_model.Reorder(RowKeys());
}

void CPosMgmtDlg::OnSort()
{
    SortFocusColumn(g_sortAscending, [this](int col) { return m_model.IsNumericColumn(col); });
}

void CPosMgmtDlg::OnRowClick(int row, int col)
{
    PosFilterInput values;
    if (col != 0 || !m_model.RowClickValues(row, values))
        return;
    for (int id : {IDC_TYPE, IDC_BRANCH})
        GetCombo(id)->setCurrentIndex(0);
    SelectEntry(IDC_TYPE, values.type);
    SelectEntry(IDC_BRANCH, values.branch);
    SetEditText(IDC_SYMBOL, values.symbol);
    GetEdit(IDC_TRADER)->clear();
    SetEditText(IDC_ACCOUNT, values.account);
}

void CPosMgmtDlg::OnRowDoubleClick(int row, int /*col*/)
{
    if (!GetSystem().GetLogonTrader().IsAdmin())
        return;
    st_Position position{};
    position.Reset(1);
    if (const PosKey* key = m_model.KeyAt(row))
    {
        // The row's own key, whatever columns the layout shows.
        if (const st_Position* stored = GetPosition(key->account, key->symbol.c_str(), key->type))
            position = *stored;
    }
    CPosEditDlg editor(position, this);
    editor.Run();
}
