/*
 * Lets the user load an account's trades, split the selected ones over sub-accounts and commit,
 * trace or cancel the result. The buttons call the On... methods, which turn grid rows into plain
 * rows and trade ids, pass them to m_allocation and show what comes back. A refusal arrives as a
 * non-empty text and is shown in a message box. The master and result grids share one column
 * layout, and the trade id kept as item data in column 0 links a row to its trade. Commit and
 * cancel work on the state that earlier calls left in m_allocation.
 */
#include "CAllocationDlg.h"

#include "CGridCtrl.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr const char* kTradeHeadings[] = {"id",  "Stat",  "Account", "Symbol", "Side",
                                          "Qty", "Price", "Route",   "OrderID"};
constexpr int kTradeColumns = 9;

std::string Field(const char* text, size_t size)
{
    // The length is bounded by the array size, so a text that fills the whole array without a
    // terminator is still read correctly.
    return std::string(text, strnlen(text, size));
}

} // namespace

CAllocationDlg::CAllocationDlg(QWidget* parent) : QDialog(parent), m_combo(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Allocation"));
    setFixedSize(720, 520);
    // An editable combo also takes a typed name; OnLoad reads the text and not the chosen index.
    m_combo->setEditable(true);
    m_combo->setGeometry(8, 8, 160, 24);
    controls::SetDlgCtrlID(m_combo, IDC_MASTER);

    m_master = MakeGrid(IDC_MASTER_GRID, 8, 40, 704, 190);
    auto* subCaption = new QLabel(QStringLiteral("SubAccount"), this);
    subCaption->setGeometry(8, 236, 200, 18);
    m_subs = MakeGrid(IDC_SUB_GRID, 8, 256, 200, 210);
    m_result = MakeGrid(IDC_RESULT_GRID, 216, 256, 496, 210);

    struct ButtonItem
    {
        int id;
        const char* text;
        int x;
        int y;
        void (CAllocationDlg::*run)();
    };
    // Each entry ties a control id and position to the method its button runs, so a new button
    // needs only a new entry here.
    const ButtonItem buttons[] = {
        {IDC_LOAD, "Load", 176, 8, &CAllocationDlg::OnLoad},
        {IDC_ADD, "ADD", 8, 472, &CAllocationDlg::OnAdd},
        {IDC_DEL, "DEL", 96, 472, &CAllocationDlg::OnDel},
        {IDC_ALLOCATE, "Allocate", 216, 472, &CAllocationDlg::OnAllocate},
        {IDC_COMMIT, "Commit Allocation", 304, 472, &CAllocationDlg::OnCommit},
        {IDC_CHAIN, "Allocation Chain", 432, 472, &CAllocationDlg::OnChain},
        {IDC_CANCEL_ALLOC, "Cancel Allocation", 560, 472, &CAllocationDlg::OnCancelAllocation},
    };
    for (const ButtonItem& item : buttons)
    {
        auto* button = new QPushButton(QString::fromLatin1(item.text), this);
        // Buttons left of x = 300 are 80 wide and the others 120: Allocate at 216 gets 80, Commit
        // Allocation at 304 gets 120.
        button->setGeometry(item.x, item.y, item.x < 300 ? 80 : 120, 24);
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, item.id);
        // The method pointer is copied into the lambda because the table is local to the
        // constructor.
        auto run = item.run;
        QObject::connect(button, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
    }
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    quit->setGeometry(632, 8, 80, 24);
    quit->setAutoDefault(false);
    controls::SetDlgCtrlID(quit, IDOK);
    QObject::connect(quit, &QPushButton::clicked, this, [this] { done(IDOK); });

    // The master accounts are the accounts the trader has access to.
    m_combo->addItem(QString());
    // The map is ordered by account id, so the names appear in that order and not alphabetically.
    std::map<std::int32_t, const st_AccAccess*> accounts;
    ListTraderAccounts(accounts, 0);
    for (const auto& [accountId, entry] : accounts)
    {
        char name[16] = {};
        GetAccountName(accountId, name);
        m_combo->addItem(QString::fromLatin1(name));
    }

    ResetTradeGrid(*m_master);
    ResetTradeGrid(*m_result);
    // This is the only editable grid: the user types an account and a percent per row, and
    // OnAllocate reads columns 0 and 1 in that order.
    m_subs->SetEditable(true);
    m_subs->SetRowCount(1);
    m_subs->SetFixedRowCount(1);
    m_subs->SetColumnCount(2);
    m_subs->SetItemText(0, 0, "Account");
    m_subs->SetItemText(0, 1, "Percent");
    m_subs->SetColumnWidth(0, 110);
    m_subs->SetColumnWidth(1, 70);
}

