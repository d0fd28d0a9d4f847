/*
 * Drives the alert list window, the item and rule dialogs it leads to, and the alert pop-ups
 * against the rig's own managers and configuration. Commands go in through OnCommand or a dialog's
 * own buttons, and results are read back from the grid, the manager, the saved section and the
 * recorded prompts. A modal dialog is worked by a handler that must be queued with AnswerModal
 * before the command that opens it; the handler gets the dialog as a void pointer and casts it.
 * Several tests delete an item behind an open window or dialog, to pin that nothing is written
 * back for it.
 */
#include "../model/tests/TriggerRig.h"
#include "AlertListModel.h"
#include "CAlertPopupDlg.h"
#include "CAlertRuleDlg.h"
#include "CAlertSettingDlg.h"
#include "CGridCtrl.h"
#include "GrabShot.h"
#include "TriggerWindows.h"
#include "wndAlert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <fstream>

namespace {

class AlertWindows : public TriggerRig
{
protected:
    // AddItem stores through the alerts pointer, so the managers have to exist before a test body
    // runs.
    AlertWindows() { Start(); }

    // The grid's rows below the heading as "name|symb|stat|triggered|action".
    static std::vector<std::string> Rows(const CGridCtrl& grid)
    {
        // Row 0 is the heading, hence the start at 1. Column 5 is left out of the text.
        std::vector<std::string> rows;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            rows.push_back(grid.GetItemText(row, 1) + "|" + grid.GetItemText(row, 2) + "|" +
                           grid.GetItemText(row, 3) + "|" + grid.GetItemText(row, 4) + "|" +
                           grid.GetItemText(row, 6));
        return rows;
    }

    // Finds a row by the item id kept as the data of its first cell, so tests need not know the
    // grid's order. Gives -1 when no row has the id.
    int RowOf(const CGridCtrl& grid, int id)
    {
        for (int row = 1; row < grid.GetRowCount(); ++row)
        {
            if (grid.GetItemData(row, 0) == id)
                return row;
        }
        return -1;
    }

    void WriteTemplates()
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a dialog reads it. The blanks around the second TRUE are deliberate:
        // the box it sets is still expected to be checked.
        std::ofstream(GetSystem().GetPath(0, "Alert.xml"))
            << "<AlertList>\r\n<Alert><Name>Bid over</Name><Symbol>XAB</Symbol>"
               "<Code>B410.5,a3ACC2001</Code><Configuration><Enable>TRUE</Enable>"
               "<Repeat> TRUE </Repeat></Configuration><VisualAction><ShowWindow>TRUE"
               "</ShowWindow></VisualAction><Description>The bid passes 10.5</Description>"
               "</Alert>\r\n</AlertList>\r\n";
    }
};

TEST_F(AlertWindows, ListsTheItemsAndRefusesTheSystemItemsByName)
{
    // The three bits come out as "MSG SND SPK" in the action column; 0x80 on the next item comes
    // out as " ORD", with its leading blank.
    AddItem(1, "XAA", "B510", st_Alert::kEnable | 0x10 | 0x20 | 0x40);
    st_Alert& system = AddItem(2, "XAA", "K37001", st_Alert::kEnable | 0x80);
    std::snprintf(system.name, sizeof system.name, "_bsk_tg_1_11");
    // A user's item on an order token: editable and deletable.
    AddItem(3, "", "O3501", st_Alert::kTriggered);
    // Made after the items are added, as the rows are expected right after construction.
    wndAlert wnd;
    wnd.resize(700, 240);
    CGridCtrl& grid = *wnd.GetGrid();
    std::vector<std::string> rows = Rows(grid);
    // Sorting makes the check independent of the grid's order; '_' sorts before 'i', so the system
    // item comes first.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (std::vector<std::string>{"_bsk_tg_1_11|XAA|Enable|No| ORD",
                                        "item1|XAA|Enable|No|MSG SND SPK", "item3||Disable|Yes|"}));
    GrabShot(&wnd, "-alert-list");

    // Edit and delete act on the focused row, so the focus is set before each pair of commands.
    grid.SetFocusCell(RowOf(grid, 2), 1);
    wnd.OnCommand(wndAlert::ID_ALERT_EDIT);
    wnd.OnCommand(wndAlert::ID_ALERT_DELETE);
    ASSERT_EQ(prompts.Records().size(), 2u);
    EXPECT_EQ(prompts.Records()[0].text, triggers::kEditRefused);
    EXPECT_EQ(prompts.Records()[0].caption, "Pelmora's Advice");
    EXPECT_EQ(prompts.Records()[1].text, triggers::kDeleteRefused);
    EXPECT_NE(alerts->GetAlert(2), nullptr);

    // Drops the two refusals, so that the empty message list at the end speaks for item 3 alone:
    // neither its edit nor its delete may ask or warn.
    prompts.Clear();
    grid.SetFocusCell(RowOf(grid, 3), 1);
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* setting = static_cast<CAlertSettingDlg*>(dialog);
        setting->GetEdit(CAlertSettingDlg::IDC_NAME)->setText("token order");
        setting->GetButton(IDOK)->click();
    });
    wnd.OnCommand(wndAlert::ID_ALERT_EDIT);
    EXPECT_STREQ(alerts->GetAlert(3)->name, "token order");
    wnd.OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(alerts->GetAlert(3), nullptr);
    // The delete has to reach the configuration too, or the item would come back at the next load.
    EXPECT_FALSE(HasSection("ALERT3"));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{});
}

