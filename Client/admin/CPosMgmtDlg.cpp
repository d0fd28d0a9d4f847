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

std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

std::string Text(const QComboBox* box)
{
    return box->currentText().toLatin1().toStdString();
}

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
    band.type = Text(GetCombo(IDC_TYPE));
    band.branch = Text(GetCombo(IDC_BRANCH));
    band.symbol = Text(GetEdit(IDC_SYMBOL));
    band.trader = Text(GetEdit(IDC_TRADER));
    band.account = Text(GetEdit(IDC_ACCOUNT));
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
    GetEdit(IDC_TRADER)->setText(QString::fromLatin1(trader != nullptr ? trader : ""));
    GetEdit(IDC_ACCOUNT)->setText(QString::fromLatin1(account != nullptr ? account : ""));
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
    std::vector<std::intptr_t> tags;
    CGridCtrl* grid = GetGrid();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        tags.push_back(grid->GetItemData(row, 0));
    m_model.Reorder(tags);
}

void CPosMgmtDlg::OnSort()
{
    const int col = GetGrid()->GetFocusCell().col;
    if (col < 0)
        return;
    g_sortAscending = !g_sortAscending;
    SortColumn(col, g_sortAscending, m_model.IsNumericColumn(col));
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
    GetEdit(IDC_SYMBOL)->setText(QString::fromLatin1(values.symbol.c_str()));
    GetEdit(IDC_TRADER)->clear();
    GetEdit(IDC_ACCOUNT)->setText(QString::fromLatin1(values.account.c_str()));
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
