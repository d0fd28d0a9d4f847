// The order blotter: rows from the order notices under both filters and the visibility rule,
// the trigger marks, the cancel commands, the script filter, the Configure rules and the
// refill at a new logon.
#include "wndOrders.h"

#include "BlotterFixture.h"
#include "CColumnChooser.h"
#include "CFontSample.h"
#include "CGridCell.h"
#include "CGridCtrl.h"
#include "COrdColDlg.h"
#include "CPerDefOrderManager.h"
#include "EventBuses.h"
#include "OrderColumns.h"
#include "WindowHooks.h"
#include "st_TriggerOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tradewndtest::BlotterFixture;

// Runs the order blotter through the notices, commands, script lines and dialogs that change it,
// and reads back its rows, cells and settings. Orders are built by the fixture and sent in with
// Notice, which reaches the window as an order update; Ids gives the order numbers from the top
// row down. Unless sorting is on, a new order goes into row 1, so the order of the notices fixes
// the row numbers the tests use. Settings that shape the window are written before it is made.
class Orders : public BlotterFixture
{
protected:
    // Gives a point three pixels inside the cell's top left corner, for mouse clicks sent to the
    // grid's viewport.
    static QPoint CellPoint(CGridCtrl* grid, int row, int column)
    {
        CRect rect;
        EXPECT_TRUE(grid->GetCellRect(row, column, &rect));
        return QPoint(rect.left + 3, rect.top + 3);
    }
    // Reads the cancel mark on the stored order, not anything in the grid. An unknown order also
    // gives false, so a test that expects false should know that the order exists.
    static bool CancelAsked(int orderId)
    {
        const st_Order* order = GetOrder(orderId);
        return order != nullptr && (order->OrderOpts & st_Order::kOptCancelSent) != 0;
    }
    // The fixture's order is a buy; clearing that one bit makes it a sale and keeps the other
    // status bits.
    static st_Order Sell(int id, const char* symbol = "XAA")
    {
        st_Order o = Order(id, symbol);
        o.StatusBit &= ~st_Order::kBuy;
        return o;
    }
};

TEST_F(Orders, ANewOrderFillsEveryColumnAndColoursItsRowBySide)
{
    auto* wnd = Make<wndOrders>();
    EXPECT_EQ(Cell(*wnd, 0, "Cloid"), "Cloid");
    st_Order buy = Order(9001);
    buy.m_date = kNow;
    Notice(buy);
    st_Order sell = Sell(9002, "XAB");
    // A sale with the short bit shows "SS" in the Side column, where a buy shows "B".
    sell.StatusBit |= st_Order::kShort;
    sell.m_date = kNow;
    Notice(sell);
    EXPECT_EQ(wnd->Dump(), "X|Accepted|XAB|SS|100|100|10|SIMX|L|15:00:00|DAY||ACC1001|C9002\n"
                           "X|Accepted|XAA|B|100|100|10|SIMX|L|15:00:00|DAY||ACC1001|C9001\n");
    CGridCtrl* grid = wnd->GetGrid();
    // Row 1 is the short sale and row 2 the buy, as the later order goes on top. Cells outside the
    // Side column are checked because the colour covers the row.
    EXPECT_EQ(grid->GetCell(1, 0)->GetTextColour(), 0x0000FFu);
    EXPECT_EQ(grid->GetCell(2, 5)->GetTextColour(), 0xFF0000u);
    EXPECT_EQ(grid->GetCell(2, 5)->GetBackColour(), 0xFFFFFFu);
    // The order id is kept as item data of the first cell and ties a row to its order.
    EXPECT_EQ(grid->GetItemData(2, 0), 9001);
    GrabShot(wnd, "-orders");
}

// One way of changing the rows and what is left afterwards. The lambdas capture nothing, so they
// convert to the plain function pointer. The ids are listed from the top, each followed by a
// space, and the price is empty when no row is left.
struct UpdateCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    bool sorted;
    void (*run)(wndOrders& wnd);
    const char* ids;
    const char* firstPrice; // the Price cell of row 1
};

