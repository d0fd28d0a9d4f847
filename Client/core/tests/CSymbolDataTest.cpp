/*
 * Exercises the symbol records, from lookup in the global store to the prices, prints and orders
 * each record holds. Tests on SymbolStoreTest get a fresh store and a link that records requests;
 * the others build a CSymbolData directly and need neither. Requests leave a record through the
 * registered MarketLink and changes through the registered window hooks. These are global
 * pointers, so a test that sets one must clear it before the object behind it dies.
 */
#include "CSymbolData.h"

#include "MarketLink.h"
#include "WindowHooks.h"
#include "st_IsldOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Stands in for the quote server and keeps each accepted request as text, such as "info IBM". With
// up false, a company-name request returns false and leaves no entry, so sent shows just what went
// out; information requests are taken either way.
class RecordingLink : public MarketLink
{
public:
    bool RequestSymbolInfo(const char* symbol) override
    {
        sent.push_back(std::string("info ") + symbol);
        return true;
    }
    bool RequestCompanyName(const char* symbol) override
    {
        if (!up)
            return false;
        sent.push_back(std::string("name ") + symbol);
        return true;
    }
    std::vector<std::string> sent;
    bool up = true; // a quote server takes the company-name request
};

class SymbolStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitSymbolStore(200);
        SetMarketLink(&link);
    }
    void TearDown() override
    {
        // The link is a member of this fixture, so the global pointer is cleared while the object
        // still exists.
        SetMarketLink(nullptr);
        FreeSymbolStore();
    }
    RecordingLink link;
};

} // namespace

// The second argument decides whether a missing symbol is created. The count is checked after the
// plain lookup because a lookup that quietly added a record would otherwise go unnoticed. A null
// name gives nullptr even when creation is asked for.
TEST_F(SymbolStoreTest, CreatesOnlyWhenAskedAndOnce)
{
    EXPECT_EQ(GetSymbol("MSFT", 0), nullptr);
    EXPECT_EQ(SymbolStore.GetCount(), 0);
    CSymbolData* record = GetSymbol("MSFT", 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetSymbol("MSFT", 1), record);
    EXPECT_EQ(GetSymbol("MSFT", 0), record);
    EXPECT_EQ(SymbolStore.GetCount(), 1);
    EXPECT_EQ(record->m_bid, 0);
    EXPECT_EQ(GetSymbol(nullptr, 1), nullptr);
}

TEST_F(SymbolStoreTest, KeepsNamesUpToNineteenCharacters)
{
    const char* name = "ABCDEFGHIJKLMNOPQRS";
    CSymbolData* record = GetSymbol(name, 1);
    EXPECT_STREQ(record->m_symbol, name);
    // The request must carry the whole name too, so a shorter buffer on the way to the link would
    // show up here.
    record->RequestInfo();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], std::string("info ") + name);
}

