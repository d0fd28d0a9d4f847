/*
 * Lays out the deal editor and moves data between its controls, the grid of paths and the
 * DealEditor model. A deal is chosen through the id box or changed by a notification; the model
 * then decides, and FillForm shows its working copy. OnSave and OnDelete read the controls back
 * with ReadForm, while path edits reach the model one cell at a time, between OnBeginEditPath and
 * OnEndEditPath. Open views stand in g_views, which NotifyAll walks under g_viewsLock.
 */
#include "viewDeal.h"

#include "AdminGridMenu.h"
#include "BranchCombo.h"
#include "CDealPathGrid.h"
#include "COrderSession.h"
#include "CResizeLayout.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FileSave.h"
#include "Prompts.h"
#include "st_Deal.h"
#include "st_Trader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

constexpr int kWidth = 920;
constexpr int kHeight = 420;
constexpr int kGridLeft = 430;

// Every open editor, for the deal notifications.
std::recursive_mutex g_viewsLock;
// The pointers are borrowed: a view enters at the end of its set-up and leaves in its destructor.
// The lock is recursive, so a view may open, close or call OpenCount on the same thread while
// NotifyAll holds it.
std::vector<viewDeal*> g_views;

QRect Box(int x, int y, int w, int h = 22)
{
    return QRect(x, y, w, h);
}

// Creates a child widget under the id by which Item finds it later; the parent owns it.
template <class W> W* Make(QWidget* parent, int id, const QRect& rect)
{
    auto* widget = new W(parent);
    widget->setGeometry(rect);
    controls::SetDlgCtrlID(widget, id);
    return widget;
}

void Label(QWidget* parent, const char* text, const QRect& rect)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setGeometry(rect);
}

std::string Latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

QString Q(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// The "%d:%s" entries of every stored deal, each carrying its id; " " first when asked.
void FillDealCombo(QComboBox* combo, bool withNone)
{
    // Clearing loses the current selection, so the caller must set it again, as FillForm does.
    combo->clear();
    // The blank entry carries 0, the value for "no default deal" that OnDefaultSelected passes on.
    if (withNone)
        combo->addItem(QStringLiteral(" "), 0);
    for (const DealEditor::ComboItem& item : DealEditor::DealItems())
        combo->addItem(Q(item.text), item.id);
}

} // namespace

viewDeal::viewDeal()
{
    resize(kWidth, kHeight);
    setMinimumSize(400, 300);
    Label(this, "Deal id", Box(8, 8, 60));
    auto* id = Make<QComboBox>(this, IDC_DEAL_ID, Box(70, 8, 130));
    id->setEditable(true);
    // Otherwise Enter would add the typed text as an entry of its own, without a deal id behind
    // it.
    id->setInsertPolicy(QComboBox::NoInsert);
    Label(this, "Name", Box(216, 8, 50));
    Make<QLineEdit>(this, IDC_NAME, Box(270, 8, 140))->setMaxLength(9);
    Label(this, "Br#", Box(8, 36, 60));
    Make<QComboBox>(this, IDC_BRANCH, Box(70, 36, 130));
    Label(this, "Default", Box(216, 36, 50));
    Make<QComboBox>(this, IDC_DEFAULT, Box(270, 36, 140));
    // Two columns of six. The sixth line, n = 5, stands at 68 + 5 * 26 = 198 and ends at 220,
    // clear of the check box at 228. There is room for twelve: n = 12 would land on n = 6.
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        const DealParam& p = DealEditor::kParams[n];
        const int x = n < 6 ? 8 : 216;
        const int y = 68 + (n % 6) * 26;
        auto* check = Make<QCheckBox>(this, p.checkId, Box(x, y, 110));
        check->setText(QString::fromLatin1(p.label));
        // The clicked signal comes from the user only, so the setChecked calls in FillForm do not
        // run OnCheck. The number is captured by value for each box.
        connect(check, &QCheckBox::clicked, this, [this, n] { OnCheck(n); });
        Make<QLineEdit>(this, p.editId, Box(x + 112, y, 82));
    }
    auto* multiple = Make<QCheckBox>(this, IDC_MULTIPLE_BASE, Box(8, 228, 200));
    multiple->setText(QStringLiteral("Mutiple base charge"));
    Label(this, "Per Symb Fee", Box(216, 228, 110));
    Make<QLineEdit>(this, IDC_SYMBOL_FEE, Box(328, 228, 82));
    Label(this, "Note", Box(8, 256, 60));
    Make<QPlainTextEdit>(this, IDC_NOTE, Box(70, 256, 340, kHeight - 256 - 44));
    const std::pair<int, const char*> buttons[] = {
        {IDC_DELETE, "Delete Deal"}, {IDC_EXPORT, "Export"}, {IDC_COMMIT, "Commit"}};
    int x = 8;
    for (const auto& [buttonId, text] : buttons)
    {
        auto* button = Make<QPushButton>(this, buttonId, Box(x, kHeight - 34, 100, 26));
        button->setText(QString::fromLatin1(text));
        x += 108;
    }
    connect(static_cast<QPushButton*>(Item(IDC_DELETE)), &QPushButton::clicked, this,
            [this] { OnDelete(); });
    connect(static_cast<QPushButton*>(Item(IDC_EXPORT)), &QPushButton::clicked, this,
            [this] { ExportDeals(); });
    connect(static_cast<QPushButton*>(Item(IDC_COMMIT)), &QPushButton::clicked, this,
            [this] { OnSave(); });
    // The activated signal also comes from a user's choice only, not from an index set in code.
    connect(id, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { OnIdSelected(index); });
    // A typed id raises no activated signal when the box is merely left, so the loss of focus is
    // watched. The line edit exists because the box was made editable above.
    id->lineEdit()->installEventFilter(this);
    connect(static_cast<QComboBox*>(Item(IDC_DEFAULT)), qOverload<int>(&QComboBox::activated), this,
            [this](int index) { OnDefaultSelected(index); });
    // Marks the place of the paths grid, which OnInitialUpdate creates from it.
    Make<QWidget>(this, IDC_PATHS, Box(kGridLeft, 8, kWidth - kGridLeft - 8, kHeight - 16));
    OnInitialUpdate();
}

