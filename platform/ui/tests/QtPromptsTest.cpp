#include "QtPrompts.h"

#include "OpenMessageBoxes.h"
#include "ScriptedPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Real boxes: what is asked from inside an open box's loop waits for it, and a repeat shows
// its count in the open box.
TEST(QtPrompts, InformativeBoxesOpenOneAtATime)
{
    QtPrompts real;
    ScopedPrompts installed(real);
    std::vector<std::string> seen;
    size_t most = 0;
    bool asked = false;
    // The questions come from another timer than the one that closes the boxes, so that a box
    // opened inside them could still be closed.
    auto ask = [&] {
        asked = true;
        EXPECT_EQ(MessageBox("later"), IDOK);
        EXPECT_EQ(MessageBox("first"), IDOK);
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::vector<QMessageBox*> boxes = OpenMessageBoxes();
        most = std::max(most, boxes.size());
        if (boxes.empty())
            return;
        if (!asked)
        {
            QTimer::singleShot(0, ask);
            return;
        }
        seen.push_back(boxes.front()->text().toStdString());
        boxes.front()->button(QMessageBox::Ok)->click();
    });
    watch.start(0);
    EXPECT_EQ(MessageBox("first"), IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"first\n\n(Received 2 times)", "later"}));
    EXPECT_EQ(most, 1u);
}

// Guards a double free: a box shown over a window that closes while the box runs went with
// the window and again when the box's caller returned.
TEST(QtPrompts, ABoxWhoseWindowGoesWhileItRunsAnswersNo)
{
    QtPrompts real;
    ScopedPrompts installed(real);
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    bool overWindow = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::vector<QMessageBox*> boxes = OpenMessageBoxes();
        if (boxes.empty() || window == nullptr)
            return;
        overWindow = boxes.front()->parentWidget() == window;
        delete window;
        window = nullptr;
    });
    watch.start(0);
    EXPECT_EQ(MessageBox("Save changes?", "Pelmora", MB_YESNO), IDNO);
    EXPECT_TRUE(overWindow);
}
