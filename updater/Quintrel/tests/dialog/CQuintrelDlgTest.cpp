/*
 * Checks the command line parser with a table of rows, then drives the dialog by mouse clicks
 * against an update role on loopback. The fixture puts scripted prompts in place before a dialog
 * exists, so message boxes are recorded as texts the tests compare. A test sets the role's script,
 * files or faults first and presses Update after that, since the run contacts the role as soon as
 * it starts. It then polls through the Qt event loop until the dialog reaches the expected state.
 */
#include "CQuintrelDlg.h"

#include "CQuintrelApp.h"
#include "Folders.h"
#include "ScriptedPrompts.h"
#include "UpdateFixture.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <sstream>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace quintrel::test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

struct CommandLineRow
{
    // Doubles as the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    Strings args;
    std::string input;
    std::string fields; // "user|password|server|port|pid|unattended"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLineRow. Without it a failing row would be shown as raw bytes.
void PrintTo(const CommandLineRow& row, std::ostream* out)
{
    *out << row.name;
}

class CommandLine : public testing::TestWithParam<CommandLineRow>
{
};

TEST_P(CommandLine, GivesTheFiveFields)
{
    // Stands in for standard input, which the parser reads when the password argument is "*".
    std::istringstream input(GetParam().input);
    CQuintrelApp::Options o = CQuintrelApp::ParseCommandLine(GetParam().args, input);
    const auto& f = o.fields;
    // Joining the fields lets one comparison cover them all. An empty field leaves two bars side
    // by side: "||||0|" is four empty strings, process id 0 and no unattended flag.
    EXPECT_EQ(f.user + "|" + f.password + "|" + f.server + "|" + f.port + "|" +
                  std::to_string(f.processId) + "|" + (o.unattended ? "unattended" : ""),
              GetParam().fields);
}

// The rows fix the edge rules: only the first input line is the password, its CR LF is dropped and
// it is cut at 4096 characters. A process id that is no number, such as "x12", reads as 0, and
// --unattended does not count as a positional argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    testing::Values(
        CommandLineRow{"None", {}, "", "||||0|"},
        CommandLineRow{"PasswordFromInput",
                       {"alice", "*", "upd.example", "8989", "4242"},
                       "top secret\nnext line\n",
                       "alice|top secret|upd.example|8989|4242|"},
        CommandLineRow{"PasswordLineWithCrLf", {"a", "*"}, "pw\r\n", "a|pw|||0|"},
        CommandLineRow{"PasswordOnTheLine", {"a", "pw", "h", "1", "x12"}, "", "a|pw|h|1|0|"},
        CommandLineRow{"LongInputIsCut",
                       {"a", "*"},
                       std::string(5000, 'p'),
                       "a|" + std::string(4096, 'p') + "|||0|"},
        CommandLineRow{
            "Unattended", {"--unattended", "a", "b", "h", "2", "7"}, "", "a|b|h|2|7|unattended"}),
    [](const auto& row) { return std::string(row.param.name); });

// The dialog over a program folder with an update role on loopback.
class QuintrelDialog : public UpdateRunFixture
{
protected:
    void SetUp() override
    {
        UpdateRunFixture::SetUp();
        prompts = std::make_unique<platform::ScriptedPrompts>();
        // Holds a reference to the prompts, so it must be released before they are.
        scope = std::make_unique<platform::ScopedPrompts>(*prompts);
    }
    void TearDown() override
    {
        // The dialog goes first, while the scripted prompts are still in force for anything its
        // destruction brings up.
        dialog.reset();
        scope.reset();
    }

    // The returned reference is valid until the next Open or TearDown. The dialog has to be shown
    // because isVisible() is false for every child of a hidden window.
    CQuintrelDlg& Open(CQuintrelDlg::Fields fields)
    {
        dialog = std::make_unique<CQuintrelDlg>(program.Path(), fields);
        dialog->show();
        return *dialog;
    }
    CQuintrelDlg& OpenLoggedOn()
    {
        return Open({"firm", "secret", "127.0.0.1", std::to_string(server->Port()), 0});
    }
    // Sends real mouse events, so a disabled button ignores the press. A started run continues in
    // the event loop after this returns.
    void Press(int id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(dialog->Item(id)); }
    QProgressBar* Bar(int id) { return qobject_cast<QProgressBar*>(dialog->Item(id)); }

    std::unique_ptr<platform::ScriptedPrompts> prompts;
    std::unique_ptr<platform::ScopedPrompts> scope;
    std::unique_ptr<CQuintrelDlg> dialog;
};

