/*
 * Shows the system's mail list as a tree, one top-level item per mail with its text lines as
 * children, and opens the compose form for new mails and replies. Each top-level item carries a
 * byte copy of its st_Mail, and clicks and replies work from that copy instead of searching the
 * list. RefreshTree brings the tree into line with the list, while reading a mail goes the other
 * way, through MarkMailRead. The constructor only builds the controls; OnInitialUpdate must follow
 * to set up resizing and fill the tree.
 */
#include "viewMessage.h"

#include "CResizeLayout.h"
#include "CSystem.h"
#include "MailRules.h"
#include "frmMsgEdit.h"
#include "st_Mail.h"
#include "viewMsgEdit.h"

#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

namespace {

constexpr int kMailRole = Qt::UserRole;

} // namespace

viewMessage::viewMessage(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_new(new QPushButton("New", this)),
      m_reply(new QPushButton("Reply", this)), m_layout(std::make_unique<CResizeLayout>())
{
    setObjectName(QString::number(IDD));
    resize(sizeHint());
    m_tree->setObjectName(QString::number(IDC_TREE));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setGeometry(7, 7, 466, 252);
    // Qt emits customContextMenuRequested only under this policy; without it the menu connected
    // below would never open.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_new->setObjectName(QString::number(IDC_NEW));
    m_new->setGeometry(316, 266, 75, 25);
    m_reply->setObjectName(QString::number(IDC_REPLY));
    m_reply->setGeometry(398, 266, 75, 25);

    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_reply, &QPushButton::clicked, this, [this] { OnReply(); });
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnClickItem(item); });
    // No control of the form marks every mail read; the tree's menu offers it.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_menu.Popup({platform::MenuEntry::Command("Mark All Read", [this] { OnMarkAllRead(); })},
                     m_tree->viewport()->mapToGlobal(at));
    });
}

// Defined here, where CResizeLayout is a complete type, as the unique_ptr needs to delete it.
viewMessage::~viewMessage() = default;

// Anchors the controls relative to the form's current size: the tree grows both ways, while the
// buttons keep their size and follow the lower right corner.
void viewMessage::OnInitialUpdate()
{
    m_layout->Attach(this, width(), height());
    m_layout->AddControl(m_tree, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);
    m_layout->AddControl(m_new, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    m_layout->AddControl(m_reply, CResizeLayout::kMoveRight | CResizeLayout::kMoveDown);
    m_layout->Reposition();
    RefreshTree();
}

void viewMessage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout object exists from the constructor on, so a resize before OnInitialUpdate merely
    // finds no controls added yet.
    m_layout->Reposition();
}

// Returns a copy of the mail stored on a top-level item. The size check guards the memcpy: an item
// without such data, such as a text line below a mail, gives a cleared mail. Callers therefore
// climb to the top-level item first.
st_Mail viewMessage::MailOf(const QTreeWidgetItem* item)
{
    st_Mail mail;
    mail.Clear();
    const QByteArray bytes = item->data(0, kMailRole).toByteArray();
    if (bytes.size() == static_cast<int>(sizeof mail))
        std::memcpy(&mail, bytes.constData(), sizeof mail);
    return mail;
}

void viewMessage::SetBold(QTreeWidgetItem* item, bool bold)
{
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

// Meant for a new item already in the tree. The lines are appended, so a second call would double
// them, and Qt ignores setExpanded on an item that belongs to no tree. The byte array is a deep
// copy, so the item does not depend on the mail passed in.
void viewMessage::FillItem(QTreeWidgetItem* item, const st_Mail& mail)
{
    item->setText(
        0, QString::fromLatin1(MailRules::ItemText(mail, GetSystem().GetServerClock()).c_str()));
    for (const std::string& line : MailRules::Lines(mail))
        new QTreeWidgetItem(item, QStringList(QString::fromLatin1(line.c_str())));
    item->setData(0, kMailRole, QByteArray(reinterpret_cast<const char*>(&mail), sizeof mail));
    item->setExpanded(true);
    SetBold(item, mail.IsUnread());
}

// Walks list and tree by position and keeps items that already match, so they hold on to their
// children and expansion. With B, A in the tree and C, B, A in the list, C is inserted at 0 and
// the other two then match. With A, B against a list of just B, a new B goes in at 0 and the old A
// and B are trimmed.
void viewMessage::RefreshTree()
{
    int at = 0;
    for (const st_Mail& mail : GetSystem().GetMailList())
    {
        QTreeWidgetItem* current = m_tree->topLevelItem(at);
        if (current != nullptr && MailOf(current).SameMail(mail))
        {
            SetBold(current, mail.IsUnread());
        }
        else
        {
            auto* item = new QTreeWidgetItem;
            m_tree->insertTopLevelItem(at, item);
            FillItem(item, mail);
        }
        ++at;
    }
    // Whatever lies past the last mail is surplus. takeTopLevelItem hands over ownership, so the
    // item is deleted here, and its lines go with it.
    while (m_tree->topLevelItemCount() > at)
        delete m_tree->takeTopLevelItem(at);
    if (QTreeWidgetItem* first = m_tree->topLevelItem(0))
        m_tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

// A click on a text line counts for its mail. The flag is cleared in the copy before it is stored
// back and passed on, so the item and MarkMailRead get the same, already read, mail.
void viewMessage::OnClickItem(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    while (item->parent() != nullptr)
        item = item->parent();
    SetBold(item, false);
    st_Mail mail = MailOf(item);
    mail.Flag &= ~st_Mail::kUnread;
    item->setData(0, kMailRole, QByteArray(reinterpret_cast<const char*>(&mail), sizeof mail));
    GetSystem().MarkMailRead(mail);
}

void viewMessage::OnMarkAllRead()
{
    CSystem& system = GetSystem();
    for (const st_Mail& mail : system.GetMailList())
    {
        if (mail.IsUnread())
            system.MarkMailRead(mail);
    }
    // Runs once after the loop, when every unread mail has been passed to MarkMailRead.
    system.UpdateUnreadFlag();
    // The items follow, so no mail stays bold once it is read.
    RefreshTree();
}

void viewMessage::OnNew()
{
    frmMsgEdit::Create(frmMsgEdit::kResource);
}

// Returns the compose view holding the reply, or null when no mail is selected or the form does
// not open.
viewMsgEdit* viewMessage::OnReply()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // In Qt the current item can be unselected, so having one is not enough to reply to it.
    if (item == nullptr || !item->isSelected())
        return nullptr;
    while (item->parent() != nullptr)
        item = item->parent();
    const st_Mail mail = MailOf(item);
    frmMsgEdit* compose = frmMsgEdit::Open(frmMsgEdit::kResource);
    if (compose == nullptr)
        return nullptr;
    viewMsgEdit* view = compose->GetView();
    view->SetReply(mail);
    return view;
}
