/*
 * Checks the trade, ticket and manual order records, first by the texts they derive from status
 * bits and then by the stores that keep them. In the table-driven part, a row's flag word goes
 * into a blank record and the resulting text is compared. In the store part, a filled local record
 * goes in through Upsert or StoreManualOrder, which hands back the stored record, and the Get
 * functions look it up by id. An id that arrives again must lead to the same stored record. The
 * stores outlive a single test, so they are emptied after each store test.
 */
#include "st_ManualOrder.h"
#include "st_Ticket.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FlagTextRow
{
    const char* name;
    std::int32_t flags;
    const char* expected;
};

// TEST_P ties its body to a fixture class and runs it for the rows given to that class. The four
// texts therefore need a class each, although all share one row type.
class TradeSideCode : public ::testing::TestWithParam<FlagTextRow>
{
};
class TradeAllocText : public ::testing::TestWithParam<FlagTextRow>
{
};
class TicketSideText : public ::testing::TestWithParam<FlagTextRow>
{
};
class ManualOrderStatusText : public ::testing::TestWithParam<FlagTextRow>
{
};

// The row's name becomes part of the test's name, so it must be unique within its suite and hold
// only letters, digits and underscores.
auto RowName = [](const auto& row) { return std::string(row.param.name); };

} // namespace

TEST_P(TradeSideCode, ReadsBuyShortOrSell)
{
    st_Trade trade{};
    trade.StatusBit = GetParam().flags;
    EXPECT_STREQ(trade.GetSideCode(), GetParam().expected);
}

// The buy bit 0x40 is looked at before the short bit 0x80, so 0xC0 reads as a buy. With neither
// set the trade is a sell.
INSTANTIATE_TEST_SUITE_P(Rules, TradeSideCode,
                         ::testing::Values(FlagTextRow{"Buy", 0x40, "B"},
                                           FlagTextRow{"BuyWinsOverShort", 0xC0, "B"},
                                           FlagTextRow{"Short", 0x80, "SS"},
                                           FlagTextRow{"Sell", 0, "S"}),
                         RowName);

TEST_P(TradeAllocText, ReadsClosedBeforeAllocation)
{
    st_Trade trade{};
    trade.StatusBit = GetParam().flags;
    EXPECT_STREQ(trade.GetAllocText(), GetParam().expected);
}

// Bit 0x1 decides first: without it the text is "Closed", even for 0x6 with both allocation bits
// on. With it, 0x2 gives "SubAlloc" and wins over 0x4, which gives "Alloced".
INSTANTIATE_TEST_SUITE_P(
    Rules, TradeAllocText,
    ::testing::Values(FlagTextRow{"ClosedWhateverAllocationSays", 0x6, "Closed"},
                      FlagTextRow{"SubAllocatedWins", 0x7, "SubAlloc"},
                      FlagTextRow{"Allocated", 0x5, "Alloced"}, FlagTextRow{"Open", 0x1, "Open"}),
    RowName);

TEST_P(TicketSideText, ReadsCoverAndShortFromTheCoverBit)
{
    st_Ticket ticket{};
    ticket.StatusBit = GetParam().flags;
    EXPECT_STREQ(ticket.GetSideText(), GetParam().expected);
}

// Bit 0x400000 works in opposite ways on the two sides: it turns a buy, 0x40, into a cover, but a
// sell is short when the bit is absent.
INSTANTIATE_TEST_SUITE_P(Rules, TicketSideText,
                         ::testing::Values(FlagTextRow{"SellWithoutCoverIsShort", 0, "SS"},
                                           FlagTextRow{"SellWithCover", 0x400000, "S"},
                                           FlagTextRow{"BuyWithCover", 0x400040, "BC"},
                                           FlagTextRow{"Buy", 0x40, "B"}),
                         RowName);

TEST_P(ManualOrderStatusText, ReadsTheFirstBitThatApplies)
{
    st_ManualOrder order{};
    order.Flag = GetParam().flags;
    EXPECT_STREQ(order.GetStatusText(), GetParam().expected);
}

// The rows differ by single bits, which shows the order of the checks: 0x1F loses 0x4 to become
// 0x1B, and cancel gives way to reject; that loses 0x8 to become 0x13, executed; that loses 0x2 to
// become 0x11, accepted. Adding 0x20 to 0x11 makes it a time out.
INSTANTIATE_TEST_SUITE_P(Rules, ManualOrderStatusText,
                         ::testing::Values(FlagTextRow{"CanceledFirst", 0x1F, "Canceled"},
                                           FlagTextRow{"RejectedBeforeExecuted", 0x1B, "Rejected"},
                                           FlagTextRow{"Triggered", 0x800002, "Triggered"},
                                           FlagTextRow{"Executed", 0x13, "Executed"},
                                           FlagTextRow{"TimeOut", 0x31, "Time out"},
                                           FlagTextRow{"Accepted", 0x11, "Accepted"},
                                           FlagTextRow{"Sending", 0x1, "Sending"},
                                           FlagTextRow{"Closed", 0x40, "Closed"}),
                         RowName);