class UpdateOrderRow : public Orders, public ::testing::WithParamInterface<UpdateCase>
{
};

TEST_P(UpdateOrderRow, AddsRewritesOrRemovesTheRowOfAnOrderItMayShow)
{
    const UpdateCase& c = GetParam();
    // Written before the window is made, which reads the sort flag from its settings.
    if (c.sorted)
        GetSystem().WriteCfgInt(wndOrders::kSection, "BSORT", 1);
    auto* wnd = Make<wndOrders>();
    c.run(*wnd);
    EXPECT_EQ(Ids(*wnd), c.ids);
    EXPECT_EQ(Cell(*wnd, 1, "Price"), c.firstPrice);
}

// Stands outside the fixture so that the lambdas of the case table can use it as well. The
// entering trader stays as the fixture sets it, which is what makes such an order the trader's own
// on an account like 2001.
st_Order At(int id, int account, const char* symbol, double price)
{
    st_Order o = BlotterFixture::Order(id, symbol, price);
    o.Account = account;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    wndOrders, UpdateOrderRow,
    ::testing::Values(UpdateCase{"NewOrdersGoOnTop", false,
                                 [](wndOrders&) {
                                     BlotterFixture::Notice(BlotterFixture::Order(9001));
                                     BlotterFixture::Notice(BlotterFixture::Order(9002, "XAB", 11));
                                 },
                                 "9002 9001 ", "11"},
                      UpdateCase{"AClosedOrderWithoutARowAddsNothing", false,
                                 [](wndOrders&) {
                                     st_Order o = BlotterFixture::Order(9001);
                                     // The assignment replaces all status bits, so the order is no
                                     // longer open, and with no row to remove the notice has no
                                     // effect.
                                     o.StatusBit = st_Order::kExecuted;
                                     o.lvsqty = 0;
                                     BlotterFixture::Notice(o);
                                 },
                                 "", ""},
                      UpdateCase{"AClosingOrderLeaves", false,
                                 [](wndOrders&) {
                                     BlotterFixture::Notice(BlotterFixture::Order(9001));
                                     BlotterFixture::Notice(BlotterFixture::Order(9002, "XAB", 11));
                                     // The second notice for 9002 carries only the cancelled
                                     // status. Its row goes, and 9001 with price 10 moves up to
                                     // row 1.
                                     st_Order o = BlotterFixture::Order(9002);
                                     o.StatusBit = st_Order::kCanceled;
                                     BlotterFixture::Notice(o, 1u << 9);
                                 },
                                 "9001 ", "10"},
                      UpdateCase{"TheWindowFilterKeepsARowAsItIs", false,
                                 [](wndOrders& wnd) {
                                     BlotterFixture::Notice(BlotterFixture::Order(9001));
                                     BlotterFilter filter;
                                     filter.symbol = "XAB";
                                     // The filter is set after 9001 has its row. The notice with
                                     // price 12 is then refused and the row keeps 10, while 9002
                                     // never gets a row.
                                     wnd.SetWindowFilter(filter);
                                     BlotterFixture::Notice(BlotterFixture::Order(9001, "XAA", 12));
                                     BlotterFixture::Notice(BlotterFixture::Order(9002, "XAA", 13));
                                 },
                                 "9001 ", "10"},
                      UpdateCase{"TheScriptFilterRefuses", false,
                                 [](wndOrders& wnd) {
                                     wnd.OnScriptCmd("SetFilter Side S");
                                     BlotterFixture::Notice(BlotterFixture::Order(9001));
                                 },
                                 "", ""},
                      UpdateCase{"AnotherTradersOrderOutOfReach", false,
                                 [](wndOrders&) {
                                     // Both conditions for showing an order fail here: the trader
                                     // has no access to account 2001, and trader 102 entered it.
                                     // The next case keeps the account but leaves the fixture's
                                     // trader as the one who entered it, and the row appears.
                                     st_Order o = At(9001, 2001, "XAA", 10);
                                     o.stentrid = 102;
                                     BlotterFixture::Notice(o);
                                 },
                                 "", ""},
                      UpdateCase{
                          "AnOrderTheTraderEnteredOnAnyAccount", false,
                          [](wndOrders&) { BlotterFixture::Notice(At(9001, 2001, "XAA", 10)); },
                          "9001 ", "10"},
                      UpdateCase{"OnlyTheFieldsOfTheMaskAreRewritten", false,
                                 [](wndOrders& wnd) {
                                     BlotterFixture::Notice(BlotterFixture::Order(9001));
                                     st_Order o = BlotterFixture::Order(9001, "XAA", 12);
                                     o.lvsqty = 40;
                                     // The record has a new price and a new open quantity, but the
                                     // mask names only the latter: Open becomes 40 and Price stays
                                     // 10.
                                     wnd.UpdateOrderRow(o, 1u << 14);
                                     EXPECT_EQ(BlotterFixture::Cell(wnd, 1, "Open"), "40");
                                 },
                                 "9001 ", "10"},
                      UpdateCase{"SortedByAccountSymbolAndPriceEqualAfterEqual", true,
                                 [](wndOrders&) {
                                     // The account counts first, then symbol, then price. Account
                                     // 1001 puts 9004 (XAA, 10) before 9003 and 9005 (XAA, 11) and
                                     // 9002 (XAB); 9001 on account 1002 comes last. 9003 and 9005
                                     // are equal in all three, so the later one goes below.
                                     BlotterFixture::Notice(At(9001, 1002, "XAA", 10));
                                     BlotterFixture::Notice(At(9002, 1001, "XAB", 10));
                                     BlotterFixture::Notice(At(9003, 1001, "XAA", 11));
                                     BlotterFixture::Notice(At(9004, 1001, "XAA", 10));
                                     BlotterFixture::Notice(At(9005, 1001, "XAA", 11));
                                 },
                                 "9004 9003 9005 9002 9001 ", "10"}),
    [](const auto& row) { return std::string(row.param.name); });

