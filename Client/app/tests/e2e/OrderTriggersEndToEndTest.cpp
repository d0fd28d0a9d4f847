// Triggers attached to working orders from the order blotter, in the running program against
// the simulated broker: a new predefined order made in "Trigger Editting" goes out once its
// order is filled; a removed trigger stays removed after a new logon; an edited one is saved;
// a cancelled order takes its triggers with it and sends nothing.

#include "AppFixture.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "CPerDefOrderManager.h"
#include "CTriggerEditDlg.h"
#include "DlgItem.h"
#include "MenuTesting.h"
#include "OrderColumns.h"
#include "TriggerWindows.h"
#include "st_Order.h"
#include "st_PerDefOrder.h"
#include "st_TriggerSet.h"
#include "wndOrders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// Holds the helpers that both tests use to send a primary order, reach its trigger menu and read
// its blotter cell. They go by order id and look the row up at each call, since a row number may
// change as orders come in.
class OrderTriggersEndToEnd : public AppFixture
{
protected:
    // The broker, then the program over the configuration with the lines added, logged on.
    void StartWith(const std::string& lines)
    {
        // A failed ASSERT inside a called function returns from that function alone; the wrapper
        // makes StartWith stop as well.
        ASSERT_NO_FATAL_FAILURE(StartBroker(0));
        {
            std::ofstream cfg(folder / "Config.cfg", std::ios::binary | std::ios::app);
            cfg << lines;
        }
        ScriptLogon();
        app = std::make_unique<CPelmoraApp>();
        ASSERT_TRUE(app->InitInstance(folder.Path().c_str()));
        ASSERT_TRUE(RunUntil(LoggedOn));
        // Logged on is not enough: the pass over the trigger sets may still be pending. Waiting
        // for its end keeps it apart from what a test attaches next.
        ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    }

    // The tests compare the result with an empty string to see that a key has gone.
    static const char* Cfg(const std::string& section, const char* key)
    {
        return Tovalin_GetCfg()->Get(section.c_str(), key);
    }

    // Counts alert items whose name begins with the prefix: rfind at position 0 matches there or
    // nowhere, and the comparison adds 0 or 1. An empty prefix would count all items.
    static int CountItems(const char* prefix)
    {
        int count = 0;
        CAlertManager* alerts = GetSystem().GetAlertManager();
        for (auto* node = alerts->m_items.GetFirst(); node; node = alerts->m_items.GetNext(node))
            count += std::string(node->value->name).rfind(prefix, 0) == 0;
        return count;
    }

    // Sends predefined order 1 (a buy resting two dollars below the bid); its order id once
    // the blotter shows it.
    int32_t SendPrimary(wndOrders& orders)
    {
        // Taken before the send because a test may already have sent orders; the new one shows as
        // one more than this.
        const size_t before = NewOrders().size();
        // A copy, so Execute works on this object and not on the manager's own.
        st_PerDefOrder order = *GetSystem().GetPerDefOrderManager()->GetOrder(1);
        std::string error;
        EXPECT_EQ(order.Execute(error), 1) << error;
        EXPECT_TRUE(RunUntil([&] { return NewOrders().size() == before + 1; }));
        // The request's origOrderId is found again as origoid in the order store. That links the
        // sent request to the stored order, whose own id is known once it is above 0.
        const int token = NewOrders().back().origOrderId;
        int32_t id = 0;
        EXPECT_TRUE(RunUntil([&] {
            for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
            {
                if (node->value->origoid == token && node->value->OrderID > 0 &&
                    node->value->IsOpen())
                    id = node->value->OrderID;
            }
            return id != 0 && orders.FindRow(id) > 0;
        }));
        // Still 0 if the wait ran out, since the EXPECT above does not end the function. Callers
        // assert that the id is above 0 before using it.
        return id;
    }

