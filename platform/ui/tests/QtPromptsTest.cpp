#include "QtPrompts.h"

#include "ScriptedPrompts.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace platform;

TEST(QtPrompts, ExecModalHandsTheRealDialogToTheScript)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    QDialog dialog;
    dialog.setWindowTitle("Route");
    auto* edit = new QLineEdit(&dialog);
    script.AnswerModal(
        IDOK, [](void* d) { static_cast<QDialog*>(d)->findChild<QLineEdit*>()->setText("ARCA"); });
    EXPECT_EQ(ExecModal(dialog), IDOK);
    EXPECT_EQ(edit->text(), "ARCA");
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Route"});
}
