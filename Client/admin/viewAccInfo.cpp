#include "viewAccInfo.h"

#include "AdminGridMenu.h"
#include "BranchCombo.h"
#include "CAccInfoFrm.h"
#include "CAddressPanel.h"
#include "CEquityDlg.h"
#include "CGridCtrl.h"
#include "CPersonPanel.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "frmAcclist.h"
#include "st_Trader.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

const PermissionItem viewAccInfo::kAccountPermissions[] = {
    {4, "Margin"},
    {5, "Training"},
    {2, "MTS Master"},
    {3, "MTS Sub"},
    {6, "Proprietary"},
    {11, "Buy Option"},
    {12, "Write Option"},
    {13, "Write Naked Option"},
    {15, "BP Extend,(buy/sale share bp)"},
    {16, "2 x BP for cash order"},
    {17, "Position BP "},
    {18, "Futures Trading"},
    {19, "DVP, Deliver vs Payment"},
    {20, "Market hours trading only"},
    {21, "Auto Cover when executions back"},
    {22, "API short"},
    {23, "Employee account"},
    {25, "Fix Bp- BP will not change every day"},
    {26, "Enable margin even under 3$"},
    {27, "Release Day BP"},
    {28, "Release Overnight BP"},
    {29, "Release 1/2 BP"},
    {30, "BP change with P/L"},
    {31, "No 3 roundtrip control"},
    {24, "Currency Account"},
    {0, nullptr},
};

