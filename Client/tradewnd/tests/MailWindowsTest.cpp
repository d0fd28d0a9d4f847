/*
 * Drives the mail list window and the compose window through real clicks and key presses, then
 * compares the tree, the mail list, the stored records and the unread light. Arrive plays the
 * order server: it stores and lists a mail, then refreshes any open window through the trading
 * hooks. Outgoing mail ends in MailLink, which keeps the packets for inspection. The mail store
 * lives in the temporary folder, and the destructor restores the global state that the constructor
 * changed. The last tests close and reopen both kinds of window to check their remembered
 * placement.
 */
#include "BlotterFixture.h"
#include "CSystem.h"
#include "LeReader.h"
#include "OrderServerLink.h"
#include "TempFolder.h"
#include "frmMessage.h"
#include "frmMsgEdit.h"
#include "st_Mail.h"
#include "viewMessage.h"
#include "viewMsgEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <string>
#include <vector>

namespace tradewndtest {
namespace {

// Takes the packets the compose window sends.
class MailLink : public net::OrderServerLink
{
public:
    // Reports a working connection at all times, so sending is never refused for lack of one.
    bool IsLoggedOn() const override { return true; }
    bool IsAttached() const override { return true; }
    bool QueuePkg(const char* packet) override
    {
        // The packet's first two bytes hold its total length, themselves included. They are copied
        // out with memcpy because the buffer need not be aligned for a 16-bit read.
        std::uint16_t length;
        std::memcpy(&length, packet, 2);
        // Takes a copy of the bytes, so the test can look at them after the sender's buffer is
        // gone.
        sent.emplace_back(packet, packet + length);
        return true;
    }
    std::vector<std::string> sent;
};

class MailWindows : public BlotterFixture
{
protected:
    // Remembers the real program folder before pointing it at the temporary one, so that the
    // tests' mails end up there.
    MailWindows() : m_oldProgram(GetSystem().GetProgramFolder())
    {
        GetSystem().SetProgramFolder(temp.Path());
        std::strcpy(GetSystem().GetLogonTrader().LoginName, "trader1");
        GetSystem().GetLogonTrader().TraderFlags = 1;
        net::SetOrderServerLink(&link);
        MakeFrame();
    }
    // Detaches the link before the member is destroyed. The unread flag is computed again after
    // the list is emptied, so no unread state carries over into the next test.
    ~MailWindows() override
    {
        net::SetOrderServerLink(nullptr);
        GetSystem().ClearMailList();
        GetSystem().UpdateUnreadFlag();
        GetSystem().SetProgramFolder(m_oldProgram);
    }

    // A mail of today at seconds after 15:00, stored and listed as the order server's are.
    static st_Mail Arrive(int seconds, bool unread, const char* subject, const char* text)
    {
        // Clear comes first, so the fields not set below have known contents in the stored record.
        // The window refresh comes last, when list, store and unread flag already agree.
        st_Mail mail;
        mail.Clear();
        std::strcpy(mail.from, "admin1");
        std::strcpy(mail.to, "trader1");
        mail.ReceiverID = kTrader;
        std::strcpy(mail.subject, subject);
        mail.Flag = unread ? st_Mail::kUnread : 0;
        // The whole text goes into the first slot, line breaks included; the window splits it into
        // child items.
        std::strcpy(mail.lines[0], text);
        mail.time = static_cast<std::int32_t>(kNow + seconds);
        GetSystem().AddMail(mail);
        GetSystem().AppendMail(mail);
        GetSystem().UpdateUnreadFlag();
        GetTradingWindowHooks().RefreshMailList();
        return mail;
    }

    // The flag words of the stored records by subject, "subject=flags;".
    std::string StoredFlags() const
    {
        // Reads the file itself rather than the list in memory, so a change that was never saved
        // is noticed. The loop takes whole records only and ignores a shorter remainder.
        std::string all = platform::ReadWholeFile(GetSystem().GetMailStorePath());
        std::string text;
        for (size_t at = 0; at + st_Mail::kRecordSize <= all.size(); at += st_Mail::kRecordSize)
        {
            platform::LeReader in(reinterpret_cast<const std::uint8_t*>(all.data() + at),
                                  st_Mail::kRecordSize);
            st_Mail mail;
            mail.ReadRecord(in);
            text += std::string(mail.subject) + "=" + std::to_string(mail.Flag) + ";";
        }
        return text;
    }

