/*
 * Edits the access entries that link a trader to an account, and lists those that match a filter.
 * The editor model holds the chosen ids: typing a name, picking one in a dialog or selecting a row
 * sets them there, and FillForm then redraws the form from the model. OnFilter fixes the filter in
 * the model before FillGrid asks it about each entry. Changes to entries reach the list through
 * static hooks on the open frame's view. Each row carries its trader and account ids as item data,
 * which later lookups depend on.
 */
#include "viewAcct_Access.h"

#include "CChooseDlg.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "frmAcct_Access.h"
#include "st_Trader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using F = AccessForm;

constexpr int kLeft = 8;
constexpr int kField = 72;

const RecordEditorView::EditorControl kEdits[] = {
    {F::IDC_TRADER, "Trader", QRect(kField, 8, 120, 22)},
    {F::IDC_ACCOUNT, "Account", QRect(kField, 36, 120, 22)},
};

// The check boxes show their labels themselves.
const RecordEditorView::EditorControl kChecks[] = {
    {F::IDC_ENABLE, "E:enable", QRect(kLeft, 66, 110, 20)},
    {F::IDC_TRADE, "T:Trade", QRect(kLeft + 120, 66, 110, 20)},
    {F::IDC_FEE_BILL, "F:Feed Bill", QRect(kLeft, 90, 110, 20)},
    {F::IDC_SOLICIT, "S:Solicit", QRect(kLeft + 120, 90, 110, 20)},
};

const RecordEditorView::EditorControl kCombos[] = {
    {F::IDC_KIND, "Type", QRect(kField, 116, 160, 22)},
    {F::IDC_DEAL, "Deal", QRect(kField, 144, 160, 22)},
    {F::IDC_DEAL_OP, "DealOp", QRect(kField, 172, 160, 22)},
    {F::IDC_DEAL_FT, "DealFT", QRect(kField, 200, 160, 22)},
};

const RecordEditorView::Button<viewAcct_Access> kButtons[] = {
    {viewAcct_Access::IDC_CHOOSE_TRADER, "...", QRect(kField + 126, 8, 30, 22),
     &viewAcct_Access::OnChooseTrader},
    {viewAcct_Access::IDC_CHOOSE_ACCOUNT, "...", QRect(kField + 126, 36, 30, 22),
     &viewAcct_Access::OnChooseAccount},
    {viewAcct_Access::IDC_CLEAR, "Clr", QRect(kLeft, 236, 50, 26), &viewAcct_Access::OnClear},
    {viewAcct_Access::IDC_FILTER, "Filter", QRect(kLeft + 56, 236, 56, 26),
     &viewAcct_Access::OnFilter},
    {viewAcct_Access::IDC_DELETE, "Delete", QRect(kLeft + 118, 236, 56, 26),
     &viewAcct_Access::OnDelete},
    {viewAcct_Access::IDC_COMMIT, "Commit", QRect(kLeft + 180, 236, 56, 26),
     &viewAcct_Access::OnCommit},
};

constexpr int kWidth = 720;
constexpr int kHeight = 420;
// Keeps a margin of 8 on the right and at the bottom: 250 + 462 = 712 of 720 across, and 8 + 404 =
// 412 of 420 down.
const RecordEditorView::EditorControl kList{viewAcct_Access::IDC_LIST, nullptr,
                                            QRect(250, 8, kWidth - 258, kHeight - 16)};

// The deal id a deal box selects; -1 with none.
std::int32_t SelectedDeal(const QComboBox* combo)
{
    // Without the index check an empty choice would read as 0, because toInt on an invalid
    // QVariant gives 0, and could not be told from a deal with id 0.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

} // namespace

viewAcct_Access::viewAcct_Access() : RecordEditorView(kWidth, kHeight, kField)
{
    for (const EditorControl& c : kEdits)
        Place(new QLineEdit(this), c)->setMaxLength(9);
    for (const EditorControl& c : kChecks)
        Place(new QCheckBox(QString::fromLatin1(c.label), this),
              EditorControl{c.id, nullptr, c.rect});
    MakeAll<QComboBox>(kCombos);
    MakeButtons<viewAcct_Access>(kButtons);
    Place(new QWidget(this), kList);
    // textChanged also fires when the program sets the text, unlike textEdited. FillForm therefore
    // raises m_writingNames around its own writes, and ShowEntries relies on the signal to pass
    // its names on.
    connect(static_cast<QLineEdit*>(Item(F::IDC_TRADER)), &QLineEdit::textChanged, this,
            [this] { OnTraderEdited(); });
    connect(static_cast<QLineEdit*>(Item(F::IDC_ACCOUNT)), &QLineEdit::textChanged, this,
            [this] { OnAccountEdited(); });
    OnInitialUpdate();
}

void viewAcct_Access::OnInitialUpdate()
{
    COrderSession().QueryDeals(GetSystem().GetLogonTrader().BranchId, 0);
    MakeList({.headings = AccessEditor::kHeadings, .fitColumns = true});
    FillForm(true);
    AttachLayout({});
}

