/*
 * Checks the allocation of filled trades to sub-accounts: splitting, refusing, committing and
 * cancelling. Allocate validates the rows and trades, merges the trades by order and builds the
 * sub-trades in memory. Commit then marks the original trades and sends them, followed by the
 * sub-trades. Chain and Cancel undo an allocation by order. The tests read results from the
 * allocation object, the trade store and a link that counts what is queued.
 */
#include "TradeAllocation.h"

#include "CountingOrderLink.h"
#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tradewndtest::TradeWndFixture;

class TradeAllocationTest : public TradeWndFixture
{
protected:
    // An open trade of ACC1001 for the order.
    static st_Trade* Fill(int id, int orderId, int qty, double price, double fee = 0,
                          const char* symbol = "XAB")
    {
        st_Trade trade = Trade(id, symbol);
        trade.OrderID = orderId;
        trade.qty = qty;
        trade.price = price;
        trade.SetEcnFee(fee);
        return Store(trade);
    }
    // Writes one line per sub-trade, so a single string comparison covers the number, order and
    // content of them all.
    static std::string Split(const TradeAllocation& allocation)
    {
        std::string text;
        for (const st_Trade& sub : allocation.GetSubTrades())
        {
            char line[96];
            std::snprintf(line, sizeof line, "%d:%d@%.2f fee %.2f from %d flags %x\n", sub.Account,
                          sub.qty, sub.price, sub.GetEcnFee(), sub.storigacc, sub.StatusBit);
            text += line;
        }
        return text;
    }

    // It is not handed to the allocation; creating it is enough for commits and cancels to be
    // counted here. Setting dropAfter cuts the connection once that many trades have been queued
    // since the start of the test, and -1 means no cut.
    tradewndtest::CountingOrderLink link;
    TradeAllocation allocation;
};

TEST_F(TradeAllocationTest, SplitsByPercentAndTheLastTakesWhatRemains)
{
    Fill(1, 500, 100, 10.0, 3.0);
    // The percents act as weights and need not add up to 100. Weights 1 and 2 on 100 shares give
    // 33 and the remaining 67. The fee follows the weights and not the rounded shares, so 3.00
    // becomes 1.00 and 2.00. The blank before ACC2001 is ignored.
    ASSERT_EQ("", allocation.Allocate({{"ACC1002", "1"}, {" ACC2001", "2"}}, {1}));
    EXPECT_EQ("1002:33@10.00 fee 1.00 from 1001 flags 43\n"
              "2001:67@10.00 fee 2.00 from 1001 flags 43\n",
              Split(allocation));
    EXPECT_EQ(0, allocation.GetSubTrades()[0].TradeID);

    // A second Allocate replaces the earlier result instead of adding to it. The account that made
    // the trade may itself be one of the receivers.
    ASSERT_EQ("", allocation.Allocate({{"ACC1002", "1"}, {"ACC2001", "1"}, {"ACC1001", "1"}}, {1}));
    EXPECT_EQ("1002:33@10.00 fee 1.00 from 1001 flags 43\n"
              "2001:33@10.00 fee 1.00 from 1001 flags 43\n"
              "1001:34@10.00 fee 1.00 from 1001 flags 43\n",
              Split(allocation));
}

TEST_F(TradeAllocationTest, MergesTheTradesOfOneOrder)
{
    Fill(1, 500, 100, 10.00, 0.25);
    Fill(2, 500, 300, 10.20, 0.75);
    Fill(3, 501, 0, 9.00);
    Fill(4, 501, 0, 9.50);
    // Order 500 merges to 400 shares at (100 x 10.00 + 300 x 10.20) / 400 = 10.15, with the fees
    // summed. Order 501 has no shares to weight by, so it keeps the price of its first trade,
    // 9.00, instead of dividing by zero.
    ASSERT_EQ("", allocation.Allocate({{"ACC1002", "100"}}, {1, 2, 3, 4}));
    EXPECT_EQ("1002:400@10.15 fee 1.00 from 1001 flags 43\n"
              "1002:0@9.00 fee 0.00 from 1001 flags 43\n",
              Split(allocation));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), allocation.GetSelected());
}

struct RefusalCase
{
    const char* name;
    std::vector<TradeAllocation::SubRow> rows;
    int tradeFlags; // of trade 1
    const char* symbol2;
    int tradeId;
    const char* text;
    // Rows count from 1. Column 0 is the account and column 1 the percent. Both are 0 when no
    // single cell is to blame.
    int badRow;
    int badColumn;
};

