#include "CTicketMgmtDlg.h"

#include "BranchCombo.h"
#include "CMgmtGrid.h"
#include "Prompts.h"
#include "st_Ticket.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kStatuses[] = {"", "Open", "Canceled"};
constexpr const char* kCategories[] = {"Both", "Real", "Training"};

// One flag for every ticket panel: the first "Sort" is ascending, the next descending.
bool g_sortAscending = false;

} // namespace

CTicketMgmtDlg::CTicketMgmtDlg(CWndFrm* owner)
    : CMgmtPanel(owner, IDD, TicketMgmtModel::kSection), m_model(*this)
{
    using K = BandKind;
    AddBandField("Stat", IDC_STATUS, {4, 4, 84, 22}, 28, K::Combo);
    AddBandField("Br#", IDC_BRANCH, {122, 4, 120, 22}, 26, K::Combo);
    AddBandField("Symb", IDC_SYMBOL, {274, 4, 64, 22}, 34, K::Edit);
    AddBandField("Route", IDC_ROUTE, {378, 4, 76, 22}, 36, K::EditableCombo);
    AddBandField("Trader", IDC_TRADER, {4, 32, 60, 22}, 50, K::Edit);
    AddBandField("Acct#", IDC_ACCOUNT, {120, 32, 72, 22}, 36, K::Edit);
    AddBandField("Cat.", IDC_CATEGORY, {234, 32, 90, 22}, 26, K::Combo);
    AddBandButton("Filter", IDC_FILTER, {500, 3, 54, 24})->setDefault(true);
    AddBandButton("Clr", IDC_CLEAR, {556, 3, 44, 24});
    AddBandButton("Sort", IDC_SORT, {602, 3, 44, 24});
    AddBandButton("Fit", IDC_FIT, {648, 3, 44, 24});
    AddBandButton("Count", IDC_COUNT, {694, 3, 50, 24});
    AddBandButton("Refresh", IDC_REFRESH, {500, 31, 64, 24});
    AddBandButton("CreateUpload", IDC_UPLOAD, {566, 31, 90, 24});
    for (const char* entry : kStatuses)
        GetCombo(IDC_STATUS)->addItem(QString::fromLatin1(entry));
    for (const char* entry : kCategories)
        GetCombo(IDC_CATEGORY)->addItem(QString::fromLatin1(entry));
    FillBranchCombo(GetCombo(IDC_BRANCH), -1);
    FillRouteCombo(IDC_ROUTE);
    AddGridPlaceholder();
    CreateGrid();
}

void CTicketMgmtDlg::OnFilter()
{
    TicketFilterInput band;
    band.status = ComboText(IDC_STATUS);
    band.branch = ComboText(IDC_BRANCH);
    band.route = ComboText(IDC_ROUTE);
    band.category = GetCombo(IDC_CATEGORY)->currentIndex();
    band.symbol = EditText(IDC_SYMBOL);
    band.trader = EditText(IDC_TRADER);
    band.account = EditText(IDC_ACCOUNT);
    const std::string refusal = m_model.Filter().Read(band);
    if (!refusal.empty())
    {
        platform::MessageBox(refusal.c_str());
        return;
    }
    FillGrid();
}

void CTicketMgmtDlg::FillGrid()
{
    m_model.FillGrid();
    GetGrid()->AutoSizeColumns();
    Repaint();
}

void CTicketMgmtDlg::SetRow(const st_Ticket& ticket, std::uint32_t mask)
{
    m_model.SetRow(ticket, mask);
}

void CTicketMgmtDlg::OnTicketChanged(const st_Ticket& ticket)
{
    SetRow(ticket, st_Ticket::kFullMask);
}

void CTicketMgmtDlg::OnRecordChanged(void* record)
{
    OnTicketChanged(*static_cast<const st_Ticket*>(record));
}

void CTicketMgmtDlg::OnRefresh()
{
    const std::string refusal = m_model.Refresh();
    if (!refusal.empty())
        platform::MessageBox(refusal.c_str());
    Repaint();
}

void CTicketMgmtDlg::OnClear()
{
    for (int id : {IDC_STATUS, IDC_BRANCH, IDC_ROUTE, IDC_CATEGORY})
        GetCombo(id)->setCurrentIndex(0);
    for (int id : {IDC_SYMBOL, IDC_TRADER, IDC_ACCOUNT})
        GetEdit(id)->clear();
}

bool CTicketMgmtDlg::OnCommand(int id)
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
    case IDC_COUNT:
        ShowTotals();
        return true;
    case IDC_REFRESH:
        OnRefresh();
        return true;
    case IDC_UPLOAD:
        return true;
    default:
        return CMgmtPanel::OnCommand(id);
    }
}

void CTicketMgmtDlg::OnRowsSorted()
{
    std::vector<std::int32_t> ids;
    for (std::intptr_t key : RowKeys())
        ids.push_back(static_cast<std::int32_t>(key));
    m_model.Reorder(std::move(ids));
}

void CTicketMgmtDlg::OnSort()
{
    SortFocusColumn(g_sortAscending, [this](int col) { return m_model.IsNumericColumn(col); });
}

void CTicketMgmtDlg::ShowTotals()
{
    platform::MessageBox(m_model.Totals());
}
