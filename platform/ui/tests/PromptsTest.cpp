/*
 * Exercises the prompt layer without a real window: scripted answers, held boxes, the queue of
 * waiting boxes and the starting folder of file dialogs. Each test that prompts installs its own
 * service through ScopedPrompts, then calls the free functions or GetPrompts() as the program
 * would and checks what reached the service. Boxes asked while another is open are simulated by a
 * service that calls back into the test before its box returns. Hold counts, the dropped-text log
 * and the file folder are reached through static or free functions, so tests that set them also
 * put them back.
 */
#include "Prompts.h"

#include "BoxQueue.h"
#include "PromptHold.h"
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

TEST(ScriptedPrompts, AnswersFromTheQueueAndRecordsTextAndButtons)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    // Answers are used in the order they were queued: IDNO goes to the message box, the path to
    // the file picker.
    script.Answer(IDNO);
    script.AnswerPath("/tmp/out.csv");

    EXPECT_EQ(MessageBox("Save changes?", "Pelmora", MB_YESNO | MB_ICONQUESTION), IDNO);
    std::string path;
    FileRequest save;
    save.open = false;
    save.title = "Export";
    EXPECT_TRUE(GetPrompts().ChooseFile(save, path));
    EXPECT_EQ(path, "/tmp/out.csv");

    auto records = script.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, "Save changes?");
    EXPECT_EQ(records[0].buttons, "Yes,No");
    EXPECT_EQ(records[1].kind, ScriptedPrompts::Kind::File);
    EXPECT_EQ(records[1].text, "Export");
    EXPECT_EQ(script.Pending(), 0u);
}

TEST(ScriptedPrompts, AnEmptyQueueGivesTheDefaultAnswerWithoutBlocking)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    // The second of Yes, No, Cancel is the default here, hence IDNO; the next box names no default
    // button and gets its first, OK.
    EXPECT_EQ(MessageBox("a", "c", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox("b", "c", MB_OKCANCEL), IDOK);
    std::string path = "unchanged";
    EXPECT_FALSE(GetPrompts().ChooseFolder({"Folder", "/"}, path));
    EXPECT_EQ(path, "unchanged");
    bool ran = false;
    // The modal's own function would return IDOK, so IDCANCEL together with ran staying false
    // shows that it was not called.
    ModalRequest modal{"Dialog", [&ran] {
                           ran = true;
                           return IDOK;
                       }};
    EXPECT_EQ(GetPrompts().RunModal(modal), IDCANCEL);
    EXPECT_FALSE(ran);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"a", "b", "Folder", "Dialog"}));
}

// The action prompts through the same service, so it cannot run while the service holds its
// non-recursive mutex: the inner box would deadlock.
TEST(ScriptedPrompts, ModalActionRunsOnTheDialogAndMayPromptAgain)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    int dialog = 0;
    script.AnswerModal(IDOK, [](void* d) {
        *static_cast<int*>(d) = 7;
        MessageBox("inner");
    });
    ModalRequest outer{"Outer", {}, &dialog};
    EXPECT_EQ(GetPrompts().RunModal(outer), IDOK);
    EXPECT_EQ(dialog, 7);
    // The inner box comes first because the modal is recorded after its action has returned.
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"inner", "Outer"}));
}

// Label and pattern pairs split at "|" become entries joined by ";;". A label that already shows
// its pattern does not get it twice; "Desktop" has none, so its patterns are added, with a blank
// in place of ";".
TEST(Prompts, WindowsFiltersBecomeQtFilters)
{
    EXPECT_EQ(ToQtFilter("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||"),
              "CSV Files (*.csv);;All Files (*.*)");
    EXPECT_EQ(ToQtFilter("Desktop|*.dsk;*.bak||"), "Desktop (*.dsk *.bak)");
    EXPECT_EQ(ToQtFilter(""), "");
}

TEST(PromptHold, InformativeBoxesWaitForTheOutermostHoldQuestionsRunAtOnce)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    // Meant for the question: the held boxes return IDOK without reaching the script, so this
    // answer is still queued when "sure?" asks.
    script.Answer(IDNO);
    {
        PromptHold outer;
        EXPECT_EQ(MessageBox("first", "c", MB_OK | MB_ICONWARNING), IDOK);
        {
            PromptHold inner;
            EXPECT_EQ(MessageBox("second"), IDOK);
        }
        // The inner hold has ended, yet its box still waits with the outer one's.
        EXPECT_EQ(PromptHold::Held(), 2u);
        EXPECT_EQ(MessageBox("sure?", "c", MB_YESNO), IDNO);
        EXPECT_EQ(script.Texts(), std::vector<std::string>{"sure?"});
    }
    EXPECT_EQ(PromptHold::Held(), 0u);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"sure?", "first", "second"}));
    EXPECT_EQ(&GetPrompts(), &script);
}