TEST_F(AlertWindows, DeleteOfAVanishedItemRemovesTheRowAndDeleteNeedsARow)
{
    AddItem(1, "XAA", "B510", st_Alert::kEnable);
    wndAlert wnd;
    CGridCtrl& grid = *wnd.GetGrid();
    // No row has been focused yet, which is the case that asks for a selection.
    wnd.OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{triggers::kSelectToDelete});
    // Deleted through the manager and not the window, so the delete command below meets a row
    // whose id has no item.
    ASSERT_TRUE(alerts->DeleteAlert(1));
    grid.SetFocusCell(1, 1);
    wnd.OnCommand(wndAlert::ID_ALERT_DELETE);
    EXPECT_EQ(grid.GetRowCount(), 1);
}

// Guards against the dialog's OK writing an item that fired and auto-deleted meanwhile.
TEST_F(AlertWindows, EditOfAnItemDeletedWhileTheDialogRunsSavesNothing)
{
    AddItem(1, "XAA", "B510", st_Alert::kEnable | st_Alert::kAutoDelete);
    wndAlert wnd;
    wnd.GetGrid()->SetFocusCell(1, 1);
    // The handler runs while the edit command is still inside the dialog, so the item vanishes
    // between opening and OK. Reset, turn off and OK must each cope with that.
    prompts.AnswerModal(IDOK, [this](void* dialog) {
        alerts->DeleteAlert(1);
        auto* setting = static_cast<CAlertSettingDlg*>(dialog);
        setting->GetButton(CAlertSettingDlg::IDC_RESET)->click();
        setting->GetButton(CAlertSettingDlg::IDC_TURNOFF)->click();
        setting->GetButton(IDOK)->click();
    });
    wnd.OnCommand(wndAlert::ID_ALERT_EDIT);
    EXPECT_EQ(alerts->GetAlert(1), nullptr);
    // A section here would mean that OK had saved the deleted item again.
    EXPECT_FALSE(HasSection("ALERT1"));
    EXPECT_EQ(wnd.GetGrid()->GetRowCount(), 1);
}