namespace {

using F = AccountForm;

// The template's controls: id, label, where (x, y, width, height).
struct Control
{
    int id;
    const char* label;
    CRect rect;
};

constexpr int kLabelWidth = 70;
constexpr int kLeft = 8;
constexpr int kFieldLeft = kLeft + kLabelWidth;
constexpr int kFieldWidth = 280;

const Control kEdits[] = {
    {F::IDC_ID, "ID", CRect(kFieldLeft, 8, kFieldLeft + 100, 30)},
    {F::IDC_NAME, "Account", CRect(kFieldLeft, 36, kFieldLeft + 120, 58)},
    {F::IDC_RRNO, "RRNO", CRect(kFieldLeft, 120, kFieldLeft + 100, 142)},
    {F::IDC_MASTER, "Master", CRect(kFieldLeft, 148, kFieldLeft + 120, 170)},
    {F::IDC_NOTE, "Note", CRect(kFieldLeft, 204, kFieldLeft + kFieldWidth, 226)},
    {F::IDC_BP, "BP/Equity", CRect(kFieldLeft, 232, kFieldLeft + kFieldWidth - 34, 254)},
};

const Control kCombos[] = {
    {F::IDC_STATUS, "Status", CRect(kFieldLeft, 64, kFieldLeft + 120, 86)},
    {F::IDC_BRANCH, "Branch", CRect(kFieldLeft, 92, kFieldLeft + kFieldWidth, 114)},
    {F::IDC_TYPE, "Type", CRect(kFieldLeft, 176, kFieldLeft + 160, 198)},
};

const Control kButtons[] = {
    {viewAccInfo::IDC_EQUITY, "...",
     CRect(kFieldLeft + kFieldWidth - 30, 232, kFieldLeft + kFieldWidth, 254)},
    {viewAccInfo::IDC_CLEAR, "Clr", CRect(kLeft, 566, kLeft + 60, 592)},
    {viewAccInfo::IDC_FILTER, "Filter", CRect(kLeft + 66, 566, kLeft + 136, 592)},
    {viewAccInfo::IDC_COMMIT, "Commit", CRect(kLeft + 142, 566, kLeft + 222, 592)},
    {viewAccInfo::IDC_RISK, "Risk Control...", CRect(kLeft + 228, 566, kLeft + 358, 592)},
};

// Placeholders the panels and grids take the place of.
const Control kPlaceholders[] = {
    {viewAccInfo::IDC_PERSON, "Holder", CRect(kFieldLeft, 262, kFieldLeft + kFieldWidth, 290)},
    {viewAccInfo::IDC_ADDRESS1, "Address 1", CRect(kFieldLeft, 296, kFieldLeft + kFieldWidth, 324)},
    {viewAccInfo::IDC_ADDRESS2, "Address 2", CRect(kFieldLeft, 330, kFieldLeft + kFieldWidth, 358)},
    {viewAccInfo::IDC_PERMISSIONS, nullptr, CRect(kLeft, 366, kFieldLeft + kFieldWidth, 558)},
    {viewAccInfo::IDC_LIST, nullptr, CRect(372, 8, 1000, 592)},
};

constexpr int kWidth = 1008;
constexpr int kHeight = 600;

QRect ToQRect(const CRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

template <class W> W* Make(QWidget* parent, const Control& control)
{
    auto* widget = new W(parent);
    widget->setGeometry(ToQRect(control.rect));
    controls::SetDlgCtrlID(widget, control.id);
    if (control.label != nullptr)
    {
        auto* label = new QLabel(QString::fromLatin1(control.label), parent);
        label->setGeometry(kLeft, control.rect.top, kLabelWidth - 4,
                           control.rect.bottom - control.rect.top);
    }
    return widget;
}

std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

QString Q(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

QLineEdit* Edit(const viewAccInfo* view, int id)
{
    return static_cast<QLineEdit*>(view->Item(id));
}

viewAccInfo* OpenView()
{
    frmAcclist* frame = frmAcclist::Get();
    return frame ? frame->GetView() : nullptr;
}

} // namespace

viewAccInfo::viewAccInfo()
{
    resize(kWidth, kHeight);
    setMinimumSize(400, 300);
    for (const Control& c : kEdits)
        Make<QLineEdit>(this, c);
    for (const Control& c : kCombos)
        Make<QComboBox>(this, c);
    for (const Control& c : kPlaceholders)
        Make<QWidget>(this, c);
    auto* id = static_cast<QLineEdit*>(Item(F::IDC_ID));
    id->setReadOnly(true);
    static_cast<QLineEdit*>(Item(F::IDC_BP))->setReadOnly(true);
    static_cast<QLineEdit*>(Item(F::IDC_NAME))->setMaxLength(9);
    static_cast<QLineEdit*>(Item(F::IDC_RRNO))->setMaxLength(7);
    static_cast<QLineEdit*>(Item(F::IDC_NOTE))->setMaxLength(255);
    auto* type = static_cast<QComboBox*>(Item(F::IDC_TYPE));
    for (const char* text : F::kTypes)
        type->addItem(QString::fromLatin1(text));
    const std::pair<int, void (viewAccInfo::*)()> commands[] = {
        {IDC_EQUITY, &viewAccInfo::OnEquity},
        {IDC_CLEAR, &viewAccInfo::OnClear},
        {IDC_FILTER, &viewAccInfo::OnFilter},
        {IDC_COMMIT, &viewAccInfo::OnSave},
        {IDC_RISK, &viewAccInfo::OnRiskControl}};
    for (const Control& c : kButtons)
    {
        auto* button = Make<QPushButton>(this, Control{c.id, nullptr, c.rect});
        button->setText(QString::fromLatin1(c.label));
        for (const auto& [command, handler] : commands)
        {
            if (command == c.id)
                connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
        }
    }
    OnInitialUpdate();
}

viewAccInfo::~viewAccInfo() = default;

QWidget* viewAccInfo::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

void viewAccInfo::OnInitialUpdate()
{
    m_person = new CPersonPanel;
    m_person->CreateFromDlgItem(IDC_PERSON, this);
    m_address1 = new CAddressPanel;
    m_address1->CreateFromDlgItem(IDC_ADDRESS1, this);
    m_address2 = new CAddressPanel;
    m_address2->CreateFromDlgItem(IDC_ADDRESS2, this);
    m_permissions = new CPermissionGrid;
    m_permissions->CreateFromDlgItem(IDC_PERMISSIONS, this);
    m_permissions->SetItems(kAccountPermissions);
    m_grid = new CGridCtrl;
    m_grid->CreateFromDlgItem(IDC_LIST, this);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    // A click on the grey "ID" and "Account" cells selects their row too.
    m_grid->SetFixedColumnSelection(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetHeaderSort(true);
    m_grid->SetColumnCount(AccountEditor::kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(2);
    m_grid->SetRowCount(1);
    for (int col = 0; col < AccountEditor::kColumnCount; ++col)
        m_grid->SetItemText(0, col, AccountEditor::kHeadings[col]);
    m_grid->AutoSizeColumns();
    OnClear();
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, kWidth, kHeight);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->AddControl(m_permissions, CResizeLayout::kStretchHeight);
    for (int id : {IDC_CLEAR, IDC_FILTER, IDC_COMMIT, IDC_RISK})
        m_layout->AddControl(Item(id), CResizeLayout::kMoveDown);
}

QSize viewAccInfo::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewAccInfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout->Reposition();
}

void viewAccInfo::FillForm()
{
    static_cast<QPushButton*>(Item(IDC_COMMIT))->setEnabled(AccountEditor::MayCommit());
    const AccountForm form = m_editor.FillForm();
    static_cast<QLineEdit*>(Item(F::IDC_ID))->setText(Q(form.id));
    static_cast<QLineEdit*>(Item(F::IDC_NAME))->setText(Q(form.name));
    auto* status = static_cast<QComboBox*>(Item(F::IDC_STATUS));
    status->clear();
    for (const char* text : F::kStatuses)
        status->addItem(QString::fromLatin1(text));
    status->setCurrentIndex(std::max(0, status->findText(Q(form.status))));
    static_cast<QLineEdit*>(Item(F::IDC_MASTER))->setText(Q(form.master));
    std::int32_t flags = m_editor.Working().AccFlags;
    m_permissions->SetBits(&flags, 1);
    auto* type = static_cast<QComboBox*>(Item(F::IDC_TYPE));
    type->setCurrentIndex(std::max(0, type->findText(Q(form.type))));
    static_cast<QLineEdit*>(Item(F::IDC_RRNO))->setText(Q(form.rrno));
    FillBranchCombo(static_cast<QComboBox*>(Item(F::IDC_BRANCH)), m_editor.FormBranch());
    static_cast<QLineEdit*>(Item(F::IDC_NOTE))->setText(Q(form.note));
    static_cast<QLineEdit*>(Item(F::IDC_BP))->setText(Q(form.buyingPower));
    const AccountEditor::Parts parts = m_editor.LoadParts();
    m_person->SetPerson(parts.person);
    m_address1->SetAddress(parts.address1);
    m_address2->SetAddress(parts.address2);
}

AccountForm viewAccInfo::ReadForm() const
{
    AccountForm form;
    form.id = Latin1(static_cast<QLineEdit*>(Item(F::IDC_ID))->text());
    form.name = Latin1(static_cast<QLineEdit*>(Item(F::IDC_NAME))->text());
    form.status = Latin1(static_cast<QComboBox*>(Item(F::IDC_STATUS))->currentText());
    form.branch = Latin1(static_cast<QComboBox*>(Item(F::IDC_BRANCH))->currentText());
    form.rrno = Latin1(static_cast<QLineEdit*>(Item(F::IDC_RRNO))->text());
    form.master = Latin1(static_cast<QLineEdit*>(Item(F::IDC_MASTER))->text());
    form.type = Latin1(static_cast<QComboBox*>(Item(F::IDC_TYPE))->currentText());
    form.note = Latin1(static_cast<QLineEdit*>(Item(F::IDC_NOTE))->text());
    form.buyingPower = Latin1(static_cast<QLineEdit*>(Item(F::IDC_BP))->text());
    return form;
}

AccountEditor::Parts viewAccInfo::ReadParts() const
{
    AccountEditor::Parts parts;
    m_person->GetPerson(parts.person);
    m_address1->GetAddress(parts.address1);
    m_address2->GetAddress(parts.address2);
    return parts;
}

void viewAccInfo::OnSave()
{
    std::int32_t permissions = m_editor.Working().AccFlags;
    m_permissions->GetBits(&permissions, 1);
    std::string message;
    const auto confirm = [](const std::string& text, bool warn) {
        return platform::MessageBox(text, "Pelmora",
                                    MB_OKCANCEL | (warn ? MB_ICONWARNING : MB_ICONQUESTION)) ==
               IDOK;
    };
    m_editor.Save(ReadForm(), permissions, ReadParts(), confirm, message);
    if (!message.empty())
        platform::MessageBox(message);
}

void viewAccInfo::OnAccountChanged(const st_Account& account, std::uint32_t mask)
{
    viewAccInfo* view = OpenView();
    if (view == nullptr)
        return;
    view->SetRow(account, mask);
    const std::string shown = Latin1(Edit(view, F::IDC_NAME)->text());
    if (view->m_editor.TakeAccount(account, shown))
        view->FillForm();
}

void viewAccInfo::OnAccBalanceChanged(const st_AccBalance& balance)
{
    viewAccInfo* view = OpenView();
    if (view != nullptr && view->m_editor.TakeBalance(balance))
        view->FillForm();
}

void viewAccInfo::ShowAccountByName(const char* name)
{
    OnClear();
    static_cast<QLineEdit*>(Item(F::IDC_NAME))->setText(QString::fromLatin1(name));
    OnFilter();
}

int viewAccInfo::FindRow(std::int32_t accountId) const
{
    const std::string id = std::to_string(accountId);
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemText(row, AccountEditor::kColId) == id)
            return row;
    }
    return -1;
}

