/*
 * Builds the branch form from tables of controls and joins it to the two models behind it.
 * FillForm carries the editor's working copy into the controls; OnCommit carries it back through
 * ReadForm and the two panels. A stored or announced branch enters through TakeBranch, which
 * updates the list and refills the form only when the editor takes the record.
 */
#include "viewBranch.h"

#include "CAddressPanel.h"
#include "CGridCtrl.h"
#include "CPersonPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

constexpr int kField = 70;

const RecordEditorView::EditorControl kEdits[] = {
    {viewBranch::IDC_ID, "ID", QRect(kField, 8, 100, 22)},
    {viewBranch::IDC_CODE, "Short", QRect(kField, 36, 80, 22)},
    {viewBranch::IDC_NAME, "Name", QRect(kField, 64, 330, 22)},
};

const RecordEditorView::EditorControl kCombos[] = {
    {viewBranch::IDC_STATUS, "Status", QRect(kField, 92, 120, 22)},
};

// Made as plain widgets under their ids, and before MakeOwnerPanels is called.
const RecordEditorView::EditorControl kPanels[] = {
    {viewBranch::IDC_PERSON, "Contact", QRect(kField, 120, 330, 26)},
    {viewBranch::IDC_ADDRESS1, "Address", QRect(kField, 150, 330, 26)},
};

const RecordEditorView::EditorControl kNotes[] = {
    {viewBranch::IDC_NOTE, "Note", QRect(kField, 180, 330, 34)},
};

const RecordEditorView::Button<viewBranch> kButtons[] = {
    {viewBranch::IDC_CLEAR, "New", QRect(kField, 220, 80, 26), &viewBranch::OnClear},
    {viewBranch::IDC_COMMIT, "Commit", QRect(kField + 90, 220, 80, 26), &viewBranch::OnCommit},
};

} // namespace

viewBranch::viewBranch() : RecordEditorViewOf(kWidth, kHeight, kField, {})
{
    // The labels are one line high beside the taller panels and note.
    SetLabelHeight(22);
    MakeAll<QLineEdit>(kEdits);
    MakeAll<QComboBox>(kCombos);
    MakeAll<QWidget>(kPanels);
    MakeAll<QPlainTextEdit>(kNotes);
    // The id is shown but cannot be typed; ReadForm still reads it back for the editor.
    static_cast<QLineEdit*>(Item(IDC_ID))->setReadOnly(true);
    // The boxes stop at the form's own limits, so a longer code or name cannot be typed.
    static_cast<QLineEdit*>(Item(IDC_CODE))->setMaxLength(BranchForm::kMaxCode);
    static_cast<QLineEdit*>(Item(IDC_NAME))->setMaxLength(BranchForm::kMaxName);
    MakeButtons<viewBranch>(kButtons);
    MakeOwnerPanels(1);
    m_listPane = MakeListPane({.headings = BranchList::kHeadings,
                               .fixedColumns = 1,
                               // The list model keeps its rows in list order.
                               .headerSort = false},
                              QSize(250, kListHeight));
    // The list model writes through ListRows, so the pane is made before it.
    m_list = std::make_unique<BranchList>(ListRows());
    // Opens the form as a press on "New" would; it comes last, when the controls and the list
    // exist.
    OnClear();
}

// The frame places the pane and may already have destroyed it; the QPointer is null then and the
// delete does nothing.
viewBranch::~viewBranch()
{
    // The list's grid reports to this view: it goes first.
    delete m_listPane;
}

void viewBranch::FillList()
{
    ForEachBranch([this](const st_Branch& branch) { TakeBranch(branch); });
    // Once after all rows are in, as the widths depend on every row.
    Grid()->AutoSizeColumns();
}

void viewBranch::FillForm()
{
    // Asked again at each fill, so the button follows a change of the user's rights at the next
    // one.
    Item(IDC_COMMIT)->setEnabled(BranchEditor::MayCommit());
    const BranchForm form = m_editor.FillForm();
    ShowText(IDC_ID, form.id);
    ShowText(IDC_CODE, form.code);
    ShowText(IDC_NAME, form.name);
    static_cast<QPlainTextEdit*>(Item(IDC_NOTE))
        ->setPlainText(QString::fromLatin1(form.note.c_str()));
    ShowChoices(IDC_STATUS, BranchForm::kStatuses, form.status);
    AddressPanel(1)->SetAddress(m_editor.LoadAddress());
    PersonPanel()->SetPerson(m_editor.LoadPerson());
}

BranchForm viewBranch::ReadForm() const
{
    BranchForm form;
    form.id = ReadText(IDC_ID);
    form.code = ReadText(IDC_CODE);
    form.name = ReadText(IDC_NAME);
    form.status = ReadText(IDC_STATUS);
    form.note =
        static_cast<QPlainTextEdit*>(Item(IDC_NOTE))->toPlainText().toLatin1().toStdString();
    return form;
}

void viewBranch::OnCommit()
{
    // Both records start zeroed, so a field that a panel does not write goes out as zero.
    st_Person person{};
    PersonPanel()->GetPerson(person);
    st_Address address{};
    AddressPanel(1)->GetAddress(address);
    RunCommit([&](std::string& message) { m_editor.Commit(ReadForm(), person, address, message); });
}

void viewBranch::TakeBranch(const st_Branch& branch)
{
    // The list follows every record, also one that the editor leaves alone.
    m_list->OnBranchChanged(branch);
    if (m_editor.Take(branch))
        FillForm();
}