namespace {

// A prompt service whose boxes run a loop as real ones do: while a box is open, `inside` runs
// with its text, as packets are handled inside a real box's event loop.
class LoopingPrompts : public Prompts
{
public:
    int MessageBox(std::string_view text, std::string_view /*caption*/, unsigned type) override
    {
        shown.emplace_back(text);
        // Counts this box before comparing, so a box opened inside another would raise most to 2.
        most = std::max(most, ++open);
        if (inside)
            inside(shown.back());
        --open;
        return DefaultAnswer(type);
    }
    bool ChooseFile(const FileRequest&, std::string&) override { return false; }
    bool ChooseFolder(const FolderRequest&, std::string&) override { return false; }
    int RunModal(const ModalRequest&) override { return IDCANCEL; }
    void ReviseMessageBox(std::string_view text) override { revised.emplace_back(text); }

    std::function<void(const std::string& text)> inside;
    std::vector<std::string> shown;
    std::vector<std::string> revised;
    int open = 0;
    int most = 0;
};

// The order of the members matters: installed is destroyed first and so takes the service out
// while prompts still exists.
class BoxQueueTest : public ::testing::Test
{
protected:
    LoopingPrompts prompts;
    ScopedPrompts installed{prompts};
};

} // namespace

// Guards against boxes opening inside the loop of the box before them without end.
TEST_F(BoxQueueTest, ABoxAskedWhileOneIsOpenWaitsAndOpensWhenItCloses)
{
    prompts.inside = [](const std::string& text) {
        // The callback runs for the queued boxes too; without this check each of them would ask
        // for more.
        if (text != "first")
            return;
        EXPECT_EQ(MessageBox("second"), IDOK);
        // This hold ends while "first" is still open, and its box must go on waiting rather than
        // open at that point.
        PromptHold hold;
        EXPECT_EQ(MessageBox("third", "Pelmora", MB_OK | MB_ICONERROR), IDOK);
    };
    EXPECT_EQ(MessageBox("first"), IDOK);
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(prompts.most, 1);
    EXPECT_EQ(PromptHold::Held(), 0u);
}

// The open box counts as the first receipt, so two repeats revise it to 2 and then 3. Three equal
// waiting boxes become one with a count of 3, while the same text under another caption stays a
// box of its own.
TEST_F(BoxQueueTest, RepeatsAreCountedIntoTheOpenOrTheWaitingBox)
{
    prompts.inside = [](const std::string& text) {
        if (text != "first")
            return;
        for (int i = 0; i < 2; ++i)
            MessageBox("first");
        for (int i = 0; i < 3; ++i)
            MessageBox("later");
        MessageBox("later", "Other caption");
    };
    MessageBox("first");
    EXPECT_EQ(prompts.revised, (std::vector<std::string>{"first\n\n(Received 2 times)",
                                                         "first\n\n(Received 3 times)"}));
    EXPECT_EQ(prompts.shown,
              (std::vector<std::string>{"first", "later\n\n(Received 3 times)", "later"}));
}

TEST_F(BoxQueueTest, PastTheBoundTextsAreLoggedAndCountedIntoOneMoreBox)
{
    std::vector<std::string> dropped;
    BoxQueue::SetDroppedLog([&](std::string_view text) { dropped.emplace_back(text); });
    // Five more than may wait: boxes 0 to kMaxWaiting - 1 are kept, and the other five go to the
    // log and into one summary box, which makes kMaxWaiting + 1 held.
    constexpr size_t kAsked = BoxQueue::kMaxWaiting + 5;
    prompts.inside = [](const std::string& text) {
        if (text != "first")
            return;
        for (size_t i = 0; i < kAsked; ++i)
            MessageBox("box " + std::to_string(i));
        EXPECT_EQ(PromptHold::Held(), BoxQueue::kMaxWaiting + 1);
    };
    MessageBox("first");
    // The log function refers to the local dropped, so it must be removed before the test ends.
    BoxQueue::SetDroppedLog(nullptr);
    // "first", the kMaxWaiting kept boxes and the summary. With "first" at index 0, index
    // kMaxWaiting is the last kept box.
    ASSERT_EQ(prompts.shown.size(), 2 + BoxQueue::kMaxWaiting);
    EXPECT_EQ(prompts.shown[BoxQueue::kMaxWaiting],
              "box " + std::to_string(BoxQueue::kMaxWaiting - 1));
    EXPECT_EQ(prompts.shown.back(), "5 more messages");
    ASSERT_EQ(dropped.size(), kAsked - BoxQueue::kMaxWaiting);
    EXPECT_EQ(dropped.front(), "box " + std::to_string(BoxQueue::kMaxWaiting));
}

