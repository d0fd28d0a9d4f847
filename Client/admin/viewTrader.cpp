#include "viewTrader.h"

#include "AdminGridMenu.h"
#include "BranchCombo.h"
#include "CAddressPanel.h"
#include "CGridCtrl.h"
#include "CPersonPanel.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "CTraderBranchDlg.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "frmTraderlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

const PermissionItem viewTrader::kTraderPermissions[] = {
    {2, "MTS Master"},
    {3, "MTS Sub"},
    {16, "Check Shortlist"},
    {18, "Check Buyingpower"},
    {17, "Check Position for Sell"},
    {10, "MM Route (enable to use market maker route)"},
    {24, "Deal Control"},
    {6, "Feed Control---to turn on datafeed"},
    {19, "View only--can't send order for customer"},
    {22, "Delay data feed"},
    {52, "Level1 (Nasdaq) feed"},
    {53, "Level1 (NYSE,AMEX) feed"},
    {8, "Regional Quotes"},
    {28, "Inet Single Book Feed(TotalView)"},
    {25, "ARCA Book Feed"},
    {36, "Open Book Feed"},
    {13, "News Feed"},
    {14, "News Body feed"},
    {11, "Futures Level 1 Feed"},
    {60, "Futures Level 2 Feed"},
    {12, "Options Level 1 Feed"},
    {50, "Options Level 2 Feed"},
    {54, "Pinksheet Leve 1 Feed"},
    {51, "Pinksheet Level 2 Feed"},
    {64, "TSX Level 1"},
    {57, "Hi Lo Ticker"},
    {58, "Imbalance Data"},
    {59, "AccountMonitorOnly"},
    {20, "Pro Feed---Report only"},
    {21, "Admin Feed---Report only"},
    {23, "Branch Pay Feed---how to bill customer"},
    {29, "Unlimit Level2"},
    {38, "Unlimit level2 Ex---Market hours"},
    {30, "API"},
    {32, "Advanced Chart"},
    {31, "ShortList1--Second short list"},
    {34, "Check Tradable List"},
    {33, "Check UnTradable List"},
    {35, "Allocation Enable"},
    {37, "Allow Cancel/Replace"},
    {40, "No Web Access"},
    {41, "No FrontEnd Access"},
    {62, "Iphone Access"},
    {43, "System Administrator,No Feed"},
    {44, "Demo --Should Expire in 7 days"},
    {45, "No Datafeed"},
    {46, "Admin can change password"},
    {47, "Admin can not change BP"},
    {55, "Enable Manual Order"},
    {56, "Manual Order Administrator"},
    {48, "Reserved"},
    {49, "Allow ShortList Control"},
    {61, "No Cross Trades"},
    {63, "Enable Split Order"},
    {0, nullptr},
};

