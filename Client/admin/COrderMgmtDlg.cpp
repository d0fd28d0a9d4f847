#include "COrderMgmtDlg.h"

#include "BranchCombo.h"
#include "CMgmtGrid.h"
#include "COrderSession.h"
#include "CTradeModifyDlg.h"
#include "DlgItem.h"
#include "OrderMgmtColumns.h"
#include "Prompts.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* kStatuses[] = {"",          "Open",     "Accepted", "Canceled",
                                     "Closed",    "Rejected", "Executed", "Time out",
                                     "Triggered", "Sending",  "Hold"};
constexpr const char* kCategories[] = {"Both", "Real", "Training"};

struct BandItem
{
    const char* label;
    int id;
    int x, y, labelWidth, width;
};

// The band's two rows: the filter fields, then the buttons beside them.
constexpr BandItem kFields[] = {
    {"OrderId:", COrderMgmtDlg::IDC_ORDER_ID, 4, 4, 50, 60},
    {"TIF", COrderMgmtDlg::IDC_TIF, 120, 4, 24, 72},
    {"Stat", COrderMgmtDlg::IDC_STATUS, 222, 4, 28, 84},
    {"Br#", COrderMgmtDlg::IDC_BRANCH, 340, 4, 26, 120},
    {"Symb", COrderMgmtDlg::IDC_SYMBOL, 492, 4, 34, 64},
    {"Route", COrderMgmtDlg::IDC_ROUTE, 596, 4, 36, 76},
    {"Trader", COrderMgmtDlg::IDC_TRADER, 4, 32, 50, 60},
    {"Acct#", COrderMgmtDlg::IDC_ACCOUNT, 120, 32, 36, 72},
    {"Tkn", COrderMgmtDlg::IDC_TOKEN, 234, 32, 24, 80},
    {"Cat.", COrderMgmtDlg::IDC_CATEGORY, 340, 32, 26, 90},
};

struct BandButton
{
    const char* text;
    int id;
    int x, y, width;
};

constexpr BandButton kButtons[] = {
    {"Filter", COrderMgmtDlg::IDC_FILTER, 716, 3, 54},
    {"Clr", COrderMgmtDlg::IDC_CLEAR, 772, 3, 44},
    {"Sort", COrderMgmtDlg::IDC_SORT, 818, 3, 44},
    {"Fit", COrderMgmtDlg::IDC_FIT, 864, 3, 44},
    {"Stat.", COrderMgmtDlg::IDC_TOTALS, 910, 3, 44},
    {"Cancel", COrderMgmtDlg::IDC_CANCEL, 470, 31, 58},
    {"Cancel All", COrderMgmtDlg::IDC_CANCEL_ALL, 530, 31, 74},
    {"Close", COrderMgmtDlg::IDC_CLOSE, 606, 31, 58},
    {"Close All", COrderMgmtDlg::IDC_CLOSE_ALL, 666, 31, 70},
};

bool IsCombo(int id)
{
    return id == COrderMgmtDlg::IDC_TIF || id == COrderMgmtDlg::IDC_STATUS ||
           id == COrderMgmtDlg::IDC_BRANCH || id == COrderMgmtDlg::IDC_ROUTE ||
           id == COrderMgmtDlg::IDC_CATEGORY;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

std::string Text(const QComboBox* box)
{
    return box->currentText().toLatin1().toStdString();
}

// One flag for every order panel: the first "Sort" is ascending, the next descending.
bool g_sortAscending = false;

} // namespace

COrderMgmtDlg::COrderMgmtDlg(CWndFrm* owner)
    : CMgmtPanel(owner, IDD, OrderMgmtModel::kSection), m_model(*this)
{
    BuildBand();
    AddGridPlaceholder();
    OnInitDialog();
}