// Growth must keep the records where they are: the pointers collected while the table grew from
// 200 buckets are compared with what a later lookup returns. Callers may therefore hold on to a
// record while other symbols are added.
TEST_F(SymbolStoreTest, FindsEverySymbolAfterGrowingPastItsBuckets)
{
    std::vector<CSymbolData*> records;
    for (int i = 0; i < 3000; ++i)
        records.push_back(GetSymbol(("S" + std::to_string(i)).c_str(), 1));
    EXPECT_GT(SymbolStore.GetBucketCount(), 200u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(GetSymbol(("S" + std::to_string(i)).c_str(), 0), records[static_cast<size_t>(i)]);
}

TEST_F(SymbolStoreTest, KeepsTheNewestTwoHundredPrints)
{
    CSymbolData* record = GetSymbol("IBM", 1);
    // Sizes run from 1 to 250, so each print is known by its size. With 200 kept, the first 50 are
    // dropped and the oldest left is 51.
    for (int i = 1; i <= 250; ++i)
        record->AddTmSale(st_TmSale{double(i), i, 0, i, 'T', nullptr, nullptr});
    EXPECT_EQ(record->m_printCount, 200);
    EXPECT_EQ(record->m_oldestPrint->size, 51);
    EXPECT_EQ(record->m_newestPrint->size, 250);
    int count = 0;
    int expected = 250;
    // Walks from 250 down to 51 by the older links and checks the newer link at each stop. The
    // newest print has no newer one, which the check reads as 0.
    for (st_TmSale* print = record->m_newestPrint; print; print = print->older, --expected)
    {
        ASSERT_EQ(print->size, expected);
        ASSERT_EQ(print->newer ? print->newer->size : 0, expected == 250 ? 0 : expected + 1);
        ++count;
    }
    EXPECT_EQ(count, 200);
    record->ClearTmSales();
    EXPECT_EQ(record->m_printCount, 0);
    EXPECT_EQ(record->m_oldestPrint, nullptr);
    EXPECT_EQ(record->m_newestPrint, nullptr);
}

// The history reuses its nodes in place lap after lap, and starts over after a clear at any
// count: each time it holds the newest prints in order, linked both ways.
TEST_F(SymbolStoreTest, KeepsThePrintsInOrderOverManyLapsAndClears)
{
    CSymbolData* record = GetSymbol("IBM", 1);
    int next = 1;
    // The counts cover a part-filled history (3, 8, 9, 17), one filled exactly (200), one print
    // too many (201) and several laps (613, 1000). The short round at the end follows a history
    // that has wrapped, so leftovers of the long one would be seen.
    for (int added : {3, 8, 9, 200, 201, 613, 1000, 17})
    {
        record->ClearTmSales();
        const int first = next;
        for (int i = 0; i < added; ++i, ++next)
            record->AddTmSale(st_TmSale{double(next), next, 0, next, 'T', nullptr, nullptr});
        const int kept = std::min(added, CSymbolData::kMaxPrints);
        ASSERT_EQ(record->m_printCount, kept) << added;
        // next is not reset between rounds, so a print left from an earlier round has a size that
        // is too low. In the fifth round 221 to 421 are added and next is 422; 422 - 200 makes 222
        // the oldest kept.
        int expected = next - kept;
        ASSERT_GE(expected, first);
        const st_TmSale* older = nullptr;
        for (const st_TmSale* print = record->m_oldestPrint; print; print = print->newer)
        {
            ASSERT_EQ(print->size, expected++) << added;
            ASSERT_EQ(print->older, older) << added;
            older = print;
        }
        EXPECT_EQ(expected, next) << added;
        EXPECT_EQ(record->m_newestPrint, older) << added;
    }
}

struct PriceRow
{
    const char* name;
    int kind;
    double expected;
};

class SymbolPrice : public testing::TestWithParam<PriceRow>
{
};

// Each row asks the same record for one kind of price. Last is 0 while the previous close is 9.8,
// which tells kind 5, giving 0, from kind 15, which falls back to 9.8. The closed bid of 10.1 is
// better than the live 10.05 but must be passed over for kind 3.
TEST_P(SymbolPrice, PicksByKind)
{
    CSymbolData record("IBM");
    record.m_bid = 10.0;
    record.m_ask = 10.2;
    record.m_last = 0;
    record.m_low = 9.5;
    record.m_high = 0;
    record.m_prevClose = 9.8;
    // a closed level 2 bid in front of a live one; no asks
    record.m_lv2Bid.Update(0, 1, st_BookEntry::kFull | 'C', 10.1, 100, 0);
    record.m_lv2Bid.Update(0, 2, st_BookEntry::kFull | 'A', 10.05, 100, 0);
    // a single-venue ask order (1/10,000 units)
    st_IsldOrder* order = NewIsldOrder();
    order->ref = 1;
    // 101500 / 10,000 = 10.15, between the bid and the ask, so a result from the order list cannot
    // be mistaken for the quote.
    order->price = 101500;
    order->askSide = 1;
    record.AddIsldOrder(order);
    EXPECT_DOUBLE_EQ(record.GetPrice(GetParam().kind), GetParam().expected);
}

// Kind 4 finds no level 2 ask and takes the order list's 10.15 before the quoted 10.2. Kind 7
// finds no bid orders and gives the bid. A kind without a rule, such as 6, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SymbolPrice,
    testing::Values(PriceRow{"Bid", 1, 10.0}, PriceRow{"Ask", 2, 10.2},
                    PriceRow{"FirstLiveLevel2Bid", 3, 10.05},
                    PriceRow{"EmptyLevel2AskFallsToOrderList", 4, 10.15}, PriceRow{"Last", 5, 0},
                    PriceRow{"BidSideWithoutOrdersIsTheBid", 7, 10.0},
                    PriceRow{"AskOrderList", 8, 10.15}, PriceRow{"FirstPositiveBidSide", 11, 10.0},
                    PriceRow{"FirstPositiveAskSide", 12, 10.2},
                    PriceRow{"LastElsePreviousClose", 15, 9.8}, PriceRow{"Other", 6, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SymbolPrice, EmptyBooksGiveTheQuote)
{
    CSymbolData record("IBM");
    record.m_bid = 10.0;
    record.m_ask = 10.2;
    EXPECT_EQ(record.GetPrice(3), 10.0);
    EXPECT_EQ(record.GetPrice(4), 10.2);
    // One entry in this book is enough to replace the quote for kind 4: 10.19 instead of 10.2.
    record.m_isldAsk.Insert(1, 'S', 10.19, 100, 0);
    EXPECT_EQ(record.GetPrice(4), 10.19);
}

// A before of 0 means there is no earlier price, and the tick is then 0. Type 'Q' reports 1 for up
// and 2 for down, the other types 3 and 4.
struct TickRow
{
    const char* name;
    char type;
    double before;
    double now;
    int tick;
};

class SymbolTick : public testing::TestWithParam<TickRow>
{
};

TEST_P(SymbolTick, ComparesBidForNasdaqElseLast)
{
    const TickRow& row = GetParam();
    CSymbolData record("X");
    record.m_type = row.type;
    // The first call supplies the bid that the second one turns into the previous bid. For other
    // types both are 1.0, so a tick wrongly taken from the bid would come out flat.
    record.SetBid(row.type == 'Q' ? row.before : 1.0);
    record.SetBid(row.type == 'Q' ? row.now : 1.0);
    // For 'Q' both last prices are 0, so the direction can come from the bids alone.
    record.m_prevLast = row.type == 'Q' ? 0 : row.before;
    record.m_last = row.type == 'Q' ? 0 : row.now;
    EXPECT_EQ(record.GetTick(), row.tick);
}

INSTANTIATE_TEST_SUITE_P(Rows, SymbolTick,
                         testing::Values(TickRow{"NasdaqNoPreviousBid", 'Q', 0, 10, 0},
                                         TickRow{"NasdaqUp", 'Q', 9, 10, 1},
                                         TickRow{"NasdaqSame", 'Q', 10, 10, 0},
                                         TickRow{"NasdaqDown", 'Q', 11, 10, 2},
                                         TickRow{"OtherNoPreviousLast", 'N', 0, 10, 0},
                                         TickRow{"OtherUp", 'N', 9, 10, 3},
                                         TickRow{"OtherDown", 'N', 11, 10, 4}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SymbolLevel1, IndexDerivesLastFromQuoteAndAddsAPrint)
{
    CSymbolData index("$SPX");
    index.m_type = '$';
    index.m_time = 77;
    index.m_last = 99;
    index.m_high = 100.5;
    index.m_low = 99.5;
    index.SetBid(100);
    index.m_ask = 101;
    // The midpoint (100 + 101) / 2 = 100.5 replaces the last of 99, which becomes the previous
    // last. That change adds the 0x4040 bits to the mask passed in and appends a print of size 0
    // stamped with m_time. The high follows the ask to 101, not the midpoint.
    EXPECT_EQ(index.UpdateIndexQuote(CSymbolData::kBid), CSymbolData::kBid | 0x4040);
    EXPECT_EQ(index.m_last, 100.5);
    EXPECT_EQ(index.m_prevLast, 99);
    EXPECT_EQ(index.m_high, 101);
    // the low does not climb with the bid
    EXPECT_EQ(index.m_low, 99.5);
    ASSERT_EQ(index.m_printCount, 1);
    EXPECT_EQ(index.m_newestPrint->price, 100.5);
    EXPECT_EQ(index.m_newestPrint->size, 0);
    EXPECT_EQ(index.m_newestPrint->time, 77);
    EXPECT_EQ(index.m_newestPrint->exchange, '$');
    // an unchanged midpoint adds no mask bits
    EXPECT_EQ(index.UpdateIndexQuote(0), 0);
    // A bid of 99 is under the low of 99.5, so now the low does move.
    index.SetBid(99);
    index.UpdateIndexQuote(CSymbolData::kBid);
    EXPECT_EQ(index.m_low, 99);

    // A record not given type '$' gets its mask back as it was, and no print is added.
    CSymbolData stock("IBM");
    EXPECT_EQ(stock.UpdateIndexQuote(CSymbolData::kBid), CSymbolData::kBid);
    EXPECT_EQ(stock.m_printCount, 0);
}

TEST(SymbolLevel1, LastMovesToPreviousOnlyWhenItChanges)
{
    CSymbolData record("IBM");
    record.SetLast(10);
    record.SetLast(11);
    // The repeated 11 is the point: if it shifted the values again, the previous last would be 11
    // and the direction of the last real change would be lost.
    record.SetLast(11);
    EXPECT_EQ(record.m_prevLast, 10);
    EXPECT_EQ(record.m_last, 11);
}

TEST_F(SymbolStoreTest, AsksForInformationAndCompanyNameOnlyWhileUnknown)
{
    CSymbolData* record = GetSymbol("IBM", 1);
    EXPECT_EQ(record->RequestInfo(), 1);
    record->m_info = 5;
    EXPECT_EQ(record->RequestInfo(), 0);
    char name[8];
    // Asked before the quote link is up: nothing went out, so the next call asks again.
    link.up = false;
    EXPECT_EQ(record->GetCompanyName(name, sizeof name), 0);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"info IBM"}));
    link.up = true;
    // The first call with the link up sends the request and the second must not repeat it, so one
    // "name IBM" is expected. Both return 0 because no name has arrived yet.
    EXPECT_EQ(record->GetCompanyName(name, sizeof name), 0);
    EXPECT_EQ(record->GetCompanyName(name, sizeof name), 0);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"info IBM", "name IBM"}));
    std::strcpy(record->m_companyName, "International");
    // The 8-byte buffer takes 7 characters and the terminating zero; the return value is the
    // number of characters copied.
    EXPECT_EQ(record->GetCompanyName(name, sizeof name), 7);
    EXPECT_STREQ(name, "Interna");
}

