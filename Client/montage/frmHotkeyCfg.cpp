/*
 * Edits the hotkey bindings in a grid that serves as a working copy. Rows come from the hotkey
 * map's store or from a browsed file, and OK puts them into the store only after a separate copy
 * has been saved to disk. An event filter on the grid turns keystrokes on the KEY column into key
 * names, while the script builder writes whole rows back through SetFocusRow and AppendFocusRow.
 * Grid row 0 is the heading, so entry i of GetRows is grid row i + 1. The surrounding window
 * records itself in g_open, through which Make finds the one already open.
 */
#include "frmHotkeyCfg.h"

#include "AppCommands.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CHotKeyMap.h"
#include "CScriptWizardDlg.h"
#include "CStepKeyDlg.h"
#include "CSystem.h"
#include "HotKeyCapture.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "ScriptBuilder.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// Set by the constructor, even for a window not yet shown, and cleared by OnDestroy or the
// destructor, whichever comes first. It does not own the window.
frmHotkeyCfg* g_open = nullptr;

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Enter on a focused button presses it, as Space does; Enter elsewhere is OK.
    button->setAutoDefault(true);
    return button;
}

// Opening is the whole test; nothing is read, so an empty file passes.
bool IsReadable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

} // namespace

// Creation goes through the hotkey map because the window's constructor needs the map whose store
// it edits.
const WndClass frmHotkeyCfg::kClass{
    "frmHotkeyCfg", []() -> CWndFrm* { return GetSystem().GetHotKeyMap().CreateHotKeyWnd(); }};