TEST_F(QuintrelDialog, StartWithoutANameOrPasswordAsksForThem)
{
    CQuintrelDlg& d = Open({"", "", "", "", 0});
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_NAME), "");
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_SERVER), "");
    Press(CQuintrelDlg::IDC_UPDATE);
    EXPECT_EQ(prompts->Texts(), Strings{"name, password should not be empty"});
    EXPECT_FALSE(d.Running());
    EXPECT_TRUE(Button(CQuintrelDlg::IDC_UPDATE)->isEnabled());
    // The name item is hidden, yet its text could still be read above.
    EXPECT_FALSE(d.Item(CQuintrelDlg::IDC_NAME)->isVisible());
    EXPECT_TRUE(d.Item(CQuintrelDlg::IDC_STATUS)->isVisible());
}

TEST_F(QuintrelDialog, ProgressCodesSetTheBars)
{
    CQuintrelDlg& d = OpenLoggedOn();
    // Codes 0 and 3 give the ranges of the file and total bars, 1 and 4 their positions. Codes 2
    // and 5 carry a 9 that must show up in neither bar, leaving 3 of 5 and 1 of 2.
    for (auto [code, value] : {std::pair{0, 5}, {1, 3}, {3, 2}, {4, 1}, {2, 9}, {5, 9}})
        d.OnProgress(code, value);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->maximum(), 5);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->value(), 3);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_TOTAL)->maximum(), 2);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_TOTAL)->value(), 1);
    // An empty range empties the bar rather than making it busy.
    d.OnProgress(0, 0);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->maximum(), 1);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->value(), 0);
}

TEST_F(QuintrelDialog, StopWhileTheServerIsSilentEndsTheRun)
{
    // With this fault the logon is still recorded, but the run gets no further than waiting for
    // the update info, which gives a fixed point to stop at.
    role->SetFault(simserver::UpdateFault::Silent);
    CQuintrelDlg& d = OpenLoggedOn();
    Press(CQuintrelDlg::IDC_UPDATE);
    EXPECT_TRUE(d.Running());
    EXPECT_FALSE(Button(CQuintrelDlg::IDC_UPDATE)->isEnabled());
    ASSERT_TRUE(role->WaitFor([](const auto& t) { return !t.logons.empty(); }, 10s));
    // qWaitFor runs the event loop while it polls, so updates queued for the dialog can get
    // through.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return d.ItemText(CQuintrelDlg::IDC_STATUS) == "Waiting for update info from server";
        },
        10000));
    // Moves the total bar to 2 of 4, so the zero expected after Stop proves a reset.
    d.OnProgress(3, 4);
    d.OnProgress(4, 2);
    // Set as if a script had already named a finisher; a stopped run must clear it, or the
    // finisher could still be started.
    FinisherCmdLine = "sarnick";

    Press(CQuintrelDlg::IDC_STOP);
    EXPECT_FALSE(d.Running());
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_STATUS), "fail to update");
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_TOTAL)->value(), 0);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->value(), 0);
    EXPECT_EQ(FinisherCmdLine, "");
    EXPECT_TRUE(Button(CQuintrelDlg::IDC_UPDATE)->isEnabled());
    EXPECT_FALSE(Button(CQuintrelDlg::IDC_STOP)->isEnabled());
    // Lets queued events through: a late message from the stopped run would show up here as a
    // prompt or a changed status.
    QTest::qWait(0);
    EXPECT_TRUE(prompts->Texts().empty());
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_STATUS), "fail to update");
}

TEST_F(QuintrelDialog, ClosingDuringARunStopsItFirst)
{
    role->SetFault(simserver::UpdateFault::Silent);
    CQuintrelDlg& d = OpenLoggedOn();
    Press(CQuintrelDlg::IDC_UPDATE);
    ASSERT_TRUE(role->WaitFor([](const auto& t) { return !t.logons.empty(); }, 10s));
    // The run must be over when close() returns, as the next check follows without turning the
    // event loop.
    d.close();
    EXPECT_FALSE(d.Running());
    EXPECT_FALSE(d.isVisible());
    QTest::qWait(0);
    EXPECT_TRUE(prompts->Texts().empty());
}