// Leaving the list under the lock waits for a NotifyAll on another thread to end, and later ones
// no longer reach this view.
viewDeal::~viewDeal()
{
    std::lock_guard<std::recursive_mutex> hold(g_viewsLock);
    g_views.erase(std::remove(g_views.begin(), g_views.end(), this), g_views.end());
}

QWidget* viewDeal::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

QSize viewDeal::sizeHint() const
{
    return {kWidth, kHeight};
}

void viewDeal::OnInitialUpdate()
{
    const st_Trader& trader = GetSystem().GetLogonTrader();
    // Only a trader with a set id and without admin rights has "Commit" turned off.
    if (trader.TraderId != 0 && !trader.IsAdmin())
        Item(IDC_COMMIT)->setEnabled(false);
    // The form is filled below from what is stored by then; deals that arrive later reach it as
    // notifications.
    COrderSession().QueryDeals(trader.BranchId, 0);
    m_grid = new CDealPathGrid(this);
    m_grid->CreateFromDlgItem(IDC_PATHS, this);
    m_grid->SetOwner(this);
    m_grid->SetEditable(true);
    // The user may sort the rows, so a row number says nothing about the place in the model. The
    // code below therefore names paths to the model by the text of column 0.
    m_grid->SetHeaderSort(true);
    m_grid->SetColumnCount(DealPathTable::kColumnCount);
    m_grid->SetFixedRowCount(1);
    m_grid->SetRowCount(1);
    for (int col = 0; col < DealPathTable::kColumnCount; ++col)
        m_grid->SetItemText(0, col, DealPathTable::kHeadings[col]);
    FillForm();
    {
        // The view is entered only now because OnDealChanged uses the controls and the grid, which
        // must be ready.
        std::lock_guard<std::recursive_mutex> hold(g_viewsLock);
        g_views.push_back(this);
    }
    m_layout = std::make_unique<CResizeLayout>(this);
    m_layout->Attach(this, kWidth, kHeight);
    m_layout->AddControl(m_grid, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->AddControl(Item(IDC_NOTE), CResizeLayout::kStretchHeight);
    for (int id : {IDC_DELETE, IDC_EXPORT, IDC_COMMIT})
        m_layout->AddControl(Item(id), CResizeLayout::kMoveDown);
}

void viewDeal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_layout)
        m_layout->Reposition();
}

