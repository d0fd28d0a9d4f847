/*
 * Drives an order grid model against a text grid and checks the rows it ends up with, the packets
 * it sends and the questions it asks. Orders reach the grid in two ways: stored first and pulled
 * in by FillGrid, or handed singly to SetRow as live events. Both go through the filter last read,
 * so a test that depends on the filter reads it before filling. Commands take a row number counted
 * from 1 and look the order up behind that row when they run. Answers to prompts are given before
 * the command that asks.
 */
#include "OrderMgmtModel.h"

#include "AdminModelFixture.h"
#include "CSystem.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using admintest::AdminModelFixture;
using admintest::TextSink;

class OrderModel : public AdminModelFixture
{
protected:
    OrderModel()
    {
        // Id, symbol, B/S, open and status: enough to see rows and colours.
        model.Settings().SetColumns({4, 5, 7, 13}, 20);
    }

    // Files the orders and shows them all ("Filter" on an empty band).
    void Show(std::initializer_list<st_Order> orders)
    {
        // With ascending ids the highest ends up on top, so Show({1, 2}) puts order 2 in row 1 and
        // order 1 in row 2. The row numbers in the command tests rest on this.
        for (const st_Order& order : orders)
            Store(order);
        // A failed ASSERT in a helper returns from the helper alone: the calling test would go on
        // with an unfilled grid.
        ASSERT_TRUE(model.Filter().Read({}));
        model.FillGrid();
    }

    // Declared before model because members are constructed in declaration order, and model's
    // initializer takes grid. At the end model is destroyed first, while grid still exists.
    TextSink grid;
    OrderMgmtModel model{grid};
};

TEST_F(OrderModel, NewOrdersComeInOnTopAndAtTheEndOfAnEmptyGrid)
{
    EXPECT_EQ(model.SetRow(MakeOrder(1), st_Order::kFullMask), OrderMgmtModel::RowChange::Inserted);
    EXPECT_EQ(model.SetRow(MakeOrder(2), st_Order::kFullMask), OrderMgmtModel::RowChange::Inserted);
    EXPECT_EQ(model.SetRow(MakeOrder(3, "XAB"), st_Order::kFullMask),
              OrderMgmtModel::RowChange::Inserted);
    // Dump writes the top row first, one line a row, with bars between the cells.
    EXPECT_EQ(grid.Dump(), "3|XAB|B|100|Accepted\n2|XAA|B|100|Accepted\n1|XAA|B|100|Accepted");
    EXPECT_EQ(grid.rows[0].key, 3);
    // Find counts rows from 1 while grid.rows counts from 0: order 1 came in first, was pushed
    // down twice and is now row 3, that is grid.rows[2].
    EXPECT_EQ(model.Rows().Find(1), 3);
    EXPECT_EQ(grid.changes, std::vector<bool>({true, true, true}));

    // A later event rewrites the row where it is, colours by side included.
    st_Order sold = MakeOrder(2);
    // Replaces the whole of StatusBit, so the side set by MakeOrder goes too. With these two bits
    // the row reads S and takes the sell colour.
    sold.StatusBit = st_Order::kOpen | st_Order::kAccepted;
    sold.lvsqty = 40;
    EXPECT_EQ(model.SetRow(sold, st_Order::kFullMask), OrderMgmtModel::RowChange::Rewritten);
    EXPECT_EQ(grid.rows[1].cells[2], "S");
    EXPECT_EQ(grid.rows[1].cells[3], "40");
    EXPECT_EQ(grid.rows[1].text, model.Settings().sell);
    // The row above belongs to another order and has to keep its buy colour when row 2 is
    // rewritten.
    EXPECT_EQ(grid.rows[0].text, model.Settings().buy);
    EXPECT_EQ(grid.rows[0].back, model.Settings().back);
}

TEST_F(OrderModel, AnOrderThatStopsPassingLeavesAtItsNextEvent)
{
    // The filter is in place before the first event, since SetRow tests each order against it on
    // arrival.
    OrderFilterInput open;
    open.status = "Open";
    ASSERT_TRUE(model.Filter().Read(open));
    for (int id : {1, 2, 3})
        model.SetRow(MakeOrder(id), st_Order::kFullMask);
    st_Order canceled = MakeOrder(2);
    // Without kOpen the order no longer passes the "Open" filter, which makes SetRow take the row
    // out instead of rewriting it.
    canceled.StatusBit = st_Order::kCanceled;
    canceled.lvsqty = 0;
    EXPECT_EQ(model.SetRow(canceled, st_Order::kFullMask), OrderMgmtModel::RowChange::Removed);
    EXPECT_EQ(grid.Ids(), "3,1");
    // The rows below a removed one move up: 3,2,1 becomes 3,1, so order 1 goes from row 3 to row
    // 2.
    EXPECT_EQ(model.Rows().Find(1), 2);
    // Not shown and not passing: nothing.
    EXPECT_EQ(model.SetRow(canceled, st_Order::kFullMask), OrderMgmtModel::RowChange::None);
    EXPECT_EQ(grid.Ids(), "3,1");
}