// The trigger actions sent for one order, in sequence, and the Type and Triggers cells they must
// leave.
struct MarkCase
{
    const char* name;
    std::vector<int> actions;
    const char* type;
    const char* triggers;
};

class MarkTriggerRow : public Orders, public ::testing::WithParamInterface<MarkCase>
{
};

TEST_P(MarkTriggerRow, MarksTheTypeAndTriggersOfThePrimaryOrderOnce)
{
    const MarkCase& c = GetParam();
    // The Type and Triggers columns have to be among those shown, as the test reads both by
    // heading.
    GetSystem().WriteCfgStr(wndOrders::kSection, "COLID", "1,3,9,16");
    auto* wnd = Make<wndOrders>();
    // 9001 ends up in row 2 because 9002 comes in above it. Row 1 is there to show that another
    // order's row isn't marked.
    Notice(Order(9001));
    Notice(Order(9002));
    st_TriggerOrder record{};
    // The record names its order only in this text, so the row is found by the number after "F=".
    std::strcpy(record.PrimaryText, "F=9001");
    for (int action : c.actions)
        GetTradingWindowHooks().MarkTriggerRow(action, record);
    EXPECT_EQ(Cell(*wnd, 2, "Type"), c.type);
    EXPECT_EQ(Cell(*wnd, 2, "Triggers"), c.triggers);
    EXPECT_EQ(Cell(*wnd, 1, "Type"), "L") << "another order's row";
}

