/*
 * Edits one symbol list through a one-column grid, with the list box choosing which list the
 * buttons act on. Refresh, Add, Remove and RemoveAll first need a valid number from GetListNumber
 * and then send through the order session, while Find and Sort work on the rows already shown.
 * Entries of a requested list arrive one at a time in OnListEntry. Add and the two remove methods
 * change the grid only as far as the session reports the change as sent.
 */
#include "CTradableListDlg.h"

#include "CGridCellBase.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>
#include <vector>

namespace {

// The longest symbol a list message carries.
constexpr std::size_t kMaxSymbol = 19;
constexpr const char* kNotSent = "Not connected to the order server: the change was not sent.";

} // namespace

CTradableListDlg::CTradableListDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tradable/Untradable List"));
    auto* symbol = new QLineEdit(this);
    symbol->setMaxLength(static_cast<int>(kMaxSymbol));
    controls::SetDlgCtrlID(symbol, IDC_SYMBOL);
    auto* list = new QComboBox(this);
    controls::SetDlgCtrlID(list, IDC_LIST);
    list->addItems({QStringLiteral("0: UnTradeable List"), QStringLiteral("1: Tradeable List ")});
    // With nothing chosen GetListNumber gives -1, so no request can go out before the user picks a
    // list.
    list->setCurrentIndex(-1);

    // There is no heading row, so row 0 is data and the loops below start there.
    m_grid = new CGridCtrl(0, 1, 0, 0, this);
    controls::SetDlgCtrlID(m_grid, IDC_GRID);
    m_grid->SetEditable(false);
    m_grid->SetColumnWidth(0, 160);
    m_grid->setMinimumSize(200, 260);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Symbol"), this), 0, 0);
    top->addWidget(symbol, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("List"), this), 1, 0);
    top->addWidget(list, 1, 1);

    // A null handler marks the button that closes the dialog instead of calling a method.
    const struct
    {
        int id;
        const char* text;
        void (CTradableListDlg::*handler)();
    } kButtons[] = {
        {IDC_REFRESH, "Refresh", &CTradableListDlg::OnRefresh},
        {IDC_FIND, "Find", &CTradableListDlg::OnFind},
        {IDC_SORT, "Sort", &CTradableListDlg::OnSort},
        {IDC_ADD, "Add", &CTradableListDlg::OnAdd},
        {IDC_REMOVE, "Remove", &CTradableListDlg::OnRemove},
        {IDC_REMOVE_ALL, "RemoveAll", &CTradableListDlg::OnRemoveAll},
        {IDC_QUIT, "Quit", nullptr},
    };
    auto* buttons = new QVBoxLayout;
    for (const auto& b : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        // In a QDialog, Enter would otherwise press an auto-default button while the user types a
        // symbol.
        button->setAutoDefault(false);
        controls::SetDlgCtrlID(button, b.id);
        if (b.handler)
            connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        else
            connect(button, &QPushButton::clicked, this, [this] { done(IDCANCEL); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
}

QWidget* CTradableListDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

int CTradableListDlg::GetListNumber() const
{
    const std::string text =
        static_cast<QComboBox*>(Item(IDC_LIST))->currentText().toLatin1().toStdString();
    // "0: UnTradeable List": the number before the colon. The request carries it in four bits.
    std::int32_t list = -1;
    // "1: Tradeable List " is cut to "1" and gives 1. Without a colon the whole text is read, and
    // a value outside 0 to 15 is refused.
    if (!core::ReadWhole(std::string_view(text).substr(0, text.find(':')), 0, 15, list))
        return -1;
    return list;
}

void CTradableListDlg::AppendRow(const std::string& symbol)
{
    const int row = m_grid->InsertRow(symbol.c_str());
    m_grid->SetItemText(row, 0, symbol.c_str());
}

void CTradableListDlg::OnRefresh()
{
    const int list = GetListNumber();
    if (list < 0)
        return;
    // Old rows go first, so the entries that come back fill an empty grid.
    m_grid->SetRowCount(0);
    COrderSession().SendTradableList(list, COrderSession::kListRefresh);
    m_grid->Refresh();
}

// Drops entries of a list that is no longer chosen, for example when the user switches from 0 to 1
// while list 0 is still arriving. Repeated symbols are not filtered out and get a row each.
void CTradableListDlg::OnListEntry(int list, const char* symbol)
{
    if (list != GetListNumber() || !symbol)
        return;
    AppendRow(symbol);
    m_grid->Refresh();
}

void CTradableListDlg::OnAdd()
{
    const int list = GetListNumber();
    auto* edit = static_cast<QLineEdit*>(Item(IDC_SYMBOL));
    const std::string typed = edit->text().toLatin1().toStdString();
    if (list < 0 || typed.empty())
        return;
    // FieldReader checks the typed text and writes the result to symbol; that result, not the raw
    // text, is what gets sent and shown.
    std::string symbol;
    core::FieldReader read;
    if (!read.Symbol("Symbol", typed, symbol, kMaxSymbol))
    {
        platform::MessageBox(read.Refusal());
        return;
    }
    // The grid shows what the server takes: a symbol that did not go out stays typed.
    if (COrderSession().SendTradableList(list, COrderSession::kListAdd, {symbol}) == 0)
    {
        platform::MessageBox(kNotSent);
        return;
    }
    edit->clear();
    AppendRow(symbol);
    m_grid->Refresh();
}

void CTradableListDlg::OnRemove()
{
    const int list = GetListNumber();
    if (list < 0)
        return;
    // Row numbers are gathered in ascending order, and the steps below depend on that.
    std::vector<int> selected;
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->IsCellSelected(row, 0))
            selected.push_back(row);
    }
    std::vector<std::string> symbols;
    // Symbol i belongs to selected[i]. Rows beyond kMaxRemove are left for another press.
    for (std::size_t i = 0; i < selected.size() && i < static_cast<std::size_t>(kMaxRemove); ++i)
        symbols.push_back(m_grid->GetItemText(selected[i], 0));
    if (symbols.empty())
        return;
    // A row leaves the grid only when its symbol went out: what the server keeps stays shown.
    const auto sent = static_cast<std::size_t>(
        COrderSession().SendTradableList(list, COrderSession::kListRemove, symbols));
    if (sent < symbols.size())
        platform::MessageBox(kNotSent);
    // Deleting from the bottom up keeps the smaller row numbers valid. With rows 2, 5 and 7
    // selected and two sent, row 5 goes first and then row 2.
    for (std::size_t i = sent; i-- > 0;)
        m_grid->DeleteRow(selected[i]);
    // Removing rows drops the selection; the rows this press did not take stay selected.
    for (std::size_t i = sent; i < selected.size(); ++i)
    {
        // The sent rows all lay above this one, so it moved up by their number: in the same
        // example row 7 is now row 5.
        const int row = selected[i] - static_cast<int>(sent);
        m_grid->SetItemState(row, 0, m_grid->GetItemState(row, 0) | controls::kCellSelected);
    }
    m_grid->Refresh();
}

void CTradableListDlg::OnRemoveAll()
{
    const int list = GetListNumber();
    if (list < 0)
        return;
    // A result of 0 means that nothing went out, so the rows stay.
    if (COrderSession().SendTradableList(list, COrderSession::kListRemoveAll) == 0)
    {
        platform::MessageBox(kNotSent);
        return;
    }
    m_grid->SetRowCount(0);
    m_grid->Refresh();
}

// Selects the first row whose text equals the typed text exactly, including case, and scrolls to
// it. Without a match the grid stays as it is.
void CTradableListDlg::OnFind()
{
    const std::string symbol =
        static_cast<QLineEdit*>(Item(IDC_SYMBOL))->text().toLatin1().toStdString();
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemText(row, 0) != symbol)
            continue;
        m_grid->SetSelectedRange(row, 0, row, 0, true);
        m_grid->EnsureVisible(row, 0);
        return;
    }
}

void CTradableListDlg::OnSort()
{
    // The flag starts false and flips before use, so the first press sorts ascending and the next
    // one descending.
    m_ascending = !m_ascending;
    m_grid->SortTextItems(0, m_ascending);
    m_grid->Refresh();
}