namespace {

using F = TraderForm;

// The template's controls: id, label, where.
struct Control
{
    int id;
    const char* label;
    QRect rect;
};

constexpr int kLeft = 8;
constexpr int kField = 78;
constexpr int kFieldWidth = 280;

const Control kEdits[] = {
    {F::IDC_ID, "ID", QRect(kField, 8, 100, 22)},
    {F::IDC_LOGIN, "Login", QRect(kField, 36, 120, 22)},
    {F::IDC_PASSWORD, "Pwd", QRect(kField, 64, 120, 22)},
    {F::IDC_MASTER, "Master", QRect(kField, 176, 120, 22)},
    {F::IDC_NOTE, "Note:", QRect(kField, 204, kFieldWidth, 22)},
};

const Control kCombos[] = {
    {F::IDC_TYPE, "Type", QRect(kField, 92, 120, 22)},
    {F::IDC_STATUS, "Status", QRect(kField, 120, 120, 22)},
    {F::IDC_BRANCH, "Br#", QRect(kField, 148, kFieldWidth, 22)},
};

const Control kButtons[] = {
    {viewTrader::IDC_CLEAR, "Clr", QRect(kLeft, 574, 56, 26)},
    {viewTrader::IDC_FILTER, "Filter", QRect(kLeft + 62, 574, 64, 26)},
    {viewTrader::IDC_COMMIT, "Commit", QRect(kLeft + 132, 574, 72, 26)},
    {viewTrader::IDC_EXTRA_BRANCHES, "ExBr", QRect(kLeft + 210, 574, 64, 26)},
};

const Control kPlaceholders[] = {
    {viewTrader::IDC_PERSON, "Contact", QRect(kField, 264, kFieldWidth, 28)},
    {viewTrader::IDC_ADDRESS1, "Address 1", QRect(kField, 298, kFieldWidth, 28)},
    {viewTrader::IDC_ADDRESS2, "Address 2", QRect(kField, 332, kFieldWidth, 28)},
    {viewTrader::IDC_PERMISSIONS, nullptr, QRect(kLeft, 366, kField + kFieldWidth - kLeft, 200)},
    {viewTrader::IDC_LIST, nullptr, QRect(372, 8, 728, 592)},
};

constexpr int kWidth = 1108;
constexpr int kHeight = 608;

std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

QString Q(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

template <class W> W* Make(QWidget* parent, const Control& c)
{
    auto* widget = new W(parent);
    widget->setGeometry(c.rect);
    controls::SetDlgCtrlID(widget, c.id);
    if (c.label != nullptr)
    {
        auto* label = new QLabel(QString::fromLatin1(c.label), parent);
        label->setGeometry(kLeft, c.rect.top(), kField - kLeft - 4, c.rect.height());
    }
    return widget;
}

viewTrader* OpenView()
{
    frmTraderlist* frame = frmTraderlist::Get();
    return frame ? frame->GetView() : nullptr;
}

bool ExpiryShown()
{
    return net::GetOrderServerLink().GetServerVersion() >= viewTrader::kExpireVersion;
}

} // namespace

viewTrader::viewTrader()
{
    resize(kWidth, kHeight);
    setMinimumSize(400, 300);
    for (const Control& c : kEdits)
        Make<QLineEdit>(this, c);
    for (const Control& c : kCombos)
        Make<QComboBox>(this, c);
    for (const Control& c : kPlaceholders)
        Make<QWidget>(this, c);
    static_cast<QLineEdit*>(Item(F::IDC_ID))->setReadOnly(true);
    static_cast<QLineEdit*>(Item(F::IDC_LOGIN))->setMaxLength(9);
    auto* password = static_cast<QLineEdit*>(Item(F::IDC_PASSWORD));
    password->setMaxLength(19);
    // A typed password is masked as the stored one is.
    password->setEchoMode(QLineEdit::Password);
    static_cast<QLineEdit*>(Item(F::IDC_NOTE))->setMaxLength(255);
    auto* setExpire = new QCheckBox(QStringLiteral("Set Expire Date"), this);
    setExpire->setGeometry(kLeft, 234, 130, 22);
    controls::SetDlgCtrlID(setExpire, F::IDC_SET_EXPIRE);
    auto* picker = new QDateEdit(this);
    picker->setGeometry(kLeft + 136, 234, 120, 22);
    controls::SetDlgCtrlID(picker, F::IDC_EXPIRE);
    connect(setExpire, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    const std::pair<int, void (viewTrader::*)()> commands[] = {
        {IDC_CLEAR, &viewTrader::OnClear},
        {IDC_FILTER, &viewTrader::OnFilter},
        {IDC_COMMIT, &viewTrader::OnSave},
        {IDC_EXTRA_BRANCHES, &viewTrader::OnExtraBranches}};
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

viewTrader::~viewTrader() = default;

QWidget* viewTrader::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

void viewTrader::OnInitialUpdate()
{
    m_person = new CPersonPanel;
    m_person->CreateFromDlgItem(IDC_PERSON, this);
    m_address1 = new CAddressPanel;
    m_address1->CreateFromDlgItem(IDC_ADDRESS1, this);
    m_address2 = new CAddressPanel;
    m_address2->CreateFromDlgItem(IDC_ADDRESS2, this);
    m_permissions = new CPermissionGrid;
    m_permissions->CreateFromDlgItem(IDC_PERMISSIONS, this);
    m_permissions->SetItems(kTraderPermissions);
    m_grid = new CGridCtrl;
    m_grid->CreateFromDlgItem(IDC_LIST, this);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetHeaderSort(true);
    m_grid->SetCompareFunction(&CGridCtrl::CompareNumeric);
    m_grid->SetColumnCount(TraderEditor::kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(2);
    m_grid->SetRowCount(1);
    for (int col = 0; col < TraderEditor::kColumnCount; ++col)
        m_grid->SetItemText(0, col, TraderEditor::kHeadings[col]);
    m_grid->AutoSizeColumns();
    OnClear();
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, kWidth, kHeight);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->AddControl(m_permissions, CResizeLayout::kStretchHeight);
    for (int id : {IDC_CLEAR, IDC_FILTER, IDC_COMMIT, IDC_EXTRA_BRANCHES})
        m_layout->AddControl(Item(id), CResizeLayout::kMoveDown);
    auto* picker = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE));
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    picker->setEnabled(false);
    if (!ExpiryShown())
    {
        Item(F::IDC_SET_EXPIRE)->hide();
        picker->hide();
    }
}

QSize viewTrader::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewTrader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout->Reposition();
}

