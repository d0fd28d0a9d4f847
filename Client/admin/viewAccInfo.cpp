/*
 * Shows one account in an editing form together with a filtered account list, and passes the
 * buttons' requests to the editor model or to a dialog. FillForm moves the model's state into the
 * controls, and ReadForm brings the texts back when OnSave commits. FillList takes its filter from
 * the branch, name and status boxes of that same form. Account and balance changes enter through
 * static hooks, which act on the open frame's view and do nothing when there is none.
 */
#include "viewAccInfo.h"

#include "BranchCombo.h"
#include "CAccInfoFrm.h"
#include "CEquityDlg.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "frmAcclist.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

// The entries do not follow bit order: 24 stands last, after 31. A new one must go above the
// closing entry, whose 0 bit ends the table.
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

constexpr int kLeft = 8;
constexpr int kField = 78;
constexpr int kFieldWidth = 280;

// Shares one column with kCombos in rows 28 pixels apart, so the two tables interleave: Account at
// 36, Status at 64, Branch at 92, RRNO at 120. A row moved here must leave the combo rows free.
const RecordEditorView::EditorControl kEdits[] = {
    {F::IDC_ID, "ID", QRect(kField, 8, 100, 22)},
    {F::IDC_NAME, "Account", QRect(kField, 36, 120, 22)},
    {F::IDC_RRNO, "RRNO", QRect(kField, 120, 100, 22)},
    {F::IDC_MASTER, "Master", QRect(kField, 148, 120, 22)},
    {F::IDC_NOTE, "Note", QRect(kField, 204, kFieldWidth, 22)},
    {F::IDC_BP, "BP/Equity", QRect(kField, 232, kFieldWidth - 34, 22)},
};

const RecordEditorView::EditorControl kCombos[] = {
    {F::IDC_STATUS, "Status", QRect(kField, 64, 120, 22)},
    {F::IDC_BRANCH, "Branch", QRect(kField, 92, kFieldWidth, 22)},
    {F::IDC_TYPE, "Type", QRect(kField, 176, 160, 22)},
};

const RecordEditorView::PanelPlaces kPanels{"Holder", 262, kFieldWidth,
                                            366,      192, QRect(372, 8, 628, 584)};

// The "..." button sits in the space the BP/Equity box gives up. The box ends at 78 + 246 = 324,
// the button starts at 78 + 280 - 30 = 328 and ends at 358, level with the wider fields.
const RecordEditorView::Button<viewAccInfo> kButtons[] = {
    {viewAccInfo::IDC_EQUITY, "...", QRect(kField + kFieldWidth - 30, 232, 30, 22),
     &viewAccInfo::OnEquity},
    {viewAccInfo::IDC_CLEAR, "Clr", QRect(kLeft, 566, 60, 26), &viewAccInfo::OnClear},
    {viewAccInfo::IDC_FILTER, "Filter", QRect(kLeft + 66, 566, 70, 26), &viewAccInfo::OnFilter},
    {viewAccInfo::IDC_COMMIT, "Commit", QRect(kLeft + 142, 566, 80, 26), &viewAccInfo::OnSave},
    {viewAccInfo::IDC_RISK, "Risk Control...", QRect(kLeft + 228, 566, 130, 26),
     &viewAccInfo::OnRiskControl},
};

} // namespace

viewAccInfo::viewAccInfo() : RecordEditorViewOf(1008, 600, kField, {F::IDC_STATUS, F::IDC_TYPE})
{
    MakeAll<QLineEdit>(kEdits);
    MakeAll<QComboBox>(kCombos);
    // The static casts here check nothing at run time. They hold because these ids stand in
    // kEdits, which MakeAll turned into QLineEdit; an id moved to kCombos needs its cast changed
    // too.
    static_cast<QLineEdit*>(Item(F::IDC_ID))->setReadOnly(true);
    static_cast<QLineEdit*>(Item(F::IDC_BP))->setReadOnly(true);
    static_cast<QLineEdit*>(Item(F::IDC_NAME))->setMaxLength(9);
    static_cast<QLineEdit*>(Item(F::IDC_RRNO))->setMaxLength(7);
    static_cast<QLineEdit*>(Item(F::IDC_NOTE))->setMaxLength(255);
    auto* type = static_cast<QComboBox*>(Item(F::IDC_TYPE));
    // FillForm only selects among these items and never adds any, so the box is filled before
    // OnInitialUpdate.
    for (const char* text : F::kTypes)
        type->addItem(QString::fromLatin1(text));
    MakeButtons<viewAccInfo>(kButtons);
    OnInitialUpdate();
}

// Called at the end of the constructor, when the base part is complete, so a virtual call to
// FillForm made from here reaches this class's override. The panels and the list are made before
// OnClear resets the view.
void viewAccInfo::OnInitialUpdate()
{
    MakePanels(kPanels, kAccountPermissions);
    MakeList({.headings = AccountEditor::kHeadings,
              .fixedColumns = 2,
              // A click on the grey "ID" and "Account" cells selects their row too.
              .fixedColumnSelection = true});
    OnClear();
    AttachLayout({IDC_CLEAR, IDC_FILTER, IDC_COMMIT, IDC_RISK});
}