// Actions 0, 1 and 3 mark a row and 2 takes the mark away. Repeating a mark must not give "L.T.T".
// In the last case action 1 already marks the row, and 7 leaves it as it is.
INSTANTIATE_TEST_SUITE_P(
    wndOrders, MarkTriggerRow,
    ::testing::Values(MarkCase{"Accept", {0}, "L.T", "T"},
                      MarkCase{"UpdateOfAMarkedRowKeepsOneMark", {0, 1}, "L.T", "T"},
                      MarkCase{"QueryTwice", {3, 3}, "L.T", "T"},
                      MarkCase{"DeleteUnmarks", {0, 2}, "L", ""},
                      MarkCase{"DeleteOfAnUnmarkedRow", {2}, "L", ""},
                      MarkCase{"OtherActionsChangeNothing", {1, 7}, "L.T", "T"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Orders, RowsStayUncolouredWhileTheSideColumnIsHidden)
{
    GetSystem().WriteCfgStr(wndOrders::kSection, "COLID", "1,2,3");
    auto* wnd = Make<wndOrders>();
    Notice(Sell(9001));
    // A cell fresh from its constructor supplies the default colours, so the test holds no colour
    // numbers of its own.
    CGridCell plain;
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 0)->GetTextColour(), plain.GetTextColour());
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 2)->GetBackColour(), plain.GetBackColour());
}

TEST_F(Orders, ConfigureWithoutXFirstKeepsTheColumnsButTakesTheFilter)
{
    auto* wnd = Make<wndOrders>();
    Notice(Order(9001));
    // The answer is queued now and runs when the command below opens the dialog. It receives an
    // untyped pointer, so the cast has to name the dialog that this command opens.
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<COrdColDlg*>(d);
        // Column 1 is the "X" and stands second here, which makes the window refuse the list.
        dialog.GetChooser()->SetColumns(dialog.GetData().names, {2, 1});
        QComboBox* side = dialog.GetCombo(COrdColDlg::IDC_SIDE);
        side->setCurrentIndex(side->findText("SELL"));
        dialog.GetSortCheck()->setChecked(true);
        dialog.OnOK();
    });
    EXPECT_TRUE(wnd->OnCommand(CWndFrm::ID_WND_CONFIG));
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{wndOrders::kXFirst});
    EXPECT_EQ(wnd->GetGrid()->GetColumnCount(), OrderColumns::kDefaultCount);
    // The box was ticked in the dialog, but the sort flag is turned down together with the
    // columns, and neither is written to the settings. Only the filter gets through.
    EXPECT_EQ(wnd->GetSortFlag(), 0);
    EXPECT_STREQ(GetSystem().ReadCfgStr(wndOrders::kSection, "COLID"), "");
    EXPECT_EQ(wnd->GetWindowFilter().side, BlotterFilter::kSell);
    // The filter counts from the next notice: buys no longer come in, the row stays.
    Notice(Order(9002));
    Notice(Sell(9003));
    // The filter for sales lets 9003 in on top and keeps 9002 out. 9001 is a buy too, but it had
    // its row before the filter was set.
    EXPECT_EQ(Ids(*wnd), "9003 9001 ");
}

TEST_F(Orders, ConfigureWithXFirstTakesAndWritesEverything)
{
    // Routes offered in the dialog come from this list. "STOP" isn't in it, yet appears third, and
    // the comma at the end adds no empty item.
    GetSystem().WriteCfgStr("RouteEquity", "", "SIMX,SIMY,SIMZ,");
    auto* wnd = Make<wndOrders>();
    Notice(Order(9001));
    prompts.AnswerModal(IDOK, [](void* d) {
        auto& dialog = *static_cast<COrdColDlg*>(d);
        QComboBox* routes = dialog.GetCombo(COrdColDlg::IDC_ROUTE);
        std::string items;
        for (int i = 0; i < routes->count(); ++i)
            items += routes->itemText(i).toStdString() + " ";
        EXPECT_EQ(items, "SIMX SIMY STOP SIMZ ");
        dialog.GetChooser()->SetColumns(dialog.GetData().names, {1, 3, 16});
        dialog.GetSample(COrdColDlg::IDC_BUY)->SetBkColor(0x00FF00);
        dialog.GetSortCheck()->setChecked(true);
        dialog.OnOK();
    });
    wnd->OnCommand(CWndFrm::ID_WND_CONFIG);
    EXPECT_TRUE(prompts.Messages().empty());
    // Columns 1, 3 and 16 are the "X", the symbol and the triggers; the last is empty, as the
    // order has none.
    EXPECT_EQ(wnd->Dump(), "X|XAA|\n");
    EXPECT_EQ(wnd->GetGrid()->GetCell(1, 0)->GetTextColour(), CGridCell().GetTextColour())
        << "no Side column, no row colours";
    CSystem& system = GetSystem();
    EXPECT_STREQ(system.ReadCfgStr(wndOrders::kSection, "COLID"), "1,3,16");
    // The third number is the buy colour picked in the dialog: 0x00FF00 is 65280. The others keep
    // their former values.
    EXPECT_STREQ(system.ReadCfgStr(wndOrders::kSection, "COLOUR"), "0,16777215,65280,255");
    EXPECT_STREQ(system.ReadCfgStr(wndOrders::kSection, "BSORT"), "1");
    EXPECT_EQ(wnd->GetSortFlag(), 1);
}