TEST_F(AlertWindows, AddTakesARowFromTheRuleDialogAndATemplateOnlyAtOK)
{
    WriteTemplates();
    wndAlert wnd;
    prompts.AnswerModal(IDOK, [this](void* dialog) {
        // Queued from inside the outer handler, because the rule dialog opens within the setting
        // dialog when OnAdd is called.
        auto* setting = static_cast<CAlertSettingDlg*>(dialog);
        // A row of the rule dialog, on the time box.
        prompts.AnswerModal(IDOK, [](void* ruleDialog) {
            auto* rule = static_cast<CAlertRuleDlg*>(ruleDialog);
            rule->GetItemList()->setCurrentText("TIME");
            // Choosing TIME swaps the plain value box for the time box.
            EXPECT_TRUE(rule->GetTimeBox()->isVisibleTo(rule));
            EXPECT_FALSE(rule->GetValueBox()->isVisibleTo(rule));
            EXPECT_EQ(rule->GetHelp()->text(), "Time alert condition");
            rule->GetOperatorList()->setCurrentText(">=");
            rule->GetTimeBox()->setText("09:05:30");
            GrabShot(rule, "-alert-rule");
            for (auto* button : rule->findChildren<QPushButton*>())
            {
                if (button->text() == "Ok")
                    button->click();
            }
        });
        setting->OnAdd();
        // The template fills the form; the item waits for OK.
        ASSERT_EQ(setting->GetTemplateList()->count(), 1);
        setting->GetTemplateList()->setCurrentRow(0);
        EXPECT_EQ(setting->GetNotes()->text(), "The bid passes 10.5");
        setting->OnTemplateLoad();
        // Loading a template changes only the form; the item behind it still has an empty name
        // until OK.
        EXPECT_EQ(setting->GetItem().name[0], '\0');
        EXPECT_TRUE(setting->GetCheck(CAlertSettingDlg::IDC_AUTORESET)->isChecked());
        GrabShot(setting, "-alert-setting");
        setting->OnAdd(); // cancelled: nothing queued
        setting->GetButton(IDOK)->click();
    });
    wnd.OnCommand(wndAlert::ID_ALERT_ADD);
    // The new item's id is not known here, so the count is asserted first and the only entry is
    // then taken.
    ASSERT_EQ(alerts->m_items.GetCount(), 1);
    const st_Alert& item = *alerts->m_items.GetFirst()->value;
    EXPECT_STREQ(item.name, "Bid over");
    EXPECT_STREQ(item.symbol, "XAB");
    // The template's rows replaced the one added before it.
    EXPECT_STREQ(item.condition, "a3ACC2001,B410.5");
    // The mask limits the check to the flags that have a box. Enable, Repeat and ShowWindow in the
    // template give the three expected.
    EXPECT_EQ(item.flags & AlertForm::kBoxFlags,
              st_Alert::kEnable | st_Alert::kAutoReset | st_Alert::kShowWindow);
    EXPECT_TRUE(HasSection("ALERT" + std::to_string(item.id)));
    EXPECT_EQ(wnd.GetGrid()->GetRowCount(), 2);
}

// Guards the time box that turned a typed "11:41:00" into 09:41:00: the time is kept as typed,
// and a text that is no time of day is refused with the dialog left open.
TEST_F(AlertWindows, RuleDialogKeepsTheTimeTyped)
{
    CAlertRuleDlg rule(nullptr);
    std::snprintf(rule.m_item, sizeof rule.m_item, "TIME");
    std::snprintf(rule.m_operator, sizeof rule.m_operator, "<");
    // Parts without leading zeros are accepted and shown padded, as 14:00:05.
    std::snprintf(rule.m_value, sizeof rule.m_value, "14:0:5");
    prompts.AnswerModal(IDOK, [this](void* dialog) {
        auto* r = static_cast<CAlertRuleDlg*>(dialog);
        QLineEdit* box = r->GetTimeBox();
        EXPECT_EQ(box->text(), "14:00:05");
        // An hour out of range, plain letters, a number with a trailing letter, and nothing at
        // all.
        for (const char* bad : {"26:40:39", "abc", "12x", ""})
        {
            box->setText(bad);
            r->OnOK();
            EXPECT_EQ(prompts.Messages(),
                      std::vector<std::string>{
                          "Time: a time of day as hh:mm or hh:mm:ss, from 0:00 to 23:59:59"})
                << bad;
            // Cleared on each pass, so every bad text must raise exactly one message of its own.
            prompts.Clear();
            EXPECT_EQ(r->result(), 0) << "nothing taken: " << bad;
        }
        box->setFocus();
        box->selectAll();
        // Sent as key presses, not with setText, so that the box's own handling of typing takes
        // part.
        QTest::keyClicks(box, "11:41:00");
        r->OnOK();
    });
    ASSERT_EQ(rule.Run(), IDOK);
    // The value is stored without padding, so the typed seconds "00" come back as "0".
    EXPECT_STREQ(rule.m_value, "11:41:0");
    EXPECT_STREQ(rule.m_operator, "<");
}

