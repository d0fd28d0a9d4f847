// The hotkey script builder over a configuration list: its tabs, the catalogue and prebuilt
// scripts of a small "hotkey.xml", key capture on the HotKey edit, Commit and Make a copy, and
// the order form's controls.
#include "CScriptWizardDlg.h"

#include "../../shell/tests/ShellFixture.h"
#include "CGridCtrl.h"
#include "CHotKeyMap.h"
#include "CHtmlStatic.h"
#include "COrderScriptDlg.h"
#include "CScriptEdit.h"
#include "GrabShot.h"
#include "ScriptBuilder.h"
#include "frmHotkeyCfg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <functional>

namespace {

// The entries are shaped for the tests: blanks around "Order" that must not show, a "Window"
// category without actions, prices in the separate action list for the order form, and a prebuilt
// name with ':' that cannot be copied into a row.
const char* const kCatalogue = R"(<HotKeyConfig>
<GeneralCommandList>
 <GeneralCommand><Name> Order </Name><Tip>Orders</Tip>
  <ActionList>
   <Action><Name>Share</Name><Tip>How many</Tip><CommandList>
    <Command><Script>Share=100</Script><Tip>One lot</Tip></Command>
    <Command><Script>Share=500</Script><Tip>Five lots</Tip></Command>
   </CommandList></Action>
   <Action><Name>Side</Name><Tip>Which way</Tip><CommandList>
    <Command><Script>BUY=Send</Script><Tip>Buy now</Tip></Command>
   </CommandList></Action>
  </ActionList>
 </GeneralCommand>
 <GeneralCommand><Name>Window</Name><Tip>Windows</Tip><ActionList></ActionList></GeneralCommand>
</GeneralCommandList>
<ActionList><Action><Name>Price</Name><CommandList>
 <Command><Script>Price=Ask</Script></Command><Command><Script>Price=Bid</Script></Command>
</CommandList></Action></ActionList>
<HotKeyList>
 <HotkeyScript><Name>Buy the ask</Name><Script>Price=Ask;Share=100;BUY=Send</Script>
  <Tip>Buys a lot</Tip></HotkeyScript>
 <HotkeyScript><Name>Odd:name</Name><Script>SELL=Load</Script><Tip>x</Tip></HotkeyScript>
</HotKeyList>
</HotKeyConfig>
)";

// Puts the catalogue file, the routes and two hotkeys in place and opens the configuration list on
// them. Grid row 0 is the header, so "Other" on F8 is grid row 1 and "Mine" on F9 is grid row 2,
// while GetRows() counts the same entries from 0.
class ScriptBuilder : public ShellFixture
{
protected:
    ScriptBuilder()
    {
        // The temporary stream is closed at the end of this statement, so the whole catalogue is
        // on disk before a builder can read it.
        std::ofstream(temp.Path() + "/hotkey.xml", std::ios::binary) << kCatalogue;
        Tovalin_GetCfg()->Set("RouteEquity", "Q", "ARCAL,ARCAM,HRZGL");
        CCfgFile& store = GetSystem().GetHotKeyMap().store;
        // The store belongs to the shared system object, so it is emptied first to leave exactly
        // the two rows the tests count on.
        store.RmAll();
        store.Set("F8", "Other", "SHARE=100;BUY");
        store.Set("F9", "Mine", "SELL=Load");
        list = std::make_unique<CHotKeyCfgDlg>(GetSystem().GetHotKeyMap(), nullptr);
    }
    ~ScriptBuilder() override
    {
        // The list works on the hotkey map, so it is destroyed before the store is emptied for the
        // next test.
        list.reset();
        GetSystem().GetHotKeyMap().store.RmAll();
    }

