/*
 * Follows server notices from a simulated server over a real connection into the notice table,
 * then through the prompt into the dialog, and checks when the user is asked again. Ticking the
 * box stores the current UTC date, and a start-up on that date does not prompt. The clock is fixed
 * and the local zone set to New York, so a mix-up of local and UTC dates shows. The network part
 * has to finish before the dialog part, which reads the table it filled.
 */
#include "CNoticesDlg.h"

#include "CCfgFile.h"
#include "CMsgCenterSocket.h"
#include "CSystem.h"
#include "Clock.h"
#include "NetService.h"
#include "NoticeRole.h"
#include "QueuedMsgPoster.h"
#include "ScriptedPrompts.h"
#include "SimServer.h"
#include "StartupHooks.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The shell's part of showing notices, as start-up registers it.
class NoticeHooks : public StartupHooks
{
public:
    // The leading :: picks the free function; without it the method would call itself.
    bool HasNotices() override { return ::HasNotices(); }
    void RunNoticesDialog() override
    {
        ++runs;
        RunNoticesDlg();
    }
    // Tells a dialog that was run from one that was skipped.
    int runs = 0;
};

class NoticesDialog : public ::testing::Test
{
protected:
    // Friday 6 March 2009, 02:00 UTC: still Thursday in New York.
    static constexpr std::time_t kNow = 1236304800;

    void SetUp() override
    {
        // New York is five hours behind at this time, so the local date is 5 March while UTC has 6
        // March. tzset makes the C library take up the new zone.
        setenv("TZ", "America/New_York", 1);
        tzset();
        Tovalin_GetCfg()->RmAll();
        NoticeTable.RemoveAll();
        SetStartupHooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks object belongs to the test, so its pointer is withdrawn before the object goes
        // away.
        SetStartupHooks(nullptr);
        NoticeTable.RemoveAll();
        Tovalin_GetCfg()->RmAll();
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // A fresh start-up in a temporary folder, as a second run of the program would do it.
    bool PromptAllowedAtStartUp()
    {
        platform::TempFolder folder;
        // A system object of its own, so loading and shutting down leave the one from GetSystem()
        // alone. The flag is copied out before the shutdown.
        CSystem system;
        system.SetProgramFolder(folder.Path());
        system.LoadSettings(folder.Path().c_str());
        const bool allowed = system.GetSettings().noticePromptAllowed;
        system.ShutDown();
        return allowed;
    }

    // Declared before the object that installs it, and so destroyed after it.
    platform::FixedClock clock{kNow};
    platform::ScopedClock installedClock{clock};
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    NoticeHooks hooks;
};

TEST_F(NoticesDialog, ShowsTheServersNoticesOnceAndNotAgainThatUtcDay)
{
    simserver::NoticeServerOptions options;
    options.notices = {{3, "Holiday", "Closed Monday"}, {4, "Upgrade", "Tonight"}};
    simserver::SimServer server(std::make_unique<simserver::NoticeRole>(options));
    // Port 0 lets the operating system choose a free one; the configuration gets the actual number
    // from server.Port().
    ASSERT_TRUE(server.Start(0));
    GetSystem().WriteCfgStr("MPID", "Server", "127.0.0.1");
    GetSystem().WriteCfgInt("MPID", "Port", server.Port());
    {
        // The connection and the poster live in this scope, so both are gone before the network
        // service stops.
        net::QueuedMsgPoster poster;
        ASSERT_EQ(StartNetService(), 0);
        StartIoWorker();
        CMsgCenterSocket conn;
        conn.ConnectServer();
        // Runs the posted messages on this thread until both notices are in the table, or gives up
        // after ten seconds.
        EXPECT_TRUE(poster.PumpUntil([] { return NoticeTable.GetCount() == 2; }, 10s));
    }
    StopNetService();
    server.Stop();

    QString shown;
    // Registered before the notices are shown, because the dialog is modal: the callback works its
    // widgets while it is open. The text is copied to shown, since the widgets do not last.
    prompts.AnswerModal(IDOK, [&](void* dialog) {
        auto* dlg = static_cast<CNoticesDlg*>(dialog);
        shown = dlg->findChild<QPlainTextEdit*>("1006")->toPlainText();
        EXPECT_TRUE(dlg->findChild<QPlainTextEdit*>("1006")->isReadOnly());
        dlg->findChild<QCheckBox*>("1848")->setChecked(true);
        dlg->findChild<QPushButton*>("1847")->click();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    });
    // The flag belongs to the shared system object, so its value is kept and put back at the end.
    const bool savedAllowed = GetSystem().GetSettings().noticePromptAllowed;
    GetSystem().GetSettings().noticePromptAllowed = true;
    EXPECT_EQ(GetSystem().ShowNotices(), 1);
    // The tick has turned prompting off, so the second call shows nothing and the run count stays
    // at 1.
    EXPECT_EQ(GetSystem().ShowNotices(), 0);
    EXPECT_EQ(hooks.runs, 1);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].text, "Notices:");
    const std::string text = CNoticesDlg::BuildNoticeText();
    // The table promises no order, so both sequences are accepted.
    EXPECT_TRUE(text == "Holiday:\r\nClosed Monday\r\n\r\nUpgrade:\r\nTonight\r\n\r\n" ||
                text == "Upgrade:\r\nTonight\r\n\r\nHoliday:\r\nClosed Monday\r\n\r\n")
        << text;
    // The text widget returns its line breaks as "\n", so the built text is converted before
    // comparing.
    EXPECT_EQ(shown, QString::fromLatin1(text).replace("\r\n", "\n"));
    EXPECT_FALSE(GetSystem().GetSettings().noticePromptAllowed);
    // The UTC date, not New York's.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MSGNOPROMPT", ""), "2009,3,6");

    EXPECT_FALSE(PromptAllowedAtStartUp());
    // 02:00 plus 22 hours is midnight UTC. One second earlier it is still 6 March and the prompt
    // stays off; at midnight it is allowed again.
    clock.Set(kNow + 22 * 3600 - 1);
    EXPECT_FALSE(PromptAllowedAtStartUp());
    clock.Set(kNow + 22 * 3600);
    EXPECT_TRUE(PromptAllowedAtStartUp());
    GetSystem().GetSettings().noticePromptAllowed = savedAllowed;
}

TEST_F(NoticesDialog, CloseWithoutTheTickKeepsPrompting)
{
    st_Notice notice{1, "T", "x"};
    NoticeTable.SetAt(1, notice);
    CNoticesDlg dialog;
    // Closes with box 1848 left alone, so no date is stored although the dialog is accepted.
    dialog.findChild<QPushButton*>("1847")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_STREQ(GetSystem().ReadCfgStr("MSGNOPROMPT", ""), "");
    EXPECT_TRUE(GetSystem().GetSettings().noticePromptAllowed);
}

} // namespace
