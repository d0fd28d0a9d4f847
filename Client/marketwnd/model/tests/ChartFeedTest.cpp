/*
 * Tests the chart feed from both sides: the request packets it builds and the quote block and
 * order and trade walks it supplies. Packets and the block are compared byte for byte with
 * expected values written out here, so a change in field order, width or padding fails. The
 * fixture pins the clock, the time zone and the server time to one instant, which makes the minute
 * stamps constant, and empties the global stores after each test.
 */
#include "ChartFeed.h"

#include "CPacket.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "ChartCallbacks.h"
#include "ChartRig.h"
#include "Clock.h"
#include "LeAppender.h"
#include "st_Account.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::time_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC
// 2023-11-14 22:13 and 22:10 as minute stamps.
constexpr uint32_t kStampNow = (123u << 20) | (11u << 16) | (14u << 11) | (22u << 6) | 13u;
// A stamp packs the year less 1900 from bit 20 up, the month from bit 16, the day from bit 11, the
// hour from bit 6 and the minute in the low six bits. Seconds are dropped. The sale and the order
// below are dated 200 seconds before kNow, which is 22:10:00.
constexpr uint32_t kStampSale = (123u << 20) | (11u << 16) | (14u << 11) | (22u << 6) | 10u;

using chartrig::Hex;

platform::ChartDataRequest Request(const char* symbol, int flags, int period, uint32_t from,
                                   uint32_t to)
{
    platform::ChartDataRequest r;
    // Copies one byte less than the field holds, leaving the last one for the terminator.
    std::strncpy(r.symbol, symbol, sizeof r.symbol - 1);
    r.flags = static_cast<uint8_t>(flags);
    r.period = static_cast<uint8_t>(period);
    r.from = from;
    r.to = to;
    return r;
}

// Takes the length from the packet's first byte, which is enough while a packet stays below 256
// bytes. The unsigned cast keeps lengths from 128 up from turning negative. A refused request
// gives an empty string, so the golden comparison fails instead of reading through null.
std::string Packet(const platform::ChartDataRequest& r)
{
    char buffer[CPacket::kMaxPacket];
    const char* packet = ChartFeed::BuildRequest(r, buffer);
    if (packet == nullptr)
        return "";
    return std::string(packet, static_cast<unsigned char>(packet[0]));
}

class ChartFeedTest : public ::testing::Test
{
protected:
    ChartFeedTest()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        // The order server's wall clock is UTC.
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 22, 13, 20);
    }
    // The order, trade and account stores are global, so what one test adds would otherwise show
    // up in the next.
    ~ChartFeedTest() override
    {
        FreeOrders();
        FreeTrades();
        FreeAccountObjects();
    }

    // The order of these two matters: scoped refers to clock, so clock must be built first and
    // destroyed last. Both exist before the constructor's body sets the server time.
    platform::FixedClock clock{kNow};
    platform::ScopedClock scoped{clock};
};

TEST_F(ChartFeedTest, RequestPacketMatchesItsGoldenBytes)
{
    // 0x15 is the whole length of 21 bytes, its own two included, and the symbol is preceded by
    // its length, 03. Numbers go low byte first. The first request sends 200 unscaled as c8; in
    // the second, 1700000000 / 2048 is 830078 with the remainder dropped, or 0xcaa7e.
    EXPECT_EQ(Hex(Packet(Request("XAA", 0, 1, 0, 200))), "1500"
                                                         "1b"
                                                         "00"
                                                         "00000000"
                                                         "03584141"
                                                         "01"
                                                         "00000000"
                                                         "c8000000");
    // Times in units of 2,048 seconds: 4,096 goes out as 2.
    EXPECT_EQ(Hex(Packet(Request("XAB", 1, 100, 4096, 1700000000))), "1500"
                                                                     "1b"
                                                                     "01"
                                                                     "00000000"
                                                                     "03584142"
                                                                     "64"
                                                                     "02000000"
                                                                     "7eaa0c00");
}

// One case of the range test. The name becomes part of the generated test's name, so it must be
// unique and made of letters and digits.
struct WantedRow
{
    const char* name;
    const char* symbol;
    uint32_t from;
    uint32_t to;
    bool wanted;
};

// The parameter interface is added to the fixture rather than using TestWithParam, which would
// bring in a second Test base.
class ChartRequestWanted : public ChartFeedTest, public ::testing::WithParamInterface<WantedRow>
{
};

TEST_P(ChartRequestWanted, OnlyForASymbolAndARangeReachingTwoHundred)
{
    const WantedRow& row = GetParam();
    EXPECT_EQ(ChartFeed::Wanted(Request(row.symbol, 0, 1, row.from, row.to)), row.wanted);
}