TEST(ManualOrderRecord, KindAndDescriptionTexts)
{
    st_ManualOrder order{};
    // Kinds without a text, a negative one included, give an empty string.
    const std::pair<std::int32_t, const char*> kinds[] = {
        {0, "Order"}, {3, "Cancel"}, {6, "Exe"}, {1, ""}, {-1, ""}};
    for (auto [kind, text] : kinds)
    {
        order.Kind = kind;
        EXPECT_STREQ(order.GetKindText(), text) << kind;
    }
    order.Flag = st_ManualOrder::kBuy;
    std::strcpy(order.Symbol, "XYZ");
    order.Shares = 300;
    std::strcpy(order.PriceText, "10.25");
    std::strcpy(order.Exchange, "NYSE");
    EXPECT_EQ(order.Describe(), "Buy XYZ 300 10.25 NYSE");
}

namespace {

class TradingStores : public ::testing::Test
{
protected:
    // The stores are shared by the whole process. Records left behind would break the exact counts
    // that the next test expects, and blocks still in use would stay out of the pools.
    void TearDown() override
    {
        FreeTrades();
        FreeTickets();
        FreeManualOrders();
    }
};

} // namespace

TEST_F(TradingStores, TradeArrivingTwiceUpdatesOnlyItsMaskedFields)
{
    st_Trade first{};
    first.TradeID = 12;
    first.qty = 100;
    first.price = 10.0;
    std::strcpy(first.symb, "XYZ");
    st_Trade* stored = first.Upsert(st_Trade::kFullMask);

    // The same id with other values. The two mask bits cover the price but neither qty nor symb,
    // so 11.0 arrives, 999 is ignored and the blank symbol does not wipe "XYZ".
    st_Trade second{};
    second.TradeID = 12;
    second.qty = 999;
    second.price = 11.0;
    EXPECT_EQ(second.Upsert(1u << 0 | 1u << 17), stored);
    EXPECT_EQ(stored->qty, 100);
    EXPECT_DOUBLE_EQ(stored->price, 11.0);
    EXPECT_STREQ(stored->symb, "XYZ");
    EXPECT_EQ(GetTrade(12), stored);
    EXPECT_EQ(TradeStore.GetCount(), 1);
}

TEST_F(TradingStores, TicketUpdateTouchesOnlyTheMaskedField)
{
    st_Ticket ticket{};
    ticket.TicketID = 3;
    ticket.RouteFee = 0.5;
    ticket.time = 1000;
    ticket.commission = 4.0;
    st_Ticket* stored = ticket.Upsert(st_Ticket::kFullMask);

    // Only the id and the fee are filled. The id finds the record, and bit 17 alone lets the fee
    // through; were the mask ignored, time and commission would drop to 0.
    st_Ticket fee{};
    fee.TicketID = 3;
    fee.RouteFee = 0.75;
    fee.Upsert(1u << 17);
    EXPECT_DOUBLE_EQ(stored->RouteFee, 0.75);
    EXPECT_EQ(stored->time, 1000);
    EXPECT_DOUBLE_EQ(stored->commission, 4.0);

    st_Ticket time{};
    time.TicketID = 3;
    time.time = 2000;
    // Bit 18, next to the fee's bit, carries the time. The blank fee in this record must not reach
    // the stored one.
    time.Upsert(1u << 18);
    EXPECT_EQ(stored->time, 2000);
    EXPECT_DOUBLE_EQ(stored->RouteFee, 0.75);
}

TEST_F(TradingStores, TicketStoreFindsEveryTicketAsItGrows)
{
    constexpr int kCount = 5000;
    for (int id = 1; id <= kCount; ++id)
    {
        st_Ticket ticket{};
        // Ids are multiples of 7, so an id such as 3 is known to be absent. The quantity tells
        // which ticket a lookup really found.
        ticket.TicketID = id * 7;
        ticket.qty = id;
        ticket.Upsert(st_Ticket::kFullMask);
    }
    EXPECT_EQ(TicketStore.GetCount(), kCount);
    for (int id = 1; id <= kCount; ++id)
    {
        st_Ticket* ticket = GetTicket(id * 7);
        ASSERT_NE(ticket, nullptr) << id;
        EXPECT_EQ(ticket->qty, id);
    }
    EXPECT_EQ(GetTicket(3), nullptr);
    // At least one bucket per ticket, so the average chain holds no more than one.
    EXPECT_GE(TicketStore.GetBucketCount(), static_cast<std::size_t>(kCount));
    ClearTicketStore();
    EXPECT_EQ(TicketStore.GetCount(), 0);
    EXPECT_EQ(GetTicket(7), nullptr);
    // The session's end lets go of the table a large query grew.
    FreeTickets();
    EXPECT_EQ(TicketStore.GetBucketCount(), 0u);
}