TEST_F(OrderModel, FilterStopsAtTheRowCapWithItsMessage)
{
    for (int id = 1; id <= 5; ++id)
        Store(MakeOrder(id));
    ASSERT_TRUE(model.Filter().Read({}));
    // FillGrid reads the cap at each run, so setting it between two fills is enough. The return
    // value is the number of rows shown, not the number of orders that pass.
    model.Settings().maxRows = 3;
    EXPECT_EQ(model.FillGrid(), 3);
    EXPECT_EQ(grid.rows.size(), 3u);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Too much orders, only show first 3."});

    // 0 and a negative cap stand for 10,000: every order shows.
    for (int cap : {0, -5})
    {
        // Drops the messages of the fill before, so that the check below sees those of this pass
        // alone.
        prompts.Clear();
        model.Settings().maxRows = cap;
        EXPECT_EQ(model.FillGrid(), 5);
        EXPECT_TRUE(prompts.Messages().empty());
    }
}

// Live orders used to grow the grid past the cap without end: a day's flow held every order.
TEST_F(OrderModel, LiveOrdersPastTheCapPushOutTheOldest)
{
    for (int id = 1; id <= 3; ++id)
        Store(MakeOrder(id));
    ASSERT_TRUE(model.Filter().Read({}));
    model.Settings().maxRows = 3;
    ASSERT_EQ(model.FillGrid(), 3);
    EXPECT_EQ(grid.Ids(), "3,2,1");

    for (int id = 4; id <= 6; ++id)
        model.SetRow(MakeOrder(id), st_Order::kFullMask);
    // Each arrival goes on top and takes one out at the bottom: 3,2,1 becomes 4,3,2, then 5,4,3,
    // then 6,5,4.
    EXPECT_EQ(grid.Ids(), "6,5,4");
    EXPECT_EQ(model.Rows().Count(), 3);
    EXPECT_EQ(model.Rows().Find(1), -1);
    EXPECT_EQ(model.Rows().Find(4), 3);

    // The oldest by arrival goes, wherever a sort has put it; a rewrite is no arrival.
    std::reverse(grid.rows.begin(), grid.rows.end());
    // The grid was turned round by hand, so the model must be told the new order of keys from the
    // top down. Otherwise its row numbers would point at other orders' rows.
    model.Reorder({4, 5, 6});
    model.SetRow(MakeOrder(4, "XAB"), st_Order::kFullMask);
    model.SetRow(MakeOrder(7), st_Order::kFullMask);
    // From 4,5,6 the rewrite of order 4 leaves the rows where they are. Order 7 then goes on top,
    // and 4, still the oldest arrival, leaves from the row under it.
    EXPECT_EQ(grid.Ids(), "7,5,6");
    EXPECT_EQ(model.Rows().Find(6), 3);

    // A row that left makes room: nothing more goes.
    st_Order gone = MakeOrder(5);
    gone.StatusBit = st_Order::kCanceled;
    OrderFilterInput open;
    open.status = "Open";
    ASSERT_TRUE(model.Filter().Read(open));
    // Order 5 fails the new filter and leaves 7,6. Order 8 then brings the count to 3, which is
    // the cap and not past it, so 6 stays.
    model.SetRow(gone, st_Order::kFullMask);
    model.SetRow(MakeOrder(8), st_Order::kFullMask);
    EXPECT_EQ(grid.Ids(), "8,7,6");
}

// Which buttons a role may use, and what each sends.
struct RoleCase
{
    // Becomes part of the GoogleTest name, so it must be unique in the table and free of blanks
    // and punctuation.
    const char* name;
    // Handed to LogOnAs. The value 1 alone brings neither right; the cases add role bits to it.
    std::int32_t flags;
    bool cancel;
    bool close;
};

class OrderRoles : public OrderModel, public ::testing::WithParamInterface<RoleCase>
{
};