void viewAccInfo::WriteRow(int row, const st_Account& account, std::uint32_t mask)
{
    const auto texts = AccountEditor::RowTexts(account, mask, true);
    for (int col = 0; col < AccountEditor::kColumnCount; ++col)
    {
        if (AccountEditor::ColumnInMask(col, mask))
            m_grid->SetItemText(row, col, texts[col].c_str());
    }
}

void viewAccInfo::SetRow(const st_Account& account, std::uint32_t mask)
{
    int row = FindRow(account.AccountId);
    if (row < 0)
    {
        row = m_grid->InsertRow("");
        m_grid->SetItemText(row, AccountEditor::kColId, std::to_string(account.AccountId).c_str());
    }
    WriteRow(row, account, mask);
    m_grid->RedrawRow(row);
}

void viewAccInfo::OnFilter()
{
    FillList();
}

void viewAccInfo::FillList()
{
    const AccountFilter filter = AccountFilter::FromTexts(
        Latin1(static_cast<QComboBox*>(Item(F::IDC_BRANCH))->currentText()),
        Latin1(static_cast<QLineEdit*>(Item(F::IDC_NAME))->text()),
        Latin1(static_cast<QComboBox*>(Item(F::IDC_STATUS))->currentText()));
    const std::int32_t traderFlags = GetSystem().GetLogonTrader().TraderFlags;
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
    {
        ScopedLock<CLockedIntMap<st_Account*>> hold(AccountStore);
        for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        {
            const st_Account& account = *node->value;
            if (!filter.Match(account, traderFlags))
                continue;
            const int row = m_grid->InsertRow("");
            WriteRow(row, account, 0xFFFF);
        }
    }
    m_grid->AutoSizeColumns();
    m_grid->SetRedraw(true);
    m_grid->Refresh();
}