    // Opens the builder on row of the list (Edit Item) and runs action in it.
    void Edit(int row, const std::function<void(CScriptWizardDlg&)>& action, int answer = IDOK)
    {
        // OnEditItem works on the focused cell, so this choice decides which hotkey the builder
        // opens.
        list->GetList()->SetFocusCell(row, CHotKeyCfgDlg::kKeyCol);
        // The answer is set up before OnEditItem because the dialog runs inside that call. The
        // action runs while the builder is open, and the list can be checked once Edit returns.
        prompts.AnswerModal(answer, [&](void* dialog) {
            auto& builder = *static_cast<CScriptWizardDlg*>(dialog);
            builder.show();
            // Several tests depend on which control has the focus, and Qt gives the focus only
            // within the active window.
            QApplication::setActiveWindow(&builder);
            action(builder);
        });
        list->OnEditItem();
    }

    template <class T> static T* Find(QWidget* parent, int id)
    {
        // Controls carry their numeric id as object name, and the search goes through all levels
        // below the parent. A missing control is reported with its id, but the test is not stopped
        // here and gets null back.
        auto* found = parent->findChild<T*>(QString::number(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // click() acts without moving the focus and does nothing on a disabled button; tests about
    // focus use real mouse or key events instead.
    static void Click(QWidget* parent, int id) { Find<QPushButton>(parent, id)->click(); }
    static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

    std::unique_ptr<CHotKeyCfgDlg> list;
};

TEST_F(ScriptBuilder, EachTabShowsItsOwnControlsAndTheOrderTabLoadsTheScript)
{
    // The script is changed in the grid cell and not in the store, so the builder has to take its
    // text from the list as it stands.
    list->GetList()->SetItemText(2, CHotKeyCfgDlg::kScriptCol,
                                 "Symbol=XAA;ROUTE=odd;Price=1.5;Share=200;SELL=Load");
    Edit(2, [&](CScriptWizardDlg& builder) {
        EXPECT_EQ(builder.windowTitle().toStdString(), CScriptWizardDlg::kTitle);
        auto* tabs = Find<QTabWidget>(&builder, CScriptWizardDlg::kTabsId);
        // An ASSERT inside the action leaves only this lambda; the statements after Edit still
        // run.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), "New Script Building");
        EXPECT_EQ(tabs->tabText(1), "Prebuilt Scripts");
        EXPECT_EQ(tabs->tabText(2), "Order Script Wizard");
        // Two controls stand for each tab, in the order of the tabs, so the row index can be
        // compared with the tab index.
        const int tabIds[3][2] = {
            {CScriptWizardDlg::kSubCategoryId, CScriptWizardDlg::kAddId},
            {CScriptWizardDlg::kPrebuiltListId, CScriptWizardDlg::kNameScriptId},
            {CScriptWizardDlg::kBuildId, COrderScriptDlg::kInfoId}};
        // The walk ends on tab 0 again to show that controls hidden on the way come back and that
        // the last tab's controls go away.
        for (int tab : {0, 1, 2, 0})
        {
            tabs->setCurrentIndex(tab);
            for (int other = 0; other < 3; ++other)
                for (int id : tabIds[other])
                    EXPECT_EQ(Find<QWidget>(&builder, id)->isVisible(), other == tab)
                        << "tab " << tab << " control " << id;
            // These controls are shared by the three tabs and have to stay visible whichever one
            // is open.
            for (int always : {CScriptWizardDlg::kNameId, CScriptWizardDlg::kHotKeyId,
                               CScriptWizardDlg::kScriptId, CScriptWizardDlg::kCommitId,
                               CScriptWizardDlg::kCopyId, IDCANCEL})
                EXPECT_TRUE(Find<QWidget>(&builder, always)->isVisible()) << always;
        }

        // The order tab shows the stored script; a route the list lacks is added to it.
        tabs->setCurrentIndex(2);
        COrderScriptDlg& form = *builder.OrderForm();
        EXPECT_EQ(form.Combo(COrderScriptDlg::kSymbolId)->currentText(), "XAA");
        EXPECT_EQ(form.Combo(COrderScriptDlg::kRouteId)->currentText(), "ODD");
        // The box is editable, so its current text alone would not prove that the route was added;
        // findText looks at the entries themselves.
        EXPECT_NE(form.Combo(COrderScriptDlg::kRouteId)->findText("ODD"), -1);
        EXPECT_EQ(form.Combo(COrderScriptDlg::kPriceId)->currentText(), "1.5");
        // The single statement "SELL=Load" fills two boxes: the side before the '=' and the mode
        // after it.
        EXPECT_EQ(form.Combo(COrderScriptDlg::kSideId)->currentText(), "SELL");
        EXPECT_EQ(form.Combo(COrderScriptDlg::kModeId)->currentText(), "Load");
        GrabShot(&builder, "-builder-order");
    });
}

TEST_F(ScriptBuilder, CatalogueCommandsAndPrebuiltScriptsComposeTheScript)
{
    Edit(1, [&](CScriptWizardDlg& builder) {
        // The search starts at the first page, so it finds the category box that belongs to this
        // tab.
        auto* categories = Find<QComboBox>(builder.findChild<QTabWidget*>()->widget(0),
                                           CScriptWizardDlg::kCategoryId);
        auto* actions = Find<QListWidget>(&builder, CScriptWizardDlg::kSubCategoryId);
        auto* commands = Find<QListWidget>(&builder, CScriptWizardDlg::kCommandListId);
        auto* selected = Find<QLineEdit>(&builder, CScriptWizardDlg::kSelectedId);
        ASSERT_EQ(categories->count(), 2);
        EXPECT_EQ(categories->itemText(0), "Order");
        categories->setCurrentIndex(0);
        ASSERT_EQ(actions->count(), 2);
        EXPECT_EQ(builder.TipView()->GetWindowText(), "Orders");
        // Choosing an action fills the command list and replaces the category's tip with the
        // action's own; choosing a command does the same with its tip and also copies its script
        // to the selected field.
        actions->setCurrentRow(0);
        ASSERT_EQ(commands->count(), 2);
        EXPECT_EQ(builder.TipView()->GetWindowText(), "How many");
        commands->setCurrentRow(1);
        EXPECT_EQ(Text(selected), "Share=500");
        EXPECT_EQ(builder.TipView()->GetWindowText(), "Five lots");
        GrabShot(&builder, "-builder-catalogue");

        Click(&builder, CScriptWizardDlg::kAddId);
        // Add joins with ';' and leaves the case of both parts alone: "SHARE=100;BUY" and
        // "Share=500" become "SHARE=100;BUY;Share=500". The selected field is emptied, so a second
        // click has nothing to add.
        EXPECT_EQ(Text(builder.ScriptEdit()), "SHARE=100;BUY;Share=500");
        EXPECT_EQ(Text(selected), "");
        Click(&builder, CScriptWizardDlg::kAddId); // nothing selected: nothing added
        EXPECT_EQ(Text(builder.ScriptEdit()), "SHARE=100;BUY;Share=500");
        // A command that would carry the script past its limit is refused, not cut.
        const QString full(static_cast<int>(scriptbuilder::kMaxScript) - 3, 'x');
        // The text is 3 characters short of the limit, while ";Share=500" needs 10, so adding it
        // would end 7 past the limit.
        builder.ScriptEdit()->setText(full);
        selected->setText("Share=500");
        // Earlier prompts are dropped so that the count of 1 belongs to this click.
        prompts.Clear();
        Click(&builder, CScriptWizardDlg::kAddId);
        EXPECT_EQ(prompts.Texts().size(), 1u);
        EXPECT_EQ(builder.ScriptEdit()->text(), full);

        // Another category empties the command list.
        categories->setCurrentIndex(1);
        EXPECT_EQ(actions->count(), 0);
        EXPECT_EQ(commands->count(), 0);

        auto* prebuilt = Find<QListWidget>(&builder, CScriptWizardDlg::kPrebuiltListId);
        ASSERT_EQ(prebuilt->count(), 2);
        // Choosing a prebuilt script only previews it: the edits are emptied and the view shows
        // its text. The buttons below then copy it into the edits.
        prebuilt->setCurrentRow(0);
        EXPECT_EQ(Text(builder.NameEdit()), "");
        EXPECT_EQ(Text(builder.ScriptEdit()), "");
        EXPECT_NE(builder.PrebuiltView()->GetWindowText().find("Buys a lot"), std::string::npos);
        // A key is filled in first so that the empty field afterwards shows that taking over a
        // script clears it.
        builder.HotKeyEdit()->setText("F12");
        Click(&builder, CScriptWizardDlg::kScriptOnlyId);
        EXPECT_EQ(Text(builder.NameEdit()), "");
        EXPECT_EQ(Text(builder.HotKeyEdit()), "");
        EXPECT_EQ(Text(builder.ScriptEdit()), "Price=Ask;Share=100;BUY=Send");
        // This button also brings the name, where the one before took the script and left the name
        // empty.
        Click(&builder, CScriptWizardDlg::kNameScriptId);
        EXPECT_EQ(Text(builder.NameEdit()), "Buy the ask");
        EXPECT_EQ(Text(builder.ScriptEdit()), "Price=Ask;Share=100;BUY=Send");
        builder.findChild<QTabWidget*>()->setCurrentIndex(1);
        GrabShot(&builder, "-builder-prebuilt");
    });
}

// Guards against the tab click that emptied the hotkey being edited: the prebuilt list took
// a current row as it got the focus, and that counted as choosing a prebuilt script.
TEST_F(ScriptBuilder, ShowingThePrebuiltTabKeepsTheEditsUntilAScriptIsChosen)
{
    Edit(1, [&](CScriptWizardDlg& builder) {
        auto* tabs = Find<QTabWidget>(&builder, CScriptWizardDlg::kTabsId);
        // The focus starts outside the tabs, so that the click has to move it as it would for a
        // user.
        builder.NameEdit()->setFocus();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        ASSERT_EQ(tabs->currentIndex(), 1);
        auto* prebuilt = Find<QListWidget>(&builder, CScriptWizardDlg::kPrebuiltListId);
        // A Qt item view without a current item makes one current when it gets the focus. That
        // change alone must leave the name, key and script as they were.
        prebuilt->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Text(builder.NameEdit()), "Other");
        EXPECT_EQ(Text(builder.HotKeyEdit()), "F8");
        EXPECT_EQ(Text(builder.ScriptEdit()), "SHARE=100;BUY");

        // The click goes to the viewport because visualItemRect gives its coordinates there. This
        // is a real choice, so now the edits are emptied and the preview shows the script.
        QTest::mouseClick(prebuilt->viewport(), Qt::LeftButton, {},
                          prebuilt->visualItemRect(prebuilt->item(1)).center());
        EXPECT_EQ(Text(builder.NameEdit()), "");
        EXPECT_EQ(Text(builder.HotKeyEdit()), "");
        EXPECT_EQ(Text(builder.ScriptEdit()), "");
        EXPECT_NE(builder.PrebuiltView()->GetWindowText().find("SELL=Load"), std::string::npos);
    });
}

TEST_F(ScriptBuilder, TheHotKeyEditCapturesUnusedKeysOnlyAndResetKeyShowsWithItsFocus)
{
    Edit(2, [&](CScriptWizardDlg& builder) {
        QLineEdit* key = builder.HotKeyEdit();
        auto* reset = Find<QPushButton>(&builder, CScriptWizardDlg::kResetKeyId);
        EXPECT_FALSE(builder.IsResetKeyShown());
        key->setFocus();
        EXPECT_TRUE(builder.IsResetKeyShown());
        EXPECT_TRUE(reset->isVisible());
        // The cases run in order on one edit, and shown is the text after each key. A key that is
        // ignored or refused therefore repeats the text before it: Ctrl+F6 stays through A, F8 and
        // F9 until Tab replaces it.
        struct Case
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* shown;
            bool refused;
        } cases[] = {
            {Qt::Key_F6, Qt::ControlModifier, "Ctrl+F6", false},
            {Qt::Key_A, Qt::NoModifier, "Ctrl+F6", false}, // typed characters go nowhere
            {Qt::Key_F8, Qt::NoModifier, "Ctrl+F6", true}, // another row's key
            {Qt::Key_F9, Qt::NoModifier, "Ctrl+F6", true}, // the row's own key
            {Qt::Key_Tab, Qt::NoModifier, "TAB", false},   // focus keys are captured
            {Qt::Key_Up, Qt::NoModifier, "KeyUp", false},
            {Qt::Key_Escape, Qt::NoModifier, "ESC", false}, // and does not close
            {Qt::Key_Return, Qt::NoModifier, "ESC", false}, // names nothing, ends nothing
        };
        for (const Case& c : cases)
        {
            // Cleared for each key, so a refused one must give exactly one message and the others
            // none.
            prompts.Clear();
            QTest::keyClick(key, c.key, c.modifiers);
            EXPECT_EQ(Text(key), c.shown);
            EXPECT_EQ(prompts.Texts(), c.refused
                                           ? std::vector<std::string>{CHotKeyCfgDlg::kUsedText}
                                           : std::vector<std::string>{})
                << c.shown;
        }
        EXPECT_TRUE(builder.isVisible());
        // Tab was captured as a key, so it must not have moved the focus to the next control
        // either.
        EXPECT_EQ(QApplication::focusWidget(), key);

        // Going to the button takes the focus from the key edit. The button has to stay visible
        // then, or it would vanish before it could be clicked.
        reset->setFocus();
        EXPECT_TRUE(reset->isVisible());
        reset->click();
        EXPECT_EQ(Text(key), "");
        // Once the focus is on neither the key edit nor the button, the button hides.
        builder.NameEdit()->setFocus();
        EXPECT_FALSE(builder.IsResetKeyShown());
        EXPECT_FALSE(reset->isVisible());
    });
}

TEST_F(ScriptBuilder, CommitWritesTheRowAndRefusesANameTheFileCannotHold)
{
    // A ':' in the name would cut the entry on reload and lead its script with the rest.
    Edit(1, [&](CScriptWizardDlg& builder) {
        prompts.Clear();
        builder.NameEdit()->setText("x:BUY;");
        builder.HotKeyEdit()->setText("F11");
        Click(&builder, CScriptWizardDlg::kCommitId);
        // The expected message comes from the same check, called with another name that holds a
        // ':', so the test does not repeat its wording.
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{scriptbuilder::CheckDisplayName("x:")});
        // After the refusal the builder stays open with its edits, and the name can be corrected
        // and committed.
        EXPECT_TRUE(builder.isVisible());
        builder.NameEdit()->setText("Other buy");
        // Enter on the focused Commit button commits, as a click does.
        auto* commit = Find<QPushButton>(&builder, CScriptWizardDlg::kCommitId);
        commit->setFocus();
        QTest::keyClick(commit, Qt::Key_Return);
        EXPECT_FALSE(builder.isVisible());
        EXPECT_EQ(builder.result(), QDialog::Accepted);
    });
    // Grid row 1 is rows[0]. The name and the key are the new ones, while the script, which was
    // not edited, is written back unchanged.
    std::vector<HotKeyRow> rows = list->GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Other buy");
    EXPECT_EQ(rows[0].key, "F11");
    EXPECT_EQ(rows[0].script, "SHARE=100;BUY");

