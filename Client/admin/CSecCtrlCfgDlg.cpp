/*
 * Edits short-sale data in three independent groups: one symbol's record, a pasted list of records
 * and one account's allocation. Each button handler reads its fields as text, checks them and
 * either shows a refusal or sends a request. Answers arrive separately through OnShortableChanged
 * and OnAllocShort, which write them back into the same fields. Controls are kept in no members;
 * Item looks them up by id, and Text and SetText build on it.
 */
#include "CSecCtrlCfgDlg.h"

#include "CMarketInfo.h"
#include "COrderSession.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "Prompts.h"
#include "ShortListPaste.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

QLineEdit* Edit(int id, QWidget* parent, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    controls::SetDlgCtrlID(edit, id);
    return edit;
}

// Without auto-default, Enter in a field does not trigger a load or a commit.
QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setAutoDefault(false);
    controls::SetDlgCtrlID(button, id);
    return button;
}

QCheckBox* Check(const char* text, int id, QWidget* parent)
{
    auto* check = new QCheckBox(QString::fromLatin1(text), parent);
    controls::SetDlgCtrlID(check, id);
    return check;
}

// Label and field rows of a group.
void Row(QGridLayout* grid, int row, const char* label, QWidget* field)
{
    // The label is made without a parent; the grid belongs to a group box, and adding the label
    // gives it that owner.
    grid->addWidget(new QLabel(QString::fromLatin1(label)), row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

CSecCtrlCfgDlg::CSecCtrlCfgDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Security Control Config"));
    // The fields take the same longest symbol that ReadSymbol passes to its check.
    const int kSymbolLength = static_cast<int>(ShortListPaste::kMaxSymbol);

    auto* global = new QGroupBox(QStringLiteral("Global Symbol Control"), this);
    auto* globalGrid = new QGridLayout(global);
    Row(globalGrid, 0, "Symbol", Edit(IDC_SYMBOL, global, kSymbolLength));
    // Eleven characters hold the longest 32-bit number with its sign, -2147483648.
    Row(globalGrid, 1, "Shortsize", Edit(IDC_SHORT_SIZE, global, 11));
    globalGrid->addWidget(Check("Marginable", IDC_MARGINABLE, global), 2, 0, 1, 2);
    globalGrid->addWidget(Check("Shortable List0", IDC_LIST0, global), 3, 0, 1, 2);
    globalGrid->addWidget(Check("Shortable List1", IDC_LIST1, global), 4, 0, 1, 2);
    auto* globalButtons = new QHBoxLayout;
    globalButtons->addWidget(Button("Load", IDC_LOAD, global));
    globalButtons->addWidget(Button("Commit", IDC_COMMIT, global));
    globalGrid->addLayout(globalButtons, 5, 0, 1, 2);

    // Qt shows the doubled ampersand as one; a single one would mark a shortcut key.
    auto* paste = new QGroupBox(QStringLiteral("Cut && Paste Short List Edit"), this);
    auto* pasteLayout = new QVBoxLayout(paste);
    auto* pasteEdit = new QPlainTextEdit(paste);
    controls::SetDlgCtrlID(pasteEdit, IDC_PASTE);
    pasteLayout->addWidget(pasteEdit, 1);
    pasteLayout->addWidget(Button("Commit", IDC_PASTE_COMMIT, paste));

    auto* alloc = new QGroupBox(QStringLiteral("Allocated Short List"), this);
    auto* allocGrid = new QGridLayout(alloc);
    Row(allocGrid, 0, "Account", Edit(IDC_ALLOC_ACCOUNT, alloc, 9));
    Row(allocGrid, 1, "Symbol", Edit(IDC_ALLOC_SYMBOL, alloc, kSymbolLength));
    Row(allocGrid, 2, "ShortSize", Edit(IDC_ALLOC_SIZE, alloc, 11));
    auto* allocButtons = new QHBoxLayout;
    allocButtons->addWidget(Button("Load", IDC_ALLOC_LOAD, alloc));
    allocButtons->addWidget(Button("Commit", IDC_ALLOC_COMMIT, alloc));
    allocGrid->addLayout(allocButtons, 3, 0, 1, 2);

    auto* groups = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(global);
    left->addWidget(alloc);
    groups->addLayout(left);
    groups->addWidget(paste, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    auto* doneRow = new QHBoxLayout;
    doneRow->addStretch(1);
    doneRow->addWidget(Button("Done", IDC_DONE, this));
    layout->addLayout(doneRow);
    resize(640, 420);

    // Built after all the controls, because connecting looks each button up by id. The lambda
    // takes its own copy of the member pointer, as this table is gone when the constructor
    // returns.
    const std::pair<int, void (CSecCtrlCfgDlg::*)()> handlers[] = {
        {IDC_LOAD, &CSecCtrlCfgDlg::OnLoad},
        {IDC_COMMIT, &CSecCtrlCfgDlg::OnCommit},
        {IDC_PASTE_COMMIT, &CSecCtrlCfgDlg::OnPasteCommit},
        {IDC_ALLOC_LOAD, &CSecCtrlCfgDlg::OnAllocLoad},
        {IDC_ALLOC_COMMIT, &CSecCtrlCfgDlg::OnAllocCommit},
    };
    for (const auto& [id, handler] : handlers)
        connect(static_cast<QPushButton*>(Item(id)), &QPushButton::clicked, this,
                [this, h = handler] { (this->*h)(); });
    connect(static_cast<QPushButton*>(Item(IDC_DONE)), &QPushButton::clicked, this,
            [this] { done(IDOK); });
    // The size and flags shown are the loaded symbol's: another symbol typed starts blank, so
    // a "Commit" never gives it what the one before had.
    connect(static_cast<QLineEdit*>(Item(IDC_SYMBOL)), &QLineEdit::textEdited, this,
            [this] { ClearShortable(); });
}

// Runs when the user types in the symbol field. The textEdited signal is not sent for setText, so
// ReadSymbol can rewrite the symbol during a commit without blanking the size and flags about to
// be read.
void CSecCtrlCfgDlg::ClearShortable()
{
    SetText(IDC_SHORT_SIZE, "");
    for (int id : {IDC_LIST0, IDC_MARGINABLE, IDC_LIST1})
        static_cast<QCheckBox*>(Item(id))->setChecked(false);
}

// Searches children at every depth and returns the first with the id, so ids must be unique in the
// dialog. An unknown id gives null, which the callers here do not test for: pass only ids given to
// a control in the constructor.
QWidget* CSecCtrlCfgDlg::Item(int id) const
{
    // The fields live in the group boxes.
    for (QWidget* child : findChildren<QWidget*>())
    {
        if (controls::GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}

// The paste box is the one multi-line control and needs its own call; any other id must name a
// line edit, as the cast is unchecked.
std::string CSecCtrlCfgDlg::Text(int id) const
{
    QWidget* item = Item(id);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(item))
        return plain->toPlainText().toLatin1().toStdString();
    return static_cast<QLineEdit*>(item)->text().toLatin1().toStdString();
}

void CSecCtrlCfgDlg::SetText(int id, const std::string& text)
{
    static_cast<QLineEdit*>(Item(id))->setText(QString::fromLatin1(text.c_str()));
}

// The caller's symbol is usable only when this returns true; on false the user has already seen
// the reason, so callers just return.
bool CSecCtrlCfgDlg::ReadSymbol(int id, std::string& symbol)
{
    core::FieldReader read;
    if (!read.Symbol("Symbol", Text(id), symbol, ShortListPaste::kMaxSymbol))
    {
        platform::MessageBox(read.Refusal());
        return false;
    }
    // The field shows the symbol as it goes out, so the answer for it finds the field.
    SetText(id, symbol);
    return true;
}

void CSecCtrlCfgDlg::OnLoad()
{
    std::string symbol;
    if (Text(IDC_SYMBOL).empty())
    {
        platform::MessageBox("Please Input Secsym!");
        return;
    }
    if (!ReadSymbol(IDC_SYMBOL, symbol))
        return;
    // The request takes an array of names and its count, here a single one. The reply comes later
    // through OnShortableChanged.
    const char* names[] = {symbol.c_str()};
    RequestShortable(names, 1);
}

void CSecCtrlCfgDlg::OnCommit()
{
    if (Text(IDC_SYMBOL).empty())
        return;
    // Starts zeroed, so flags begin with no bit set and the symbol bytes beyond the copied ones
    // are null; the copy below brings no terminator of its own.
    st_Shortable record{};
    std::string symbol;
    if (!ReadSymbol(IDC_SYMBOL, symbol))
        return;
    // The size is checked before anything is sent, so a refused number sends no part of the
    // record.
    core::FieldReader read;
    if (!read.Whole("Shortsize", Text(IDC_SHORT_SIZE), record.qty))
    {
        platform::MessageBox(read.Refusal());
        return;
    }
    std::memcpy(record.symbol, symbol.data(), symbol.size());
    // Each ticked box adds its bit: both lists without marginable give 0x1 | 0x8 = 0x9.
    const std::pair<int, int> boxes[] = {
        {IDC_LIST0, kFlagList0}, {IDC_MARGINABLE, kFlagMarginable}, {IDC_LIST1, kFlagList1}};
    for (const auto& [id, bit] : boxes)
    {
        if (static_cast<QCheckBox*>(Item(id))->isChecked())
            record.flags |= bit;
    }
    SendShortable(record);
}

void CSecCtrlCfgDlg::OnPasteCommit()
{
    // All or nothing: one refused line keeps the whole paste from being sent, so the user can
    // correct the text and commit it again without sending the good lines twice.
    const ShortListPaste paste = ShortListPaste::Parse(Text(IDC_PASTE));
    if (paste.refused.empty())
    {
        for (const st_Shortable& record : paste.records)
            SendShortable(record);
        return;
    }
    // A long paste of bad lines names the first of them.
    constexpr std::size_t kShown = 20;
    std::string message = "The short list was not sent:";
    for (std::size_t i = 0; i < paste.refused.size() && i < kShown; ++i)
        message += "\n" + paste.refused[i];
    // With 23 refused lines, 20 are named and the message ends with "... and 3 more lines".
    if (paste.refused.size() > kShown)
        message += "\n... and " + std::to_string(paste.refused.size() - kShown) + " more lines";
    platform::MessageBox(message);
}

// Shared by the load and the commit of an allocation. The checks run in order, symbol present,
// symbol valid, account known, and the first failure shows its message and ends them. Callers go
// on only with a nonzero id, and symbol is filled in by then.
int CSecCtrlCfgDlg::CheckAlloc(std::string& symbol)
{
    if (Text(IDC_ALLOC_SYMBOL).empty())
    {
        platform::MessageBox("please input secsym!");
        return 0;
    }
    if (!ReadSymbol(IDC_ALLOC_SYMBOL, symbol))
        return 0;
    const st_Account* account = GetAccountByName(Text(IDC_ALLOC_ACCOUNT).c_str());
    if (!account)
    {
        platform::MessageBox("Invalid Account name");
        return 0;
    }
    return account->AccountId;
}

// Sends no size. The answer fills all three fields through OnAllocShort.
void CSecCtrlCfgDlg::OnAllocLoad()
{
    std::string symbol;
    if (const int account = CheckAlloc(symbol))
        COrderSession().SendAllocShort(COrderSession::kAllocShortLoad, account, symbol.c_str());
}

void CSecCtrlCfgDlg::OnAllocCommit()
{
    std::string symbol;
    if (const int account = CheckAlloc(symbol))
    {
        // Read only after the account and symbol pass, so the user sees one message at a time.
        // Nothing is sent when the size is refused.
        std::int32_t size = 0;
        core::FieldReader read;
        // An allocation may be set below zero, as the server stores it.
        if (!read.Whole("ShortSize", Text(IDC_ALLOC_SIZE), size, -core::kMaxWhole))
        {
            platform::MessageBox(read.Refusal());
            return;
        }
        COrderSession().SendAllocShort(COrderSession::kAllocShortSet, account, symbol.c_str(),
                                       size);
    }
}

// An answer may come after the user has typed another symbol; showing it then would put one
// symbol's size and flags beside another's name. The comparison is exact, which is why ReadSymbol
// writes the symbol back as sent: "abc" left in the field would not match an answer for "ABC".
void CSecCtrlCfgDlg::OnShortableChanged(const st_Shortable& record)
{
    if (Text(IDC_SYMBOL) != record.symbol)
        return;
    SetText(IDC_SHORT_SIZE, std::to_string(record.qty));
    // Each flag is tested by itself: 0xA ticks marginable (0x2) and the second list (0x8) and
    // clears the first.
    static_cast<QCheckBox*>(Item(IDC_LIST0))->setChecked((record.flags & kFlagList0) != 0);
    static_cast<QCheckBox*>(Item(IDC_MARGINABLE))
        ->setChecked((record.flags & kFlagMarginable) != 0);
    static_cast<QCheckBox*>(Item(IDC_LIST1))->setChecked((record.flags & kFlagList1) != 0);
}

// Unlike a shortable record, this is shown without comparing it to the fields: account, symbol and
// size are replaced together, so they stay consistent with each other.
void CSecCtrlCfgDlg::OnAllocShort(int accountId, const char* symbol, int shares)
{
    char name[12];
    // An id with no account name shows as "N/A", and a null symbol as an empty field.
    SetText(IDC_ALLOC_ACCOUNT, GetAccountName(accountId, name) ? name : "N/A");
    SetText(IDC_ALLOC_SYMBOL, symbol ? symbol : "");
    SetText(IDC_ALLOC_SIZE, std::to_string(shares));
}