TEST_F(SymbolStoreTest, SingleVenueOrdersKeepPriceOrderAndLeaveTheIndexWhenCleared)
{
    CSymbolData* record = GetSymbol("IBM", 1);
    // Reference, price and side are filled in before the order is added, since they decide its
    // index key, its place and its list.
    auto add = [&](int ref, uint32_t price, int ask) {
        st_IsldOrder* order = NewIsldOrder();
        order->ref = ref;
        order->price = price;
        order->askSide = ask;
        record->AddIsldOrder(order);
        return order;
    };
    add(1, 100000, 0);
    add(2, 101000, 0);
    add(3, 100000, 0);
    st_IsldOrder* ask = add(4, 102000, 1);
    add(5, 102000, 1);
    std::string bids;
    for (st_IsldOrder* o = record->m_isldOrders[0]; o; o = o->next)
        bids += std::to_string(o->ref);
    // Higher bids come first, and at the same price the newer order goes in front: 2 at 101000,
    // then 3 before 1 at 100000.
    EXPECT_EQ(bids, "231");
    EXPECT_EQ(record->m_isldOrders[1]->ref, 5);
    EXPECT_EQ(IsldOrderIndex.Find(4)->value, ask);
    // Removal has to take the order out of both the price list and the global index. Order 5 is
    // then the only ask, so its next is null.
    record->RemoveIsldOrder(ask);
    EXPECT_EQ(IsldOrderIndex.Find(4), nullptr);
    EXPECT_EQ(record->m_isldOrders[1]->next, nullptr);
    record->ClearIsldOrders();
    // A count of 0 shows that clearing covers both sides, as ask 5 was still indexed.
    EXPECT_EQ(IsldOrderIndex.GetCount(), 0);
    EXPECT_EQ(record->m_isldOrders[0], nullptr);
}

