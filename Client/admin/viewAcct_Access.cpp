#include "viewAcct_Access.h"

#include "AdminGridMenu.h"
#include "CChooseDlg.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "Prompts.h"
#include "frmAcct_Access.h"
#include "st_Trader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

using F = AccessForm;

// The template's controls: id, label, where.
struct Control
{
    int id;
    const char* label;
    QRect rect;
};

constexpr int kLeft = 8;
constexpr int kField = 72;

const Control kEdits[] = {
    {F::IDC_TRADER, "Trader", QRect(kField, 8, 120, 22)},
    {F::IDC_ACCOUNT, "Account", QRect(kField, 36, 120, 22)},
};

const Control kChecks[] = {
    {F::IDC_ENABLE, "E:enable", QRect(kLeft, 66, 110, 20)},
    {F::IDC_TRADE, "T:Trade", QRect(kLeft + 120, 66, 110, 20)},
    {F::IDC_FEE_BILL, "F:Feed Bill", QRect(kLeft, 90, 110, 20)},
    {F::IDC_SOLICIT, "S:Solicit", QRect(kLeft + 120, 90, 110, 20)},
};

const Control kCombos[] = {
    {F::IDC_KIND, "Type", QRect(kField, 116, 160, 22)},
    {F::IDC_DEAL, "Deal", QRect(kField, 144, 160, 22)},
    {F::IDC_DEAL_OP, "DealOp", QRect(kField, 172, 160, 22)},
    {F::IDC_DEAL_FT, "DealFT", QRect(kField, 200, 160, 22)},
};

const Control kButtons[] = {
    {viewAcct_Access::IDC_CHOOSE_TRADER, "...", QRect(kField + 126, 8, 30, 22)},
    {viewAcct_Access::IDC_CHOOSE_ACCOUNT, "...", QRect(kField + 126, 36, 30, 22)},
    {viewAcct_Access::IDC_CLEAR, "Clr", QRect(kLeft, 236, 50, 26)},
    {viewAcct_Access::IDC_FILTER, "Filter", QRect(kLeft + 56, 236, 56, 26)},
    {viewAcct_Access::IDC_DELETE, "Delete", QRect(kLeft + 118, 236, 56, 26)},
    {viewAcct_Access::IDC_COMMIT, "Commit", QRect(kLeft + 180, 236, 56, 26)},
};

constexpr int kWidth = 720;
constexpr int kHeight = 420;
const QRect kListRect(250, 8, kWidth - 258, kHeight - 16);

std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

void Label(QWidget* parent, const Control& c)
{
    auto* label = new QLabel(QString::fromLatin1(c.label), parent);
    label->setGeometry(kLeft, c.rect.top(), kField - kLeft - 4, c.rect.height());
}

viewAcct_Access* OpenView()
{
    frmAcct_Access* frame = frmAcct_Access::Get();
    return frame ? frame->GetView() : nullptr;
}

// The deal id a deal box selects; -1 with none.
std::int32_t SelectedDeal(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

} // namespace

viewAcct_Access::viewAcct_Access()
{
    resize(kWidth, kHeight);
    setMinimumSize(400, 300);
    for (const Control& c : kEdits)
    {
        auto* edit = new QLineEdit(this);
        edit->setGeometry(c.rect);
        controls::SetDlgCtrlID(edit, c.id);
        edit->setMaxLength(9);
        Label(this, c);
    }
    for (const Control& c : kChecks)
    {
        auto* check = new QCheckBox(QString::fromLatin1(c.label), this);
        check->setGeometry(c.rect);
        controls::SetDlgCtrlID(check, c.id);
    }
    for (const Control& c : kCombos)
    {
        auto* combo = new QComboBox(this);
        combo->setGeometry(c.rect);
        controls::SetDlgCtrlID(combo, c.id);
        Label(this, c);
    }
    const std::pair<int, void (viewAcct_Access::*)()> commands[] = {
        {IDC_CHOOSE_TRADER, &viewAcct_Access::OnChooseTrader},
        {IDC_CHOOSE_ACCOUNT, &viewAcct_Access::OnChooseAccount},
        {IDC_CLEAR, &viewAcct_Access::OnClear},
        {IDC_FILTER, &viewAcct_Access::OnFilter},
        {IDC_DELETE, &viewAcct_Access::OnDelete},
        {IDC_COMMIT, &viewAcct_Access::OnCommit}};
    for (const Control& c : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(c.label), this);
        button->setGeometry(c.rect);
        controls::SetDlgCtrlID(button, c.id);
        for (const auto& [command, handler] : commands)
        {
            if (command == c.id)
                connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        }
    }
    auto* placeholder = new QWidget(this);
    placeholder->setGeometry(kListRect);
    controls::SetDlgCtrlID(placeholder, IDC_LIST);
    connect(static_cast<QLineEdit*>(Item(F::IDC_TRADER)), &QLineEdit::textChanged, this,
            [this] { OnTraderEdited(); });
    connect(static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT)), &QLineEdit::textChanged, this,
            [this] { OnAccountEdited(); });
    OnInitialUpdate();
}

