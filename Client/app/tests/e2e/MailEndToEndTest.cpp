// The mail windows against the simulated broker: the welcome mail read in the tree, a mail
// written to trader2 and one to a branch, a mail arriving while the window is open, and a
// reply.
#include "AppCommands.h"
#include "AppFixture.h"
#include "CMainFrame.h"
#include "LeReader.h"
#include "TempFolder.h"
#include "TraderConnection.h"
#include "WireReader.h"
#include "frmMessage.h"
#include "st_Mail.h"
#include "tests/TestClient.h"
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

#include <string>
#include <vector>

namespace {

using e2e::AppFixture;

// Drives the real mail windows through their menu item, tree and buttons, then checks both ends:
// what the widgets and the mail store show, and what the simulated order server received or
// delivered. A test logs on first, opens the mail window, and presses New or Reply before asking
// for the compose window. Extra TestClient connections stand in for the other traders, so delivery
// is checked on the receiver's side.
class MailEndToEnd : public AppFixture
{
protected:
    // A missing menu item fails the test but doesn't end it here, since gtest's ASSERT macros
    // can't be used in a function that returns a value. Callers check the returned pointer
    // themselves.
    static frmMessage* OpenMailFromMenu()
    {
        QAction* item = CMainFrame::GetMainFrame()->GetMenu().Find(AppCommands::ID_MAIL);
        EXPECT_NE(item, nullptr);
        if (item != nullptr)
            ChooseAction(item);
        return frmMessage::GetOpen();
    }

    // The compose window opened last.
    static viewMsgEdit* ActiveCompose()
    {
        QMdiSubWindow* active = CMainFrame::GetMainFrame()->GetMdiClient()->activeSubWindow();
        // The cast gives null when the active window is of another kind, so callers need only one
        // null check.
        return active != nullptr ? dynamic_cast<viewMsgEdit*>(active->widget()) : nullptr;
    }

    // Fills in the form and clicks Send without waiting for any effect. A caller that expects
    // something from the server has to wait for it.
    static void Write(viewMsgEdit* view, const char* to, const char* subject, const char* text)
    {
        // A reply comes with its recipient filled in, and typed keys would be added to it:
        // "ALL:EST" would join "ADMIN1" instead of replacing it.
        view->GetSendTo()->lineEdit()->clear();
        QTest::keyClicks(view->GetSendTo()->lineEdit(), to);
        view->GetSubject()->setText(subject);
        view->GetText()->setPlainText(text);
        view->findChild<QPushButton*>(QString::number(viewMsgEdit::IDC_SEND))->click();
    }

    // The mails the order server received (2011), decoded.
    std::vector<simserver::SimMail> SentMail() const
    {
        // Rebuilt from the server's whole request list on each call, so the count covers the test
        // so far, not just the mails since the last call.
        std::vector<simserver::SimMail> mails;
        for (const simserver::Request& r : broker->OrderServer()->Requests())
        {
            if (r.type != 2011)
                continue;
            simserver::WireReader reader(r.bytes, 4);
            simserver::SimMail mail;
            mail.Decode(reader);
            mails.push_back(mail);
        }
        return mails;
    }

    // trader2 on a connection of its own, its mail asked for up to now.
    void LogOnTrader2(simserver::test::TestClient& trader2) const
    {
        // These assertions leave only this helper when they fail, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(trader2.Connect(broker->OrderServer()->Port()));
        trader2.Send(simserver::test::OrderLogon("trader2", "pass2"));
        ASSERT_TRUE(trader2.NextOfType(2));
    }

    // Returns a default mail when no packet of type 2010 comes. The test is then already marked
    // failed, and the caller's field checks fail after it.
    static simserver::SimMail NextMail(simserver::test::TestClient& client)
    {
        simserver::SimMail mail;
        auto packet = client.NextOfType(2010);
        EXPECT_TRUE(packet);
        if (packet)
        {
            simserver::WireReader reader(*packet, 4);
            mail.Decode(reader);
        }
        return mail;
    }

    // Reads the store file itself rather than the program's memory, and gives "subject=flag;" for
    // each record in file order, such as "Welcome=0;" for one read mail.
    std::string StoredFlags() const
    {
        std::string all = platform::ReadWholeFile(GetSystem().GetMailStorePath());
        std::string text;
        // Steps by the fixed record size, however much of a record ReadRecord consumes. A shorter
        // remainder at the end is skipped.
        for (size_t at = 0; at + st_Mail::kRecordSize <= all.size(); at += st_Mail::kRecordSize)
        {
            platform::LeReader in(all.data() + at, st_Mail::kRecordSize);
            st_Mail mail;
            mail.ReadRecord(in);
            text += std::string(mail.subject) + "=" + std::to_string(mail.Flag) + ";";
        }
        return text;
    }
};

TEST_F(MailEndToEnd, TraderReadsWritesRepliesAndCannotWriteToABranch)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    // The tree is counted below without waiting, so the welcome mail has to be in before the
    // window opens.
    ASSERT_TRUE(RunUntil([] { return GetSystem().HasUnreadMail(); }));
    frmMessage* wnd = OpenMailFromMenu();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(OpenMailFromMenu(), wnd) << "one mail window";
    QTreeWidget* tree = wnd->GetView()->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* welcome = tree->topLevelItem(0);
    EXPECT_TRUE(welcome->text(0).endsWith("From:admin1 To:trader1 Welcome"));
    EXPECT_TRUE(welcome->font(0).bold());

    // A click marks it read.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(welcome).center());
    EXPECT_FALSE(welcome->font(0).bold());
    // Read right after the click with no wait: the read mark must already be in the file by then.
    EXPECT_EQ(StoredFlags(), "Welcome=0;");
    EXPECT_FALSE(GetSystem().HasUnreadMail());