CAllocationDlg::~CAllocationDlg() = default;

void CAllocationDlg::RunCommand()
{
    platform::OwnedDialog<CAllocationDlg>(nullptr).Run();
}

int CAllocationDlg::Run()
{
    // The request carries exec() as a callback, so the prompt service decides when the dialog's
    // modal loop runs, and its result is returned.
    platform::ModalRequest request;
    request.title = "Allocation";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

CGridCtrl* CAllocationDlg::MakeGrid(int id, int x, int y, int width, int height)
{
    // The placeholder label supplies the position and the id from which CreateFromDlgItem makes
    // the grid, so it has to be complete before that call.
    auto* placeholder = new QLabel(this);
    placeholder->setGeometry(x, y, width, height);
    controls::SetDlgCtrlID(placeholder, id);
    auto* grid = new CGridCtrl;
    grid->CreateFromDlgItem(id, this);
    return grid;
}

void CAllocationDlg::ResetTradeGrid(CGridCtrl& grid)
{
    // Shrinking to one row removes the old trades; the heading row is then written again. The
    // headings must stay in the order of the cells in AddTradeRow.
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    grid.SetColumnCount(kTradeColumns);
    grid.SetEditable(false);
    grid.SetListMode(true);
    for (int column = 0; column < kTradeColumns; ++column)
        grid.SetItemText(0, column, kTradeHeadings[column]);
    grid.AutoSizeColumns();
}

void CAllocationDlg::AddTradeRow(CGridCtrl& grid, const st_Trade& trade)
{
    char account[16] = {};
    GetAccountName(trade.Account, account);
    // A 32-bit number needs at most 11 characters and the terminator, so 16 are enough. The price
    // is written with six significant digits: 12.34567 shows as 12.3457.
    char id[16], qty[16], price[32], order[16];
    std::snprintf(id, sizeof id, "%d", trade.TradeID);
    std::snprintf(qty, sizeof qty, "%d", trade.qty);
    std::snprintf(price, sizeof price, "%g", trade.price);
    std::snprintf(order, sizeof order, "%d", trade.OrderID);
    const std::string texts[kTradeColumns] = {id,
                                              trade.GetAllocText(),
                                              account,
                                              Field(trade.symb, sizeof trade.symb),
                                              trade.GetSideCode(),
                                              qty,
                                              price,
                                              Field(trade.route, sizeof trade.route),
                                              order};
    const int row = grid.InsertRow(id);
    // OnAllocate, OnChain and UpdateMasterStat read the trade id back from here and not from the
    // cell text.
    grid.SetItemData(row, 0, trade.TradeID);
    for (int column = 0; column < kTradeColumns; ++column)
        grid.SetItemText(row, column, texts[column].c_str());
}

void CAllocationDlg::OnLoad()
{
    const std::string name = m_combo->currentText().left(100).toLatin1().toStdString();
    // Clearing before the lookup means that an unknown account leaves an empty grid and not the
    // trades of the previous one.
    ResetTradeGrid(*m_master);
    const st_Account* account = GetAccountByName(name.c_str());
    if (account == nullptr)
    {
        platform::MessageBox("No Account");
        return;
    }
    // Walks the whole trade store and keeps the trades booked on this account; nodes without a
    // value are skipped.
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        if (node->value != nullptr && node->value->Account == account->AccountId)
            AddTradeRow(*m_master, *node->value);
    }
    m_master->AutoSizeColumns();
    m_master->Refresh();
}

void CAllocationDlg::OnAdd()
{
    m_subs->InsertRow("");
    m_subs->Refresh();
}