CHotKeyCfgDlg::CHotKeyCfgDlg(CHotKeyMap& owner, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_list(new CGridCtrl), m_file(new QLineEdit(this))
{
    m_list->Create(CRect(0, 0, 420, 220), this, kListId);
    m_list->setObjectName(QString::number(kListId));
    m_list->SetOwner(this);
    // The filter sees the grid's keys before the grid does; key capture, and Enter and Esc on the
    // list, depend on it.
    m_list->installEventFilter(this);
    m_file->setObjectName(QString::number(kFileId));
    m_file->setMaxLength(255);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("HotKey File ", this));
    fileRow->addWidget(m_file, 1);
    QPushButton* browse = Button("Browse..", kBrowseId, this);
    fileRow->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    QPushButton* edit = Button("Edit Item", kEditId, this);
    QPushButton* add = Button("Add New Item", kAddId, this);
    QPushButton* deleteItem = Button("Delete Item", kDeleteItemId, this);
    QPushButton* deleteKey = Button("Delete Key", kDeleteKeyId, this);
    QPushButton* stepKeys = Button("Price/Share Hotkey", kStepKeyId, this);
    QPushButton* help = Button("Help", kHelpId, this);
    QPushButton* ok = Button("OK", kOkId, this);
    QPushButton* cancel = Button("Cancel", kCancelId, this);
    // Only a QDialog acts on its default button by itself. In this plain widget DialogKey is what
    // turns Enter into OK.
    ok->setDefault(true);
    for (QPushButton* button : {edit, add, deleteItem, deleteKey, stepKeys, help, ok, cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(edit, &QPushButton::clicked, this, [this] { OnEditItem(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddItem(); });
    connect(deleteItem, &QPushButton::clicked, this, [this] { OnDeleteItem(); });
    connect(deleteKey, &QPushButton::clicked, this, [this] { OnDeleteKey(); });
    connect(stepKeys, &QPushButton::clicked, this, [this] { OnStepKeys(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    FillList(ReadHotKeyRows(m_owner.store));
    // May be null, which is passed on as an empty name.
    const char* remembered = m_owner.store.GetCfgFileName();
    m_file->setText(
        QString::fromStdString(HotKeyFileName(remembered != nullptr ? remembered : "")));
    // Cells take no typing: names and scripts change through the script builder, keys also through
    // CaptureKey.
    m_list->SetEditable(false);
}

QSize CHotKeyCfgDlg::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    const int fixed = m_list->GetFixedRowCount();
    // The heading is taken off before the limit applies: 35 bindings ask for 20 rows, 3 bindings
    // for 3.
    const QSize rows = m_list->SizeForRows(std::min(m_list->GetRowCount() - fixed, kShownRows));
    // Swaps the grid's own share of the layout's height for the height of those rows: a hint of
    // 400 with a grid of 200 and rows of 450 becomes 650.
    hint.setHeight(hint.height() - m_list->sizeHint().height() + rows.height());
    // The zero height can never win, so only the width may grow here.
    return hint.expandedTo(QSize(rows.width(), 0));
}

// Replaces the whole list and touches neither the store nor the file name field.
void CHotKeyCfgDlg::FillList(const std::vector<HotKeyRow>& rows)
{
    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    m_list->SetColumnCount(4);
    // The heading row has to exist before it can be fixed and labelled; the bindings are then
    // added below it.
    m_list->SetRowCount(1);
    m_list->SetFixedRowCount(1);
    m_list->SetFixedColumnCount(1);
    m_list->SetItemText(0, kNameCol, "NAME");
    m_list->SetItemText(0, kKeyCol, "KEY");
    m_list->SetItemText(0, kScriptCol, "Command(s)");
    for (const HotKeyRow& row : rows)
        AppendRow(row);
    m_list->SetRedraw(true);
    // Comes after the rows, whose text it measures, and before the width of column 0, which it
    // could otherwise overwrite.
    m_list->AutoSizeColumns();
    // The heading column holds no text; a narrow one leaves the room to the scripts.
    m_list->SetColumnWidth(0, 16);
    m_list->SetHeaderSort(true);
    m_list->Refresh();
}

void CHotKeyCfgDlg::AppendRow(const HotKeyRow& row)
{
    // Callers find the new row again as GetRowCount() - 1, so it has to be added at the end.
    int r = m_list->InsertRow("");
    m_list->SetItemText(r, kNameCol, row.name.c_str());
    m_list->SetItemText(r, kKeyCol, row.key.c_str());
    // The bit is added to the state the cell already has, so its other flags survive.
    m_list->SetItemState(r, kKeyCol, m_list->GetItemState(r, kKeyCol) | kReadOnly);
    m_list->SetItemText(r, kScriptCol, row.script.c_str());
}

// Reads the cells afresh at each call, so unsaved changes are included; row 0, the heading, is
// skipped.
std::vector<HotKeyRow> CHotKeyCfgDlg::GetRows() const
{
    std::vector<HotKeyRow> rows;
    for (int r = 1; r < m_list->GetRowCount(); ++r)
        rows.push_back({m_list->GetItemText(r, kNameCol), m_list->GetItemText(r, kKeyCol),
                        m_list->GetItemText(r, kScriptCol)});
    return rows;
}

// Both bounds are needed: the focus may be on the heading or nowhere, or on a row that has since
// been deleted.
bool CHotKeyCfgDlg::KeyColumnHasFocus() const
{
    CGridCellPos focus = m_list->GetFocusCell();
    return focus.row > 0 && focus.row < m_list->GetRowCount() && focus.col == kKeyCol;
}

// Relies on eventFilter having checked that the focus is on a KEY cell; the row is not checked
// again here.
bool CHotKeyCfgDlg::CaptureKey(QKeyEvent* event)
{
    std::string name;
    KeyCapture step = CaptureKeyEvent(GetSystem().GetHotKeyMap(), *event, name);
    // Without a finished name there is nothing to store; the result then only tells whether the
    // capture claimed the event.
    if (step != KeyCapture::kNamed)
        return step == KeyCapture::kClaimed;
    // Compared with the list as it stands, not with the store, so a key given a moment ago and not
    // yet saved counts as used.
    if (IsHotKeyUsed(GetRows(), name))
    {
        platform::MessageBox(kUsedText);
        // The key counts as taken although the cell keeps its old text.
        return true;
    }
    CGridCellPos focus = m_list->GetFocusCell();
    m_list->SetItemText(focus.row, kKeyCol, name.c_str());
    // A key name is often wider than the column the list opened with.
    m_list->AutoSizeColumn(kKeyCol, 0, false);
    m_list->RedrawCell(focus.row, kKeyCol);
    return true;
}

bool CHotKeyCfgDlg::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type type = event->type();
    if (watched == m_list && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride ||
                              type == QEvent::KeyRelease))
    {
        // Qt delivers all three event types tested above as QKeyEvent, ShortcutOverride included.
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease)
        {
            // Runs for a release in any column. The name is dropped and the list still receives
            // the event.
            std::string ignored;
            NameKeyEvent(GetSystem().GetHotKeyMap(), *key, ignored);
            return false;
        }
        // Tested before DialogKey, so on the KEY column Enter and Esc go to the capture and do not
        // close the window.
        if (KeyColumnHasFocus())
        {
            // Keys Qt keeps for navigation are captured too; typed characters go nowhere.
            CaptureKey(key);
            // Qt sends this event ahead of the key press to ask whether the widget wants the key.
            // It goes on to the list, while the press itself stops here.
            if (type == QEvent::ShortcutOverride)
                return false;
            return true;
        }
        // The list keeps Enter and Esc for itself outside a dialog box; here they are OK and
        // Cancel.
        if (type == QEvent::KeyPress && DialogKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CHotKeyCfgDlg::DialogKey(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnOK();
    else if (event->key() == Qt::Key_Escape)
        OnCancel();
    else
        return false;
    return true;
}

// Receives keys that a focused child leaves unhandled, so Enter in the file name field is OK as
// well.
void CHotKeyCfgDlg::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKey(event))
        QWidget::keyPressEvent(event);
}

// Edits the row in focus, not a row taken from the notification; with no binding in focus a new
// one is added.
long CHotKeyCfgDlg::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyDblClick)
        OnEditItem();
    return 0;
}

void CHotKeyCfgDlg::OnAddItem()
{
    AppendRow({});
    int row = m_list->GetRowCount() - 1;
    m_list->EnsureVisible(row, kKeyCol);
    // The focus must be on the new row before OnEditItem, which reads it. OnEditItem calls back
    // here when no row has the focus, so this also ends that circle after one turn.
    m_list->SetFocusCell(row, kKeyCol);
    m_list->setFocus();
    m_list->Refresh();
    OnEditItem();
}

void CHotKeyCfgDlg::OnEditItem()
{
    CGridCellPos focus = m_list->GetFocusCell();
    if (focus.row < 1 || focus.row >= m_list->GetRowCount())
    {
        OnAddItem();
        return;
    }
    HotKeyRow row{m_list->GetItemText(focus.row, kNameCol), m_list->GetItemText(focus.row, kKeyCol),
                  m_list->GetItemText(focus.row, kScriptCol)};
    // A hand-edited file can hold longer entries than the builder's fields; opening them there
    // would cut them at Commit, so they stay as they are.
    if (row.name.size() > scriptbuilder::kMaxName || row.key.size() > scriptbuilder::kMaxKey ||
        row.script.size() > scriptbuilder::kMaxScript)
    {
        platform::MessageBox("This hotkey is longer than the script builder can hold (names " +
                             std::to_string(scriptbuilder::kMaxName) + ", keys " +
                             std::to_string(scriptbuilder::kMaxKey) + ", scripts " +
                             std::to_string(scriptbuilder::kMaxScript) +
                             " characters); edit it in the hotkey file.");
        return;
    }
    // Nothing is read from the dialog afterwards, because the builder writes its result into the
    // list itself.
    platform::OwnedDialog<CScriptWizardDlg>(this, *this, row).Run();
}

void CHotKeyCfgDlg::SetFocusRow(const HotKeyRow& row)
{
    // With the focus on the heading or outside the list the row is dropped without a message.
    CGridCellPos focus = m_list->GetFocusCell();
    if (focus.row < 1 || focus.row >= m_list->GetRowCount())
        return;
    m_list->SetItemText(focus.row, kNameCol, row.name.c_str());
    m_list->SetItemText(focus.row, kKeyCol, row.key.c_str());
    m_list->SetItemText(focus.row, kScriptCol, row.script.c_str());
    FitColumns();
    m_list->RedrawRow(focus.row);
}

// The new row takes the focus, so a following SetFocusRow changes this row and not the one edited
// before.
void CHotKeyCfgDlg::AppendFocusRow(const HotKeyRow& row)
{
    AppendRow(row);
    int r = m_list->GetRowCount() - 1;
    m_list->EnsureVisible(r, kKeyCol);
    m_list->SetFocusCell(r, kKeyCol);
    FitColumns();
    m_list->Refresh();
}

// Column 0 is left out, so it keeps the narrow width FillList gave it.
void CHotKeyCfgDlg::FitColumns()
{
    for (int col : {kNameCol, kKeyCol, kScriptCol})
        m_list->AutoSizeColumn(col, 0, false);
}

void CHotKeyCfgDlg::OnDeleteItem()
{
    CGridCellSpan range = m_list->GetSelectedCellRange();
    // A selection that reaches the heading is refused as a whole.
    if (!m_list->IsValid(range) || range.minRow < 1)
        return;
    // Each deletion moves the rows below up by one, so the same index is deleted every time: for
    // rows 2 to 4, row 2 three times.
    for (int i = range.minRow; i <= range.maxRow; ++i)
        m_list->DeleteRow(range.minRow);
    // The old range would now cover rows that have moved up or no longer exist.
    m_list->ResetSelectedRange();
    m_list->Refresh();
}

// Blanks the keys but keeps the rows with their names and scripts; the row count stays the same,
// so the selection can stay too.
void CHotKeyCfgDlg::OnDeleteKey()
{
    CGridCellSpan range = m_list->GetSelectedCellRange();
    if (!m_list->IsValid(range) || range.minRow < 1)
        return;
    for (int r = range.minRow; r <= range.maxRow; ++r)
        m_list->SetItemText(r, kKeyCol, "");
    m_list->Refresh();
}

void CHotKeyCfgDlg::OnBrowse()
{
    CSystem& system = GetSystem();
    std::string path;
    std::string proposed = m_file->text().toStdString();
    std::string folder = system.GetPath(0, "");
    if (!system.BrowseFile(path, true, OFN_PATHMUSTEXIST, "Open Hotkey configure file",
                           "HotKey Cfg(*.htk)|*.htk||", "htk", proposed.c_str(), folder.c_str()))
        return;
    // An unreadable file would empty the list, and OK would then drop every binding.
    if (!IsReadable(path))
    {
        platform::MessageBox("Cannot read the hotkey file " + path + "; the list is kept.");
        return;
    }
    CCfgFile file;
    file.ReadFile(path.c_str());
    // Only the list changes. The name field keeps its text, so OK saves the loaded rows under that
    // name, not under the browsed path.
    FillList(ReadHotKeyRows(file));
    file.SetCfgFileName("");
}

void CHotKeyCfgDlg::OnHelp()
{
    std::string path = GetSystem().GetPath(2, "HotKey.pdf");
    // A missing file and a failed start get different messages, so the user can tell which one it
    // was.
    if (!IsReadable(path))
        platform::MessageBox("The help file " + path + " is missing.");
    else if (!AppCommands::ShellExecute("open", path))
        platform::MessageBox("The help file " + path + " could not be opened.");
}

// The order matters: save a copy, then fill the store, then record the file name, and close last.
bool CHotKeyCfgDlg::OnOK()
{
    std::string name = m_file->text().toStdString();
    if (name.empty())
        name = "hotkey.htk";
    std::string path = GetSystem().GetPath(0, name.c_str());
    std::vector<HotKeyRow> rows = GetRows();
    // Write a copy first: a failed save keeps the bindings and the configured file as they were.
    CCfgFile saved;
    WriteHotKeyRows(rows, saved);
    // SaveCfg reports success as 1; any other answer leaves the store and the configured name
    // untouched.
    if (saved.SaveCfg(path.c_str()) != 1)
    {
        saved.RmAll();
        saved.SetCfgFileName("");
        platform::MessageBox("Cannot save the hotkey file " + path + ".");
        return false;
    }
    // From here on the store holds the new bindings; it then writes the file itself and takes the
    // full path as its name.
    WriteHotKeyRows(rows, m_owner.store);
    m_owner.store.SaveCfg(path.c_str());
    m_owner.store.SetCfgFileName(path.c_str());
    // The setting keeps the name as typed, without the folder, which GetPath adds again on use.
    GetSystem().WriteCfgStr("HOTKEY", "FILE", name.c_str());
    GetSystem().CommitCfg();
    CloseHost();
    return true;
}

void CHotKeyCfgDlg::OnCancel()
{
    CloseHost();
}

void CHotKeyCfgDlg::CloseHost()
{
    // Closing waits for the event loop, so the click or key handler that asked for it can finish
    // while the dialog still exists. With the host as context, nothing runs if it is gone by then.
    if (QWidget* host = parentWidget())
        QTimer::singleShot(0, host, [host] { host->close(); });
}

// The dialog is a Qt child of the window and is deleted with it.
frmHotkeyCfg::frmHotkeyCfg(CHotKeyMap& owner) : m_dialog(new CHotKeyCfgDlg(owner, this))
{
    g_open = this;
    RegisterWnd();
    m_dialog->setObjectName(QString::number(kPaneId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dialog);
    SetTitle(kTitle, false);
}

frmHotkeyCfg::~frmHotkeyCfg()
{
    UnregisterWnd();
    // Deletion may come long after closing, when a newer window is already the open one; the test
    // keeps the old window from clearing the newer one's entry.
    if (g_open == this)
        g_open = nullptr;
}

void frmHotkeyCfg::OnDestroy()
{
    if (g_open == this)
        g_open = nullptr;
    CWndFrm::OnDestroy();
}

frmHotkeyCfg* frmHotkeyCfg::GetOpen()
{
    return g_open;
}

// With a window open, show activates and returns it, while a call without show gets null and no
// second window. With none open, a call without show gets a new window that has not been created
// on screen.
CWndFrm* frmHotkeyCfg::Make(CHotKeyMap& owner, bool show)
{
    if (g_open != nullptr)
    {
        if (!show)
            return nullptr;
        g_open->ActivateWnd();
        return g_open;
    }
    auto* wnd = new frmHotkeyCfg(owner);
    if (!show)
        return wnd;
    if (wnd->CreateWnd(kIconId, true) != 1)
        return nullptr;
    wnd->SetTitle(kTitle, false);
    return wnd;
}

// Any result other than IDOK skips the row replacement below.
void CHotKeyCfgDlg::OnStepKeys()
{
    platform::OwnedDialog<CStepKeyDlg> dialog(this, *this);
    if (dialog.Run() != IDOK)
        return;
    StepKeySlots& steps = dialog->Slots();
    // Reset may have emptied KEY cells while the dialog ran, so the rows are read afterwards.
    std::vector<HotKeyRow> rows = GetRows();
    // Taken before WriteBack changes the vector. With 10 rows, 3 of them step keys, kept is 7; if
    // WriteBack leaves 9 entries, entries 7 and 8 are the new ones to append.
    size_t kept = rows.size() - steps.Rows().size();
    steps.WriteBack(rows);
    m_list->SetRedraw(false);
    // Entries count from 0 and grid rows from 1 below the heading, hence the + 1. The entries must
    // run from highest to lowest, since each deletion moves the later rows up.
    for (int row : steps.Rows())
        m_list->DeleteRow(row + 1);
    for (size_t i = kept; i < rows.size(); ++i)
    {
        AppendRow(rows[i]);
        int r = m_list->GetRowCount() - 1;
        m_list->EnsureVisible(r, kKeyCol);
        // Set for each new row in turn, so the last one ends up with the focus.
        m_list->SetFocusCell(r, kKeyCol);
    }
    m_list->SetRedraw(true);
    FitColumns();
    m_list->Refresh();
}