// Guards lookups at a day's volume: the trade store starts at 1,000 buckets and must grow so
// that 100,000 trades do not hang in chains of a hundred; every trade stays found and walked.
TEST_F(TradingStores, TradeStoreGrowsItsTableWithItsTradesAndFindsEachOne)
{
    constexpr int kCount = 20000;
    for (int id = 1; id <= kCount; ++id)
    {
        st_Trade trade{};
        trade.TradeID = id * 3;
        trade.qty = id;
        trade.Upsert(st_Trade::kFullMask);
    }
    EXPECT_GE(TradeStore.GetBucketCount(), static_cast<std::size_t>(kCount));
    // Walking the store must visit each trade once: the quantities 1 to 20,000 sum to 200,010,000,
    // and a trade skipped or visited twice would change that.
    long long walked = 0;
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
        walked += node->value->qty;
    EXPECT_EQ(walked, static_cast<long long>(kCount) * (kCount + 1) / 2);
    for (int id = 1; id <= kCount; ++id)
    {
        st_Trade* trade = GetTrade(id * 3);
        ASSERT_NE(trade, nullptr) << id;
        EXPECT_EQ(trade->qty, id);
    }
    // Stored ids are multiples of 3, so 1 must not be found.
    EXPECT_EQ(GetTrade(1), nullptr);
}

// Ticket records come from a pool that relies on the store's lock alone: upserts from several
// threads, before and after a clear hands the pool's blocks out again, must each get a record
// of their own.
TEST_F(TradingStores, TicketUpsertsFromSeveralThreadsKeepARecordEach)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    for (int round = 0; round < 2; ++round)
    {
        // In the second round this clear gives back the 12,000 records of the first, so the
        // threads then draw on blocks that have been used before.
        ClearTicketStore();
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
        {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i)
                {
                    st_Ticket ticket{};
                    // Each thread has its own ids: thread 1 takes 1, 5, 9 and so on. Together the
                    // four cover 0 to 11,999 without a gap or a repeat, which the loop at the end
                    // relies on.
                    ticket.TicketID = i * kThreads + t;
                    // The round is part of the quantity: id 5 holds 5 in the first round and
                    // 100,005 in the second, so a value left from a reused block would show.
                    ticket.qty = round * 100000 + ticket.TicketID;
                    st_Ticket* stored = ticket.Upsert(st_Ticket::kFullMask);
                    ticket.RouteFee = 0.5;
                    // The second upsert must find the record the first one made. The counter is
                    // atomic because all threads may add to it.
                    if (!stored || ticket.Upsert(1u << 17) != stored)
                        ++wrong;
                }
            });
        }
        // All threads have ended before the store is read, so the checks below need no lock
        // against them.
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(wrong, 0);
        ASSERT_EQ(TicketStore.GetCount(), kThreads * kPerThread);
        for (int id = 0; id < kThreads * kPerThread; ++id)
        {
            const st_Ticket* ticket = GetTicket(id);
            ASSERT_NE(ticket, nullptr) << id;
            EXPECT_EQ(ticket->TicketID, id);
            EXPECT_EQ(ticket->qty, round * 100000 + id);
            EXPECT_DOUBLE_EQ(ticket->RouteFee, 0.5);
        }
    }
}

TEST_F(TradingStores, ManualOrderIsReplacedWholeAndItsRecordsGoBackToThePool)
{
    st_ManualOrder order{};
    order.ID = 8;
    order.Shares = 100;
    std::strcpy(order.Note, "first");
    st_ManualOrder* stored = StoreManualOrder(order);
    ASSERT_NE(stored, nullptr);

    // Here there is no mask: the stored order takes over the blank Note as well, while its address
    // stays the same.
    st_ManualOrder replacement{};
    replacement.ID = 8;
    replacement.Shares = 50;
    EXPECT_EQ(StoreManualOrder(replacement), stored);
    EXPECT_EQ(stored->Shares, 50);
    EXPECT_STREQ(stored->Note, "");
    EXPECT_EQ(GetManualOrder(8), stored);

    // Twenty more orders, which with id 8 makes 21 records in use; replacing id 8 did not take a
    // second one.
    for (int id = 100; id < 120; ++id)
    {
        order.ID = id;
        ASSERT_NE(StoreManualOrder(order), nullptr);
    }
    // Measured after the last store and before the release, so that the difference is exactly the
    // 21 blocks given back.
    std::size_t freeStored = ManualOrderPool.GetFreeBytes();
    EXPECT_EQ(FreeManualOrders(), 1);
    EXPECT_EQ(ManualOrderStore.GetCount(), 0);
    EXPECT_EQ(GetManualOrder(8), nullptr);
    EXPECT_EQ(ManualOrderPool.GetFreeBytes(), freeStored + 21 * ManualOrderPool.GetBlockSize());
}