// Guards against a server's texts filling the queue and hiding every box after them, the
// program's own connection and logon errors included.
TEST_F(BoxQueueTest, AServerFillingItsShareHidesNoBoxOfTheProgram)
{
    prompts.inside = [](const std::string& text) {
        if (text != "first")
            return;
        // One text more than the server's share, so the last is only counted. "news late" raises
        // that count to 2, even though the program's box was asked in between.
        for (size_t i = 0; i < BoxQueue::kMaxWaiting + 1; ++i)
            ServerMessageBox("news " + std::to_string(i));
        MessageBox("Logon Error");
        ServerMessageBox("news late");
    };
    MessageBox("first");
    // "first", the server's kMaxWaiting boxes, its summary and the logon error, which opens last
    // but is not dropped.
    ASSERT_EQ(prompts.shown.size(), BoxQueue::kMaxWaiting + 3);
    EXPECT_EQ(prompts.shown[BoxQueue::kMaxWaiting],
              "news " + std::to_string(BoxQueue::kMaxWaiting - 1));
    EXPECT_EQ(prompts.shown[BoxQueue::kMaxWaiting + 1], "2 more messages");
    EXPECT_EQ(prompts.shown.back(), "Logon Error");
    EXPECT_EQ(prompts.most, 1);
}

// The question goes straight to the service and returns its default, the second button. The box
// asked inside it gets IDOK at once but is shown only after the question has closed.
TEST_F(BoxQueueTest, AQuestionAnswersAtOnceAndBoxesAskedMeanwhileFollowIt)
{
    prompts.inside = [](const std::string& text) {
        if (text == "Sure?")
        {
            EXPECT_EQ(MessageBox("info"), IDOK);
        }
    };
    EXPECT_EQ(MessageBox("Sure?", "Pelmora", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(prompts.shown, (std::vector<std::string>{"Sure?", "info"}));
    EXPECT_EQ(prompts.most, 1);
}

// Every file dialog opened in the program's working folder (the source tree, in the demo)
// instead of the configuration folder that holds the user's other files.
TEST(FileDialogs, StartInTheConfigurationFolderThenWhereTheLastFileWasChosen)
{
    // Notes the folder each request arrives with, after ChooseFile has filled it in, then lets the
    // script answer.
    struct Folders : ScriptedPrompts
    {
        bool ChooseFile(const FileRequest& request, std::string& path) override
        {
            started.push_back(request.initialFolder);
            return ScriptedPrompts::ChooseFile(request, path);
        }
        std::vector<std::string> started;
    } script;
    ScopedPrompts installed(script);
    SetFileFolder("/home/u/cfg/");
    FileRequest plain;
    FileRequest named;
    named.initialFile = "Basket.csv";
    FileRequest placed;
    placed.initialFolder = "/media/usb/";
    FileRequest absolute;
    absolute.initialFile = "/srv/x.txt";

    std::string path;
    script.AnswerPath("");
    EXPECT_FALSE(ChooseFile(plain, path)); // cancelled: nothing remembered
    script.AnswerPath("/home/u/baskets/Demo.csv");
    EXPECT_TRUE(ChooseFile(named, path));
    script.AnswerPath("/media/usb/out.csv");
    EXPECT_TRUE(ChooseFile(placed, path));
    script.AnswerPath("/srv/x.txt");
    EXPECT_TRUE(ChooseFile(absolute, path));
    script.AnswerPath("/srv/y.txt");
    EXPECT_TRUE(ChooseFile(plain, path));
    // In order: the configured folder; the same again, as the cancel left nothing to remember; the
    // request's own folder, which wins over the remembered /home/u/baskets/; none, because an
    // absolute file name brings its own; and /srv/, where the last file was chosen.
    EXPECT_EQ(script.started, (std::vector<std::string>{"/home/u/cfg/", "/home/u/cfg/",
                                                        "/media/usb/", "", "/srv/"}));
    // The folder was set for the whole process, so it is put back for the tests that follow.
    SetFileFolder("");
}
