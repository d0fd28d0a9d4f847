// What the running program does around a session: the shared images at start-up, the mail
// that waited on the server, the store saved at exit, the connection indicator through a
// dropped quote connection, order packets handled while the notices dialog is open, and notices
// that come after the logon.

#include "AppFixture.h"
#include "CCfgFile.h"
#include "CFont.h"
#include "CImageList.h"
#include "CMsgCenterSocket.h"
#include "CNoticesDlg.h"
#include "CStatusIndicator.h"
#include "Clock.h"
#include "Session.h"
#include "SimRecords.h"
#include "SystemImages.h"
#include "WireWriter.h"

namespace {

using namespace e2e;

using SessionEndToEnd = AppFixture;

bool HasMail(const char* subject)
{
    for (const st_Mail& mail : GetSystem().GetMailList())
    {
        if (std::string(mail.subject) == subject)
            return true;
    }
    return false;
}

TEST_F(SessionEndToEnd, StartUpMakesTheSharedImagesAndFetchesTheMailThatWaitedOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    ASSERT_NE(GetSystemImageList(191), nullptr);
    EXPECT_EQ(GetSystemImageList(191)->GetImageCount(), 10);
    EXPECT_NE(GetSystemImageList(208), nullptr);
    EXPECT_NE(GetSystemImageList(239), nullptr);
    EXPECT_TRUE(GetMessageFont().IsCreated());

    // The simulated order server holds a welcome mail sent while the trader was away.
    ASSERT_TRUE(RunUntil([] { return HasMail("Welcome"); }));
    EXPECT_EQ(CountRequests(*broker->OrderServer(), 2012), 1);
    EXPECT_TRUE(GetSystem().HasUnreadMail());

    // The exit saves the store and lets it go; the session's writes are in the file.
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_STREQ(Tovalin_GetCfg()->GetCfgFileName(), "");
    const std::string saved = platform::ReadWholeFile(folder / "Config.cfg");
    EXPECT_NE(saved.find("SERVERIPADDR:"), std::string::npos);
}

TEST_F(SessionEndToEnd, ADroppedQuoteConnectionTurnsItsIconOffAndTheReconnectTurnsItOn)
{
    // The reconnect interval passes when the test says so.
    platform::FixedClock clock(platform::Now());
    clock.SetTicks(1000000);
    platform::ScopedClock installed(clock);
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn());
    CStatusIndicator* indicator = app->GetMainFrame()->GetIndicator();
    auto quoteIcon = [&] { return indicator->GetIcons().back().index; };
    ASSERT_TRUE(RunUntil([&] { return quoteIcon() >= 6; }));
    const int changes = indicator->GetChangeCount(CStatusIndicator::kQuoteTool);

    // The server drops the connection and answers the next logon only to close at once, so
    // the reply is read after the close.
    simserver::SimServer& quotes = *broker->QuoteServer1();
    quotes.SetFault(simserver::Fault::CloseAfterLogon);
    quotes.Run([&] {
        for (const auto& session : quotes.Sessions())
            session->Close();
    });
    ASSERT_TRUE(RunUntil([&] {
        return quoteIcon() == 5 &&
               indicator->GetChangeCount(CStatusIndicator::kQuoteTool) > changes;
    }));
    clock.AdvanceTicks(10000);
    ASSERT_TRUE(RunUntil([&] { return CountRequests(quotes, 1) >= 2; }));
    // Lifted on the server's thread, after it has answered (and closed) that logon: the request
    // is logged before the fault is looked at.
    quotes.Run([&] { quotes.SetFault(simserver::Fault::None); });

    // The count is taken once the close of that logon shows: its reply may have turned the icon
    // on for a moment, and the close and the next logon could then pass between two refreshes
    // of the icon. The next logon waits for the clock.
    ASSERT_TRUE(RunUntil([&] { return quoteIcon() == 5; }));
    const int dropped = indicator->GetChangeCount(CStatusIndicator::kQuoteTool);
    // The closed logon may read as logged on for a moment; the next one stays. The icon's
    // refresh is a message of its own, which may come after the logon is in.
    ASSERT_TRUE(RunUntil([&] {
        clock.AdvanceTicks(100);
        return CountRequests(quotes, 1) >= 3 && net::GetQuoteManagerLink().AllLoggedOn() &&
               indicator->GetChangeCount(CStatusIndicator::kQuoteTool) > dropped;
    }));
    EXPECT_GE(quoteIcon(), 6);
    EXPECT_EQ(app->ExitInstance(), 0);
}

TEST_F(SessionEndToEnd, OrderPacketsAreHandledWhileTheNoticesDialogIsOpen)
{
    StartBroker();
    // The notices are in before the logon, so the logon reply opens their dialog.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        ASSERT_TRUE(RunUntil([] { return NoticeTable.GetCount() > 0; }));
        auto* dlg = static_cast<CLoginDlg*>(dialog);
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kIdEditId))->setText("SIM.trader1");
        dlg->findChild<QLineEdit*>(QString::number(CLoginDlg::kPasswordId))->setText("pass1");
        dlg->findChild<QPushButton*>(QString::number(CLoginDlg::kLoginId))->click();
    });
    bool handled = false;
    prompts.AnswerModal(IDOK, [&](void*) {
        simserver::SimMail mail;
        mail.from = "admin1";
        mail.to = "trader1";
        mail.receiver = 101;
        mail.subject = "While reading";
        mail.time = 2000;
        simserver::WireWriter w(2010);
        mail.Encode(w);
        broker->OrderServer()->Push(w.Finish());
        handled = RunUntil([] { return HasMail("While reading"); });
    });
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil([&] { return prompts.Pending() == 0; }));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(net::GetOrderServerLink().IsLoggedOn());
    EXPECT_EQ(app->ExitInstance(), 0);
}

// The notice server may answer after the order logon (a loaded machine, or the server was
// down at start-up): its notices are shown when they come, once a session.
TEST_F(SessionEndToEnd, NoticesThatComeAfterTheLogonAreShownWhenTheyCome)
{
    platform::FixedClock clock(platform::Now());
    clock.SetTicks(1000000);
    platform::ScopedClock installed(clock);
    StartBroker();
    simserver::SimServer& notices = *broker->NoticeServer();
    const uint16_t port = notices.Port();
    notices.Stop();
    ASSERT_NO_FATAL_FAILURE(ScriptLogon());
    app = std::make_unique<CPelmoraApp>();
    ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
    ASSERT_TRUE(RunUntil(LoggedOn));
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    const auto noticesShown = [this] {
        const std::vector<std::string> texts = prompts.Texts();
        return std::count(texts.begin(), texts.end(), "Notices:");
    };
    EXPECT_EQ(noticesShown(), 0);
    EXPECT_FALSE(HasNotices());

    ASSERT_TRUE(notices.Start(port));
    ASSERT_TRUE(RunUntil([&] {
        clock.AdvanceTicks(100);
        return noticesShown() == 1;
    }));
    // Notices the server sends again are not shown again in the session.
    EXPECT_EQ(GetSystem().ShowNotices(), 0);
    EXPECT_EQ(noticesShown(), 1);
    EXPECT_EQ(app->ExitInstance(), 0);
}

} // namespace
