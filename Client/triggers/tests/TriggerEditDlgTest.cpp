/*
 * Tests the trigger menu and the trigger edit dialog from the command down to the stored order. A
 * test queues an answer that fills in the dialog, then sends a menu command for order 504 or runs
 * the dialog directly. An accepted dialog is checked by the predefined order it made or changed,
 * by the trigger set of order 504 and by the count of predefined-order events. That count starts
 * at 0 for each test, as the fixture listens only once its own order has been added.
 */
#include "../model/tests/TriggerRig.h"
#include "CTriggerEditDlg.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "MenuTesting.h"
#include "TriggerWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Saves a picture only if the environment variable holds a path. The suffix goes in front of the
// last dot, so "out.png" and "-trigger-menu" give "out-trigger-menu.png"; without a dot it goes at
// the end.
void Grab(QWidget* widget, const char* suffix)
{
    const char* out = std::getenv("PELMORA_GRAB");
    if (out == nullptr)
        return;
    std::string path = out;
    const size_t dot = path.rfind('.');
    path.insert(dot == std::string::npos ? path.size() : dot, suffix);
    widget->grab().save(QString::fromLocal8Bit(path.c_str()));
}

// Picks an entry as a user would. Qt sends activated only for a user's choice, not for
// setCurrentIndex, so it is emitted by hand for the handlers that wait for it. A missing text
// fails the test, but the assertion leaves only this function and the caller runs on.
void Choose(QComboBox* box, const char* text)
{
    const int index = box->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Gives nullptr when no action of this menu has exactly that text. The calls that go straight on
// to menu() count on the entry being there.
QAction* Find(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
    {
        if (action->text() == QString::fromLatin1(text))
            return action;
    }
    return nullptr;
}

// The trigger rig with group 1 "GRP", predefined order 8 and the trigger menus' object.
class TriggerDialogs : public TriggerRig
{
protected:
    // The ids come from the manager's own counters. The order gets 1, so the next one made in a
    // test is order 2.
    TriggerDialogs()
    {
        Start();
        auto* group = new st_PerDefOrderGroup;
        group->id = orders->NewGroupId();
        std::snprintf(group->name, sizeof group->name, "GRP");
        orders->m_groups.Add(group->id, group);
        AddOrder(orders->NewOrderId());
        AddEventListener(EvPerDefOrder, this, &TriggerDialogs::Count);
    }
    // The listener is registered with this object as its context, so it has to go before the
    // object does.
    ~TriggerDialogs() override { RemoveEventListener(EvPerDefOrder, this, &TriggerDialogs::Count); }
    static int Count(int, void* context, void*, int)
    {
        ++static_cast<TriggerDialogs*>(context)->predefined;
        return 0;
    }
    // Gives nullptr for an order that has no trigger set, which is the state before a trigger is
    // attached.
    const st_TriggerSet* Set(int id)
    {
        auto* node = GetSystem().GetTriggerSets().Find(id);
        return node ? node->value : nullptr;
    }

    TriggerWindows windows;
    int predefined = 0;
};

TEST_F(TriggerDialogs, CreateNewStoresTheDialogsOrderAndAttachesIt)
{
    // Has to be queued first, because the command below opens the dialog and returns only when it
    // is done.
    prompts.AnswerModal(IDOK, [](void* shown) {
        auto* dialog = static_cast<CTriggerEditDlg*>(shown);
        EXPECT_FALSE(dialog->IsEditMode());
        EXPECT_EQ(dialog->GetButton(IDOK)->text(), "Add");
        dialog->GetEdit(CTriggerEditDlg::IDC_NAME)->setText("Out");
        dialog->GetCombo(CTriggerEditDlg::IDC_BASKET)->setEditText("GRP");
        Choose(dialog->GetCombo(CTriggerEditDlg::IDC_ACTION), "SELL");
        dialog->GetEdit(CTriggerEditDlg::IDC_SYMBOL)->setText("XAA");
        dialog->GetCombo(CTriggerEditDlg::IDC_SHARES)->setEditText("100");
        dialog->GetCombo(CTriggerEditDlg::IDC_ROUTE)->setEditText("ARCA");
        dialog->GetCombo(CTriggerEditDlg::IDC_PRICE)->setEditText("Ask+0.1");
        Choose(dialog->GetCombo(CTriggerEditDlg::IDC_ACCOUNT), "ACC2001");
        qobject_cast<QCheckBox*>(controls::GetDlgItem(dialog, CTriggerEditDlg::IDC_ENABLE))
            ->setChecked(true);
        dialog->GetButton(IDOK)->click();
    });
    windows.OnOrderTriggerCommand(504, TriggerMenu::kCreateNew);

    ASSERT_EQ(orders->m_orders.GetCount(), 2);
    const st_PerDefOrder* made = orders->GetOrder(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetDescription(), "Out---XAA,SELL,LIMIT,100,ACC2001 w/ trg: ");
    EXPECT_EQ(made->GetPriceText(), "Ask+0.1");
    // The same value shows up as 65535 in the settings line that the next test reads.
    EXPECT_EQ(made->tif, 0xFFFF);
    ASSERT_NE(Set(504), nullptr);
    // Each name is followed by a comma, even a single one.
    EXPECT_EQ(Set(504)->GetTriggerNames(), "Out,");
    EXPECT_EQ(alerts->GetAlert(Set(504)->alertIds[0])->flags, 0x40083);
    EXPECT_EQ(predefined, 1);
    EXPECT_EQ(prompts.Messages().size(), 1u); // the shortable warning
}

TEST_F(TriggerDialogs, MenuAddsFromItsTableAndEditUpdatesTheOrder)
{
    windows.ShowOrderTriggerMenu(504, 20, 20);
    QMenu* menu = windows.GetOrderTriggerMenu();
    ASSERT_NE(menu, nullptr);
    QStringList top;
    for (QAction* action : menu->actions())
        top << action->text();
    EXPECT_EQ(top.join(','), "AddTrigger,RemoveTrigger,EditTrigger");
    QMenu* add = Find(menu, "AddTrigger")->menu();
    QMenu* singles = Find(add, "AddSingle")->menu();
    ASSERT_EQ(singles->actions().size(), 1);
    EXPECT_EQ(Find(add, "AddBasket")->menu()->actions().front()->text(), "GRP---");
    Grab(menu, "-trigger-menu");
    // Attaching an order that already exists fills the first slot of the set with its id. The
    // order itself doesn't change, so no predefined-order event is counted.
    ChooseAction(singles->actions().front());
    ASSERT_NE(Set(504), nullptr);
    EXPECT_EQ(Set(504)->triggers[0], 1);
    EXPECT_EQ(predefined, 0);

    prompts.AnswerModal(IDOK, [](void* shown) {
        auto* dialog = static_cast<CTriggerEditDlg*>(shown);
        EXPECT_TRUE(dialog->IsEditMode());
        EXPECT_EQ(dialog->GetButton(IDOK)->text(), "Update");
        EXPECT_EQ(dialog->GetCombo(CTriggerEditDlg::IDC_SHARES)->currentText(), "100");
        dialog->GetCombo(CTriggerEditDlg::IDC_SHARES)->setEditText("300");
        dialog->GetCombo(CTriggerEditDlg::IDC_BASKET)->setEditText("GRP");
        dialog->GetButton(IDOK)->click();
    });
    // The base command edits the trigger in the first slot, here order 1. The update has to reach
    // the order in memory, the event channel and the settings.
    windows.OnOrderTriggerCommand(504, TriggerMenu::kEditBase);
    EXPECT_EQ(orders->GetOrder(1)->shares, 300);
    EXPECT_EQ(predefined, 1);
    EXPECT_STREQ(GetSystem().ReadCfgStr("PDO1", "PRICE"), "300,10.5,0,0,65535,0");
}

TEST_F(TriggerDialogs, RangeStopShowsBothRangeBoxesAndDoneCancels)
{
    CTriggerEditDlg dialog(nullptr);
    prompts.AnswerModal(IDCANCEL, [](void* shown) {
        auto* range = static_cast<CTriggerEditDlg*>(shown);
        // The route comes before the stop type. Together they give the two price boxes their range
        // labels and shut the plain price box.
        Choose(range->GetCombo(CTriggerEditDlg::IDC_ROUTE), "STOP");
        Choose(range->GetCombo(CTriggerEditDlg::IDC_STOP_TYPE), "Range");
        range->GetCombo(CTriggerEditDlg::IDC_TRIGGER_PRICE)->setEditText("Bid-0.1");
        range->GetCombo(CTriggerEditDlg::IDC_TRAILER_PRICE)->setEditText("Ask+0.2");
        EXPECT_EQ(range->GetLabel(CTriggerEditDlg::IDC_TRIGGER_LABEL)->text(), "Lo Range");
        EXPECT_EQ(range->GetLabel(CTriggerEditDlg::IDC_TRAILER_LABEL)->text(), "Hi Range");
        EXPECT_FALSE(range->GetCombo(CTriggerEditDlg::IDC_PRICE)->isEnabled());
        EXPECT_TRUE(range->GetCombo(CTriggerEditDlg::IDC_TRIGGER_PRICE)->isEnabled());
        EXPECT_TRUE(range->GetCombo(CTriggerEditDlg::IDC_TRAILER_PRICE)->isEnabled());
        Grab(range, "-trigger-edit-range");
    });
    EXPECT_EQ(dialog.Run(), IDCANCEL);
    EXPECT_EQ(dialog.GetResultCode(), CTriggerEditDlg::kNone);
    // The filled-in boxes leave no trace after a cancel: the fixture's order is still the only
    // one.
    EXPECT_EQ(orders->m_orders.GetCount(), 1);
}

} // namespace