    // Create's result is not used; the window is fetched as the open one once pending events have
    // run.
    static frmMessage* OpenMail()
    {
        frmMessage::Create(frmMessage::kResource);
        QApplication::processEvents();
        return frmMessage::GetOpen();
    }

    // The tree as text: "*" before a bold item, its lines indented.
    static std::string Dump(const QTreeWidget* tree)
    {
        std::string text;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
        {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            text += (item->font(0).bold() ? "*" : "") + item->text(0).toStdString() + "\n";
            for (int j = 0; j < item->childCount(); ++j)
                text += "  " + item->child(j)->text(0).toStdString() + "\n";
        }
        return text;
    }

    MailLink link;
    std::string m_oldProgram;
};

TEST_F(MailWindows, RefreshMergesANewMailInTimeOrderBoldAndShowsTheFirst)
{
    Arrive(10, false, "early", "one\r\ntwo");
    Arrive(30, true, "late", "three");
    frmMessage* wnd = OpenMail();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetFrame()->windowTitle(), "Mail");
    QTreeWidget* tree = wnd->GetView()->GetTree();
    // Keeps the item pointers in order to prove later that the refresh inserted into the tree
    // rather than rebuilding it.
    QTreeWidgetItem* early = tree->topLevelItem(0);
    QTreeWidgetItem* late = tree->topLevelItem(1);
    // Scrolls away from the top first, otherwise the check that the refresh shows the first mail
    // would hold anyway.
    tree->scrollToItem(late->child(0), QAbstractItemView::PositionAtTop);

    // Arrives last but belongs between the other two by time. Its empty text gives it no child
    // lines.
    Arrive(20, true, "middle", "");
    EXPECT_EQ(Dump(tree), "11/14/23 15:00:10 From:admin1 To:trader1 early\n"
                          "  one\n"
                          "  two\n"
                          "*11/14/23 15:00:20 From:admin1 To:trader1 middle\n"
                          "*11/14/23 15:00:30 From:admin1 To:trader1 late\n"
                          "  three\n");
    EXPECT_EQ(tree->topLevelItem(0), early) << "items of listed mails stay";
    EXPECT_EQ(tree->topLevelItem(2), late);
    EXPECT_EQ(tree->itemAt(QPoint(2, 2)), early);

    // A refresh must also remove mails that have left the list, not just add new ones.
    GetSystem().ClearMailList();
    GetTradingWindowHooks().RefreshMailList();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(MailWindows, AClickOnALineMarksItsMailReadInTheTreeTheStoreAndTheMailLight)
{
    Arrive(10, true, "first", "a");
    Arrive(20, true, "second", "b\r\nc");
    frmMessage* wnd = OpenMail();
    QTreeWidget* tree = wnd->GetView()->GetTree();
    ASSERT_TRUE(GetSystem().HasUnreadMail());

    // The second text line of the second mail: a click on a child has to be traced back to its
    // parent's mail.
    QTreeWidgetItem* line = tree->topLevelItem(1)->child(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(line).center());
    EXPECT_FALSE(tree->topLevelItem(1)->font(0).bold());
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    // The unread flag is stored as 2. Only the clicked mail drops to 0, and the light stays on as
    // long as another mail is unread.
    EXPECT_EQ(StoredFlags(), "first=2;second=0;");
    EXPECT_TRUE(GetSystem().HasUnreadMail());
    EXPECT_FALSE(GetSystem().GetMailList()[1].IsUnread());
    GrabShot(wnd->GetFrame(), "-mail");

    // Clicking the heading item works like clicking a line, and reading the last unread mail turns
    // the light off.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_EQ(StoredFlags(), "first=0;second=0;");
    EXPECT_FALSE(GetSystem().HasUnreadMail());
}

TEST_F(MailWindows, TwoMailsOfOneSenderInOneSecondAreToldApart)
{
    // guards a click marking the other mail of the same sender and second read
    Arrive(10, true, "first", "a");
    Arrive(10, true, "second", "b");
    frmMessage* wnd = OpenMail();
    QTreeWidget* tree = wnd->GetView()->GetTree();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(1)).center());
    // Sender and time are equal here, so they cannot identify the record to update; the second one
    // must change and the first must not.
    EXPECT_EQ(StoredFlags(), "first=2;second=0;");
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree->topLevelItem(1)->font(0).bold());
}

