/*
 * Lets the user pick columns and their order by moving entries from a list of all columns to a
 * list of chosen ones. Each entry carries its 1-based column number as item data, and that number,
 * not the name or the row, identifies it in the chosen list. SetColumns fills both lists, the
 * buttons edit only the chosen one, and GetChosen reads the numbers back in display order. The
 * available list must keep its original order, because its rows are used to look up names and
 * descriptions.
 */
#include "CColumnChooser.h"

#include "DlgItem.h"
#include "QtGdi.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kColumnRole = Qt::UserRole;
constexpr int kMaxNameLength = 99;

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QListWidgetItem* ColumnItem(const QString& name, int column)
{
    auto* item = new QListWidgetItem(name);
    item->setData(kColumnRole, column);
    return item;
}

int ColumnOf(const QListWidgetItem* item)
{
    return item->data(kColumnRole).toInt();
}

void Place(QWidget* w, int l, int t, int r, int b)
{
    w->setGeometry(platform::ToQRect(CRect(l, t, r, b)));
    w->update();
}

} // namespace

CColumnChooser::CColumnChooser()
    : m_available(new QListWidget(this)), m_chosen(new QListWidget(this)),
      m_add(new QPushButton(">>", this)), m_remove(new QPushButton("<<", this)),
      m_up(new QPushButton("Up", this)), m_down(new QPushButton("Down", this)),
      m_description(new QLabel(this))
{
    for (QListWidget* list : {m_available, m_chosen})
    {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sorting would break the rule that column n sits in row n - 1 of the available list, and
        // would undo the user's order in the chosen one.
        list->setSortingEnabled(false);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    controls::SetDlgCtrlID(m_available, kAvailableId);
    controls::SetDlgCtrlID(m_chosen, kChosenId);
    controls::SetDlgCtrlID(m_add, kAddId);
    controls::SetDlgCtrlID(m_remove, kRemoveId);
    controls::SetDlgCtrlID(m_up, kUpId);
    controls::SetDlgCtrlID(m_down, kDownId);
    controls::SetDlgCtrlID(m_description, kDescriptionId);
    QObject::connect(m_add, &QPushButton::clicked, [this] { OnAdd(); });
    QObject::connect(m_remove, &QPushButton::clicked, [this] { OnRemove(); });
    QObject::connect(m_up, &QPushButton::clicked, [this] { OnUp(); });
    QObject::connect(m_down, &QPushButton::clicked, [this] { OnDown(); });
    QObject::connect(m_available, &QListWidget::itemSelectionChanged,
                     [this] { OnAvailableSelChange(); });
}

CColumnChooser::~CColumnChooser() = default;

int CColumnChooser::Create(const CRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(platform::ToQRect(rect));
    controls::SetDlgCtrlID(this, id);
    // setParent leaves a widget hidden, so it has to be shown again.
    show();
    Reposition();
    return 0;
}

int CColumnChooser::CreateFromDlgItem(int id, QWidget* parent)
{
    QWidget* item = controls::GetDlgItem(parent, id);
    if (item == nullptr)
    {
        return 0;
    }
    // The rectangle is read before the placeholder is deleted, since the chooser takes over its
    // place and id.
    CRect rect = controls::ItemRect(item);
    delete item;
    return Create(rect, parent, id);
}

QPushButton* CColumnChooser::Button(int id) const
{
    switch (id)
    {
    case kAddId:
        return m_add;
    case kRemoveId:
        return m_remove;
    case kUpId:
        return m_up;
    case kDownId:
        return m_down;
    default:
        return nullptr;
    }
}

void CColumnChooser::SetColumns(const std::vector<std::string>& names,
                                const std::vector<int>& choice)
{
    m_available->clear();
    m_chosen->clear();
    int n = 0;
    for (const std::string& name : names)
    {
        m_available->addItem(ColumnItem(Latin1(name.substr(0, kMaxNameLength)), ++n));
    }
    // Zero or a negative number ends the choice, while a number beyond the last column is skipped.
    // With three names, the choice 2, 5, 1, 0, 3 gives columns 2 and 1. Repeated numbers are not
    // filtered here.
    for (int column : choice)
    {
        if (column <= 0)
        {
            break;
        }
        if (column <= n)
        {
            m_chosen->addItem(ColumnItem(m_available->item(column - 1)->text(), column));
        }
    }
}

std::vector<int> CColumnChooser::GetChosen() const
{
    std::vector<int> chosen;
    chosen.reserve(m_chosen->count());
    for (int i = 0; i < m_chosen->count(); ++i)
    {
        int column = ColumnOf(m_chosen->item(i));
        if (column >= 1 && column <= m_available->count())
        {
            chosen.push_back(column);
        }
    }
    return chosen;
}

// Entry i belongs to row i of the available list. The label changes only at the next selection
// change.
void CColumnChooser::SetDescriptions(std::vector<std::string> descriptions)
{
    m_descriptions = std::move(descriptions);
}

void CColumnChooser::OnAdd()
{
    for (int i = 0; i < m_available->count(); ++i)
    {
        QListWidgetItem* item = m_available->item(i);
        if (!item->isSelected())
        {
            continue;
        }
        bool present = false;
        for (int j = 0; j < m_chosen->count() && !present; ++j)
        {
            // Compares column numbers, so two columns with the same name can both be added.
            present = ColumnOf(m_chosen->item(j)) == ColumnOf(item);
        }
        if (!present)
        {
            QListWidgetItem* added = ColumnItem(item->text(), ColumnOf(item));
            m_chosen->addItem(added);
            // An item can be selected only once it is in a list. Leaving it selected lets Up or
            // Down move it straight away.
            added->setSelected(true);
        }
    }
}

void CColumnChooser::OnRemove()
{
    for (QListWidgetItem* item : m_chosen->selectedItems())
    {
        // Deleting an item also takes it out of the list; the loop is unaffected because
        // selectedItems returned a separate list.
        delete item;
    }
}

void CColumnChooser::OnUp()
{
    int n = m_chosen->count();
    // When the first entry is selected nothing moves at all, so a selected group is not squeezed
    // together against the top.
    if (n == 0 || m_chosen->item(0)->isSelected())
    {
        return;
    }
    // Going from the top down keeps selected neighbours in order: with C and D selected, A B C D
    // becomes A C B D and then A C D B.
    for (int i = 1; i < n; ++i)
    {
        if (m_chosen->item(i)->isSelected())
        {
            QListWidgetItem* item = m_chosen->takeItem(i);
            m_chosen->insertItem(i - 1, item);
            // Taking an item out drops its selection, so it is restored to allow repeated moves.
            item->setSelected(true);
        }
    }
}

void CColumnChooser::OnDown()
{
    int n = m_chosen->count();
    if (n == 0 || m_chosen->item(n - 1)->isSelected())
    {
        return;
    }
    // Runs from the bottom up; going the other way would meet an item just moved and push it down
    // again. With A and B selected, A B C D becomes C A B D.
    for (int i = n - 2; i >= 0; --i)
    {
        if (m_chosen->item(i)->isSelected())
        {
            QListWidgetItem* item = m_chosen->takeItem(i);
            m_chosen->insertItem(i + 1, item);
            item->setSelected(true);
        }
    }
}

void CColumnChooser::OnAvailableSelChange()
{
    for (int i = 0; i < m_available->count(); ++i)
    {
        if (m_available->item(i)->isSelected())
        {
            // The topmost selected row decides the text. With no descriptions at all the column
            // name is shown; if the list is merely too short for this row, the label is blank.
            m_description->setText(m_descriptions.empty() ? m_available->item(i)->text()
                                   : static_cast<size_t>(i) < m_descriptions.size()
                                       ? Latin1(m_descriptions[i])
                                       : QString());
            return;
        }
    }
    m_description->clear();
}

// Places everything from the current size and font: the description on a bottom strip one text
// line high, the add and remove buttons in a centre column, and a list on each side, with Up and
// Down under the right one.
void CColumnChooser::Reposition()
{
    QFontMetrics fm(font());
    int tw = fm.horizontalAdvance(">>");
    int th = fm.height();
    int l = 0, t = 0, r = width(), b = height();
    int b2 = b - th;
    int bw = tw + 8;
    int bh = th + 4;
    int x0 = (r + l) / 2 - bw / 2;
    int x1 = x0 + bw;
    // Splits the free height into three equal gaps. With b2 at 180 and buttons 20 high the gap is
    // 46, so the buttons start at 46 and 112.
    int gap = (b2 - t - 2 * bh) / 3;
    Place(m_add, x0, t + gap, x1, t + gap + bh);
    Place(m_remove, x0, t + 2 * gap + bh, x1, t + 2 * gap + 2 * bh);
    Place(m_available, l, t, x0 - 3, b2);
    int upLeft = x1 + 3;
    // Up and Down share the right list's width with a small space between: for 170 to 300, Up ends
    // at 234 and Down starts at 236.
    int upRight = upLeft + (r - upLeft) / 2 - 1;
    Place(m_up, upLeft, b2 - bh, upRight, b2);
    Place(m_down, r - (upRight - upLeft), b2 - bh, r, b2);
    Place(m_chosen, x1 + 3, t, r, b2 - bh - 1);
    Place(m_description, l, b2, r, b);
}

void CColumnChooser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Reposition();
}