TEST_F(SymbolStoreTest, PassesChangesToTheRegisteredWindows)
{
    // One object serves all three hook interfaces, so calls from different routes land in one list
    // and their order can be checked.
    struct Windows : MontageHooks, MarketWindowHooks, TradingWindowHooks
    {
        void UpdateLv2Book(CSymbolData& symbol, int side, st_BookEntry*) override
        {
            calls.push_back("lv2 " + std::string(symbol.m_symbol) + std::to_string(side));
        }
        void RefillIsldBook(CSymbolData&, char side) override
        {
            calls.push_back(std::string("isld ") + side);
        }
        void SetChartLevel1(CSymbolData&, int mask) override
        {
            calls.push_back("chart " + std::to_string(mask));
        }
        void OnBulkQuote(std::span<CSymbolData* const> symbols) override
        {
            calls.push_back("risk " + std::to_string(symbols.size()));
        }
        std::vector<std::string> calls;
    } windows;
    CSymbolData* record = GetSymbol("IBM", 1);
    // nothing registered: no window open
    record->NotifyLv2(1, nullptr);
    SetMontageHooks(&windows);
    SetMarketWindowHooks(&windows);
    SetTradingWindowHooks(&windows);
    record->NotifyLv2(1, nullptr);
    record->NotifyIsldBook(0, 'B');
    EXPECT_EQ(record->NotifyCharts(0x48), 0);
    // The same record twice still counts as two: the span is passed on without removing
    // duplicates.
    CSymbolData* both[] = {record, record};
    EXPECT_EQ(RefreshRiskWindows(both), 1);
    // windows is a local object, so the hooks are cleared before it goes out of scope. The
    // NotifyLv2 call after that must leave no entry.
    SetMontageHooks(nullptr);
    SetMarketWindowHooks(nullptr);
    SetTradingWindowHooks(nullptr);
    record->NotifyLv2(0, nullptr);
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"lv2 IBM1", "isld B", "chart 72", "risk 2"}));
}