TEST_F(MailWindows, MarkAllReadClearsEveryMailAndTheMailLight)
{
    Arrive(10, true, "first", "a");
    Arrive(20, false, "second", "b");
    Arrive(30, true, "third", "c");
    frmMessage* wnd = OpenMail();
    // The middle mail was already read and has to stay that way, while both unread ones are
    // cleared in store and tree.
    wnd->GetView()->OnMarkAllRead();
    EXPECT_EQ(StoredFlags(), "first=0;second=0;third=0;");
    EXPECT_FALSE(GetSystem().HasUnreadMail());
    EXPECT_EQ(Dump(wnd->GetView()->GetTree()).find('*'), std::string::npos);
}

TEST_F(MailWindows, ReplyAddressesTheSenderAndQuotesTheMail)
{
    Arrive(10, true, "Hours", "first line\r\nsecond line");
    frmMessage* wnd = OpenMail();
    QTreeWidget* tree = wnd->GetView()->GetTree();
    // Without a current item there is no mail to answer, so no compose window is made.
    EXPECT_EQ(wnd->GetView()->OnReply(), nullptr) << "nothing selected";
    // Selecting a text line is enough; the reply still belongs to the whole mail.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    // The buttons carry their numeric id as object name, which is how they are found here.
    wnd->GetView()->findChild<QPushButton*>(QString::number(viewMessage::IDC_REPLY))->click();
    QApplication::processEvents();

    auto* compose = frame->GetMdiClient()->activeSubWindow();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->windowTitle(), "Compose New Message");
    auto* view = dynamic_cast<viewMsgEdit*>(compose->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSendTo()->currentText(), "ADMIN1"); // the box holds upper case
    EXPECT_EQ(view->GetSubject()->text(), "Re:Hours");
    // The text opens with an empty line for the answer, then each original line is prefixed with a
    // > sign. The cursor stands at 0, ahead of the quotation.
    EXPECT_EQ(view->GetMailText(), "\r\n>first line\r\n>second line");
    EXPECT_EQ(view->GetText()->textCursor().position(), 0);
    GrabShot(compose, "-compose-reply");
}

TEST_F(MailWindows, SendQueuesTheMailAndClosesOrRefusesAndKeepsEverything)
{
    frmMsgEdit* compose = frmMsgEdit::Open(frmMsgEdit::kResource);
    ASSERT_NE(compose, nullptr);
    // Turns null by itself when the frame is deleted, which lets the end of the test check the
    // closing without touching a dead pointer.
    QPointer<QMdiSubWindow> frameOf(compose->GetFrame());
    viewMsgEdit* view = compose->GetView();
    EXPECT_EQ(view->GetSendTo()->count(), 0) << "a plain trader picks no group";
    // Typed in lower case on purpose, to show that the box converts input as it is entered.
    QTest::keyClicks(view->GetSendTo()->lineEdit(), "all:est");
    EXPECT_EQ(view->GetSendTo()->currentText(), "ALL:EST");
    view->GetSubject()->setText("Lunch");
    view->GetText()->setPlainText("one\ntwo");

    // A plain trader may not write to a group, even by typing its name. The refusal returns 0,
    // sends nothing and keeps the draft open with its contents.
    EXPECT_EQ(view->OnSend(), 0);
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"you can't send mail to Multiple trader!"});
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(view->GetSubject()->text(), "Lunch");

    view->GetSendTo()->setEditText("TRADER2");
    view->findChild<QPushButton*>(QString::number(viewMsgEdit::IDC_SEND))->click();
    ASSERT_EQ(link.sent.size(), 1u);
    const std::string& packet = link.sent[0];
    // The two bytes after the length are DB 07, which is 0x07DB with the low byte first.
    EXPECT_EQ(packet.substr(2, 2), std::string("\xDB\x07", 2));
    // Strings travel with a length byte in front: 7 for TRADER2. The text counts 8 because its
    // single line feed goes out as CR LF, 3 + 2 + 3.
    EXPECT_NE(packet.find("\x07"
                          "TRADER2"),
              std::string::npos);
    EXPECT_NE(packet.find("\x08one\r\ntwo"), std::string::npos);
    QApplication::processEvents();
    // The frame is removed by a deferred delete, so that event has to be delivered before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frameOf.isNull());
}