// Stop pressed while the run installed left every later message of the run answered unseen.
TEST_F(QuintrelDialog, AStopWhileInstallingLetsTheRunShowItsMessages)
{
    // Presses Stop at the installation's first box: the run has committed by then.
    struct StopAtExitBox : platform::ScriptedPrompts
    {
        int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
        {
            // The text is recorded first and Stop is pressed before the answer goes back, so the
            // press falls inside the installation.
            const int answer = ScriptedPrompts::MessageBox(text, caption, type);
            // The callback is emptied before it is called, so a box opened during the press cannot
            // trigger it again.
            if (press && text.starts_with("Please exit"))
                std::exchange(press, {})();
            return answer;
        }
        std::function<void()> press;
    } boxes;
    platform::ScopedPrompts useBoxes(boxes);
    platform::WriteWholeFile(program / "old.txt", "x");
    role->SetScript("1.0.0.1", "DelFile old.txt\r\n");
    CQuintrelDlg& d = OpenLoggedOn();
    boxes.press = [&] { Press(CQuintrelDlg::IDC_STOP); };
    Press(CQuintrelDlg::IDC_UPDATE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Running(); }, 20000));
    // The second box, exit code 0 and the deleted file together show that this late Stop neither
    // silenced nor undid the installation.
    EXPECT_EQ(boxes.Texts(),
              (Strings{"Please exit pelmora to complete the update if it's still running!",
                       "The update is successful"}));
    EXPECT_EQ(d.ExitCode(), 0);
    EXPECT_FALSE(platform::FileExists(program / "old.txt"));
}

TEST_F(QuintrelDialog, TheAboutBoxShowsQuintrelsOwnVersion)
{
    EXPECT_EQ(CQuintrelDlg::AboutText(program / "pelmora"), "Quintrel 1.0.0.1");
    // The configuration file has no version block, and the text then falls back to 1.3.0.0.
    EXPECT_EQ(CQuintrelDlg::AboutText(program / "Config.cfg"), "Quintrel 1.3.0.0");

    CQuintrelDlg& d = OpenLoggedOn();
    ASSERT_EQ(d.actions().size(), 1);
    // Under this policy Qt builds the right-click menu from the widget's own actions, so the one
    // action is the whole menu.
    EXPECT_EQ(d.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(d.actions()[0]->text(), "Quintrel(&A)...");
    std::string shown;
    prompts->AnswerModal(IDOK, [&](void* about) {
        // Items carry their decimal id as object name. A missing label yields an empty string,
        // which fails the comparison below instead of crashing.
        auto* label = static_cast<QWidget*>(about)->findChild<QLabel*>(
            QString::number(CQuintrelDlg::IDC_VERSION));
        shown = label ? label->text().toStdString() : "";
    });
    d.actions()[0]->trigger();
    EXPECT_EQ(shown, CQuintrelDlg::AboutText(platform::ProgramFile()));
    EXPECT_EQ(prompts->Texts(), Strings{"About Quintrel"});
}

TEST_F(QuintrelDialog, AFinisherIsStartedWithOurProcessIdAndTheDialogCloses)
{
    ASSERT_TRUE(CopyWithVersion(StandInProgram(), program / "finisher", "1.0.0.0"));
    platform::WriteWholeFile(program / "old.txt", "x");
    role->SetScript("1.0.0.1", "DelFile old.txt\r\nrunandquit finisher\r\n");
    CQuintrelDlg& d = OpenLoggedOn();
    Press(CQuintrelDlg::IDC_UPDATE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 20000));
    EXPECT_EQ(
        prompts->Texts(),
        (Strings{"Please exit pelmora to complete the update if it's still running!",
                 "The update is successful", "please exit Quintrel to complete the final update"}));
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_VERSION), "1.0.0.2");
    EXPECT_FALSE(platform::FileExists(program / "old.txt"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return platform::FileExists(program / "finisher.ran"); }, 20000));
    EXPECT_EQ(platform::ReadWholeFile(program / "finisher.ran"), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(d.ExitCode(), 0);
}

TEST_F(QuintrelDialog, ADownloadShowsItsProgress)
{
    // The file travels in pieces of 10000 bytes, so 45000 bytes make five, the last one half full.
    role->SetFile("big.bin", Pattern(45000, 7));
    role->SetScript("1.0.0.1", "UpdateFile big.bin 1\r\n");
    // Holds the download after two pieces, so the bar rests at 2 of 5 while the test looks at it.
    role->SetChunkLimit(2, true);
    CQuintrelDlg& d = OpenLoggedOn();
    Press(CQuintrelDlg::IDC_UPDATE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar(CQuintrelDlg::IDC_FILE)->value() == 2; }, 20000));
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_FILE)->maximum(), 5);
    EXPECT_EQ(Bar(CQuintrelDlg::IDC_TOTAL)->maximum(), 1);
    EXPECT_EQ(d.ItemText(CQuintrelDlg::IDC_STATUS), "receiving file: big.bin");
    QImage shot = d.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (const char* path = std::getenv("PELMORA_GRAB"))
        shot.save(path);
    // The held download would not finish by itself, so the run is stopped before teardown.
    Press(CQuintrelDlg::IDC_STOP);
    EXPECT_FALSE(d.Running());
}

} // namespace
} // namespace quintrel::test