void COrderMgmtDlg::BuildBand()
{
    for (const BandItem& item : kFields)
    {
        (new QLabel(QString::fromLatin1(item.label), this))
            ->setGeometry(item.x, item.y, item.labelWidth, 22);
        QWidget* control;
        if (IsCombo(item.id))
        {
            auto* box = new QComboBox(this);
            // The time in force and the route may be typed as well as picked.
            if (item.id == IDC_TIF || item.id == IDC_ROUTE)
            {
                box->setEditable(true);
                box->setInsertPolicy(QComboBox::NoInsert);
            }
            control = box;
        }
        else
        {
            control = new QLineEdit(this);
        }
        control->setGeometry(item.x + item.labelWidth + 2, item.y, item.width, 22);
        controls::SetDlgCtrlID(control, item.id);
    }
    for (const BandButton& item : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(item.text), this);
        button->setGeometry(item.x, item.y, item.width, 24);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, item.id);
        const int id = item.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    GetButton(IDC_FILTER)->setDefault(true);
    for (const char* entry : OrderMgmtFilter::kTifEntries)
        GetCombo(IDC_TIF)->addItem(QString::fromLatin1(entry));
    GetCombo(IDC_TIF)->setCurrentIndex(-1);
    for (const char* entry : kStatuses)
        GetCombo(IDC_STATUS)->addItem(QString::fromLatin1(entry));
    for (const char* entry : kCategories)
        GetCombo(IDC_CATEGORY)->addItem(QString::fromLatin1(entry));
}

void COrderMgmtDlg::OnInitDialog()
{
    const OrderMgmtRights rights = OrderMgmtRights::Current();
    GetButton(IDC_CLOSE)->setEnabled(rights.close && rights.cancel);
    GetButton(IDC_CANCEL)->setEnabled(rights.cancel);
    GetButton(IDC_CANCEL_ALL)->setEnabled(rights.cancel);
    FillBranchCombo(GetCombo(IDC_BRANCH), -1);
    FillRouteCombo(IDC_ROUTE);
    CreateGrid();
}

std::vector<std::string> COrderMgmtDlg::ColumnTitles() const
{
    return OrderMgmtColumns::Titles();
}

std::vector<std::pair<int, const char*>> COrderMgmtDlg::MenuItems() const
{
    return {{ID_ADD_FILL, "Add Fill"}};
}

OrderFilterInput COrderMgmtDlg::ReadBand() const
{
    OrderFilterInput input;
    input.orderId = Text(GetEdit(IDC_ORDER_ID));
    input.tifIndex = GetCombo(IDC_TIF)->currentIndex();
    input.tifText = Text(GetCombo(IDC_TIF));
    // A typed time in force is read from its text, not from the entry it last showed.
    if (input.tifIndex >= 0 && input.tifText != OrderMgmtFilter::kTifEntries[input.tifIndex])
        input.tifIndex = -1;
    input.status = Text(GetCombo(IDC_STATUS));
    input.branch = Text(GetCombo(IDC_BRANCH));
    input.symbol = Text(GetEdit(IDC_SYMBOL));
    input.route = Text(GetCombo(IDC_ROUTE));
    input.trader = Text(GetEdit(IDC_TRADER));
    input.account = Text(GetEdit(IDC_ACCOUNT));
    input.token = Text(GetEdit(IDC_TOKEN));
    input.category = GetCombo(IDC_CATEGORY)->currentIndex();
    return input;
}

void COrderMgmtDlg::OnFilter()
{
    std::string refusal;
    if (!m_model.Filter().Read(ReadBand(), &refusal))
    {
        if (!refusal.empty())
            platform::MessageBox(refusal);
        return;
    }
    FillGrid();
}

void COrderMgmtDlg::FillGrid()
{
    m_model.FillGrid();
    GetGrid()->AutoSizeColumns();
    Repaint();
}

void COrderMgmtDlg::SetRow(const st_Order& order, std::uint32_t mask)
{
    m_model.SetRow(order, mask);
}