    // Make a copy twice: two new rows without keys, the builder on the last; a prebuilt name
    // with ':' makes no copy. Enter then ends the builder without writing back.
    Edit(2, [&](CScriptWizardDlg& builder) {
        builder.ScriptEdit()->setText("SELL=Send");
        // The first click moves the builder to the new row, so the second one copies that copy,
        // which is why "Copy" is in the name twice.
        Click(&builder, CScriptWizardDlg::kCopyId);
        Click(&builder, CScriptWizardDlg::kCopyId);
        EXPECT_EQ(Text(builder.NameEdit()), "Mine Copy Copy");
        EXPECT_EQ(Text(builder.HotKeyEdit()), "");
        EXPECT_TRUE(builder.isVisible());
        builder.findChild<QTabWidget*>()->setCurrentIndex(1);
        // This is "Odd:name". Choosing it makes the next copy work from the prebuilt script, whose
        // name is refused with one message and no new row.
        Find<QListWidget>(&builder, CScriptWizardDlg::kPrebuiltListId)->setCurrentRow(1);
        prompts.Clear();
        Click(&builder, CScriptWizardDlg::kCopyId);
        EXPECT_EQ(prompts.Texts().size(), 1u);
        builder.NameEdit()->setText("Changed");
        QTest::keyClick(builder.NameEdit(), Qt::Key_Return);
        EXPECT_FALSE(builder.isVisible());
    });
    rows = list->GetRows();
    ASSERT_EQ(rows.size(), 4u);
    // The edited script went to the copies; the row the builder was opened on keeps its old one
    // because it was never committed.
    EXPECT_EQ(rows[1].name, "Mine");
    EXPECT_EQ(rows[1].script, "SELL=Load");
    EXPECT_EQ(rows[2].name, "Mine Copy");
    // "Changed" was typed into this row's name before Enter, so the old name here proves that
    // Enter wrote nothing back.
    EXPECT_EQ(rows[3].name, "Mine Copy Copy");
    EXPECT_EQ(rows[3].key, "");
    EXPECT_EQ(rows[3].script, "SELL=Send");
    // The focus is on the last copy: grid row 4 is rows[3] because of the header row.
    EXPECT_EQ(list->GetList()->GetFocusCell().row, 4);
}