// Takes a typed id when the id box loses the focus. When the focus goes to "Commit", OnSave takes
// the id itself. The event is passed on in either case.
bool viewDeal::eventFilter(QObject* watched, QEvent* event)
{
    auto* id = static_cast<QComboBox*>(Item(IDC_DEAL_ID));
    // A press on "Commit" takes the focus first: "Commit" reads the form before the id.
    if (id != nullptr && watched == id->lineEdit() && event->type() == QEvent::FocusOut &&
        QApplication::focusWidget() != Item(IDC_COMMIT))
        OnIdKillFocus();
    return QWidget::eventFilter(watched, event);
}

void viewDeal::NotifyAll(const st_Deal* deal)
{
    std::lock_guard<std::recursive_mutex> hold(g_viewsLock);
    // The loop runs over a copy because a handler on this thread may open another view, and
    // growing the vector would break a walk over g_views itself.
    const std::vector<viewDeal*> views = g_views;
    for (viewDeal* view : views)
        view->OnDealChanged(deal);
}

int viewDeal::OpenCount()
{
    std::lock_guard<std::recursive_mutex> hold(g_viewsLock);
    return static_cast<int>(g_views.size());
}

void viewDeal::OnDealChanged(const st_Deal* deal)
{
    // When the model asks for the boxes only, the fields keep what the user has typed and not yet
    // committed.
    FillForm(m_editor.OnDealChanged(deal) == DealEditor::Refill::kCombos);
}

// Shows the working deal. With combosOnly just the two deal boxes are rebuilt and set again, and
// the other fields are left untouched.
void viewDeal::FillForm(bool combosOnly)
{
    const st_Deal& deal = m_editor.Working();
    auto* id = static_cast<QComboBox*>(Item(IDC_DEAL_ID));
    auto* parent = static_cast<QComboBox*>(Item(IDC_DEFAULT));
    // Refilling the boxes moves their index several times; blocked, they signal none of it.
    const QSignalBlocker holdId(id);
    const QSignalBlocker holdParent(parent);
    FillDealCombo(id, false);
    FillDealCombo(parent, true);
    // A working id that is not in the list is shown as plain text: 57 appears as "57", and 0 as an
    // empty box.
    const int at = id->findData(deal.DealId);
    if (at >= 0)
        id->setCurrentIndex(at);
    else
    {
        id->setCurrentIndex(-1);
        id->setEditText(deal.DealId > 0 ? QString::number(deal.DealId) : QString());
    }
    // A default deal that is not found gives -1, which max turns into 0, the blank entry.
    parent->setCurrentIndex(std::max(0, parent->findData(deal.defaultdeal)));
    if (combosOnly)
        return;
    const DealForm form = m_editor.FillForm();
    static_cast<QLineEdit*>(Item(IDC_NAME))->setText(Q(form.name));
    FillBranchCombo(static_cast<QComboBox*>(Item(IDC_BRANCH)), deal.Brid);
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        static_cast<QCheckBox*>(Item(DealEditor::kParams[n].checkId))->setChecked(form.checked[n]);
        auto* edit = static_cast<QLineEdit*>(Item(DealEditor::kParams[n].editId));
        // An inherited value can be seen but not typed over. Its text is left to ShowInherited
        // below, which reads the check boxes and so must run after this loop.
        edit->setReadOnly(!form.checked[n]);
        if (form.checked[n])
            edit->setText(Q(form.values[n]));
    }
    static_cast<QCheckBox*>(Item(IDC_MULTIPLE_BASE))->setChecked(form.multipleBase);
    static_cast<QLineEdit*>(Item(IDC_SYMBOL_FEE))->setText(Q(form.symbolFee));
    static_cast<QPlainTextEdit*>(Item(IDC_NOTE))->setPlainText(Q(form.note));
    ShowInherited();
    FillPaths();
}

// Goes by the check boxes on screen and not by the working deal, so a value that was ticked and
// typed but not committed survives a change of the default deal.
void viewDeal::ShowInherited()
{
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        if (!static_cast<QCheckBox*>(Item(DealEditor::kParams[n].checkId))->isChecked())
            static_cast<QLineEdit*>(Item(DealEditor::kParams[n].editId))
                ->setText(Q(m_editor.ParamText(n, false)));
    }
}

