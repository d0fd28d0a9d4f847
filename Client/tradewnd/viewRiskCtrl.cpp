/*
 * Turns button presses into either a search that fills the account list or a request to the frame.
 * OnButton sends "All ", "Filter" and "Refresh" to the frame and everything else to Search, which
 * replaces the list and names the search in the label. The list is the state the parts share:
 * Filter passes on what it holds, and a double click selects one of its accounts. The frame
 * pointer is used unchecked, so it must outlive the panel's use.
 */
#include "viewRiskCtrl.h"

#include "RiskSearch.h"
#include "frmRiskCtrl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

struct ButtonText
{
    int id;
    const char* text;
};

// The order is the order on the panel, three buttons to a row. The ids also become the object
// names by which Button finds them.
constexpr ButtonText kButtons[] = {
    {viewRiskCtrl::IDC_ACCOUNT, "Account"}, {viewRiskCtrl::IDC_TRADER, "Trader"},
    {viewRiskCtrl::IDC_SYMBOL, "Symb"},     {viewRiskCtrl::IDC_BRANCH, "Branch"},
    {viewRiskCtrl::IDC_FUTURES, "Futures"}, {viewRiskCtrl::IDC_OPTIONS, "Options"},
    {viewRiskCtrl::IDC_ALL, "All "},        {viewRiskCtrl::IDC_FILTER, "Filter"},
    {viewRiskCtrl::IDC_REFRESH, "Refresh"},
};

const char* TextOf(int id)
{
    for (const ButtonText& b : kButtons)
    {
        if (b.id == id)
            return b.text;
    }
    return "";
}

} // namespace

viewRiskCtrl::viewRiskCtrl(frmRiskCtrl* frame) : m_frame(frame)
{
    auto* layout = new QGridLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(99);
    m_kind = new QLabel(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_edit, 0, 0, 1, 2);
    layout->addWidget(m_kind, 0, 2);
    int row = 1;
    int col = 0;
    for (const ButtonText& b : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        layout->addWidget(button, row, col);
        // Nine buttons fill rows 1 to 3 and leave row at 4 and col at 0, so the check box gets row
        // 4 to itself and the list spans five rows, 0 to 4. With a count that is no multiple of
        // three, the check box would share the last button row.
        if (++col == 3)
        {
            col = 0;
            ++row;
        }
    }
    m_training = new QCheckBox(QStringLiteral("Show Training"), this);
    layout->addWidget(m_training, row, 0, 1, 3);
    layout->addWidget(m_list, 0, 3, row + 1, 1);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnListDblClick(m_list->row(item)); });
}

// Looks among the push buttons only, by the name given in the constructor; null for an id that has
// no button, such as IDC_TRAINING.
QAbstractButton* viewRiskCtrl::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

bool viewRiskCtrl::ShowTraining() const
{
    return m_training->isChecked();
}

std::vector<std::string> viewRiskCtrl::Listed() const
{
    std::vector<std::string> names;
    for (int i = 0; i < m_list->count(); ++i)
        names.push_back(m_list->item(i)->text().toLatin1().toStdString());
    return names;
}

void viewRiskCtrl::OnButton(int id)
{
    switch (id)
    {
    case IDC_ALL:
        m_frame->LoadAccounts();
        break;
    case IDC_FILTER:
        m_frame->Filter(Listed());
        break;
    case IDC_REFRESH:
        m_frame->Refresh();
        break;
    default:
        Search(id);
        break;
    }
}

void viewRiskCtrl::Search(int id)
{
    // Cleared before any check: an account search with an empty edit leaves an empty list and the
    // label of the search before. The trader, branch and symbol searches pass empty text on.
    m_list->clear();
    const std::string text = m_edit->text().toLatin1().toStdString();
    std::vector<std::string> names;
    switch (id)
    {
    case IDC_ACCOUNT:
        if (text.empty())
            return;
        names = RiskSearch::ByAccount(text);
        break;
    case IDC_TRADER:
        names = RiskSearch::ByTrader(text);
        break;
    case IDC_BRANCH:
        names = RiskSearch::ByBranch(text);
        break;
    case IDC_SYMBOL:
        names = RiskSearch::BySymbol(text);
        break;
    case IDC_FUTURES:
        // Futures and options are found by the first character alone; the typed text plays no
        // part.
        names = RiskSearch::ByPrefix('#');
        break;
    case IDC_OPTIONS:
        names = RiskSearch::ByPrefix('+');
        break;
    default:
        return;
    }
    m_kind->setText(QString::fromLatin1(TextOf(id)));
    for (const std::string& name : names)
        m_list->addItem(QString::fromLatin1(name.c_str()));
}

void viewRiskCtrl::OnListDblClick(int index)
{
    // The list widget gives -1 for an item it does not hold, and callers may pass an index of
    // their own.
    if (index >= 0 && index < m_list->count())
        m_frame->SelectAccount(m_list->item(index)->text().toLatin1().toStdString());
}