TEST_F(ScriptBuilder, DoubleClickSelectsOneStatement)
{
    Edit(1, [&](CScriptWizardDlg& builder) {
        CScriptEdit* edit = builder.ScriptEdit();
        edit->setText("BUY=Load;Share=100;TIF=DAY");
        // A point over the "=" of Share=100.
        QPoint inside(0, edit->height() / 2);
        // "BUY=Load;" takes positions 0 to 8 and "Share" 9 to 13, so cursor position 14 lies just
        // before the '='. Stepping by pixels finds it with any font, and the width bound ends the
        // search.
        while (inside.x() < edit->width() && edit->cursorPositionAt(inside) < 14)
            inside.rx() += 1;
        QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, inside);
        // The selection takes in the closing ';', so deleting it leaves the statements on both
        // sides joined correctly.
        EXPECT_EQ(edit->selectedText(), "Share=100;");
    });
}

TEST_F(ScriptBuilder, TheOrderFormBuildsItsScriptAndFollowsTheRouteAndStopRules)
{
    Edit(1, [&](CScriptWizardDlg& builder) {
        builder.findChild<QTabWidget*>()->setCurrentIndex(2);
        COrderScriptDlg& form = *builder.OrderForm();
        auto* info = Find<QLabel>(&form, COrderScriptDlg::kInfoId);
        auto combo = [&](int id) { return form.Combo(id); };
        // The form tells a problem from a success by the colour of its info line, so the tests
        // check the colour along with the text.
        auto purple = [&] {
            return info->palette().color(QPalette::WindowText) == QColor(128, 0, 128);
        };
        // The lists: routes with STOP third, the catalogue's values, the accounts.
        QComboBox* route = combo(COrderScriptDlg::kRouteId);
        // Three routes come from the configuration and STOP is put in at index 2, which makes four
        // and moves HRZGL to the end.
        ASSERT_EQ(route->count(), 4);
        EXPECT_EQ(route->itemText(2), "STOP");
        EXPECT_EQ(combo(COrderScriptDlg::kShareId)->itemText(0), "100");
        // Ask and Bid come from the catalogue's separate action list, with the "Price=" part
        // removed.
        EXPECT_EQ(combo(COrderScriptDlg::kPriceId)->count(), 2);
        EXPECT_EQ(combo(COrderScriptDlg::kTifId)->itemText(0), "DAY+");

        // The row's script gave the shares; with them gone the form is empty.
        EXPECT_EQ(combo(COrderScriptDlg::kShareId)->currentText(), "100");
        combo(COrderScriptDlg::kShareId)->setEditText("");
        // Building from an incomplete form names the missing route and leaves the script edit
        // empty instead of a partial script.
        Click(&builder, CScriptWizardDlg::kBuildId);
        EXPECT_EQ(form.Info(), "Info: Route not set!");
        EXPECT_TRUE(purple());
        EXPECT_EQ(Text(builder.ScriptEdit()), "");

        // The boxes are filled in a different order from the script, since the statements have a
        // fixed order of their own. The symbol is put in upper case, the price keeps its text
        // "25.10", and BUY with "Load and Send" becomes "BUY=Send".
        combo(COrderScriptDlg::kSideId)->setCurrentText("BUY");
        combo(COrderScriptDlg::kModeId)->setCurrentText("Load and Send");
        combo(COrderScriptDlg::kSymbolId)->setEditText("msft");
        route->setCurrentIndex(route->findText("ARCAL"));
        combo(COrderScriptDlg::kPriceId)->setEditText("25.10");
        combo(COrderScriptDlg::kShareId)->setEditText("100");
        combo(COrderScriptDlg::kAccountId)->setEditText("A1");
        combo(COrderScriptDlg::kTifId)->setEditText("DAY");
        Click(&builder, CScriptWizardDlg::kBuildId);
        EXPECT_EQ(Text(builder.ScriptEdit()),
                  "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send");
        EXPECT_EQ(form.Info(), OrderScriptForm::kBuilt);
        EXPECT_FALSE(purple());

        // A market route disables the price; STOP opens the stop fields by type.
        route->setCurrentIndex(route->findText("ARCAM"));
        EXPECT_FALSE(combo(COrderScriptDlg::kPriceId)->isEnabled());
        EXPECT_FALSE(combo(COrderScriptDlg::kStopTypeId)->isEnabled());
        // Index 2 is STOP, as checked above.
        route->setCurrentIndex(2);
        EXPECT_TRUE(combo(COrderScriptDlg::kStopTypeId)->isEnabled());
        QComboBox* stopType = combo(COrderScriptDlg::kStopTypeId);
        // A range needs two bounds, so both stop fields open and their labels change to "Lo Range"
        // and "Hi Range"; the price stays disabled.
        stopType->setCurrentIndex(stopType->findText("Range"));
        EXPECT_TRUE(combo(COrderScriptDlg::kTriggerId)->isEnabled());
        EXPECT_TRUE(combo(COrderScriptDlg::kTrailerId)->isEnabled());
        EXPECT_FALSE(combo(COrderScriptDlg::kPriceId)->isEnabled());
        EXPECT_EQ(Find<QLabel>(&form, COrderScriptDlg::kTriggerLabelId)->text(), "Lo Range");
        EXPECT_EQ(Find<QLabel>(&form, COrderScriptDlg::kTrailerLabelId)->text(), "Hi Range");

        // An invalid route keeps the stored script.
        route->setEditText("X");
        Click(&builder, CScriptWizardDlg::kBuildId);
        EXPECT_EQ(form.Info(), "Info: Invalid Route!");
        // The stored script is still the last one that was built, so a failed attempt does not
        // lose it.
        EXPECT_EQ(builder.StoredScript(),
                  "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send");

        // Enter and Esc inside the form close nothing.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
            QTest::keyClick(combo(COrderScriptDlg::kShareId), key);
        // The form sits inside the builder, so a key it passed on could end the whole dialog; the
        // builder still being visible shows that none was.
        EXPECT_TRUE(builder.isVisible());
    });
}

// Guards the cut: a hand-edited hotkey longer than the builder's fields stays whole in the list
// instead of being opened there and cut at Commit.
TEST_F(ScriptBuilder, AHotkeyLongerThanTheBuilderHoldsIsNotOpenedInIt)
{
    // The script is 606 characters long, 6 for "SPEAK " and 600 for the rest.
    const std::string longScript = "SPEAK " + std::string(600, 'x');
    list->GetList()->SetItemText(2, CHotKeyCfgDlg::kScriptCol, longScript.c_str());
    list->GetList()->SetFocusCell(2, CHotKeyCfgDlg::kKeyCol);
    prompts.Clear();
    // Called directly and without a prepared dialog answer, because no builder is expected to
    // open: the only record must be the message that points to the hotkey file.
    list->OnEditItem();
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, platform::ScriptedPrompts::Kind::Message);
    EXPECT_NE(records[0].text.find("edit it in the hotkey file"), std::string::npos);
    // The whole text is compared, so a cut at any length would show.
    EXPECT_EQ(list->GetList()->GetItemText(2, CHotKeyCfgDlg::kScriptCol), longScript);
}

} // namespace
