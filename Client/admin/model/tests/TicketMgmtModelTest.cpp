/*
 * Checks the ticket grid's model against a text grid and the ticket store. Read sets the filter,
 * FillGrid builds the rows from the store, and SetRow then applies single live tickets, so the
 * tests call them in that order. Totals sums up the shown tickets, and Refresh clears grid and
 * store and asks the server for the tickets again. Helper Ticket both stores a ticket and returns
 * a copy for SetRow.
 */
#include "TicketMgmtModel.h"

#include "AdminModelFixture.h"
#include "st_Ticket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using admintest::AdminModelFixture;
using admintest::TextSink;

class TicketModel : public AdminModelFixture
{
protected:
    TicketModel()
    {
        // The store outlives a single test, so it is emptied before and after; tickets left behind
        // would turn up in the next FillGrid.
        ClearTicketStore();
        // Side, symbol, quantity.
        model.Settings().SetColumns({4, 5, 6}, TicketMgmtModel::kColumnCount);
    }
    ~TicketModel() override { ClearTicketStore(); }

    // An open buy of 100 XAA at 10 by trader1 on ACC1001, stored.
    static st_Ticket Ticket(std::int32_t id, int qty = 100)
    {
        st_Ticket ticket{};
        ticket.TicketID = id;
        ticket.Trader = kTrader;
        ticket.Account = kAccount;
        ticket.Branch = 1;
        std::strcpy(ticket.route, "SIMX");
        ticket.StatusBit = TicketMgmtModel::kOpen | st_Ticket::kBuy;
        ticket.qty = qty;
        ticket.price = 10;
        std::strcpy(ticket.symb, "XAA");
        // Storing goes by ticket id, so a changed copy has to be upserted again before FillGrid
        // can show the change.
        ticket.Upsert(st_Ticket::kFullMask);
        return ticket;
    }

    // Declared before model, whose constructor takes it.
    TextSink grid;
    TicketMgmtModel model{grid};
};

TEST_F(TicketModel, NewTicketsGoToTheBottomAndATicketOfNoSharesLeaves)
{
    // Read returns the text of its refusal, so an empty string means the filter was taken.
    ASSERT_EQ(model.Filter().Read({}), "");
    model.FillGrid();
    for (int id : {1, 2, 3})
        model.SetRow(Ticket(id), st_Ticket::kFullMask);
    // A ticket of no shares that is not shown stays out.
    model.SetRow(Ticket(4, 0), st_Ticket::kFullMask);
    EXPECT_EQ(grid.Ids(), "1,2,3");
    EXPECT_EQ(grid.rows[0].text, model.Settings().buy);

    model.SetRow(Ticket(2, 0), st_Ticket::kFullMask);
    EXPECT_EQ(grid.Ids(), "1,3");
    // Rows count from 1: with ticket 2 gone, ticket 3 has moved up to row 2.
    EXPECT_EQ(model.Rows().Find(3), 2);

    // A ticket that stops passing keeps its row, kept current.
    TicketFilterInput xaa;
    xaa.symbol = "XAA";
    ASSERT_EQ(model.Filter().Read(xaa), "");
    // XAB fails the new XAA filter, and a status of 0 lacks kBuy, hence SS in the side column. The
    // trade grid differs here: it drops a row that stops passing.
    st_Ticket moved = Ticket(3, 50);
    std::strcpy(moved.symb, "XAB");
    moved.StatusBit = 0;
    model.SetRow(moved, st_Ticket::kFullMask);
    EXPECT_EQ(grid.Dump(), "1|B|XAA|100\n3|SS|XAB|50");
    EXPECT_EQ(grid.rows[1].text, model.Settings().sell);
}

// The appended windows keep the cap as well: the top row is the oldest, and a filled grid
// larger than the cap stays at its size.
TEST_F(TicketModel, LiveTicketsPastTheCapPushOutTheOldest)
{
    for (int id : {1, 2, 3})
        Ticket(id);
    ASSERT_EQ(model.Filter().Read({}), "");
    model.Settings().maxRows = 2;
    EXPECT_EQ(model.FillGrid(), 3);
    // Three rows already exceed the cap of two, and ticket 4 pushes out ticket 1 alone, so the
    // grid stays at three.
    model.SetRow(Ticket(4), st_Ticket::kFullMask);
    EXPECT_EQ(grid.Ids(), "2,3,4");
    model.SetRow(Ticket(5), st_Ticket::kFullMask);
    model.SetRow(Ticket(6), st_Ticket::kFullMask);
    EXPECT_EQ(grid.Ids(), "4,5,6");
    EXPECT_EQ(model.Rows().Find(6), 3);
}