void viewDeal::WriteRow(int row, const DealPathRow& cells)
{
    // The row's kind travels with column 0; NewPath reads it there to tell own paths from
    // inherited ones.
    m_grid->SetItemData(row, 0, cells.kind);
    for (int col = 0; col < DealPathTable::kColumnCount; ++col)
    {
        const DealPathCell& cell = cells.cells[static_cast<std::size_t>(col)];
        m_grid->SetItemText(row, col, cell.text.c_str());
        m_grid->SetItemBkColour(row, col, cell.back);
        m_grid->SetItemFgColour(row, col, cell.defaultText ? CLR_DEFAULT : RGB(0, 0, 0));
        // The read-only bit is cleared first and set again as the cell needs it; otherwise a
        // rewritten cell would stay locked. The other state bits are kept.
        const unsigned state = m_grid->GetItemState(row, col) & ~controls::kCellReadOnly;
        m_grid->SetItemState(row, col, state | (cell.readOnly ? controls::kCellReadOnly : 0));
    }
}

// Rebuilds the rows in the model's order, keeping only the heading row. Redrawing is off
// meanwhile, so the grid is painted once at the end.
void viewDeal::FillPaths()
{
    m_grid->SetRedraw(false);
    m_grid->SetRowCount(1);
    for (const DealPathRow& row : m_editor.Paths().Rows())
        WriteRow(m_grid->InsertRow(""), row);
    m_grid->AutoSizeColumns();
    m_grid->SetRedraw(true);
    m_grid->Refresh();
}

// Ticking opens the field and shows the deal's own value; unticking locks it and shows the
// inherited one. ParamText picks the text by the same flag.
void viewDeal::OnCheck(int n)
{
    const bool own = static_cast<QCheckBox*>(Item(DealEditor::kParams[n].checkId))->isChecked();
    auto* edit = static_cast<QLineEdit*>(Item(DealEditor::kParams[n].editId));
    edit->setReadOnly(!own);
    edit->setText(Q(m_editor.ParamText(n, own)));
}