// Guards against rows that outlived a new logon: the orders they stood for were deleted with
// the old session's records.
TEST_F(Orders, ANewLogonEmptiesTheRowsAndTheNewSessionsOrdersFillThem)
{
    GetSystem().WriteCfgInt(wndOrders::kSection, "BSORT", 1);
    auto* wnd = Make<wndOrders>();
    Notice(Order(9001));
    Notice(Order(9002, "XAB"));
    // The focus is put on a row that the clearing takes away, so the two cancel commands below run
    // with no order behind them.
    wnd->GetGrid()->SetFocusCell(1, 0);
    GetSystem().ClearTradeData();
    EXPECT_EQ(Ids(*wnd), "");
    wnd->OnCommand(wndOrders::ID_CANCEL_SYMBOL);
    wnd->OnCommand(wndOrders::ID_CANCEL);
    Notice(Order(9003, "XAC"));
    Notice(Order(9004, "XAB"));
    // The rows are still sorted after the new logon: XAB stands above XAC although its order came
    // later.
    EXPECT_EQ(Ids(*wnd), "9004 9003 ");
}

TEST_F(Orders, CancelsReachTheRightOrders)
{
    auto* wnd = Make<wndOrders>();
    Notice(At(9001, 1001, "XAA", 10));
    Notice(At(9002, 1001, "XAB", 10));
    Notice(At(9003, 1002, "XAA", 10));
    Notice(At(9004, 2001, "XAA", 10)); // his own order on an account he has no entry for
    ASSERT_EQ(Ids(*wnd), "9004 9003 9002 9001 ");

    // Row 2 is 9003, XAA on account 1002. Cancelling by symbol takes the XAA orders of both
    // accounts the trader has access to, leaves XAB alone and skips 9004, which is XAA on account
    // 2001.
    wnd->GetGrid()->SetFocusCell(2, 3);
    wnd->OnCommand(wndOrders::ID_CANCEL_SYMBOL);
    EXPECT_TRUE(CancelAsked(9001));
    EXPECT_TRUE(CancelAsked(9003));
    EXPECT_FALSE(CancelAsked(9002));
    EXPECT_FALSE(CancelAsked(9004));
    wnd->OnCommand(wndOrders::ID_CANCEL_ALL);
    EXPECT_TRUE(CancelAsked(9002));
    EXPECT_FALSE(CancelAsked(9004));

    // The "X" of a row cancels its order; a click on another column does not.
    CGridCtrl* grid = wnd->GetGrid();
    // Row 1 is still 9004, since asking for a cancel marks the order and leaves its row in place.
    // The "X" cancels it although both group commands passed it over.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 1, 2));
    EXPECT_FALSE(CancelAsked(9004));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 1, 0));
    EXPECT_TRUE(CancelAsked(9004));
}