void viewAccInfo::FillForm()
{
    Item(IDC_COMMIT)->setEnabled(AccountEditor::MayCommit());
    const AccountForm form = m_editor.FillForm();
    ShowText(F::IDC_ID, form.id);
    ShowText(F::IDC_NAME, form.name);
    ShowChoices(F::IDC_STATUS, F::kStatuses, form.status);
    ShowText(F::IDC_MASTER, form.master);
    // SetBits takes a pointer, so it gets a local copy and the working record itself is not handed
    // out.
    std::int32_t flags = m_editor.Working().AccFlags;
    Permissions()->SetBits(&flags, 1);
    auto* type = static_cast<QComboBox*>(Item(F::IDC_TYPE));
    // findText gives -1 for a type the box does not hold; max turns that into 0, so the first type
    // is shown instead of an empty box.
    type->setCurrentIndex(std::max(0, type->findText(QString::fromLatin1(form.type.c_str()))));
    ShowText(F::IDC_RRNO, form.rrno);
    FillBranchCombo(static_cast<QComboBox*>(Item(F::IDC_BRANCH)), m_editor.FormBranch());
    ShowText(F::IDC_NOTE, form.note);
    ShowText(F::IDC_BP, form.buyingPower);
    ShowParts(m_editor.LoadParts());
}

AccountForm viewAccInfo::ReadForm() const
{
    AccountForm form;
    form.id = ReadText(F::IDC_ID);
    form.name = ReadText(F::IDC_NAME);
    form.status = ReadText(F::IDC_STATUS);
    form.branch = ReadText(F::IDC_BRANCH);
    form.rrno = ReadText(F::IDC_RRNO);
    form.master = ReadText(F::IDC_MASTER);
    form.type = ReadText(F::IDC_TYPE);
    form.note = ReadText(F::IDC_NOTE);
    form.buyingPower = ReadText(F::IDC_BP);
    return form;
}

void viewAccInfo::OnSave()
{
    // Starts from the working record's flags rather than from zero, then lets the grid write into
    // them. Permissions and parts are not in AccountForm, so they go to Save as separate
    // arguments.
    std::int32_t permissions = m_editor.Working().AccFlags;
    Permissions()->GetBits(&permissions, 1);
    RunCommit([&](std::string& message) {
        m_editor.Save(ReadForm(), permissions, ReadParts(), &RecordEditorView::Confirm, message);
    });
}

// The list row is updated for whichever account changed, but the form is refilled only if the
// editor takes the account, judged with the name now in the box. Otherwise the user's unsaved
// typing stays as it is.
void viewAccInfo::OnAccountChanged(const st_Account& account, std::uint32_t mask)
{
    viewAccInfo* view = frmAcclist::OpenView();
    if (view == nullptr)
        return;
    view->SetRow(account, mask);
    if (view->m_editor.TakeAccount(account, view->ReadText(F::IDC_NAME)))
        view->FillForm();
}

void viewAccInfo::OnAccBalanceChanged(const st_AccBalance& balance)
{
    viewAccInfo* view = frmAcclist::OpenView();
    if (view != nullptr && view->m_editor.TakeBalance(balance))
        view->FillForm();
}

void viewAccInfo::ShowAccountByName(const char* name)
{
    OnClear();
    // The name must be in its box before OnFilter runs, since FillList reads the filter from the
    // controls and takes no arguments.
    ShowText(F::IDC_NAME, name);
    OnFilter();
}

void viewAccInfo::SetRow(const st_Account& account, std::uint32_t mask)
{
    PutRecordRow<AccountEditor>(account.AccountId, account, mask, false);
}

void viewAccInfo::OnFilter()
{
    FillList();
}

void viewAccInfo::FillList()
{
    const AccountFilter filter = AccountFilter::FromTexts(
        ReadText(F::IDC_BRANCH), ReadText(F::IDC_NAME), ReadText(F::IDC_STATUS));
    FillRecordRows<AccountEditor>(AccountStore, filter, 0xFFFF);
}

void viewAccInfo::OnEquity()
{
    // Both ids must be set: the working record can have an account while the balance still has id
    // 0, and the dialog works on the balance. OnRiskControl needs only the working id.
    if (m_editor.Balance().AccountId == 0 || m_editor.Working().AccountId == 0)
    {
        platform::MessageBox("You have to create this account before change equity!");
        return;
    }
    platform::OwnedDialog<CEquityDlg>(this, m_editor.Balance()).Run();
}

void viewAccInfo::OnRiskControl()
{
    if (m_editor.Working().AccountId != 0)
        CAccInfoFrm::Open(m_editor.Working().AccountId);
    else
        platform::MessageBox(kNoAccountForRisk);
}