TEST_F(TicketModel, FilterNamesTheUnknownTraderOrAccountAndKeepsItsFields)
{
    TicketFilterInput band;
    band.route = "SIMX";
    ASSERT_EQ(model.Filter().Read(band), "");
    band.trader = "nobody";
    EXPECT_EQ(model.Filter().Read(band), "Trader Does Not Exist!");
    // Now the trader is good and only the account is not. The filter's trader is still kAnyId
    // afterwards, so nothing is taken over until the whole input has passed.
    band.trader = "trader1";
    band.account = "NOSUCH";
    EXPECT_EQ(model.Filter().Read(band), "Account is not exist!");
    EXPECT_EQ(model.Filter().route, "SIMX");
    EXPECT_EQ(model.Filter().trader, TicketMgmtFilter::kAnyId);
}

TEST_F(TicketModel, CountLeavesOutTrainingTicketsAndTestSymbols)
{
    Ticket(1);
    st_Ticket training = Ticket(2);
    training.StatusBit |= TicketMgmtModel::kTraining;
    training.Upsert(st_Ticket::kFullMask);
    st_Ticket test = Ticket(3);
    std::strcpy(test.symb, "XTEST");
    test.Upsert(st_Ticket::kFullMask);
    st_Ticket sale = Ticket(4, 30);
    // Without kBuy this is a sale: 30 at 20 gives 600, and less the buy's 100 at 10 that is -400.
    // Number still counts four rows, the training and XTEST ones included.
    sale.StatusBit = TicketMgmtModel::kOpen;
    sale.price = 20;
    sale.Upsert(st_Ticket::kFullMask);
    ASSERT_EQ(model.Filter().Read({}), "");
    model.FillGrid();
    EXPECT_EQ(model.Totals(), "Number:4\r\nbuy:1,shr:100,$amt:1000.000000\r\n"
                              "sale:1,shr:30,$amt:600.000000\r\nsale-buy:-400.000000\r\n");

    TicketFilterInput trainingOnly;
    // Category 2 shows the training ticket alone: it is counted as a row but adds nothing to the
    // sums.
    trainingOnly.category = 2;
    ASSERT_EQ(model.Filter().Read(trainingOnly), "");
    model.FillGrid();
    EXPECT_EQ(model.Totals(), "Number:1\r\nbuy:0,shr:0,$amt:0.000000\r\n"
                              "sale:0,shr:0,$amt:0.000000\r\nsale-buy:0.000000\r\n");
}

TEST_F(TicketModel, SortIsNumericForQuantityPriceAndCommission)
{
    // Grid column 0 stands ahead of the chosen ones, so the six letters below belong to column 0
    // and then to 7, 11, 10, 6 and 5.
    model.Settings().SetColumns({7, 11, 10, 6, 5}, TicketMgmtModel::kColumnCount);
    std::string kinds;
    for (int col = 0; col <= 5; ++col)
        kinds += model.IsNumericColumn(col) ? "n" : "t";
    EXPECT_EQ(kinds, "tntnnt");
}

TEST_F(TicketModel, RefreshAsksForTheBranchsTickets)
{
    st_Trader trader = *GetTrader(kTrader);
    TradingStores::LogOn(trader);
    Ticket(1);
    ASSERT_EQ(model.Filter().Read({}), "");
    model.FillGrid();
    EXPECT_EQ(model.Refresh(), "");
    EXPECT_EQ(grid.Ids(), "");
    EXPECT_EQ(GetTicket(1), nullptr);
    ASSERT_EQ(link.sent.size(), 1u);
    // 14 is the length of the whole packet, and 1022 goes low byte first as 254 and 3. The cast is
    // needed because 254 does not fit a signed char and a braced list rejects the narrowing.
    const std::vector<char> expected = {
        14, 0, static_cast<char>(1022 & 0xFF), 1022 >> 8, 2, 2, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(link.sent[0], expected);
}

// Guards against emptying the ticket store when no query can refill it.
TEST_F(TicketModel, RefreshWhileNotLoggedOnEmptiesNothing)
{
    Ticket(1);
    ASSERT_EQ(model.Filter().Read({}), "");
    model.FillGrid();
    // Row and stored ticket must both survive, so the connection has to be checked before either
    // is cleared.
    link.loggedOn = false;
    EXPECT_EQ(model.Refresh(), "Order server is not connected!");
    EXPECT_EQ(grid.Ids(), "1");
    EXPECT_NE(GetTicket(1), nullptr);
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