class TradeAllocationRefusal : public TradeAllocationTest,
                               public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(TradeAllocationRefusal, StopsAndLeavesNothing)
{
    const RefusalCase& c = GetParam();
    Fill(1, 500, 100, 10.0)->StatusBit = c.tradeFlags;
    // Trade 2 belongs to the same order as trade 1, so giving it another symbol is enough to cause
    // the conflict within one order.
    Fill(2, 500, 100, 10.0, 0, c.symbol2);
    TradeAllocation::Cell bad;
    EXPECT_EQ(c.text, allocation.Allocate(c.rows, {c.tradeId, 2}, &bad));
    EXPECT_EQ(c.badRow, bad.row);
    EXPECT_EQ(c.badColumn, bad.column);
    // A refusal must leave no partial result, or a later Commit could send it.
    EXPECT_TRUE(allocation.GetSelected().empty());
    EXPECT_TRUE(allocation.GetMerged().empty());
    EXPECT_TRUE(allocation.GetSubTrades().empty());
}

// The state of a trade that may be allocated. The refusal cases drop or add one flag to reach one
// particular check.
constexpr int kOpenBuy = st_Trade::kOpen | st_Trade::kBuy;
// Valid on its own, so the cases using it get past the row checks to those on the trades. It must
// stay above kRefusals, which copies it while the file's globals are initialised in order.
const std::vector<TradeAllocation::SubRow> kOneSub = {{"ACC1002", "50"}};