    // Right click on the order's Triggers cell: the trigger menu it pops up.
    static QMenu* TriggerMenuOf(wndOrders& orders, int32_t id)
    {
        CGridCtrl* grid = orders.GetGrid();
        CRect rect;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The click lands three pixels inside the cell's top left corner.
        EXPECT_TRUE(grid->GetCellRect(orders.FindRow(id), TriggerColumn(orders), &rect));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                          QPoint(rect.left + 3, rect.top + 3));
        return TriggerWindows::Get()->GetOrderTriggerMenu();
    }

    // The action of the submenu path whose text begins with the last name.
    static QAction* Item(QMenu* menu, std::vector<const char*> path)
    {
        // Goes down one menu level per name and takes the first action with that prefix. For
        // AddTrigger, AddSingle, Buy 200 it enters two submenus and returns the action found in
        // the second. A name without a match, or an earlier one without a submenu, makes the menu
        // null and ends in nullptr, as does an empty path.
        for (size_t i = 0; menu != nullptr && i < path.size(); ++i)
        {
            QMenu* next = nullptr;
            for (QAction* action : menu->actions())
            {
                if (!action->text().startsWith(QString::fromLatin1(path[i])))
                    continue;
                if (i + 1 == path.size())
                    return action;
                next = action->menu();
                break;
            }
            menu = next;
        }
        return nullptr;
    }

    // The position depends on the WNDORDER column list in the configuration, so it is looked up
    // and not fixed.
    static int TriggerColumn(const wndOrders& orders)
    {
        return orders.ColumnOf(OrderColumns::kTriggers);
    }
    // The text holds the trigger names in the order they were attached, each followed by a comma,
    // such as "Buy 200,Buy 300,".
    static std::string Cell(const wndOrders& orders, int32_t id)
    {
        return orders.GetGrid()->GetItemText(orders.FindRow(id), TriggerColumn(orders));
    }
};

// A predefined order of ACC1001 on SIMX buying shares of XAA two dollars below the bid.
std::string PerDefOrder(int id, int shares)
{
    // Number 2 with 200 shares gives a PDONAME of "Buy 200" and a PRICE line starting "200,-2":
    // the share count, then the offset that goes with the bid flag in the SEC line. The arguments
    // must stay in the order of the placeholders, with the id repeated for each line. Text beyond
    // the buffer would be cut off.
    char text[400];
    std::snprintf(text, sizeof text,
                  "PDO%d:PDONAME:Buy %d\r\n"
                  "PDO%d:SEC:0,ACC1001,XAA,%d,SIMX,,0\r\n"
                  "PDO%d:PRICE:%d,-2,0,0,65531,0\r\n",
                  id, shares, id,
                  st_PerDefOrder::kEnabled | st_PerDefOrder::kBuy | st_PerDefOrder::kPriceBid, id,
                  shares);
    return text;
}

} // namespace