// True when the form may move on to the given deal. It asks only if that is another deal and the
// paths have uncommitted changes; staying on the same deal never asks.
bool viewDeal::MayDropPathEdits(std::int32_t next)
{
    if (next == m_editor.Working().DealId || !m_editor.Paths().Changed())
        return true;
    // The message box takes the focus from the id box, which would bring OnIdKillFocus in again
    // and ask a second time. The flag stops that.
    m_asking = true;
    // The second button, "No", is the default, so a hasty Enter keeps the changes.
    const int answer = platform::MessageBox(
        "The paths of this deal were changed and not committed.\r\nDrop the changes?", "Pelmora",
        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    m_asking = false;
    if (answer == IDYES)
        return true;
    // The id box shows the deal still being edited.
    FillForm(true);
    return false;
}

void viewDeal::OnIdSelected(int index)
{
    auto* id = static_cast<QComboBox*>(Item(IDC_DEAL_ID));
    if (index < 0)
        return;
    const std::int32_t next = id->itemData(index).toInt();
    if (MayDropPathEdits(next) && m_editor.Select(next))
        FillForm();
}

// Takes over the id in the box and returns whether the model accepted it as a change, so the
// caller knows whether to refill. It is false as well when the user keeps the path changes.
bool viewDeal::TakeIdBox()
{
    auto* id = static_cast<QComboBox*>(Item(IDC_DEAL_ID));
    // Typing over an entry leaves the index where it was, so the texts are compared too. With
    // "12:Basic" chosen and untouched the id comes from the entry's data; with "15" typed over it
    // the texts differ and ReadId takes the typed text.
    const bool picked =
        id->currentIndex() >= 0 && id->currentText() == id->itemText(id->currentIndex());
    const std::string typed = Latin1(id->currentText());
    const std::int32_t next =
        picked ? id->itemData(id->currentIndex()).toInt() : DealEditor::ReadId(typed);
    if (!MayDropPathEdits(next))
        return false;
    return picked ? m_editor.Select(next) : m_editor.TypeId(typed);
}

void viewDeal::OnIdKillFocus()
{
    if (!m_asking && TakeIdBox())
        FillForm();
}

void viewDeal::OnDefaultSelected(int index)
{
    auto* parent = static_cast<QComboBox*>(Item(IDC_DEFAULT));
    m_editor.SetParent(index >= 0 ? parent->itemData(index).toInt() : 0);
    // Refreshing only the boxes keeps the fields typed so far. Inherited values and paths depend
    // on the default deal, so the next two calls renew them.
    FillForm(true);
    ShowInherited();
    FillPaths();
}

DealForm viewDeal::ReadForm() const
{
    DealForm form;
    form.name = Latin1(static_cast<QLineEdit*>(Item(IDC_NAME))->text());
    form.branch = Latin1(static_cast<QComboBox*>(Item(IDC_BRANCH))->currentText());
    for (int n = 0; n < DealForm::kParamCount; ++n)
    {
        form.checked[n] =
            static_cast<QCheckBox*>(Item(DealEditor::kParams[n].checkId))->isChecked();
        // Read for unticked parameters too, where the field shows the inherited text; the checked
        // flag tells the model which values are the deal's own.
        form.values[n] =
            Latin1(static_cast<QLineEdit*>(Item(DealEditor::kParams[n].editId))->text());
    }
    form.multipleBase = static_cast<QCheckBox*>(Item(IDC_MULTIPLE_BASE))->isChecked();
    form.symbolFee = Latin1(static_cast<QLineEdit*>(Item(IDC_SYMBOL_FEE))->text());
    form.note = Latin1(static_cast<QPlainTextEdit*>(Item(IDC_NOTE))->toPlainText());
    return form;
}

void viewDeal::OnSave()
{
    // The form is read before a typed id is taken: a new id would refill it with a blank deal
    // and lose what was typed.
    const DealForm form = ReadForm();
    // Must come before Save, which works on the deal chosen here. The answer is not used, because
    // no refill may follow: the form read above is what gets saved.
    TakeIdBox();
    std::string message;
    // A failure without a message ends silently.
    if (!m_editor.Save(form, message) && !message.empty())
        platform::MessageBox(message);
}

void viewDeal::OnDelete()
{
    std::string message;
    // The model calls this when it needs a confirmation. "Cancel" is the default button, so Enter
    // alone deletes nothing.
    const auto confirm = [](const char* text) {
        return platform::MessageBox(text, "Pelmora",
                                    MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
    };
    if (m_editor.Delete(ReadForm(), confirm, message))
        FillForm();
    else if (!message.empty())
        platform::MessageBox(message);
}

void viewDeal::ExportDeals()
{
    std::string path;
    // False means that no file was chosen, and nothing is written.
    if (!AdminGridMenu::ChooseTextFile("Export All Deals to file", path))
        return;
    if (!platform::SaveFileAtomic(path, DealEditor::ExportText()))
        platform::MessageBox("Can not open file to write!");
}

long viewDeal::OnBeginEditPath(int row, int col)
{
    // Gives the model the cell's text before the edit; OnEndEditPath gets it back through OldText.
    m_editor.Paths().BeginEdit(m_grid->GetItemText(row, col));
    return 0;
}

void viewDeal::OnEndEditPath(int row, int col)
{
    // The rules read the row as it was before the edit.
    std::array<std::string, DealPathTable::kColumnCount> texts;
    for (int c = 0; c < DealPathTable::kColumnCount; ++c)
        texts[static_cast<std::size_t>(c)] = m_grid->GetItemText(row, c);
    // The grid already holds the new text at this point, so it is taken out as the typed value and
    // the old text is put in its place in the copy. The model thus sees the row as it was, the
    // column and what was typed.
    const std::string typed = texts[static_cast<std::size_t>(col)];
    texts[static_cast<std::size_t>(col)] = m_editor.Paths().OldText();
    const DealPathTable::EditResult result = m_editor.Paths().EndEdit(texts, col, typed);
    switch (result.action)
    {
    case DealPathTable::Edit::kPutBack:
        m_grid->SetItemText(row, col, m_editor.Paths().OldText().c_str());
        // The cell's editor is still ending: the message waits until it has.
        if (!result.message.empty())
            QMetaObject::invokeMethod(
                this, [message = result.message] { platform::MessageBox(message); },
                Qt::QueuedConnection);
        break;
    case DealPathTable::Edit::kSetText:
        m_grid->SetItemText(row, col, result.text.c_str());
        break;
    case DealPathTable::Edit::kRewrite:
        WriteRow(row, result.row);
        break;
    case DealPathTable::Edit::kRebuild:
        // All rows are new after this, so the row number may mean another path; hence the return
        // before the redraw below.
        FillPaths();
        return;
    // In both cases the grid's cells are left as they stand, and the row is only redrawn.
    case DealPathTable::Edit::kKeep:
    case DealPathTable::Edit::kRemovedRow:
        break;
    }
    m_grid->RedrawRow(row);
}

long viewDeal::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom != m_grid)
        return 0;
    switch (notify.code)
    {
    case controls::kGridNotifyBeginEdit:
        return OnBeginEditPath(notify.iRow, notify.iColumn);
    case controls::kGridNotifyEndEdit:
        OnEndEditPath(notify.iRow, notify.iColumn);
        return 0;
    case controls::kGridNotifyRClick: {
        // Must come before the menu opens, since "New Path" works relative to the clicked row.
        SetClickedRow(notify.iRow);
        m_menu.Popup(platform::CommandEntries({{ID_DELETE_PATH, "Delete Path"},
                                               {ID_NEW_PATH, "New Path"},
                                               {ID_PRINT_PATHS, "Print"},
                                               {ID_EXPORT_PATHS, "Export"}},
                                              [this](int id) { OnPathCommand(id); }),
                     QCursor::pos());
        return 0;
    }
    default:
        return 0;
    }
}