TEST_F(Orders, ScriptsFilterTheRowsOnDoFilterAndClearFilterClearsBothFilters)
{
    auto* wnd = Make<wndOrders>();
    Notice(Order(9001, "XAA"));
    Notice(Order(9002, "XAB"));
    EXPECT_EQ(wnd->OnScriptCmd("SetFilter Symbol XAB"), 1);
    EXPECT_EQ(Ids(*wnd), "9002 9001 ") << "SetFilter alone changes no row";
    // The odd width is a marker: it would be lost if DoFilter built the columns again instead of
    // only the rows.
    wnd->GetGrid()->SetColumnWidth(2, 77);
    wnd->OnScriptCmd("DoFilter");
    EXPECT_EQ(Ids(*wnd), "9002 ");
    EXPECT_EQ(wnd->GetGrid()->GetColumnWidth(2), 77) << "the columns are made anew";

    BlotterFilter side;
    side.side = BlotterFilter::kSell;
    wnd->SetWindowFilter(side);
    EXPECT_EQ(wnd->OnScriptCmd("ClearFilter"), 0);
    EXPECT_EQ(wnd->GetWindowFilter().side, BlotterFilter::kAnySide);
    // The lower case spelling shows that the command is accepted in either form.
    wnd->OnScriptCmd("dofilter");
    // Two rows of four digits and a space make 10 characters, so the count is checked and not the
    // order.
    EXPECT_EQ(Ids(*wnd).size(), 10u);
}

// Stands in for the trigger menu and dialog: it notes the order ids it is called with and opens
// nothing. The dialog answers as if cancelled.
struct RecordingTriggerHooks : TriggerHooks
{
    void ShowOrderTriggerMenu(int orderId, int, int) override { shown.push_back(orderId); }
    int RunTriggerOrderDialog(const st_Order& primary) override
    {
        dialogs.push_back(primary.OrderID);
        return IDCANCEL;
    }
    std::vector<int> shown;
    std::vector<int> dialogs;
};

TEST_F(Orders, TheTriggersColumnFollowsTheTriggerSetsAndOpensTheTriggerMenu)
{
    CPerDefOrderManager manager;
    auto* exit = new st_PerDefOrder;
    exit->id = 1;
    std::strcpy(exit->name, "Exit");
    manager.m_orders.Add(1, exit);
    RecordingTriggerHooks hooks;
    SetTriggerHooks(&hooks);
    GetSystem().WriteCfgStr(wndOrders::kSection, "COLID", "1,3,7,16");
    auto* wnd = Make<wndOrders>();
    Notice(Order(9001));
    // The set refers to the predefined order by its id 1, and the cell shows that order's name
    // followed by a comma. The event after it makes the window write the cell.
    AddTriggerSet(9001, {{1, 0}});
    FireEvent(EvTriggerSet, nullptr, 0);
    EXPECT_EQ(Cell(*wnd, 1, "Triggers"), "Exit,");

    // Row 1, column 3 is the Triggers cell, the last of the four columns. A right click there goes
    // to the trigger hooks, and the window builds no menu of its own.
    st_GridNotify click{wnd->GetGrid(), CWndFrm::kPaneId, controls::kGridNotifyRClick, 1, 3};
    wnd->OnGridNotify(click);
    EXPECT_EQ(hooks.shown, std::vector<int>{9001});
    EXPECT_EQ(wnd->GetContextMenu(), nullptr);

    click.iColumn = 2;
    wnd->OnGridNotify(click);
    ASSERT_NE(wnd->GetContextMenu(), nullptr);
    std::string items;
    for (QAction* action : wnd->GetContextMenu()->actions())
        items += action->isSeparator() ? "-" : "[" + action->text().toStdString() + "]";
    EXPECT_EQ(items, "-[Cancel]-[Cancel All ][Cancel Secsym]-[Edit Trigger Order]-[Config][Print]"
                     "[Export]");
    wnd->GetContextMenu()->close();
    // The command works on the order of the focused row, so the focus is set first.
    wnd->GetGrid()->SetFocusCell(1, 0);
    wnd->OnCommand(wndOrders::ID_EDIT_TRIGGER_ORDER);
    EXPECT_EQ(hooks.dialogs, std::vector<int>{9001});
    // The hooks object is local to this test, and the global pointer must not outlive it.
    SetTriggerHooks(nullptr);
}

} // namespace