// 199 and 200 sit on either side of the limit. Reaching it with one end suffices, even when the
// other is 0, and an empty symbol is refused however far the range goes.
INSTANTIATE_TEST_SUITE_P(Ranges, ChartRequestWanted,
                         ::testing::Values(WantedRow{"BothBelow200", "XAA", 150, 199, false},
                                           WantedRow{"ToAt200", "XAA", 0, 200, true},
                                           WantedRow{"FromAt200", "XAA", 200, 0, true},
                                           WantedRow{"NoSymbol", "", 0, 1700000000, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Lengths are tried on both sides of each limit; the leading '!' counts, so 48 letters after it
// make 49 characters and pass. The empty symbol is accepted here although Wanted refuses it.
TEST_F(ChartFeedTest, SymbolsTakenAreQuoteSymbolsUpTo19AndSeriesUpTo49Characters)
{
    EXPECT_TRUE(ChartFeed::Accepts("XAA"));
    EXPECT_TRUE(ChartFeed::Accepts(""));
    EXPECT_FALSE(ChartFeed::Accepts("+XAA^AB10"));
    EXPECT_FALSE(ChartFeed::Accepts(nullptr));
    EXPECT_TRUE(ChartFeed::Accepts(std::string(19, 'A').c_str()));
    EXPECT_FALSE(ChartFeed::Accepts(std::string(20, 'A').c_str()));
    EXPECT_TRUE(ChartFeed::Accepts(("!" + std::string(48, 'A')).c_str()));
    EXPECT_FALSE(ChartFeed::Accepts(("!" + std::string(49, 'A')).c_str()));
}

// Builds the expected 112 bytes by hand and compares raw memory, so the gaps must be zero too.
// Eight-byte alignment puts 7 bytes after the type letter and 4 after both the bid size and the
// quantity. None follow the ask size, because the 4-byte sale time fills that place.
TEST_F(ChartFeedTest, LevelOneBlockMatchesItsGoldenBytes)
{
    CSymbolData s("XAA");
    s.m_type = 'Q';
    s.m_bid = 10.25;
    s.m_bidSize = 300;
    s.m_ask = 10.5;
    s.m_askSize = 400;
    s.m_last = 10.375;
    s.m_high = 11;
    s.m_low = 9.5;
    s.m_price2 = 10.125;
    s.m_quantity = 123456;
    s.m_prevClose = 9.75;
    s.m_open = 10;
    s.m_prevBid = 10.125;
    s.m_prevLast = 10.25;
    s.AddTmSale(st_TmSale{10.375, 100, 0x60, static_cast<int>(kNow - 200), ' ', nullptr, nullptr});

    std::string expected;
    platform::LeAppender w(expected);
    // Writes a double's bits as two 32-bit halves, low half first: 10.25 is 0x4024800000000000, so
    // a zero word goes out before 0x40248000.
    auto f64 = [&w](double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        w.U32(static_cast<uint32_t>(bits));
        w.U32(static_cast<uint32_t>(bits >> 32));
    };
    w.U8('Q');
    w.Zeros(7);
    f64(10.25);
    w.I32(300);
    w.Zeros(4);
    f64(10.5);
    w.I32(400);
    w.U32(kStampSale);
    f64(10.375);
    f64(11);
    f64(9.5);
    f64(10.125);
    w.I32(123456);
    w.Zeros(4);
    f64(9.75);
    f64(10);
    f64(10.125);
    f64(10.25);
    ASSERT_EQ(expected.size(), 112u);

    platform::ChartLevel1 block;
    ChartFeed::FillLevel1(s, block);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(&block), sizeof block)), Hex(expected));

    // Without a print the block carries the server's time now.
    CSymbolData quiet("XAB");
    ChartFeed::FillLevel1(quiet, block);
    EXPECT_EQ(block.lastTime, kStampNow);
}

TEST_F(ChartFeedTest, CallbacksWalkTheOrderAndTradeStoresInServerWallClock)
{
    // The test does not delete the account after adding it to the store; clean-up is left to the
    // fixture's destructor.
    auto* account = new st_Account{};
    account->AccountId = 11;
    std::strcpy(account->AccName, "ACC1");
    AccountStore.Add(11, account);
    st_Order order{};
    order.OrderID = 501;
    order.Account = 11;
    order.StatusBit = st_Order::kOpen | st_Order::kShort;
    std::strcpy(order.symb, "XAA");
    order.lvsqty = 300;
    order.price = 10.5;
    order.c_date = static_cast<int32_t>(kNow - 200);
    StoreOrder(order, st_Order::kFullMask);
    st_Trade trade{};
    trade.TradeID = 901;
    trade.OrderID = 501;
    trade.Account = 12; // not in the store: its number stands for its name
    trade.StatusBit = st_Trade::kBuy;
    std::strcpy(trade.symb, "XAB");
    trade.qty = 100;
    trade.price = 20.25;
    trade.e_date = static_cast<int32_t>(kNow);
    trade.Upsert(st_Trade::kFullMask);

    struct Item
    {
        int kind, time, quantity, first, second;
        double price;
        char symbol[platform::kChartEnumSymbolSize];
        char account[platform::kChartAccountSize];
    };
    // Runs either enumeration to its end, starting from a null position and checking that the
    // position is null again afterwards. The one item is refilled at each step and copied into the
    // list.
    auto walk = [](auto step) {
        std::vector<Item> items;
        void* position = nullptr;
        Item item{};
        while (step(&position, &item.kind, item.symbol, item.account, &item.time, &item.quantity,
                    &item.price, &item.first, &item.second))
            items.push_back(item);
        EXPECT_EQ(position, nullptr);
        return items;
    };
    const std::vector<Item> orders = walk(&ChartEnumOrders);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, 2);
    EXPECT_STREQ(orders[0].symbol, "XAA");
    EXPECT_STREQ(orders[0].account, "ACC1");
    EXPECT_EQ(static_cast<uint32_t>(orders[0].time), kStampSale);
    EXPECT_EQ(orders[0].quantity, 300);
    EXPECT_EQ(orders[0].price, 10.5);
    // An order puts its own id first and -1 second; a trade puts the id of its order first and its
    // own second.
    EXPECT_EQ(orders[0].first, 501);
    EXPECT_EQ(orders[0].second, -1);

    const std::vector<Item> trades = walk(&ChartEnumTrades);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].kind, 0);
    EXPECT_STREQ(trades[0].account, "12");
    EXPECT_EQ(static_cast<uint32_t>(trades[0].time), kStampNow);
    EXPECT_EQ(trades[0].first, 501);
    EXPECT_EQ(trades[0].second, 901);
}

} // namespace