TEST_P(OrderRoles, DecideWhatTheButtonsDo)
{
    const RoleCase& c = GetParam();
    Show({MakeOrder(1), MakeOrder(2)});
    LogOnAs(c.flags);
    // Current takes no argument and goes by whoever is logged on, so it must come after LogOnAs.
    const OrderMgmtRights rights = OrderMgmtRights::Current();
    EXPECT_EQ(rights.cancel, c.cancel);
    EXPECT_EQ(rights.close, c.close);

    // Row 1 holds order 2, so this sends "1020/4 2 0". No answer is prepared for it, unlike for
    // the three commands that follow.
    model.Cancel(1);
    prompts.Answer(IDYES);
    model.CancelAll();
    prompts.Answer(IDYES);
    model.CloseOrder(2, true);
    prompts.Answer(IDYES);
    model.CloseAll(1, 2, [](int) { return true; });
    st_Trade fill{};
    EXPECT_EQ(model.MakeFill(1, fill), c.close);

    std::vector<std::string> expected;
    // Built in the order of the calls. Cancel sends order 2, then CancelAll sends 2 and 1, going
    // down the rows. CloseOrder on row 2 sends order 1, then CloseAll sends 2 and 1. A role
    // without either right leaves the list empty.
    if (c.cancel)
        expected = {"1020/4 2 0", "1020/4 2 0", "1020/4 1 0"};
    if (c.close)
        expected.insert(expected.end(), {"1020/9 1 0", "1020/9 2 0", "1020/9 1 0"});
    EXPECT_EQ(Sent(), expected);
    // CloseOrder, CloseAll and MakeFill all need the close right, yet a role without it gets the
    // message twice, not three times.
    const std::vector<std::string> messages = prompts.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Only Admin can close Trade!"),
              c.close ? 0 : 2);
}

// kViewOnly takes the cancel right from managers and admins alike but leaves an admin the right to
// close. A manager cannot close with or without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderRoles,
    ::testing::Values(
        RoleCase{"Trader", 1, false, false},
        RoleCase{"Manager", 1 | st_Trader::kManager, true, false},
        RoleCase{"Admin", 1 | st_Trader::kAdmin, true, true},
        RoleCase{"ManagerViewOnly", 1 | st_Trader::kManager | st_Trader::kViewOnly, false, false},
        RoleCase{"AdminViewOnly", 1 | st_Trader::kAdmin | st_Trader::kViewOnly, false, true}),
    [](const auto& row) { return row.param.name; });