TEST_F(AlertWindows, PopUpShowsTheQuoteAndItsButtonsNeedTheItem)
{
    st_Alert& item = AddItem(1, "XAA", "B510", st_Alert::kEnable | st_Alert::kSounding);
    auto* first = new CAlertPopupDlg(nullptr, item);
    EXPECT_EQ(first->GetText()->toPlainText().toStdString(),
              "XAA Bid:10.50 Ask:10.75\n" + item.GetConditionText());
    // Without "Loop" the sound cannot be stopped here.
    EXPECT_TRUE(first->GetSoundBox()->isChecked());
    EXPECT_FALSE(first->GetSoundBox()->isEnabled());
    GrabShot(first, "-alert-popup");
    delete first;

    // The reference is to the manager's own item, so the flag is seen by the second pop-up, which
    // is built after it is set.
    item.flags |= st_Alert::kLoop;
    CAlertPopupDlg popup(nullptr, item);
    ASSERT_TRUE(popup.GetSoundBox()->isEnabled());
    popup.GetSoundBox()->click();
    // The click must clear the flag on the manager's item, not just in the pop-up.
    EXPECT_EQ(alerts->GetAlert(1)->flags & st_Alert::kSounding, 0);

    ASSERT_TRUE(alerts->DeleteAlert(1));
    // With the item gone, the three calls together may raise just one message, and none may write
    // the section back.
    popup.OnSound();
    popup.OnReset();
    popup.OnEdit();
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>{"The alert \"item1\" no longer exists: nothing was saved."});
    EXPECT_FALSE(HasSection("ALERT1"));
}

// Guards against the pop-up of an "Auto Delete" item, which looked its item up after the
// pass had deleted it: no condition, a dead Sound box. And against pop-ups that fired together
// and sat on top of each other.
TEST_F(AlertWindows, PopUpsShowTheFiredCopyAndStepAsideFromTheOpenOnes)
{
    TriggerWindows windows;
    SetTriggerHooks(&windows);
    // B510 reads as "L1 BID>=10", which the bid of 10.50 meets, so the item fires on the first
    // pass.
    AddItem(1, "XAA", "B510",
            st_Alert::kEnable | st_Alert::kAutoDelete | st_Alert::kShowWindow | st_Alert::kSound |
                st_Alert::kLoop);
    AddItem(2, "XAA", "A510", st_Alert::kEnable | st_Alert::kShowWindow);
    // The pass and its posted calls are run apart here, unlike in TimerPass, to show that item 1
    // is already deleted before the posted calls run.
    alerts->CheckAll(CAlertManager::kEventTimer, nullptr);
    ASSERT_EQ(alerts->GetAlert(1), nullptr);
    loop.RunPosted();
    // The hooks point at a local object, so they are taken off before it goes out of scope.
    SetTriggerHooks(nullptr);
    const std::vector<QWidget*> popups = windows.GetAlertPopups();
    ASSERT_EQ(popups.size(), 2u);
    auto* fired = static_cast<CAlertPopupDlg*>(popups[0]);
    // The manager no longer has item 1, so this condition text can come only from the copy taken
    // when it fired.
    EXPECT_EQ(fired->GetText()->toPlainText().toStdString(), "XAA Bid:10.50 Ask:10.75\nL1 BID>=10");
    EXPECT_TRUE(fired->GetSoundBox()->isChecked());
    EXPECT_TRUE(fired->GetSoundBox()->isEnabled());
    const QRect a = popups[0]->frameGeometry();
    const QRect b = popups[1]->frameGeometry();
    EXPECT_NE(a.topLeft(), b.topLeft());
    // A different corner alone is not enough: the second pop-up must sit more than 20 pixels
    // lower.
    EXPECT_GT(b.top() - a.top(), 20) << "the earlier one's title stays in sight";
    for (QWidget* popup : popups)
        popup->close();
}

} // namespace