TEST_F(MailWindows, ManagersOfTheHeadOfficePickAllOrABranch)
{
    // Adds bit 0x10 to the fixture's flag 1; together with branch 0 this fills the box that stays
    // empty for a plain trader.
    GetSystem().GetLogonTrader().TraderFlags = 0x11;
    GetSystem().GetLogonTrader().BranchId = 0;
    viewMsgEdit* view = frmMsgEdit::Open(frmMsgEdit::kResource)->GetView();
    QStringList items;
    for (int i = 0; i < view->GetSendTo()->count(); ++i)
        items << view->GetSendTo()->itemText(i);
    EXPECT_EQ(items.join(";").toStdString(), "ALL;ALL:EST;ALL:HQ");
}

struct PlacementRow
{
    const char* name;
    bool compose;
};

// Runs the same placement tests for both windows; the parameter picks the configuration section
// and the way the window is opened.
class MailPlacementRoundTrip : public MailWindows,
                               public ::testing::WithParamInterface<PlacementRow>
{
protected:
    const char* Id() const { return GetParam().compose ? frmMsgEdit::kCfgId : frmMessage::kCfgId; }
    QMdiSubWindow* Open() const
    {
        QMdiSubWindow* frameOf = GetParam().compose
                                     ? frmMsgEdit::Open(frmMsgEdit::kResource)->GetFrame()
                                     : OpenMail()->GetFrame();
        QApplication::processEvents();
        return frameOf;
    }
    // Delivers the deferred delete as well, so the window is really gone before it is opened again
    // or its stored placement is read.
    static void Close(QMdiSubWindow* frameOf)
    {
        frameOf->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(MailPlacementRoundTrip, ComesBackWhereItWas)
{
    QMdiSubWindow* first = Open();
    first->setGeometry(40, 30, 420, 260);
    QApplication::processEvents();
    Close(first);
    // Stored as left, top, width and height, so the four numbers equal those given to setGeometry.
    EXPECT_STREQ(GetSystem().ReadCfgStr(Id(), "WNDPOS"), "40,30,420,260");
    EXPECT_EQ(Open()->geometry(), QRect(40, 30, 420, 260));
}

// A value cut short once opened a frame of no size.
TEST_P(MailPlacementRoundTrip, AStoredPlacementWithoutASizeIsIgnored)
{
    // The first value has no size at all, the second a width of 0. Either must fall back to a
    // usable size instead of being applied in part.
    for (const char* value : {"40,30", "40,30,0,200"})
    {
        GetSystem().WriteCfgStr(Id(), "WNDPOS", value);
        QMdiSubWindow* opened = Open();
        EXPECT_GT(opened->width(), 100) << value;
        EXPECT_GT(opened->height(), 100) << value;
        // Closing lets the next round open a new frame. Whatever placement the close stores does
        // not matter, as the loop writes its own value before opening.
        Close(opened);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, MailPlacementRoundTrip,
                         ::testing::Values(PlacementRow{"MailWindow", false},
                                           PlacementRow{"ComposeWindow", true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tradewndtest