    // New, to trader2, reaches trader2's own connection.
    simserver::test::TestClient trader2;
    ASSERT_NO_FATAL_FAILURE(LogOnTrader2(trader2));
    wnd->GetView()->findChild<QPushButton*>(QString::number(viewMessage::IDC_NEW))->click();
    viewMsgEdit* compose = ActiveCompose();
    ASSERT_NE(compose, nullptr);
    Write(compose, "trader2", "Lunch", "Shall we?\nAt noon.");
    ASSERT_TRUE(RunUntil([&] { return SentMail().size() == 1; }));
    const simserver::SimMail sent = SentMail()[0];
    EXPECT_EQ(sent.from, "trader1");
    // The program sends the recipient in capitals; the copy delivered to trader2 below carries the
    // name in lower case.
    EXPECT_EQ(sent.to, "TRADER2");
    EXPECT_EQ(sent.subject, "Lunch");
    // The "\n" typed into the editor travels as "\r\n".
    EXPECT_EQ(sent.lines[0], "Shall we?\r\nAt noon.");
    EXPECT_EQ(sent.flags, 3);
    const simserver::SimMail got = NextMail(trader2);
    EXPECT_EQ(got.receiver, 102);
    EXPECT_EQ(got.to, "trader2");
    EXPECT_EQ(got.lines[0], "Shall we?\r\nAt noon.");

    // A mail older than the welcome arrives: it goes first, bold.
    simserver::SimMail early;
    early.from = "manager1";
    early.receiver = 101;
    early.subject = "Earlier";
    early.lines[0] = "Sent before the welcome";
    // Earlier than the welcome's time, which is what puts this mail in row 0 although it arrives
    // later.
    early.time = 500;
    broker->OrderServer()->Run([&] { broker->Orders()->DeliverMail(early); });
    ASSERT_TRUE(RunUntil([&] { return tree->topLevelItemCount() == 2; }));
    EXPECT_TRUE(tree->topLevelItem(0)->text(0).endsWith("From:manager1 To:trader1 Earlier"));
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    // The same item object has moved down a row, not been rebuilt, so the pointer stays usable for
    // the reply below.
    EXPECT_EQ(tree->topLevelItem(1), welcome);
    EXPECT_TRUE(GetSystem().HasUnreadMail());
    AppFixture::Grab(wnd->GetFrame(), "-mail");

    // Reply to the welcome.
    tree->setCurrentItem(welcome->child(0));
    wnd->GetView()->findChild<QPushButton*>(QString::number(viewMessage::IDC_REPLY))->click();
    compose = ActiveCompose();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->GetSendTo()->currentText(), "ADMIN1");
    EXPECT_EQ(compose->GetSubject()->text(), "Re:Welcome");
    EXPECT_EQ(compose->GetMailText(), "\r\n>Welcome to the simulated broker.");
    AppFixture::Grab(compose->parentWidget(), "-reply");

    // A plain trader writes to no branch: refused, nothing sent, the window stays.
    Write(compose, "ALL:EST", "Everyone", "Hello");
    // The refusal is there as soon as the click returns, with no wait for the server.
    EXPECT_EQ(prompts.Messages().back(), "you can't send mail to Multiple trader!");
    EXPECT_EQ(ActiveCompose(), compose);
    // A mail that must not arrive can't be waited for, so a heartbeat and its answer make a round
    // trip to the server before the count. The one mail left is "Lunch".
    trader2.Send(simserver::test::OrderHeartbeat(9));
    ASSERT_TRUE(trader2.NextOfType(8));
    EXPECT_EQ(SentMail().size(), 1u);
    EXPECT_EQ(app->ExitInstance(), 0);
}

// manager1 manages HQ: he writes to his branch's traders; another branch is the head
// office's to write to, and he is told so.
TEST_F(MailEndToEnd, ManagerWritesToTheTradersOfHisBranch)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn({}, "SIM.manager1", "pass3"));
    simserver::test::TestClient trader1;
    // trader1 has to be connected before the branch mail goes out, as its copy is read from this
    // connection.
    ASSERT_NO_FATAL_FAILURE(e2e::TraderLogOn(trader1, broker->OrderServer()->Port()));
    frmMessage* wnd = OpenMailFromMenu();
    ASSERT_NE(wnd, nullptr);
    wnd->GetView()->findChild<QPushButton*>(QString::number(viewMessage::IDC_NEW))->click();
    viewMsgEdit* compose = ActiveCompose();
    ASSERT_NE(compose, nullptr);
    Write(compose, "ALL:HQ", "Desk", "Desk meeting");
    const simserver::SimMail got = NextMail(trader1);
    EXPECT_EQ(got.from, "manager1");
    // The mail was addressed to "ALL:HQ", but the delivered copy names the single trader who gets
    // it.
    EXPECT_EQ(got.to, "trader1");
    EXPECT_EQ(got.receiver, 101);
    EXPECT_EQ(got.subject, "Desk");

    wnd->GetView()->findChild<QPushButton*>(QString::number(viewMessage::IDC_NEW))->click();
    compose = ActiveCompose();
    ASSERT_NE(compose, nullptr);
    // Empties the list so that the wait below ends on a prompt caused by this mail, and the
    // comparison proves it was the only one.
    prompts.Clear();
    Write(compose, "ALL:EST", "Desk", "East desk meeting");
    ASSERT_TRUE(RunUntil([&] { return !prompts.Messages().empty(); }));
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"No Authority! This needs a head-office Manager or Admin "
                                       "to mail another branch."});
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