void viewTrader::FillForm()
{
    // A trader's extra branches are an administrator's to set, as the trader is.
    for (int id : {IDC_COMMIT, IDC_EXTRA_BRANCHES})
        Item(id)->setEnabled(TraderEditor::MayCommit());
    const TraderForm form = m_editor.FillForm();
    static_cast<QLineEdit*>(Item(F::IDC_ID))->setText(Q(form.id));
    static_cast<QLineEdit*>(Item(F::IDC_LOGIN))->setText(Q(form.login));
    const std::pair<int, const char* const*> boxes[] = {{F::IDC_TYPE, F::kTypes},
                                                        {F::IDC_STATUS, F::kStatuses}};
    for (const auto& [id, texts] : boxes)
    {
        auto* box = static_cast<QComboBox*>(Item(id));
        box->clear();
        for (int n = 0; n < 4; ++n)
            box->addItem(QString::fromLatin1(texts[n]));
        const std::string& shown = id == F::IDC_TYPE ? form.type : form.status;
        box->setCurrentIndex(std::max(0, box->findText(Q(shown))));
    }
    FillBranchCombo(static_cast<QComboBox*>(Item(F::IDC_BRANCH)), m_editor.FormBranch());
    static_cast<QLineEdit*>(Item(F::IDC_NOTE))->setText(Q(form.note));
    static_cast<QLineEdit*>(Item(F::IDC_MASTER))->setText(Q(form.master));
    auto* password = static_cast<QLineEdit*>(Item(F::IDC_PASSWORD));
    password->setText(Q(form.password));
    password->setEnabled(TraderEditor::MayChangePassword());
    const TraderEditor::Parts parts = m_editor.LoadParts();
    m_person->SetPerson(parts.person);
    m_address1->SetAddress(parts.address1);
    m_address2->SetAddress(parts.address2);
    const TraderEditor::Words words = m_editor.FormWords();
    m_permissions->SetBits(words.data(), static_cast<int>(words.size()));
    auto* setExpire = static_cast<QCheckBox*>(Item(F::IDC_SET_EXPIRE));
    auto* picker = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE));
    setExpire->setChecked(form.expires);
    picker->setEnabled(form.expires);
    if (form.expires)
    {
        if (const auto tm = GetSystem().GetServerClock().GetServerTm(form.expireDate))
            picker->setDate(QDate(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday));
    }
}

TraderForm viewTrader::ReadForm() const
{
    TraderForm form;
    form.id = Latin1(static_cast<QLineEdit*>(Item(F::IDC_ID))->text());
    form.login = Latin1(static_cast<QLineEdit*>(Item(F::IDC_LOGIN))->text());
    form.password = Latin1(static_cast<QLineEdit*>(Item(F::IDC_PASSWORD))->text());
    form.type = Latin1(static_cast<QComboBox*>(Item(F::IDC_TYPE))->currentText());
    form.status = Latin1(static_cast<QComboBox*>(Item(F::IDC_STATUS))->currentText());
    form.branch = Latin1(static_cast<QComboBox*>(Item(F::IDC_BRANCH))->currentText());
    form.master = Latin1(static_cast<QLineEdit*>(Item(F::IDC_MASTER))->text());
    form.note = Latin1(static_cast<QLineEdit*>(Item(F::IDC_NOTE))->text());
    form.expires = static_cast<QCheckBox*>(Item(F::IDC_SET_EXPIRE))->isChecked();
    if (form.expires)
    {
        // Midnight of the server's wall clock on the chosen day.
        const QDate date = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE))->date();
        form.expireDate =
            GetSystem().GetServerClock().MakeTime(date.year(), date.month(), date.day(), 0, 0, 0);
    }
    return form;
}

TraderEditor::Words viewTrader::ReadWords() const
{
    TraderEditor::Words words = m_editor.FormWords();
    m_permissions->GetBits(words.data(), static_cast<int>(words.size()));
    return words;
}

TraderEditor::Parts viewTrader::ReadParts() const
{
    TraderEditor::Parts parts;
    m_person->GetPerson(parts.person);
    m_address1->GetAddress(parts.address1);
    m_address2->GetAddress(parts.address2);
    return parts;
}