viewAcct_Access::~viewAcct_Access() = default;

QWidget* viewAcct_Access::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

void viewAcct_Access::OnInitialUpdate()
{
    COrderSession().QueryDeals(GetSystem().GetLogonTrader().BranchId, 0);
    m_grid = new CGridCtrl;
    m_grid->CreateFromDlgItem(IDC_LIST, this);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetHeaderSort(true);
    m_grid->SetColumnCount(AccessEditor::kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetRowCount(1);
    for (int col = 0; col < AccessEditor::kColumnCount; ++col)
        m_grid->SetItemText(0, col, AccessEditor::kHeadings[col]);
    m_grid->AutoSizeColumns();
    m_grid->ExpandColumnsToFit();
    FillForm(true);
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, kWidth, kHeight);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
}

QSize viewAcct_Access::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewAcct_Access::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout->Reposition();
}

void viewAcct_Access::FillForm(bool names)
{
    const bool may = AccessEditor::MayChange();
    Item(IDC_DELETE)->setEnabled(may);
    Item(IDC_COMMIT)->setEnabled(may);
    const AccessForm form = m_editor.FillForm();
    if (names)
    {
        m_writingNames = true;
        static_cast<QLineEdit*>(Item(F::IDC_TRADER))->setText(QString::fromLatin1(form.trader));
        static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT))->setText(QString::fromLatin1(form.account));
        m_writingNames = false;
    }
    static_cast<QCheckBox*>(Item(F::IDC_ENABLE))->setChecked(form.enable);
    static_cast<QCheckBox*>(Item(F::IDC_TRADE))->setChecked(form.trade);
    static_cast<QCheckBox*>(Item(F::IDC_FEE_BILL))->setChecked(form.feeBill);
    static_cast<QCheckBox*>(Item(F::IDC_SOLICIT))->setChecked(form.solicit);
    auto* kind = static_cast<QComboBox*>(Item(F::IDC_KIND));
    kind->clear();
    for (const char* text : F::kKinds)
        kind->addItem(QString::fromLatin1(text));
    kind->setCurrentIndex(form.kind);
    const std::vector<DealItem> deals = AccessEditor::DealItems();
    const std::pair<int, std::int32_t> boxes[] = {
        {F::IDC_DEAL, form.deal}, {F::IDC_DEAL_OP, form.dealOp}, {F::IDC_DEAL_FT, form.dealFt}};
    for (const auto& [id, selected] : boxes)
    {
        auto* combo = static_cast<QComboBox*>(Item(id));
        combo->clear();
        for (const DealItem& deal : deals)
            combo->addItem(QString::fromLatin1(deal.text), deal.id);
        combo->setCurrentIndex(selected < 0 ? -1 : combo->findData(selected));
    }
}

AccessForm viewAcct_Access::ReadForm() const
{
    AccessForm form;
    form.trader = Latin1(static_cast<QLineEdit*>(Item(F::IDC_TRADER))->text());
    form.account = Latin1(static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT))->text());
    form.enable = static_cast<QCheckBox*>(Item(F::IDC_ENABLE))->isChecked();
    form.trade = static_cast<QCheckBox*>(Item(F::IDC_TRADE))->isChecked();
    form.feeBill = static_cast<QCheckBox*>(Item(F::IDC_FEE_BILL))->isChecked();
    form.solicit = static_cast<QCheckBox*>(Item(F::IDC_SOLICIT))->isChecked();
    form.kind = static_cast<QComboBox*>(Item(F::IDC_KIND))->currentIndex();
    form.deal = SelectedDeal(static_cast<QComboBox*>(Item(F::IDC_DEAL)));
    form.dealOp = SelectedDeal(static_cast<QComboBox*>(Item(F::IDC_DEAL_OP)));
    form.dealFt = SelectedDeal(static_cast<QComboBox*>(Item(F::IDC_DEAL_FT)));
    return form;
}