// With names false the two name boxes are left alone, so a refill caused by typing does not
// overwrite the text or move the cursor under the user. The other controls are always redrawn from
// the editor.
void viewAcct_Access::FillForm(bool names)
{
    const bool may = AccessEditor::MayChange();
    Item(IDC_DELETE)->setEnabled(may);
    Item(IDC_COMMIT)->setEnabled(may);
    const AccessForm form = m_editor.FillForm();
    if (names)
    {
        // Keeps the edit handlers from looking up the names being written here, which would set
        // the ids again and call FillForm from within itself.
        m_writingNames = true;
        ShowText(F::IDC_TRADER, form.trader);
        ShowText(F::IDC_ACCOUNT, form.account);
        m_writingNames = false;
    }
    static_cast<QCheckBox*>(Item(F::IDC_ENABLE))->setChecked(form.enable);
    static_cast<QCheckBox*>(Item(F::IDC_TRADE))->setChecked(form.trade);
    static_cast<QCheckBox*>(Item(F::IDC_FEE_BILL))->setChecked(form.feeBill);
    static_cast<QCheckBox*>(Item(F::IDC_SOLICIT))->setChecked(form.solicit);
    auto* kind = static_cast<QComboBox*>(Item(F::IDC_KIND));
    // The form is filled many times, so the box is emptied first or the kinds would pile up. The
    // kind is stored as an index, which ties its meaning to the order of kKinds.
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
        // Adding items to an empty box selects the first one, so "none" has to be set explicitly.
        // With deals 7 and 9, a form value of 9 selects index 1; -1 leaves the box blank, and so
        // does 12, for which findData returns -1.
        combo->setCurrentIndex(selected < 0 ? -1 : combo->findData(selected));
    }
}

AccessForm viewAcct_Access::ReadForm() const
{
    AccessForm form;
    form.trader = ReadText(F::IDC_TRADER);
    form.account = ReadText(F::IDC_ACCOUNT);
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
    // Runs on each change of the text, so half-typed names are looked up too. The id goes into the
    // editor first, because FillForm then shows what the editor holds for the new pair.
    m_editor.SetTrader(AccessEditor::TraderIdOfName(ReadText(F::IDC_TRADER)));
    FillForm(false);
}

void viewAcct_Access::OnAccountEdited()
{
    if (m_writingNames)
        return;
    m_editor.SetAccount(AccessEditor::AccountIdOfName(ReadText(F::IDC_ACCOUNT)));
    FillForm(false);
}

void viewAcct_Access::OnChooseTrader()
{
    platform::OwnedDialog<CTraderChooseDlg> dialog(this);
    if (dialog.Run() != IDOK)
        return;
    // A cancelled dialog leaves the editor untouched. A chosen id is set directly, and
    // FillForm(true) then writes the matching name without starting another lookup.
    m_editor.SetTrader(dialog->GetChosenId());
    FillForm(true);
}

void viewAcct_Access::OnChooseAccount()
{
    platform::OwnedDialog<CAccChooseDlg> dialog(this);
    if (dialog.Run() != IDOK)
        return;
    m_editor.SetAccount(dialog->GetChosenId());
    FillForm(true);
}

// Writes the names without raising m_writingNames, so the edit handlers turn them into ids in the
// editor. That has to happen before OnFilter, which passes no names itself.
void viewAcct_Access::ShowEntries(const char* traderName, const char* accountName)
{
    ShowText(F::IDC_TRADER, traderName);
    ShowText(F::IDC_ACCOUNT, accountName);
    OnFilter();
}

// Resets the editor and the form only; the list keeps its rows until the next fill.
void viewAcct_Access::OnClear()
{
    m_editor.Clear();
    FillForm(true);
}

void viewAcct_Access::OnCommit()
{
    RunCommit([this](std::string& message) { m_editor.Commit(ReadForm(), message); });
}

void viewAcct_Access::OnDelete()
{
    m_editor.Delete();
}

void viewAcct_Access::OnFilter()
{
    // Must come before FillGrid, whose Match calls ask the editor. RefillOpenView calls FillGrid
    // alone, so a refill does not take over names edited since the last filter.
    m_editor.SetFilter();
    FillGrid();
}

void viewAcct_Access::FillGrid()
{
    FillRows(
        AccAccessStore, [this](const st_AccAccess& entry) { return m_editor.Match(entry); },
        [this](int row, const st_AccAccess& entry) { WriteRow(row, entry); });
}

void viewAcct_Access::WriteRow(int row, const st_AccAccess& entry)
{
    // Columns 0 and 1 carry the ids behind the displayed texts. SetRow finds a row by them and
    // OnSelChanged loads the entry from them, so both must be set whenever a row is written.
    Grid()->SetItemData(row, 0, entry.TraderId);
    Grid()->SetItemData(row, 1, entry.AccountId);
    WriteTexts(row, AccessEditor::RowTexts(entry), [](int) { return true; });
}

void viewAcct_Access::SetRow(const st_AccAccess& entry, int action)
{
    // Only the pair identifies an entry: trader 5 with account 20 and trader 5 with account 21 are
    // two rows, so comparing one id would hit the wrong one.
    const int row = FindRow([&](int r) {
        return Grid()->GetItemData(r, 0) == entry.TraderId &&
               Grid()->GetItemData(r, 1) == entry.AccountId;
    });
    PutRow(row, action == 3, [&](int r) { WriteRow(r, entry); });
}

void viewAcct_Access::OnAccessChanged(const st_AccAccess& entry, int action)
{
    if (viewAcct_Access* view = frmAcct_Access::OpenView())
        view->SetRow(entry, action);
}

// Returns 1 when an open view was refilled and 0 when there was none.
int viewAcct_Access::RefillOpenView()
{
    viewAcct_Access* view = frmAcct_Access::OpenView();
    if (view == nullptr)
        return 0;
    view->FillGrid();
    return 1;
}

void viewAcct_Access::OnSelChanged()
{
    const int row = SelectedRow();
    // A negative row means nothing is selected; the form then keeps its contents, and no item data
    // is read from an invalid row.
    if (row < 0)
        return;
    m_editor.Select(static_cast<std::int32_t>(Grid()->GetItemData(row, 0)),
                    static_cast<std::int32_t>(Grid()->GetItemData(row, 1)));
    FillForm(true);
}