TEST_F(OrderModel, CancelAndCloseRefuseOrdersThatAreGoneOrDone)
{
    st_Order done = MakeOrder(2);
    done.StatusBit = st_Order::kExecuted;
    done.lvsqty = 0;
    Show({MakeOrder(1), done});
    model.Cancel(1); // the done order, on top
    model.CloseOrder(1, true);
    // The row click chose another cell of the row: nothing.
    model.CloseOrder(2, false);
    // The orders leave the store while their rows stay in the grid. The commands below must notice
    // this by looking the order up again, not by trusting the row.
    FreeStoredOrders();
    model.Cancel(2);
    model.CloseOrder(2, true);
    // Four messages for five commands: CloseOrder(2, false) adds none, although row 2 still held
    // an active order at that point.
    EXPECT_EQ(prompts.Messages(),
              std::vector<std::string>({"This order is not active!", "This order is not active!",
                                        "Can't find this order!", "Can't find this order!"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(OrderModel, QuestionsAnsweredNoSendNothing)
{
    Show({MakeOrder(1), MakeOrder(2)});
    prompts.Answer(IDNO);
    model.CancelAll();
    prompts.Answer(IDNO);
    model.CloseOrder(1, true);
    prompts.Answer(IDNO);
    model.CloseAll(1, 2, [](int) { return true; });
    // CloseAll asks once for the whole selection, in the same words as CloseOrder, though two rows
    // are selected.
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>({"Do you want to cancel ALL open orders?",
                                                         "Do you want to close this order?",
                                                         "Do you want to close this order?"}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(OrderModel, CloseAllNeedsTwoRowsAndClosesTheSelectedActiveOnes)
{
    st_Order done = MakeOrder(3);
    done.StatusBit = st_Order::kCanceled;
    done.lvsqty = 0;
    Show({MakeOrder(1), MakeOrder(2), done, MakeOrder(4)});
    // Rows top down: 4, 3, 2, 1.
    model.CloseAll(2, 2, [](int) { return true; });
    // A range of one row ends the command before its question, even though row 2 is selected.
    EXPECT_TRUE(prompts.Texts().empty());

    prompts.Answer(IDYES);
    // These are row numbers, not order ids: rows 1, 2 and 3 hold orders 4, 3 and 2. Order 3 is
    // done and is passed over without a message, so 4 and 2 are sent.
    const std::set<int> selected = {1, 2, 3};
    model.CloseAll(1, 3, [&](int row) { return selected.count(row) > 0; });
    EXPECT_EQ(Sent(), std::vector<std::string>({"1020/9 4 0", "1020/9 2 0"}));
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Do you want to close this order?"});

    // A selected row whose order is gone ends the command there.
    link.sent.clear();
    GetOrder(2)->lvsqty = 0;
    StoreOrder(MakeOrder(4), st_Order::kFullMask);
    OrderStore.Lock();
    // The entry is taken out under the store's lock, and the order is deleted after that, when the
    // store no longer leads to it.
    st_Order* gone = GetOrder(3);
    OrderStore.RemovePair(3, gone);
    OrderStore.Unlock();
    delete gone;
    prompts.Answer(IDYES);
    model.CloseAll(1, 4, [](int) { return true; });
    // Row 1 sends order 4 and row 2 finds order 3 gone. Order 1 in row 4 is still active, so its
    // absence here shows that the command stopped and did not just skip a row.
    EXPECT_EQ(Sent(), std::vector<std::string>{"1020/9 4 0"});
    EXPECT_EQ(prompts.Messages().back(), "Can't find this order!");
}

TEST_F(OrderModel, TotalsCountBuysAndTheRestApart)
{
    st_Order sell = MakeOrder(2);
    // Neither a buy nor a plain sell: a short has to be counted on the sale side.
    sell.StatusBit = st_Order::kOpen | st_Order::kShort;
    sell.lvsqty = 30;
    sell.price = 2;
    st_Order buy = MakeOrder(3);
    buy.lvsqty = 5;
    buy.price = 4;
    Show({MakeOrder(1), sell, buy});
    // Amounts are open shares times price: 100 at 10.5 plus 5 at 4 gives 1050 + 20 = 1070 for 105
    // shares bought, and 30 at 2 gives 60.
    EXPECT_EQ(model.Totals(), "Number:3\r\nbuy:2,openshares:105, $amt:1070.000000\r\n"
                              "sale:1,openshares:30 $amt:60.000000\r\n");
}

// Guards the origin fields of a booked fill: the order's trader and id, not the id as a
// trader.
TEST_F(OrderModel, AFillIsTheOrdersOpenPartWithoutCommission)
{
    // An id that is also a trader's.
    st_Order order = MakeOrder(kAdmin, "XAB", 70);
    // Larger than the 70 shares still open, so a fill that took the whole order would show 100
    // below.
    order.qty = 100;
    // Differs from the order's trader, so a fill that mixed up the two fields is caught.
    order.stentrid = kAdmin;
    std::strcpy(order.bkrsym, "BK");
    std::strcpy(order.rrno, "RR1");
    order.exchange = 'Q';
    Show({order});
    st_Trade fill{};
    ASSERT_TRUE(model.MakeFill(1, fill));
    EXPECT_EQ(fill.TradeID, 0);
    EXPECT_EQ(fill.OrderID, kAdmin);
    EXPECT_EQ(fill.origoid, kAdmin);
    EXPECT_EQ(fill.storigtrid, kTrader);
    EXPECT_EQ(fill.Trader, kTrader);
    EXPECT_EQ(fill.stentrid, kAdmin);
    EXPECT_EQ(fill.Account, kAccount);
    EXPECT_EQ(fill.storigacc, kAccount);
    EXPECT_EQ(fill.qty, 70);
    EXPECT_EQ(fill.price, 10.5);
    EXPECT_STREQ(fill.symb, "XAB");
    EXPECT_STREQ(fill.route, "SIMX");
    EXPECT_STREQ(fill.bkrsym, "BK");
    EXPECT_STREQ(fill.rrno, "RR1");
    EXPECT_EQ(fill.exchange, 'Q');
    EXPECT_EQ(fill.StatusBit, order.StatusBit);
    EXPECT_EQ(fill.Commision, -1.0);
    // The grid has a single row, so row 2 has no order to make a fill from.
    EXPECT_FALSE(model.MakeFill(2, fill));
}

TEST_F(OrderModel, ARowClickTakesItsFilterTextsFromTheOrder)
{
    st_Order inHouse = MakeOrder(1);
    // Branch 0 has to come back as the text "In House" rather than as a number or a blank.
    inHouse.Branch = 0;
    inHouse.Account = kTraining;
    Show({inHouse});
    OrderFilterInput values;
    ASSERT_TRUE(model.RowClickValues(1, values));
    EXPECT_EQ(values.status, "Accepted");
    EXPECT_EQ(values.branch, "In House");
    EXPECT_EQ(values.route, "SIMX");
    EXPECT_EQ(values.symbol, "XAA");
    EXPECT_EQ(values.trader, "trader1");
    EXPECT_EQ(values.account, "TRN1003");
    // The token is the order's id written as text.
    EXPECT_EQ(values.token, "1");
    EXPECT_FALSE(model.RowClickValues(2, values));
}

} // namespace
