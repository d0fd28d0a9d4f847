#pragma once
// The mail window's form: a tree with one root item per mail of the system's mail list (bold
// while unread) and the mail's lines below it, and the New and Reply buttons. It keeps no
// mail of its own: an item holds only the mail's identity. GUI thread.

#include "ContextMenu.h"

#include <QWidget>

#include <memory>

class CResizeLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class viewMsgEdit;
struct st_Mail;

class viewMessage : public QWidget
{
public:
    static constexpr int IDD = 215;
    static constexpr int IDC_TREE = 1256;
    static constexpr int IDC_NEW = 1045;
    static constexpr int IDC_REPLY = 1260;
    static constexpr int ID_MARK_ALL_READ = 1262;

    explicit viewMessage(QWidget* parent = nullptr);
    ~viewMessage() override;

    void OnInitialUpdate();
    // Brings the tree in line with the mail list: new mails inserted at their place in time,
    // gone ones removed, the bold state of the others refreshed.
    void RefreshTree();
    // Marks the mail of the item (or of its root) read.
    void OnClickItem(QTreeWidgetItem* item);
    void OnMarkAllRead();
    void OnNew();
    // The compose window of the reply, or null when no item is selected.
    viewMsgEdit* OnReply();

    QTreeWidget* GetTree() const { return m_tree; }

    // The size of the form as designed; the frame opens at it by default.
    QSize sizeHint() const override { return QSize(480, 300); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static st_Mail MailOf(const QTreeWidgetItem* item);
    void FillItem(QTreeWidgetItem* item, const st_Mail& mail);
    static void SetBold(QTreeWidgetItem* item, bool bold);

    QTreeWidget* m_tree;
    QPushButton* m_new;
    QPushButton* m_reply;
    std::unique_ptr<CResizeLayout> m_layout;
    platform::ContextMenu m_menu{this};
};
