#include "OwnedDialog.h"

#include "ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A dialog that reads its own widget once its run is over, as most dialogs' Run() do.
class NameDlg : public QDialog
{
public:
    NameDlg() : m_name(new QLineEdit(this)) { setWindowTitle("Name"); }
    int Run()
    {
        const int answer = ExecModal(*this);
        if (answer == IDOK)
            m_read = m_name->text();
        return answer;
    }
    QLineEdit* m_name;
    QString m_read;
};

} // namespace

// The owner keeps the dialog a window of its own over it; the holder deletes it at the end.
TEST(OwnedDialog, RunsOverItsOwnerAndGoesWithTheHolder)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    QWidget window;
    QPointer<NameDlg> seen;
    {
        OwnedDialog<NameDlg> dialog(&window);
        seen = dialog.get();
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_TRUE(dialog->isWindow());
        script.AnswerModal(IDOK, [](void* d) { static_cast<NameDlg*>(d)->m_name->setText("A"); });
        EXPECT_EQ(dialog.Run(), IDOK);
        EXPECT_EQ(dialog->m_read, "A");
    }
    EXPECT_TRUE(seen.isNull());
}

// Guards a use after free: the owner window closing while its dialog runs took the dialog
// along, which the caller then read and deleted again. Now the run answers IDCANCEL and no
// one touches the dialog (ASan sees any access).
TEST(OwnedDialog, AnOwnerThatGoesWhileItsDialogRunsLeavesACancel)
{
    ScriptedPrompts script;
    ScopedPrompts installed(script);
    auto* window = new QWidget;
    OwnedDialog<NameDlg> dialog(window);
    script.AnswerModal(IDOK, [&](void*) { delete window; });
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(dialog.Run(), IDCANCEL);

    // ExecModal alone on a dialog that goes during the run.
    auto* plain = new QDialog;
    script.AnswerModal(IDOK, [](void* d) { delete static_cast<QDialog*>(d); });
    EXPECT_EQ(ExecModal(*plain), IDCANCEL);
}

// The same through the real modal loop: the owner is deleted from a timer while exec() runs.
TEST(OwnedDialog, TheRealLoopEndsWhenTheOwnerGoes)
{
    QtPrompts real;
    ScopedPrompts installed(real);
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    OwnedDialog<NameDlg> dialog(nullptr);
    EXPECT_EQ(dialog->parentWidget(), window);
    QTimer::singleShot(0, [&] { delete window; });
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    EXPECT_FALSE(dialog);
}
