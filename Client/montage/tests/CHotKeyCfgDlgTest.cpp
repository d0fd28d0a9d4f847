// The hotkey configuration dialog around its list: Enter and Esc wherever the focus is (the
// step-key dialog's buttons too), a captured key shown whole, key edits that take nothing but
// captured keys, and the Help button.
#include "../../shell/tests/ShellFixture.h"
#include "AppCommands.h"
#include "CGridCtrl.h"
#include "CHotKeyMap.h"
#include "CScriptWizardDlg.h"
#include "CStepKeyDlg.h"
#include "frmHotkeyCfg.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

namespace {

// Seeds the shared hotkey store with two entries and owns the host window. Grid entries count from
// row 1, so an F10 that a test adds after F8 and F9 shows up in row 3.
class HotKeyCfgDialog : public ShellFixture
{
protected:
    HotKeyCfgDialog()
    {
        CCfgFile& store = GetSystem().GetHotKeyMap().store;
        store.RmAll();
        store.Set("F8", "One", "SPEAK one");
        store.Set("F9", "Two", "SPEAK two");
    }
    ~HotKeyCfgDialog() override
    {
        // The dialog is a child of the host and works on the hotkey map, so the window goes first
        // and the store is emptied only when no dialog is left to look at it.
        host.reset();
        GetSystem().GetHotKeyMap().store.RmAll();
    }

    // A fresh dialog in a shown host window, as the configuration window holds it.
    CHotKeyCfgDlg& Open()
    {
        // Assigning the new host deletes the previous one together with its dialog, so references
        // and grid pointers from an earlier Open() are dead after this call.
        host = std::make_unique<QWidget>();
        auto* dialog = new CHotKeyCfgDlg(GetSystem().GetHotKeyMap(), host.get());
        host->resize(640, 360);
        host->show();
        // Qt gives keyboard focus only inside the active window; without this the setFocus() calls
        // of the tests would not take effect.
        QApplication::setActiveWindow(host.get());
        return *dialog;
    }
    bool HostOpen() const
    {
        // Handling one event may post another, so a few rounds run before the visibility is read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return host->isVisible();
    }
    // True when the FILE entry holds text. It proves a save only if the test blanked the entry
    // beforehand.
    static bool Saved() { return CCfgFile::GetCfg()->Get("HOTKEY", "FILE")[0] != '\0'; }

    std::unique_ptr<QWidget> host;
};

TEST_F(HotKeyCfgDialog, EnterAndEscActWhereTheFocusIs)
{
    enum Focus
    {
        kNameCell,
        kKeyCell,
        kCancelButton,
        kDeleteKeyButton,
    };
    struct Case
    {
        Focus focus;
        Qt::Key key;
        bool open;  // the window stays open
        bool saved; // OK ran
    } cases[] = {
        {kNameCell, Qt::Key_Escape, false, false},
        {kNameCell, Qt::Key_Return, false, true},
        {kKeyCell, Qt::Key_Return, true, false}, // captured: Enter alone binds nothing
        {kCancelButton, Qt::Key_Return, false, false},
        {kDeleteKeyButton, Qt::Key_Return, true, false},
    };
    for (const Case& c : cases)
    {
        // Blanked for each case, or the save of the second case would make the later ones look
        // saved too.
        CCfgFile::GetCfg()->Set("HOTKEY", "FILE", "");
        CHotKeyCfgDlg& dlg = Open();
        CGridCtrl* list = dlg.GetList();
        QWidget* target = list;
        if (c.focus == kNameCell || c.focus == kKeyCell)
            list->SetFocusCell(1, c.focus == kNameCell ? CHotKeyCfgDlg::kNameCol
                                                       : CHotKeyCfgDlg::kKeyCol);
        else
        {
            // The buttons work on the selection, so row 1 is selected before the focus moves to a
            // button.
            list->SetSelectedRange(1, 1, 1, 3);
            // Buttons carry their numeric id as object name, which is how findChild() reaches
            // them.
            target = dlg.findChild<QPushButton*>(QString::number(
                c.focus == kCancelButton ? CHotKeyCfgDlg::kCancelId : CHotKeyCfgDlg::kDeleteKeyId));
        }
        target->setFocus();
        QTest::keyClick(target, c.key);
        EXPECT_EQ(HostOpen(), c.open) << c.focus;
        EXPECT_EQ(Saved(), c.saved) << c.focus;
        // Here Enter has to do the button's own work: the key of row 1 is cleared while the window
        // stays open and nothing is saved.
        if (c.focus == kDeleteKeyButton)
        {
            EXPECT_EQ(list->GetItemText(1, CHotKeyCfgDlg::kKeyCol), "");
        }
    }
}

TEST_F(HotKeyCfgDialog, EnterOnAFocusedStepKeyButtonPressesThatButton)
{
    GetSystem().GetHotKeyMap().store.Set("F10", "Up", "FPrice=Price+0.01");
    CHotKeyCfgDlg& dlg = Open();
    // The slot for raising the price; the script FPrice=Price+0.01 belongs to it, which is why its
    // edit starts out with F10.
    const int up = StepKeySlots::SlotIndex(StepKeySlots::kPrice, 0, '+');
    // One button that ends the dialog and one that does not. If Enter went to a default button
    // instead of the focused one, at least one of the two would show the wrong result.
    for (int id : {IDCANCEL, CStepKeyDlg::kResetIds[up]})
    {
        CStepKeyDlg steps(dlg);
        steps.show();
        ASSERT_EQ(steps.KeyEdit(up)->text(), "F10");
        auto* button = steps.findChild<QPushButton*>(QString::number(id));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        if (id == IDCANCEL)
        {
            EXPECT_FALSE(steps.isVisible());
            EXPECT_EQ(steps.result(), QDialog::Rejected);
        }
        else
        {
            EXPECT_TRUE(steps.isVisible());
            EXPECT_EQ(steps.KeyEdit(up)->text(), "");
        }
    }
}

TEST_F(HotKeyCfgDialog, CapturedKeysAndStepScriptsAreShownWhole)
{
    CHotKeyCfgDlg& dlg = Open();
    CGridCtrl* list = dlg.GetList();
    list->SetFocusCell(1, CHotKeyCfgDlg::kKeyCol);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_PageDown,
                    Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(list->GetItemText(1, CHotKeyCfgDlg::kKeyCol), "Alt+Ctrl+Shift+PageDown");
    // The width is taken before the explicit auto-size. If auto-sizing then changes nothing, the
    // capture had already fitted the column to its text.
    const int shown = list->GetColumnWidth(CHotKeyCfgDlg::kKeyCol);
    list->AutoSizeColumn(CHotKeyCfgDlg::kKeyCol, 0, false);
    EXPECT_EQ(shown, list->GetColumnWidth(CHotKeyCfgDlg::kKeyCol));

    // So is a script the step-key dialog writes back.
    GetSystem().GetHotKeyMap().store.Set("F10", "Up", "FPrice=Price+0.01");
    // The second Open() loads the F10 entry just stored and destroys the first dialog, so list
    // points to a deleted grid until it is fetched again below.
    CHotKeyCfgDlg& steps = Open();
    // Queued before the click, because the click runs the modal dialog and returns only when that
    // has been answered.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* stepKeys = static_cast<CStepKeyDlg*>(dialog);
        // The combo text carries a fraction in brackets; the script must take the number alone, so
        // 0.0078125 (1/128) ends as Price+0.0078125.
        stepKeys->Combo(4)->setEditText("0.0078125 (1/128)");
        stepKeys->OnOK();
    });
    steps.findChild<QPushButton*>(QString::number(CHotKeyCfgDlg::kStepKeyId))->click();
    list = steps.GetList();
    ASSERT_EQ(list->GetItemText(3, CHotKeyCfgDlg::kScriptCol), "FPrice=Price+0.0078125");
    const int script = list->GetColumnWidth(CHotKeyCfgDlg::kScriptCol);
    list->AutoSizeColumn(CHotKeyCfgDlg::kScriptCol, 0, false);
    EXPECT_EQ(script, list->GetColumnWidth(CHotKeyCfgDlg::kScriptCol));
}