void viewDeal::OnPathCommand(int id)
{
    switch (id)
    {
    case ID_DELETE_PATH:
        DeletePath();
        break;
    case ID_NEW_PATH:
        NewPath();
        break;
    case ID_PRINT_PATHS:
        m_grid->Print();
        break;
    case ID_EXPORT_PATHS:
        m_grid->ExportCsv();
        break;
    default:
        break;
    }
}

// Adds a path below the clicked row and selects it. On an inherited row it adds nothing and only
// moves to the first row whose name is still empty, if there is one.
void viewDeal::NewPath()
{
    const int fixed = m_grid->GetFixedRowCount();
    const int rows = m_grid->GetRowCount();
    // The click may have been on the heading or below the last row; the new path is then appended.
    const bool valid = m_clickedRow >= fixed && m_clickedRow < rows;
    if (valid && m_grid->GetItemData(m_clickedRow, 0) == DealPathRow::kInherited)
    {
        for (int row = fixed; row < rows; ++row)
        {
            if (m_grid->GetItemText(row, 0).empty())
            {
                m_grid->SetFocusCell(row, 0);
                m_grid->SetSelectedRange(row, 0, row, DealPathTable::kColumnCount - 1, true);
                return;
            }
        }
        return;
    }
    std::string after;
    // Looks upwards from the clicked row for the nearest own path, whose name tells the model
    // where the new one belongs. Without a valid row the loop starts at fixed - 1 and does not
    // run, so the name stays empty.
    for (int row = valid ? m_clickedRow : fixed - 1; row >= fixed; --row)
    {
        if (m_grid->GetItemData(row, 0) == DealPathRow::kOwn)
        {
            after = m_grid->GetItemText(row, 0);
            break;
        }
    }
    const DealPathRow cells = m_editor.Paths().NewPath(after);
    // With five rows, a click on row 2 inserts at 3. A click on row 4, the last one, appends, as
    // there is no row after it to push down.
    const int at = valid && m_clickedRow < rows - 1 ? m_grid->InsertRow("", m_clickedRow + 1)
                                                    : m_grid->InsertRow("");
    WriteRow(at, cells);
    m_grid->SetFocusCell(at, 0);
    m_grid->SetSelectedRange(at, 0, at, DealPathTable::kColumnCount - 1, true);
    m_grid->RedrawRow(at);
}

// One selected cell is enough to mark a row, and the break adds its name only once. The names are
// collected before the model is changed, because the rebuild then replaces all rows.
void viewDeal::DeletePath()
{
    std::vector<std::string> names;
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row)
    {
        for (int col = 0; col < DealPathTable::kColumnCount; ++col)
        {
            if (m_grid->IsCellSelected(row, col))
            {
                names.push_back(m_grid->GetItemText(row, 0));
                break;
            }
        }
    }
    m_editor.Paths().DeletePaths(names);
    FillPaths();
}

// Opens a run of path edits; each call needs an EndBulkEdit to close the run in the model.
void viewDeal::BeginBulkEdit()
{
    m_editor.Paths().BeginBulkEdit();
}

void viewDeal::EndBulkEdit()
{
    // The grid is rebuilt only when the model answers that the run calls for it.
    if (m_editor.Paths().EndBulkEdit())
        FillPaths();
}