void viewAcct_Access::OnTraderEdited()
{
    if (m_writingNames)
        return;
    const std::string name = Latin1(static_cast<QLineEdit*>(Item(F::IDC_TRADER))->text());
    m_editor.SetTrader(AccessEditor::TraderIdOfName(name));
    FillForm(false);
}

void viewAcct_Access::OnAccountEdited()
{
    if (m_writingNames)
        return;
    const std::string name = Latin1(static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT))->text());
    m_editor.SetAccount(AccessEditor::AccountIdOfName(name));
    FillForm(false);
}

void viewAcct_Access::OnChooseTrader()
{
    CTraderChooseDlg dialog(this);
    if (dialog.Run() != IDOK)
        return;
    m_editor.SetTrader(dialog.GetChosenId());
    FillForm(true);
}

void viewAcct_Access::OnChooseAccount()
{
    CAccChooseDlg dialog(this);
    if (dialog.Run() != IDOK)
        return;
    m_editor.SetAccount(dialog.GetChosenId());
    FillForm(true);
}

void viewAcct_Access::ShowEntries(const char* traderName, const char* accountName)
{
    static_cast<QLineEdit*>(Item(F::IDC_TRADER))->setText(QString::fromLatin1(traderName));
    static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT))->setText(QString::fromLatin1(accountName));
    OnFilter();
}

void viewAcct_Access::OnClear()
{
    m_editor.Clear();
    FillForm(true);
}

void viewAcct_Access::OnCommit()
{
    std::string message;
    if (!m_editor.Commit(ReadForm(), message))
        platform::MessageBox(message);
}

void viewAcct_Access::OnDelete()
{
    m_editor.Delete();
}

void viewAcct_Access::OnFilter()
{
    m_editor.SetFilter();
    FillGrid();
}

void viewAcct_Access::FillGrid()
{
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
    {
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            if (m_editor.Match(*node->value))
                WriteRow(m_grid->InsertRow(""), *node->value);
        }
    }
    m_grid->AutoSizeColumns();
    m_grid->ExpandColumnsToFit();
    m_grid->SetRedraw(true);
    m_grid->Refresh();
}

int viewAcct_Access::FindRow(std::int32_t traderId, std::int32_t accountId) const
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, 0) == traderId && m_grid->GetItemData(row, 1) == accountId)
            return row;
    }
    return -1;
}

void viewAcct_Access::WriteRow(int row, const st_AccAccess& entry)
{
    m_grid->SetItemData(row, 0, entry.TraderId);
    m_grid->SetItemData(row, 1, entry.AccountId);
    const auto texts = AccessEditor::RowTexts(entry);
    for (int col = 0; col < AccessEditor::kColumnCount; ++col)
        m_grid->SetItemText(row, col, texts[col].c_str());
}

void viewAcct_Access::SetRow(const st_AccAccess& entry, int action)
{
    int row = FindRow(entry.TraderId, entry.AccountId);
    if (action == 3)
    {
        if (row >= 0)
        {
            m_grid->DeleteRow(row);
            m_grid->Refresh();
        }
        return;
    }
    if (row < 0)
        row = m_grid->InsertRow("");
    WriteRow(row, entry);
    m_grid->RedrawRow(row);
}

void viewAcct_Access::OnAccessChanged(const st_AccAccess& entry, int action)
{
    if (viewAcct_Access* view = OpenView())
        view->SetRow(entry, action);
}

int viewAcct_Access::RefillOpenView()
{
    viewAcct_Access* view = OpenView();
    if (view == nullptr)
        return 0;
    view->FillGrid();
    return 1;
}

void viewAcct_Access::OnSelChanged()
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    if (!range.IsValid() || range.minRow < m_grid->GetFixedRowCount())
        return;
    m_editor.Select(static_cast<std::int32_t>(m_grid->GetItemData(range.minRow, 0)),
                    static_cast<std::int32_t>(m_grid->GetItemData(range.minRow, 1)));
    FillForm(true);
}

void viewAcct_Access::OnGridRClick(QPoint globalPoint)
{
    m_menu.Popup(AdminGridMenu::Entries(m_grid), globalPoint - QPoint(3, 3));
}

long viewAcct_Access::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom != m_grid)
        return 0;
    if (notify.code == controls::kGridNotifySelChanged)
        OnSelChanged();
    else if (notify.code == controls::kGridNotifyRClick)
        OnGridRClick(QCursor::pos());
    return 0;
}
