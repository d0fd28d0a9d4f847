/*
 * Builds the trader window from fixed-position controls and moves one trader between them and the
 * editor model. FillForm carries the model's form, parts and permission words out to the controls,
 * and ReadForm and ReadWords bring them back when OnSave commits. OnFilter fills the list from the
 * trader store, while OnTraderChanged updates a single row and, if the model takes the record, the
 * form too. Controls are looked up by id, so they must be created before anything reads or fills
 * them; the constructor therefore calls OnInitialUpdate last.
 */
#include "viewTrader.h"

#include "BranchCombo.h"
#include "CSystem.h"
#include "CTraderBranchDlg.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "OrderServerLink.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "frmTraderlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

// The number identifies a permission, not its position, so entries may be reordered without
// changing what a stored bit means. No real entry can use 0, which ends the table.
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

// Fields end at 78 + 280 = 358, which keeps them clear of the panel rectangle starting at 372.
constexpr int kLeft = 8;
constexpr int kField = 78;
constexpr int kFieldWidth = 280;

const RecordEditorView::EditorControl kEdits[] = {
    {F::IDC_ID, "ID", QRect(kField, 8, 100, 22)},
    {F::IDC_LOGIN, "Login", QRect(kField, 36, 120, 22)},
    {F::IDC_PASSWORD, "Pwd", QRect(kField, 64, 120, 22)},
    {F::IDC_MASTER, "Master", QRect(kField, 176, 120, 22)},
    {F::IDC_NOTE, "Note:", QRect(kField, 204, kFieldWidth, 22)},
};

const RecordEditorView::EditorControl kCombos[] = {
    {F::IDC_TYPE, "Type", QRect(kField, 92, 120, 22)},
    {F::IDC_STATUS, "Status", QRect(kField, 120, 120, 22)},
    {F::IDC_BRANCH, "Br#", QRect(kField, 148, kFieldWidth, 22)},
};

// The rectangle ends at 372 + 728 = 1100 across and 8 + 592 = 600 down, 8 short of the 1108 and
// 608 given to the base constructor.
const RecordEditorView::PanelPlaces kPanels{"Contact", 264, kFieldWidth,
                                            366,       200, QRect(372, 8, 728, 592)};

// Offsets leave 6 pixels between neighbours: the first button ends at 8 + 56 = 64 and the second
// starts at 8 + 62 = 70. A changed width means shifting the buttons after it.
const RecordEditorView::Button<viewTrader> kButtons[] = {
    {viewTrader::IDC_CLEAR, "Clr", QRect(kLeft, 574, 56, 26), &viewTrader::OnClear},
    {viewTrader::IDC_FILTER, "Filter", QRect(kLeft + 62, 574, 64, 26), &viewTrader::OnFilter},
    {viewTrader::IDC_COMMIT, "Commit", QRect(kLeft + 132, 574, 72, 26), &viewTrader::OnSave},
    {viewTrader::IDC_EXTRA_BRANCHES, "ExBr", QRect(kLeft + 210, 574, 64, 26),
     &viewTrader::OnExtraBranches},
};

// Version 549 hides the expiry controls and 550 shows them. The answer is taken when
// OnInitialUpdate runs, so a view already built does not follow a later change of version.
bool ExpiryShown()
{
    return net::GetOrderServerLink().GetServerVersion() >= viewTrader::kExpireVersion;
}

} // namespace

viewTrader::viewTrader() : RecordEditorViewOf(1108, 608, kField, {F::IDC_TYPE, F::IDC_STATUS})
{
    MakeAll<QLineEdit>(kEdits);
    MakeAll<QComboBox>(kCombos);
    // The casts here are unchecked, so each id must belong to a control made as that type just
    // above.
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
    // The signal fires only when the check state changes, so it cannot set the picker's first
    // state; OnInitialUpdate and FillForm do that themselves.
    connect(setExpire, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    MakeButtons<viewTrader>(kButtons);
    OnInitialUpdate();
}

// The panels are made before the form is cleared because FillForm writes into the permission grid
// and the parts.
void viewTrader::OnInitialUpdate()
{
    MakePanels(kPanels, kTraderPermissions);
    MakeList({.headings = TraderEditor::kHeadings, .fixedColumns = 2, .numericSort = true});
    OnClear();
    AttachLayout({IDC_CLEAR, IDC_FILTER, IDC_COMMIT, IDC_EXTRA_BRANCHES});
    auto* picker = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE));
    picker->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    picker->setEnabled(false);
    // The controls are hidden, not left out, because FillForm and ReadForm look both up whatever
    // the version.
    if (!ExpiryShown())
    {
        Item(F::IDC_SET_EXPIRE)->hide();
        picker->hide();
    }
}

