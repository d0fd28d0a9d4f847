/*
 * Shows an account's balance figures and lets the opening ones be edited, while EquityEditor works
 * out the values. The constructor builds the controls from a table of item ids. Typing goes to the
 * editor's OnTyped, which gets Write as a callback for putting text into items, and Refresh fills
 * them the same way. OnCommit asks the editor to commit and shows whatever message it gives.
 */
#include "CEquityDlg.h"

#include "DlgItem.h"
#include "Prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using E = EquityEditor;

// The table's cells: row, column, item.
struct Cell
{
    int row;
    int col;
    int id;
    bool editable;
};

// A cell marked editable gets a typing handler in the constructor; the rest are read-only to the
// user. The ids must match the ones the editor writes to, since Write finds a control by id alone.
const Cell kCells[] = {
    {1, 1, E::IDC_DAY_OPEN, true},      {1, 2, E::IDC_DAY_NOW, false},
    {2, 1, E::IDC_NIGHT_OPEN, true},    {2, 2, E::IDC_NIGHT_NOW, false},
    {3, 1, E::IDC_TOTAL_OPEN, true},    {3, 2, E::IDC_TOTAL_NOW, false},
    {4, 1, E::IDC_MARGIN_OPEN, false},  {4, 2, E::IDC_MARGIN_NOW, false},
    {5, 1, E::IDC_REQUIRE_OPEN, false}, {5, 2, E::IDC_REQUIRE_NOW, false},
};

// Indexed by table row; entry 0 is blank because row 0 holds the column headings, so "Daily" lands
// at row 1.
const char* const kRows[] = {"", "Daily", "Over Night", "Total", "Margin", "Require"};

} // namespace

CEquityDlg::CEquityDlg(const st_AccBalance& balance, QWidget* parent)
    : QDialog(parent), m_editor(balance)
{
    setWindowTitle(QStringLiteral("Equity"));
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Account"), this));
    for (int id : {E::IDC_ACCOUNT, E::IDC_KIND})
    {
        auto* label = new QLabel(this);
        controls::SetDlgCtrlID(label, id);
        head->addWidget(label);
    }
    top->addLayout(head);

    auto* table = new QGridLayout;
    table->addWidget(new QLabel(QStringLiteral("Open"), this), 0, 1);
    table->addWidget(new QLabel(QStringLiteral("Current"), this), 0, 2);
    for (int row = 1; row < 6; ++row)
        table->addWidget(new QLabel(QString::fromLatin1(kRows[row]), this), row, 0);
    for (const Cell& cell : kCells)
    {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(!cell.editable);
        controls::SetDlgCtrlID(edit, cell.id);
        table->addWidget(edit, cell.row, cell.col);
        if (cell.editable)
        {
            const int id = cell.id;
            // textChanged fires for setText as well as for typing, so a Write that alters an
            // editable field comes back through OnTyped. Setting the same text emits nothing, so
            // the exchange stops once the texts settle.
            connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& text) {
                m_editor.OnTyped(id, text.toStdString(),
                                 [this](int item, const std::string& t) { Write(item, t); });
            });
        }
    }
    top->addLayout(table);
    auto* holds = new QGridLayout;
    const std::pair<int, const char*> lines[] = {{E::IDC_HELD, "Holding Buying Power for Order"},
                                                 {E::IDC_ACTUAL, "Actual Daily Buying Power"}};
    int row = 0;
    for (const auto& [id, label] : lines)
    {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        controls::SetDlgCtrlID(edit, id);
        holds->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        holds->addWidget(edit, row++, 1);
    }
    top->addLayout(holds);

    auto* buttons = new QHBoxLayout;
    auto* commit = new QPushButton(QStringLiteral("Commit"), this);
    controls::SetDlgCtrlID(commit, E::IDC_COMMIT);
    commit->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    controls::SetDlgCtrlID(quit, E::IDC_QUIT);
    quit->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(commit);
    buttons->addWidget(quit);
    top->addLayout(buttons);
    connect(commit, &QPushButton::clicked, this, [this] { OnCommit(); });
    connect(quit, &QPushButton::clicked, this, [this] { reject(); });

    // Comes last because Write looks the controls up by id, so they must exist by now.
    m_editor.Refresh([this](int id, const std::string& text) { Write(id, text); });
}

int CEquityDlg::Run()
{
    platform::ModalRequest request;
    request.title = "Equity";
    request.exec = [this] { return exec(); };
    request.dialog = this;
    return platform::GetPrompts().RunModal(request);
}

QWidget* CEquityDlg::Item(int id) const
{
    return controls::GetDlgItem(this, id);
}

void CEquityDlg::Write(int id, const std::string& text)
{
    QWidget* item = Item(id);
    const QString value = QString::fromLatin1(text.c_str());
    // Only line edits and labels take text; for another kind of widget, or null, both casts fail
    // and nothing is written.
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(item))
        label->setText(value);
}

void CEquityDlg::OnCommit()
{
    std::string message;
    // Only the message is looked at afterwards: if it is left empty, no box appears.
    m_editor.Commit(message);
    if (!message.empty())
        platform::MessageBox(message);
}