TEST_F(OrderTriggersEndToEnd, TriggersAttachedInTheBlotterGoOutOnceAndOutliveANewLogon)
{
    // Order 1 is the primary that SendPrimary sends; 2 and 3 are there to be attached as triggers.
    // The column list has to include the Triggers column, which is checked below.
    ASSERT_NO_FATAL_FAILURE(StartWith(PerDefOrder(1, 100) + PerDefOrder(2, 200) +
                                      PerDefOrder(3, 300) + "WNDORDER:COLID:1,2,3,4,5,7,16\r\n"));
    // The primary is priced two dollars under the bid, so the bid must be well above that. From a
    // bid of 3.01 the order still gets a price of 1.01.
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* xaa = GetSymbol("XAA", 0);
        return xaa != nullptr && xaa->m_bid > 3;
    }));
    QAction* command = CMainFrame::GetMainFrame()->GetMenu().Find(AppCommands::ID_ORDERS);
    ASSERT_NE(command, nullptr);
    ChooseAction(command);
    ASSERT_EQ(CWndFrm::GetRegistered(&wndOrders::kClass).size(), 1u);
    auto& orders = *static_cast<wndOrders*>(CWndFrm::GetRegistered(&wndOrders::kClass).front());
    ASSERT_GE(TriggerColumn(orders), 0);

    // "Create New" on a resting order: the dialog's sell of 100 XAA becomes its trigger.
    const int32_t first = SendPrimary(orders);
    ASSERT_GT(first, 0);
    QMenu* menu = TriggerMenuOf(orders, first);
    ASSERT_NE(menu, nullptr);
    AppFixture::Grab(orders.GetHostFrame(), "-blotter-trigger-menu-e2e");
    AppFixture::Grab(menu, "-trigger-menu-e2e");
    // The answer is set up before the menu action is chosen, because the dialog is modal and opens
    // in the course of that choice.
    prompts.AnswerModal(IDOK, [](void* shown) {
        auto* dialog = static_cast<CTriggerEditDlg*>(shown);
        dialog->GetEdit(CTriggerEditDlg::IDC_NAME)->setText("Out");
        dialog->GetCombo(CTriggerEditDlg::IDC_BASKET)->setEditText("E2E");
        QComboBox* action = dialog->GetCombo(CTriggerEditDlg::IDC_ACTION);
        action->setCurrentIndex(action->findText("SELL"));
        dialog->GetEdit(CTriggerEditDlg::IDC_SYMBOL)->setText("XAA");
        dialog->GetCombo(CTriggerEditDlg::IDC_SHARES)->setEditText("100");
        dialog->GetCombo(CTriggerEditDlg::IDC_ROUTE)->setEditText("SIMX");
        dialog->GetCombo(CTriggerEditDlg::IDC_PRICE)->setEditText("Ask+1");
        dialog->GetCombo(CTriggerEditDlg::IDC_ACCOUNT)->setEditText("ACC1001");
        qobject_cast<QCheckBox*>(controls::GetDlgItem(dialog, CTriggerEditDlg::IDC_ENABLE))
            ->setChecked(true);
        dialog->GetButton(IDOK)->click();
    });
    QAction* create = Item(menu, {"AddTrigger", "Create New"});
    ASSERT_NE(create, nullptr);
    ChooseAction(create);
    // Sets are filed under the id of the order they hang on.
    auto* filed = GetSystem().GetTriggerSets().Find(first);
    ASSERT_NE(filed, nullptr);
    const st_TriggerSet* set = filed->value;
    // The trigger's number and the alert's section name are copied out here, so the checks after
    // the fill need not read the set again.
    const int created = set->triggers[0];
    const std::string alert = "ALERT" + std::to_string(set->alertIds[0]);
    EXPECT_STREQ(Cfg(alert, "ALERTNAME"),
                 ("_WndOrder_Tgr_" + std::to_string(set->alertIds[0])).c_str());
    EXPECT_STREQ(Cfg("PDO" + std::to_string(created), "PDONAME"), "Out");
    // A set is saved as ten slots with zeros for the free ones: a new order numbered 4 would give
    // "4,0,0,0,0,0,0,0,0,0".
    EXPECT_STREQ(Cfg("TriggerSet" + std::to_string(first), "TRIGGERS"),
                 (std::to_string(created) + ",0,0,0,0,0,0,0,0,0").c_str());
    EXPECT_TRUE(RunUntil([&] { return Cell(orders, first) == "Out,"; }));

    // The fill sends the new predefined order once; its alert goes.
    const size_t sent = NewOrders().size();
    const double price = GetOrder(first)->price;
    // The broker is told to fill all 100 shares, since an order resting two dollars below the bid
    // cannot be counted on to fill by itself.
    broker->OrderServer()->Run([&] { broker->Orders()->FillOrder(first, 100, price); });
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == sent + 1; }))
        << testing::PrintToString(prompts.Messages());
    EXPECT_EQ(NewOrders().back().qty, 100);
    EXPECT_EQ(NewOrders().back().symbol, "XAA");
    // The alert must go both from the running list and, as checked next, from the configuration,
    // where it could otherwise come back at a later start.
    EXPECT_TRUE(RunUntil([&] { return CountItems("_WndOrder_Tgr_") == 0; }));
    EXPECT_STREQ(Cfg(alert, "ALERTNAME"), "");

    // A second order with two triggers; one removed stays removed after a new logon.
    const int32_t second = SendPrimary(orders);
    ASSERT_GT(second, 0);
    for (const char* name : {"Buy 200", "Buy 300"})
    {
        QAction* add = Item(TriggerMenuOf(orders, second), {"AddTrigger", "AddSingle", name});
        ASSERT_NE(add, nullptr) << name;
        ChooseAction(add);
    }
    EXPECT_EQ(Cell(orders, second), "Buy 200,Buy 300,");
    // The menu is opened again for each choice, so the RemoveTrigger submenu is read after both
    // triggers were attached.
    QAction* remove = Item(TriggerMenuOf(orders, second), {"RemoveTrigger", "Buy 200"});
    ASSERT_NE(remove, nullptr);
    ChooseAction(remove);
    EXPECT_EQ(Cell(orders, second), "Buy 300,");

    prompts.Answer(IDOK); // "Are you sure you want to disconnect from the servers?"
    CommandRegistry::Get().Run(AppCommands::ID_LOGOUT);
    ASSERT_TRUE(RunUntil(LoggedOut));
    // The logon needs its answers scripted a second time, before the command that starts it.
    ScriptLogon();
    CommandRegistry::Get().Run(AppCommands::ID_LOGON);
    ASSERT_TRUE(RunUntil(LoggedOn));
    // Three waits in turn: the pass over the trigger sets, the order's row, then the cell's text.
    // Reading the cell before the row exists would look up a row that is not there.
    ASSERT_TRUE(RunUntil([] { return !GetSystem().IsTriggerSetPassPending(); }));
    ASSERT_TRUE(RunUntil([&] { return orders.FindRow(second) > 0; }));
    EXPECT_TRUE(RunUntil([&] { return Cell(orders, second) == "Buy 300,"; }));
    // Exactly one item: the removed trigger has not returned and the remaining one was not
    // restored twice.
    EXPECT_EQ(CountItems("_WndOrder_Tgr_"), 1);

    // Edit changes the remaining trigger's shares.
    prompts.AnswerModal(IDOK, [](void* shown) {
        auto* dialog = static_cast<CTriggerEditDlg*>(shown);
        dialog->GetCombo(CTriggerEditDlg::IDC_SHARES)->setEditText("350");
        dialog->GetCombo(CTriggerEditDlg::IDC_BASKET)->setEditText("E2E");
        dialog->GetButton(IDOK)->click();
    });
    QAction* edit = Item(TriggerMenuOf(orders, second), {"EditTrigger", "Buy 300"});
    ASSERT_NE(edit, nullptr);
    ChooseAction(edit);
    // The change is written to predefined order 3 itself. Including the comma in the comparison
    // tells 350 from a longer number such as 3500.
    EXPECT_EQ(std::string(Cfg("PDO3", "PRICE")).substr(0, 4), "350,");

    // The cancelled primary drops its set and its trigger and sends nothing.
    const size_t before = NewOrders().size();
    EXPECT_EQ(COrderSession().CancelOrder(*GetOrder(second), 0), 1);
    ASSERT_TRUE(RunUntil([&] { return GetSystem().GetTriggerSets().Find(second) == nullptr; }));
    EXPECT_EQ(CountItems("_WndOrder_Tgr_"), 0);
    EXPECT_STREQ(Cfg("TriggerSet" + std::to_string(second), "TRIGGERS"), "");
    // The condition is never true, so this runs the program for the full 1.5 seconds and its
    // result is ignored. Without it the count below could be compared before a wrongly sent order
    // had reached the broker.
    RunUntil([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(NewOrders().size(), before);
    EXPECT_EQ(app->ExitInstance(), 0);
}

// Guards against triggers that stayed tied to an order a replace closed: "when it fills" now
// follows the replacement, whose fill sends the trigger.
TEST_F(OrderTriggersEndToEnd, TriggersFollowTheirOrderThroughAReplace)
{
    ASSERT_NO_FATAL_FAILURE(
        StartWith(PerDefOrder(1, 100) + PerDefOrder(2, 200) + "WNDORDER:COLID:1,2,3,4,5,7,16\r\n"));
    ASSERT_TRUE(RunUntil([] {
        const CSymbolData* xaa = GetSymbol("XAA", 0);
        return xaa != nullptr && xaa->m_bid > 3;
    }));
    ChooseAction(CMainFrame::GetMainFrame()->GetMenu().Find(AppCommands::ID_ORDERS));
    auto& orders = *static_cast<wndOrders*>(CWndFrm::GetRegistered(&wndOrders::kClass).front());
    const int32_t first = SendPrimary(orders);
    ASSERT_GT(first, 0);
    QAction* add = Item(TriggerMenuOf(orders, first), {"AddTrigger", "AddSingle", "Buy 200"});
    ASSERT_NE(add, nullptr);
    ChooseAction(add);
    ASSERT_EQ(Cell(orders, first), "Buy 200,");

    // A copy, so the stored order stays as it is until the replace goes through. Lowering a buy's
    // price by 0.5 moves it further from the bid, so the replacement keeps resting.
    st_Order changed = *GetOrder(first);
    changed.price -= 0.5;
    ASSERT_EQ(COrderSession().ReplaceOrder(changed), 1);
    int32_t replacement = 0;
    // The replacement carries the replaced order's id in origoid. The wait also covers its trigger
    // set, as an open replacement alone does not show that the set has moved.
    ASSERT_TRUE(RunUntil([&] {
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            if (node->value->origoid == first && node->value->IsOpen())
                replacement = node->value->OrderID;
        }
        return replacement != 0 && GetSystem().GetTriggerSets().Find(replacement) != nullptr;
    }));
    // The set was moved, not copied: none is left under the old id and there is still a single
    // alert.
    EXPECT_EQ(GetSystem().GetTriggerSets().Find(first), nullptr);
    EXPECT_EQ(CountItems("_WndOrder_Tgr_"), 1);
    EXPECT_TRUE(RunUntil([&] { return Cell(orders, replacement) == "Buy 200,"; }));

    // Taken once the replacement is open, so what the replace itself sent cannot pass for the
    // trigger's order.
    const size_t sent = NewOrders().size();
    const double price = GetOrder(replacement)->price;
    broker->OrderServer()->Run([&] { broker->Orders()->FillOrder(replacement, 100, price); });
    ASSERT_TRUE(RunUntil([&] { return NewOrders().size() == sent + 1; }))
        << testing::PrintToString(prompts.Messages());
    // 200 shares identify predefined order 2 as the one sent; the primary and its replacement are
    // for 100.
    EXPECT_EQ(NewOrders().back().qty, 200);
    EXPECT_TRUE(RunUntil([&] { return CountItems("_WndOrder_Tgr_") == 0; }));
    EXPECT_EQ(app->ExitInstance(), 0);
}