// Replaces what the controls hold with the model's values, so typing not yet committed is lost.
// The user's rights are asked again on each call.
void viewTrader::FillForm()
{
    // A trader's extra branches are an administrator's to set, as the trader is.
    for (int id : {IDC_COMMIT, IDC_EXTRA_BRANCHES})
        Item(id)->setEnabled(TraderEditor::MayCommit());
    const TraderForm form = m_editor.FillForm();
    ShowText(F::IDC_ID, form.id);
    ShowText(F::IDC_LOGIN, form.login);
    ShowChoices(F::IDC_TYPE, F::kTypes, form.type);
    ShowChoices(F::IDC_STATUS, F::kStatuses, form.status);
    FillBranchCombo(static_cast<QComboBox*>(Item(F::IDC_BRANCH)), m_editor.FormBranch());
    ShowText(F::IDC_NOTE, form.note);
    ShowText(F::IDC_MASTER, form.master);
    ShowText(F::IDC_PASSWORD, form.password);
    Item(F::IDC_PASSWORD)->setEnabled(TraderEditor::MayChangePassword());
    ShowParts(m_editor.LoadParts());
    const TraderEditor::Words words = m_editor.FormWords();
    Permissions()->SetBits(words.data(), static_cast<int>(words.size()));
    auto* setExpire = static_cast<QCheckBox*>(Item(F::IDC_SET_EXPIRE));
    auto* picker = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE));
    setExpire->setChecked(form.expires);
    // Set directly because the check box sends no signal when its state was already the same.
    picker->setEnabled(form.expires);
    if (form.expires)
    {
        // The tm structure counts years from 1900 and months from 0, so 125 and 0 become January
        // 2025. When the clock gives no time, the picker keeps its earlier date.
        if (const auto tm = GetSystem().GetServerClock().GetServerTm(form.expireDate))
            picker->setDate(QDate(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday));
    }
}

// The expiry date is filled in only when the box is checked; otherwise the form keeps its default
// there.
TraderForm viewTrader::ReadForm() const
{
    TraderForm form;
    form.id = ReadText(F::IDC_ID);
    form.login = ReadText(F::IDC_LOGIN);
    form.password = ReadText(F::IDC_PASSWORD);
    form.type = ReadText(F::IDC_TYPE);
    form.status = ReadText(F::IDC_STATUS);
    form.branch = ReadText(F::IDC_BRANCH);
    form.master = ReadText(F::IDC_MASTER);
    form.note = ReadText(F::IDC_NOTE);
    form.expires = static_cast<QCheckBox*>(Item(F::IDC_SET_EXPIRE))->isChecked();
    if (form.expires)
    {
        // Midnight of the server's wall clock on the chosen day.
        const QDate date = static_cast<QDateEdit*>(Item(F::IDC_EXPIRE))->date();
        // MakeTime gets the calendar year and a month counted from 1, without the offsets FillForm
        // applies.
        form.expireDate =
            GetSystem().GetServerClock().MakeTime(date.year(), date.month(), date.day(), 0, 0, 0);
    }
    return form;
}

// Starts from the model's words, not from zero, so any bit GetBits leaves untouched keeps its
// value.
TraderEditor::Words viewTrader::ReadWords() const
{
    TraderEditor::Words words = m_editor.FormWords();
    Permissions()->GetBits(words.data(), static_cast<int>(words.size()));
    return words;
}

// The controls are read inside the lambda, at the moment RunCommit calls it. The model gets
// Confirm as a callback so it can question the user midway.
void viewTrader::OnSave()
{
    RunCommit([this](std::string& message) {
        m_editor.Save(
            ReadForm(), ReadWords(), ReadParts(),
            [](const std::string& text) { return Confirm(text, false); }, message);
    });
}

// Without an open view the notification is dropped. The mask equals OnFilter's, so both write rows
// alike.
void viewTrader::OnTraderChanged(const st_Trader& trader)
{
    viewTrader* view = frmTraderlist::OpenView();
    if (view == nullptr)
        return;
    view->SetRow(trader, 0x1FFFF);
    if (view->m_editor.TakeTrader(trader))
        view->FillForm();
}

// OnFilter reads its criteria from the boxes, so the name must be in place before it runs.
void viewTrader::ShowTraderByName(const char* name)
{
    OnClear();
    ShowText(F::IDC_LOGIN, name);
    OnFilter();
}

// Rows are keyed by trader id, and a deletion comes through this same call as a flag.
void viewTrader::SetRow(const st_Trader& trader, std::uint32_t mask)
{
    PutRecordRow<TraderEditor>(trader.TraderId, trader, mask, trader.IsDeleted());
}

// The form's own boxes double as criteria: branch, login, type and status count, the others do
// not.
void viewTrader::OnFilter()
{
    const TraderFilter filter =
        TraderFilter::FromTexts(ReadText(F::IDC_BRANCH), ReadText(F::IDC_LOGIN),
                                ReadText(F::IDC_TYPE), ReadText(F::IDC_STATUS));
    FillRecordRows<TraderEditor>(TraderStore, filter, 0x1FFFF);
}

void viewTrader::OnExtraBranches()
{
    // Checked again at the click, since the button's state dates from the last FillForm.
    if (!TraderEditor::MayCommit())
    {
        platform::MessageBox(core::kNoAuthorityAdmin);
        return;
    }
    platform::OwnedDialog<CTraderBranchDlg>(this, m_editor.Working().TraderId).Run();
}