const RefusalCase kRefusals[] = {
    {"UnknownAccount",
     {{"ACC1002", "50"}, {"NOSUCH", "50"}},
     kOpenBuy,
     "XAB",
     1,
     "Invalid Account!",
     2,
     0},
    {"BlankAccount", {{"  ", "50"}}, kOpenBuy, "XAB", 1, "Invalid Account!", 1, 0},
    {"ZeroPercent", {{"ACC1002", "0"}}, kOpenBuy, "XAB", 1, "Invalid Allocation percent!", 1, 1},
    {"TextPercent", {{"ACC1002", "abc"}}, kOpenBuy, "XAB", 1, "Invalid Allocation percent!", 1, 1},
    // Regression: an infinite percent passed and made every share count NaN.
    {"InfinitePercent",
     {{"ACC1002", "inf"}},
     kOpenBuy,
     "XAB",
     1,
     "Invalid Allocation percent!",
     1,
     1},
    {"NoSubAccount", {}, kOpenBuy, "XAB", 1, "No SubAllocation account", 0, 0},
    {"MissingTrade", kOneSub, kOpenBuy, "XAB", 99, "Invalid Trade", 0, 0},
    {"ClosedTrade", kOneSub, st_Trade::kBuy, "XAB", 1, "Can not alloc closed trade", 0, 0},
    {"SubAllocatedTrade", kOneSub, kOpenBuy | st_Trade::kSubAllocated, "XAB", 1,
     "can not alloc sub alloc trades", 0, 0},
    {"AllocatedTrade", kOneSub, kOpenBuy | st_Trade::kAllocated, "XAB", 1, "trade already alloced!",
     0, 0},
    {"OrderWithTwoSymbols", kOneSub, kOpenBuy, "XAC", 1, "Error: same order has different symbol",
     0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TradeAllocationRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TradeAllocationTest, CommitMarksTheMastersAndSendsEveryTrade)
{
    EXPECT_EQ("Please do allocate first.", allocation.Commit());
    Fill(1, 500, 100, 10.0);
    Fill(2, 500, 100, 10.0);
    ASSERT_EQ("", allocation.Allocate({{"ACC1002", "50"}, {"ACC2001", "50"}}, {1, 2}));
    std::vector<int> marked;
    EXPECT_EQ("", allocation.Commit(&marked));
    EXPECT_EQ((std::vector<int>{1, 2}), marked);
    // Two original trades plus two sub-trades. Both originals share an order, so they are merged
    // before the split and do not give four sub-trades.
    EXPECT_EQ(4, link.queued);
    EXPECT_STREQ("Alloced", GetTrade(1)->GetAllocText());
    // A finished commit leaves nothing to send again.
    EXPECT_EQ("Please do allocate first.", allocation.Commit());
    EXPECT_EQ(4, link.queued);
}

TEST_F(TradeAllocationTest, ACommitCutShortSaysWhatWasSentAndTheNextSendsOnlyTheRest)
{
    // guards masters marked sent without their sub-trades, with nothing saying which, and
    // a second commit refused for the masters the first had sent
    Fill(1, 500, 100, 10.0);
    Fill(2, 501, 100, 10.0);
    ASSERT_EQ("", allocation.Allocate({{"ACC1002", "50"}, {"ACC2001", "50"}}, {1, 2}));
    // Two orders times two accounts. With the two original trades that makes six to send,
    // originals first.
    ASSERT_EQ(4u, allocation.GetSubTrades().size());
    link.dropAfter = 1;
    std::vector<int> marked;
    EXPECT_EQ("Not connected to Orderserver.\r\nTrades marked allocated: 1\r\nTrades not "
              "sent: 2\r\nSub trades sent: 0 of 4\r\nCommit Allocation again to send the rest.",
              allocation.Commit(&marked));
    EXPECT_EQ(std::vector<int>{1}, marked);
    EXPECT_STREQ("Alloced", GetTrade(1)->GetAllocText());
    EXPECT_STREQ("Open", GetTrade(2)->GetAllocText());

    // Back on line, and cut again after the second master and two sub trades.
    link.loggedOn = true;
    // Counted from the start of the test: one trade went out before, so this commit sends trade 2
    // and two sub-trades before the cut.
    link.dropAfter = 4;
    marked.clear();
    EXPECT_EQ("Not connected to Orderserver.\r\nTrades marked allocated: 1,2\r\nTrades not "
              "sent: none\r\nSub trades sent: 2 of 4\r\nCommit Allocation again to send the "
              "rest.",
              allocation.Commit(&marked));
    // Only the trades marked by this call are reported; trade 1 was reported by the first one.
    EXPECT_EQ(std::vector<int>{2}, marked);

    link.loggedOn = true;
    link.dropAfter = -1;
    EXPECT_EQ("", allocation.Commit(&marked));
    EXPECT_EQ(1 + 3 + 2, link.queued) << "every trade once";
}

TEST_F(TradeAllocationTest, CommitRefusesTradesThatChanged)
{
    Fill(1, 500, 100, 10.0);
    Fill(2, 501, 100, 10.0);
    ASSERT_EQ("", allocation.Allocate(kOneSub, {1, 2}));
    // Another client allocated one of them meanwhile; the notice replaced the record.
    st_Trade changed = *GetTrade(2);
    changed.StatusBit |= st_Trade::kAllocated;
    changed.Upsert(st_Trade::kFullMask);
    // Trade 1 is unchanged and comes first, yet nothing is queued by the end of the test. The
    // status of all selected trades is therefore checked before the first is sent.
    EXPECT_EQ("Some trade status has been changed!", allocation.Commit());
    // A trade that left the store counts as changed too.
    ASSERT_EQ("", allocation.Allocate(kOneSub, {1}));
    // The record has to be deleted while its id still finds it; after Remove the pointer could no
    // longer be looked up.
    delete GetTrade(1);
    TradeStore.Remove(1);
    EXPECT_EQ("Some trade status has been changed!", allocation.Commit());
    EXPECT_EQ(0, link.queued);
}

// Regression: commit marked the trades allocated when nothing could be sent.
TEST_F(TradeAllocationTest, CommitWithoutLogonSendsAndMarksNothing)
{
    Fill(1, 500, 100, 10.0);
    ASSERT_EQ("", allocation.Allocate(kOneSub, {1}));
    link.loggedOn = false;
    EXPECT_EQ("Not connected to Orderserver.", allocation.Commit());
    EXPECT_STREQ("Open", GetTrade(1)->GetAllocText());
    EXPECT_EQ(0, link.queued);
    // Building the chain needs no connection; only the cancel is refused.
    allocation.Chain({1});
    EXPECT_EQ("Not connected to Orderserver.", allocation.Cancel());
}

TEST_F(TradeAllocationTest, ChainListsTheOrdersTradesAndCancelUndoesThem)
{
    EXPECT_EQ("No allocated trades need to be cancel!", allocation.Cancel());
    // Fill returns the stored record, so the flags are changed directly in the store.
    Fill(1, 500, 100, 10.0)->StatusBit |= st_Trade::kAllocated;
    Fill(2, 500, 50, 10.0)->StatusBit |= st_Trade::kSubAllocated;
    Fill(3, 500, 50, 10.0)->StatusBit |= st_Trade::kSubAllocated;
    Fill(4, 501, 100, 10.0);
    Fill(5, 0, 100, 10.0);
    // Trade 1 brings in every trade of order 500. Trade 5 has order id 0, meaning no order, and
    // adds nothing, not even itself. The chain comes in no promised order, hence the sort below.
    allocation.Chain({1, 5});
    std::vector<int> chain = allocation.GetChain();
    std::sort(chain.begin(), chain.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), chain);

    std::vector<st_Trade> sent;
    EXPECT_EQ("", allocation.Cancel(&sent));
    ASSERT_EQ(3u, sent.size());
    for (const st_Trade& copy : sent)
        EXPECT_STREQ(copy.TradeID == 1 ? "Open" : "Closed", copy.GetAllocText()) << copy.TradeID;
    EXPECT_EQ(3, link.queued);
    // The chain is emptied once sent, so a second Cancel would find nothing to repeat.
    EXPECT_TRUE(allocation.GetChain().empty());
}

} // namespace