void viewTrader::OnSave()
{
    std::string message;
    const auto confirm = [](const std::string& text) {
        return platform::MessageBox(text, "Pelmora", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    };
    m_editor.Save(ReadForm(), ReadWords(), ReadParts(), confirm, message);
    if (!message.empty())
        platform::MessageBox(message);
}

void viewTrader::OnTraderChanged(const st_Trader& trader)
{
    viewTrader* view = OpenView();
    if (view == nullptr)
        return;
    view->SetRow(trader, 0x1FFFF);
    if (view->m_editor.TakeTrader(trader))
        view->FillForm();
}

void viewTrader::ShowTraderByName(const char* name)
{
    OnClear();
    static_cast<QLineEdit*>(Item(F::IDC_LOGIN))->setText(QString::fromLatin1(name));
    OnFilter();
}

int viewTrader::FindRow(std::int32_t traderId) const
{
    const std::string id = std::to_string(traderId);
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemText(row, TraderEditor::kColId) == id)
            return row;
    }
    return -1;
}

void viewTrader::WriteRow(int row, const st_Trader& trader, std::uint32_t mask)
{
    const auto texts = TraderEditor::RowTexts(trader, mask, true);
    for (int col = 0; col < TraderEditor::kColumnCount; ++col)
    {
        if (TraderEditor::ColumnInMask(col, mask))
            m_grid->SetItemText(row, col, texts[col].c_str());
    }
}

void viewTrader::SetRow(const st_Trader& trader, std::uint32_t mask)
{
    int row = FindRow(trader.TraderId);
    if (trader.IsDeleted())
    {
        if (row >= 0)
        {
            m_grid->DeleteRow(row);
            m_grid->Refresh();
        }
        return;
    }
    if (row < 0)
    {
        row = m_grid->InsertRow("");
        m_grid->SetItemText(row, TraderEditor::kColId, std::to_string(trader.TraderId).c_str());
    }
    WriteRow(row, trader, mask);
    m_grid->RedrawRow(row);
}

void viewTrader::OnFilter()
{
    const TraderFilter filter = TraderFilter::FromTexts(
        Latin1(static_cast<QComboBox*>(Item(F::IDC_BRANCH))->currentText()),
        Latin1(static_cast<QLineEdit*>(Item(F::IDC_LOGIN))->text()),
        Latin1(static_cast<QComboBox*>(Item(F::IDC_TYPE))->currentText()),
        Latin1(static_cast<QComboBox*>(Item(F::IDC_STATUS))->currentText()));
    const std::int32_t logonFlags = GetSystem().GetLogonTrader().TraderFlags;
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
    {
        ScopedLock<CLockedIntMap<st_Trader*>> hold(TraderStore);
        for (auto* node = TraderStore.GetFirst(); node; node = TraderStore.GetNext(node))
        {
            const st_Trader& trader = *node->value;
            if (!filter.Match(trader, logonFlags))
                continue;
            const int row = m_grid->InsertRow("");
            WriteRow(row, trader, 0x1FFFF);
        }
    }
    m_grid->AutoSizeColumns();
    m_grid->SetRedraw(true);
    m_grid->Refresh();
}

void viewTrader::OnSelChanged()
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    if (!range.IsValid() || range.minRow < m_grid->GetFixedRowCount())
        return;
    m_editor.Select(core::ReadId(m_grid->GetItemText(range.minRow, TraderEditor::kColId)));
    FillForm();
}

void viewTrader::OnClear()
{
    m_editor.Clear();
    FillForm();
    static_cast<QComboBox*>(Item(F::IDC_TYPE))->setCurrentIndex(0);
    static_cast<QComboBox*>(Item(F::IDC_STATUS))->setCurrentIndex(0);
}

void viewTrader::OnExtraBranches()
{
    if (!TraderEditor::MayCommit())
    {
        platform::MessageBox(core::kNoAuthorityAdmin);
        return;
    }
    CTraderBranchDlg dialog(m_editor.Working().TraderId, this);
    dialog.Run();
}

void viewTrader::OnGridRClick(QPoint globalPoint)
{
    m_menu.Popup(AdminGridMenu::Entries(m_grid), globalPoint - QPoint(3, 3));
}

long viewTrader::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom != m_grid)
        return 0;
    if (notify.code == controls::kGridNotifySelChanged)
        OnSelChanged();
    else if (notify.code == controls::kGridNotifyRClick)
        OnGridRClick(QCursor::pos());
    return 0;
}

std::array<std::string, TraderEditor::kColumnCount> viewTrader::RowTexts(int row) const
{
    std::array<std::string, TraderEditor::kColumnCount> texts;
    for (int col = 0; col < TraderEditor::kColumnCount; ++col)
        texts[col] = m_grid->GetItemText(row, col);
    return texts;
}