TEST_F(HotKeyCfgDialog, KeyEditsTakeCapturedKeysOnlyNotPastedText)
{
    // A ':' in a key would split the file's entry on reload.
    CHotKeyCfgDlg& dlg = Open();
    CScriptWizardDlg builder(dlg, {"Name", "F8", "SPEAK one"});
    CStepKeyDlg steps(dlg);
    // With text on the clipboard an editable edit would offer an enabled Paste, so the check below
    // has something to catch.
    QApplication::clipboard()->setText("x:y");
    for (QLineEdit* edit : {builder.HotKeyEdit(), steps.KeyEdit(0)})
    {
        // Paste from the menu or the middle button, and drops, reach editable edits only.
        EXPECT_TRUE(edit->isReadOnly());
        // The caller owns the menu Qt creates here, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove('&').startsWith("Paste"))
                paste = action;
        // Qt may leave Paste out of a read-only edit's menu or show it disabled; both are
        // accepted.
        EXPECT_TRUE(paste == nullptr || !paste->isEnabled());
    }
}

TEST_F(HotKeyCfgDialog, HelpOpensTheGuideThroughTheShellOrSaysWhyNot)
{
    CHotKeyCfgDlg& dlg = Open();
    const std::string guide = GetSystem().GetPath(2, "HotKey.pdf");
    std::vector<std::string> opened;
    bool opens = true;
    // The executor captures this test's locals by reference, so it has to be taken out again
    // before the test returns.
    AppCommands::SetShellExecutor(
        [&](const char* verb, const std::string& file, const std::vector<std::string>&) {
            opened.push_back(std::string(verb) + " " + file);
            return opens;
        });
    struct Case
    {
        bool present;
        bool opens;
        const char* message; // "" when none
    } cases[] = {
        {false, true, "The help file %s is missing."},
        {true, true, ""},
        {true, false, "The help file %s could not be opened."},
    };
    // The missing-file case must come first: the later cases write the guide and the loop never
    // deletes it.
    for (const Case& c : cases)
    {
        if (c.present)
            std::ofstream(guide, std::ios::binary) << "%PDF";
        opens = c.opens;
        opened.clear();
        prompts.Clear();
        dlg.findChild<QPushButton*>(QString::number(CHotKeyCfgDlg::kHelpId))->click();
        // A missing guide must not reach the shell at all, so nothing is recorded even though the
        // executor would have succeeded.
        EXPECT_EQ(opened, c.present ? std::vector<std::string>{"open " + guide}
                                    : std::vector<std::string>{});
        std::string message = c.message;
        if (!message.empty())
            message.replace(message.find("%s"), 2, guide);
        EXPECT_EQ(prompts.Texts(),
                  message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }
    AppCommands::SetShellExecutor({});
}

} // namespace