void CAllocationDlg::OnDel()
{
    const CGridCellSpan range = m_subs->GetSelectedCellRange();
    if (!range.IsValid())
        return;
    // Deleting from the bottom up keeps the indexes of the rows still to go valid. The lower limit
    // of 1 spares the heading: a selection of rows 0 to 2 deletes 2, then 1.
    for (int row = range.maxRow; row >= std::max(range.minRow, 1); --row)
        m_subs->DeleteRow(row);
    m_subs->Refresh();
}

void CAllocationDlg::OnAllocate()
{
    // The old result goes first, so after a refusal the grid is empty and shows no earlier split.
    ResetTradeGrid(*m_result);
    std::vector<TradeAllocation::SubRow> rows;
    // The rows are collected from grid row 1 on, blank ones included, so rows[0] is grid row 1.
    for (int row = 1; row < m_subs->GetRowCount(); ++row)
        rows.push_back({m_subs->GetItemText(row, 0), m_subs->GetItemText(row, 1)});
    std::vector<int> selected;
    for (int row = 1; row < m_master->GetRowCount(); ++row)
    {
        if (m_master->IsCellSelected(row, 0))
            selected.push_back(static_cast<int>(m_master->GetItemData(row, 0)));
    }
    TradeAllocation::Cell bad;
    const std::string refusal = m_allocation.Allocate(rows, selected, &bad);
    if (!refusal.empty())
    {
        // The position of the bad cell is used directly as a grid position, where row 0 is the
        // heading; only a row above 0 is selected for the user to correct.
        if (bad.row > 0)
            m_subs->SetSelectedRange(bad.row, bad.column, bad.row, bad.column, true);
        platform::MessageBox(refusal);
        return;
    }
    for (const st_Trade& sub : m_allocation.GetSubTrades())
        AddTradeRow(*m_result, sub);
    m_result->AutoSizeColumns();
    m_result->Refresh();
}

void CAllocationDlg::UpdateMasterStat(const st_Trade& trade)
{
    // A trade that is not among the loaded rows changes nothing.
    for (int row = 1; row < m_master->GetRowCount(); ++row)
    {
        if (m_master->GetItemData(row, 0) == trade.TradeID)
        {
            m_master->SetItemText(row, 1, trade.GetAllocText());
            m_master->RedrawRow(row);
        }
    }
}

void CAllocationDlg::OnCommit()
{
    std::vector<int> marked;
    const std::string refusal = m_allocation.Commit(&marked);
    // The marked trades are redrawn before the refusal is looked at, so the grid also shows those
    // that were marked by a commit that ends in a refusal. The status is read afresh from each
    // trade by its id.
    for (int id : marked)
    {
        if (const st_Trade* trade = GetTrade(id))
            UpdateMasterStat(*trade);
    }
    if (!refusal.empty())
        platform::MessageBox(refusal);
}

void CAllocationDlg::OnChain()
{
    std::vector<int> selected;
    for (int row = 1; row < m_master->GetRowCount(); ++row)
    {
        if (m_master->IsCellSelected(row, 0))
            selected.push_back(static_cast<int>(m_master->GetItemData(row, 0)));
    }
    m_allocation.Chain(selected);
    // The chain takes the place of the split in the result grid; ids for which no trade is found
    // are left out.
    ResetTradeGrid(*m_result);
    for (int id : m_allocation.GetChain())
    {
        if (const st_Trade* trade = GetTrade(id))
            AddTradeRow(*m_result, *trade);
    }
    m_result->AutoSizeColumns();
    m_result->Refresh();
}

void CAllocationDlg::OnCancelAllocation()
{
    std::vector<st_Trade> sent;
    const std::string refusal = m_allocation.Cancel(&sent);
    // The status cells are updated from the sent copies whether or not a refusal follows. Only
    // without a refusal is the result grid emptied; otherwise its rows stay.
    for (const st_Trade& copy : sent)
        UpdateMasterStat(copy);
    m_master->Refresh();
    if (!refusal.empty())
    {
        platform::MessageBox(refusal);
        return;
    }
    ResetTradeGrid(*m_result);
    m_result->Refresh();
}