void COrderMgmtDlg::OnClear()
{
    for (int id : {IDC_STATUS, IDC_BRANCH, IDC_ROUTE, IDC_CATEGORY})
        GetCombo(id)->setCurrentIndex(0);
    for (int id : {IDC_SYMBOL, IDC_TRADER, IDC_ACCOUNT, IDC_TOKEN})
        GetEdit(id)->clear();
}

void COrderMgmtDlg::QueryFor(const char* trader, const char* account, int reset)
{
    if (reset != 0)
        OnClear();
    GetEdit(IDC_TRADER)->setText(QString::fromLatin1(trader != nullptr ? trader : ""));
    GetEdit(IDC_ACCOUNT)->setText(QString::fromLatin1(account != nullptr ? account : ""));
    OnFilter();
}

void COrderMgmtDlg::OnOrderChanged(const st_Order& order)
{
    SetRow(order, st_Order::kFullMask);
}

void COrderMgmtDlg::OnRecordChanged(void* record)
{
    OnOrderChanged(*static_cast<const st_Order*>(record));
}

bool COrderMgmtDlg::OnCommand(int id)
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
        return CMgmtPanel::OnCommand(id);
    }
}

void COrderMgmtDlg::OnRowsSorted()
{
    std::vector<std::int32_t> ids;
    CGridCtrl* grid = GetGrid();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
        ids.push_back(static_cast<std::int32_t>(grid->GetItemData(row, 0)));
    m_model.Reorder(std::move(ids));
}

void COrderMgmtDlg::OnSort()
{
    const int col = GetGrid()->GetFocusCell().col;
    if (col < 0)
        return;
    g_sortAscending = !g_sortAscending;
    // By the column's id, so a rearranged layout keeps each column's kind.
    const std::vector<int>& columns = m_model.Settings().columns;
    bool numeric = false;
    if (col >= 1 && col <= static_cast<int>(columns.size()))
    {
        const MgmtColumn<st_Order>* column =
            FindMgmtColumn(OrderMgmtColumns::Table(), columns[static_cast<std::size_t>(col - 1)]);
        numeric = column != nullptr && column->numeric;
    }
    SortColumn(col, g_sortAscending, numeric);
}

void COrderMgmtDlg::ShowTotals()
{
    platform::MessageBox(m_model.Totals());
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
    m_model.CloseOrder(row, row >= 0 && GetGrid()->IsCellSelected(row, 0));
}

void COrderMgmtDlg::OnCloseAll()
{
    const CGridCellSpan range = GetGrid()->GetSelectedCellRange();
    CGridCtrl* grid = GetGrid();
    m_model.CloseAll(range.minRow, range.maxRow,
                     [grid](int row) { return grid->IsCellSelected(row, 0); });
}

void COrderMgmtDlg::OnAddFill()
{
    st_Trade trade{};
    if (!m_model.MakeFill(MarkedRow(), trade))
        return;
    CTradeModifyDlg editor(trade, true);
    editor.Run();
}

void COrderMgmtDlg::OnRowClick(int row, int col)
{
    OrderFilterInput values;
    if (col != 0 || !m_model.RowClickValues(row, values))
        return;
    for (int id : {IDC_STATUS, IDC_BRANCH, IDC_ROUTE})
        GetCombo(id)->setCurrentIndex(0);
    SelectEntry(IDC_STATUS, values.status);
    SelectEntry(IDC_BRANCH, values.branch);
    SelectEntry(IDC_ROUTE, values.route);
    GetEdit(IDC_SYMBOL)->setText(QString::fromLatin1(values.symbol.c_str()));
    GetEdit(IDC_TRADER)->setText(QString::fromLatin1(values.trader.c_str()));
    GetEdit(IDC_ACCOUNT)->setText(QString::fromLatin1(values.account.c_str()));
    GetEdit(IDC_TOKEN)->setText(QString::fromLatin1(values.token.c_str()));
}
