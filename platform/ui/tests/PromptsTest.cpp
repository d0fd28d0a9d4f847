#include "Prompts.h"

#include "PromptHold.h"
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ScriptedPrompts, AnswersFromTheQueueAndRecordsTextAndButtons)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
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
    EXPECT_EQ(MessageBox("a", "c", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox("b", "c", MB_OKCANCEL), IDOK);
    std::string path = "unchanged";
    EXPECT_FALSE(GetPrompts().ChooseFolder({"Folder", "/"}, path));
    EXPECT_EQ(path, "unchanged");
    bool ran = false;
    ModalRequest modal{"Dialog", [&ran] {
                           ran = true;
                           return IDOK;
                       }};
    EXPECT_EQ(GetPrompts().RunModal(modal), IDCANCEL);
    EXPECT_FALSE(ran);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"a", "b", "Folder", "Dialog"}));
}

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
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"inner", "Outer"}));
}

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
    script.Answer(IDNO);
    {
        PromptHold outer;
        EXPECT_EQ(MessageBox("first", "c", MB_OK | MB_ICONWARNING), IDOK);
        {
            PromptHold inner;
            EXPECT_EQ(MessageBox("second"), IDOK);
        }
        EXPECT_EQ(PromptHold::Held(), 2u);
        EXPECT_EQ(MessageBox("sure?", "c", MB_YESNO), IDNO);
        EXPECT_EQ(script.Texts(), std::vector<std::string>{"sure?"});
    }
    EXPECT_EQ(PromptHold::Held(), 0u);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"sure?", "first", "second"}));
    EXPECT_EQ(&GetPrompts(), &script);
}