void viewAccInfo::OnSelChanged()
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    if (!range.IsValid())
        return;
    m_editor.Select(core::ReadId(m_grid->GetItemText(range.minRow, 0)));
    FillForm();
}

void viewAccInfo::OnClear()
{
    m_editor.Clear();
    FillForm();
    static_cast<QComboBox*>(Item(F::IDC_STATUS))->setCurrentIndex(0);
    static_cast<QComboBox*>(Item(F::IDC_TYPE))->setCurrentIndex(0);
}

void viewAccInfo::OnEquity()
{
    if (m_editor.Balance().AccountId == 0 || m_editor.Working().AccountId == 0)
    {
        platform::MessageBox("You have to create this account before change equity!");
        return;
    }
    CEquityDlg dialog(m_editor.Balance(), this);
    dialog.Run();
}

void viewAccInfo::OnRiskControl()
{
    if (m_editor.Working().AccountId != 0)
        CAccInfoFrm::Open(m_editor.Working().AccountId);
}

void viewAccInfo::OnGridRClick(QPoint globalPoint)
{
    m_menu.Popup(AdminGridMenu::Entries(m_grid), globalPoint - QPoint(3, 3));
}

long viewAccInfo::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom != m_grid)
        return 0;
    if (notify.code == controls::kGridNotifySelChanged)
        OnSelChanged();
    else if (notify.code == controls::kGridNotifyRClick)
        OnGridRClick(QCursor::pos());
    return 0;
}

std::array<std::string, AccountEditor::kColumnCount> viewAccInfo::RowTexts(int row) const
{
    std::array<std::string, AccountEditor::kColumnCount> texts;
    for (int col = 0; col < AccountEditor::kColumnCount; ++col)
        texts[col] = m_grid->GetItemText(row, col);
    return texts;
}
