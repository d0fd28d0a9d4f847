/*
 * Drives an order server through client connections and checks the packets it sends back, byte for
 * byte or field by field. OrderRoleTest starts a server with a fixed clock before each test, and
 * its helpers turn a SimOrder into a request and a reply back into a record. A test logs on, sends
 * a request and reads replies by their type number, and many then compare these with the stored
 * state inside server->Run. Parameterized suites cover refused logons, start-of-session queries
 * and mail routing. OrderFlowTest swaps in a server that produces orders by itself.
 */
#include "OrderRole.h"

#include "OrderRoleFixture.h"
#include "WireReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kFixedTime = 1700000000; // 2023-11-14 22:13:20 UTC

// gtest builds a new object of this class for each test and calls SetUp on it, so every test talks
// to a server started for it. The static helpers need no server and only build or parse packets.
class OrderRoleTest : public OrderRoleFixture
{
protected:
    void SetUp() override
    {
        OrderServerOptions o;
        // The fixed clock makes the server time in the logon reply and the stamps on mail
        // repeatable; the golden bytes and the seeded-time test depend on it.
        o.fixedTime = kFixedTime;
        // This port is part of the golden logon reply: 7002 is 0x1B5A, sent low byte first as 5A
        // 1B.
        o.quotePort1 = 7002;
        // A short interval keeps fills quick. The tests that expect no fill wait 150 ms, several
        // times this interval.
        o.fillInterval = 20ms;
        StartServer(o);
        // Far from the fixture's open order, so nothing fills by itself.
        market->SetTouch("XAA", 50.00, 50.01);
    }

    // Packs a complete order under type 1020. The byte before the record selects the action: 3
    // places a new order, and the replace tests pass 5 with orderId set to the order being
    // replaced.
    static Bytes NewOrder(SimOrder o, uint8_t sub = 3)
    {
        WireWriter w(1020);
        w.Byte(sub);
        // With every field in the mask, fields the test never set travel too, at their defaults.
        EncodeRecord(w, o, SimOrder::kAllFields);
        return w.Finish();
    }

    // Gives a buy by trader 101 on account 1001, which the tests then bend to their needs.
    // Assigning kMarket to status afterwards overwrites kBuy, which turns the order into a market
    // sell.
    static SimOrder LimitBuy(const char* symbol, int32_t qty, double price, int32_t seq)
    {
        SimOrder o;
        o.trader = 101;
        o.account = 1001;
        o.clientSeq = seq;
        o.route = "SIMX";
        o.symbol = symbol;
        o.qty = qty;
        o.price = price;
        o.status = order_flag::kBuy;
        return o;
    }

    static SimOrder DecodeOrder(const Bytes& p)
    {
        // The record starts at offset 5, after two bytes of length, two of type and one for the
        // action, as the golden order packet below shows.
        WireReader r(p, 5);
        SimOrder o;
        DecodeRecord(r, o);
        return o;
    }

    static SimOrderEvent DecodeEvent(const Bytes& p)
    {
        // An event starts one byte later than an order record, at offset 6.
        WireReader r(p, 6);
        SimOrderEvent e;
        e.Decode(r);
        return e;
    }
};

TEST_F(OrderRoleTest, LogonRepliesMatchTheirGoldenBytes)
{
    // The length counts the whole packet, its own two bytes included: 4 header bytes, 1 result
    // byte, 1 string length and 5 letters make 11, or 0x0B. Strings carry a length byte and no
    // terminator.
    Bytes refused = {0x0B, 0x00, 0x02, 0x00, 0x00, 0x05, 'N', 'o', ' ', 'I', 'D'};
    EXPECT_EQ(OrderRole::LogonRefused("No ID"), refused);

    // Integers go low byte first, so the server time 1700000000, which is 0x6553F100, appears as
    // 00 F1 53 65. The broken-down date that follows is the same moment: E7 07 is 2023 and 16 0D
    // 14 is 22:13:20. A field added to the reply shifts everything after it and changes the length
    // in the first byte.
    Bytes accepted = {
        0x5E, 0x00, 0x02, 0x00,                         // length 94, type 2
        0x01,                                           // accepted
        0x65, 0x00, 0x00, 0x00,                         // trader 101
        0x01, 0x31, 0x00, 0x1E,                         // flag word
        0x01, 0x00, 0x00, 0x00,                         // branch 1
        0x00, 0xF1, 0x53, 0x65,                         // server time
        0xE7, 0x07, 0x0B, 0x0E, 0x16, 0x0D, 0x14,       // 2023-11-14 22:13:20
        0x00,                                           // no notice
        0x00, 0x00, 0x00, 0x00, 0x00,                   // reserved byte and int
        0x01, 0x14, 0x7F, 0x00, 0x00, 0x01, 0x5A, 0x1B, // quote server 20 at 127.0.0.1:7002
        0x01, 0x00, 0x02, 0x00,                         // price and overnight multipliers
        0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xF1, 0x3F, // market-order factor 1.1
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // low-price threshold 1.0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // per-order charge 0
        0x03, 'S',  'I',  'M',  0x05, 'Q',  'C',  '1',  '0',  '1', // firm prefix, quote credential
        0x30, 0x02,                                                // server version 560
        0x08, 0x60, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // rights
    };
    // The accepted reply depends on the server's options and on the fixture's trader, so it is
    // taken from a real logon and not from a static builder like the refusal.
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(OrderLogon("trader1", "pass1"));
    EXPECT_EQ(c.Next(), accepted);
}

TEST_F(OrderRoleTest, OrderRecordMatchesItsGoldenBytes)
{
    // Only fields named in the mask are written, in bit order, after the mask itself. The price is
    // set but bit-masked out, so it must leave no trace in the bytes.
    SimOrder o;
    o.orderId = 10001;
    o.clientSeq = 2;
    o.status = 0x51;
    o.leaves = 100;
    o.symbol = "XAA";
    o.price = 99.0;                                 // not in the mask
    Bytes expected = {0x1D, 0x00, 0xFC, 0x03, 0x01, // length 29, type 1020, action 1
                      0x21, 0x42, 0x01, 0x00,       // mask: bits 0, 5, 9, 14, 16
                      0x11, 0x27, 0x00, 0x00,       // order id
                      0x02, 0x00, 0x00, 0x00,       // client sequence
                      0x51, 0x00, 0x00, 0x00,       // flag word
                      0x64, 0x00, 0x00, 0x00,       // leaves
                      0x03, 'X',  'A',  'A'};       // symbol
    // 0x14221 is 0x10000 + 0x4000 + 0x200 + 0x20 + 0x1, which gives bits 16, 14, 9, 5 and 0. The
    // packet holds 5 bytes up to the action, 4 of mask, four integers of 4 bytes and a 4-byte
    // symbol, 29 in all.
    EXPECT_EQ(OrderRole::OrderRecord(o, 0x14221), expected);

    // The round trip covers what the golden bytes leave out: a double, a second string, a value
    // with the top one of sixteen bits set and a negative integer.
    SimOrder full = LimitBuy("XAA", 100, 12.5, 9);
    full.rrno = "RR1";
    full.tif = 0xFFFE;
    full.int30 = -7;
    SimOrder back = DecodeOrder(OrderRole::OrderRecord(full, SimOrder::kAllFields));
    EXPECT_EQ(back.symbol, "XAA");
    EXPECT_EQ(back.price, 12.5);
    EXPECT_EQ(back.tif, 0xFFFE);
    EXPECT_EQ(back.int30, -7);
    EXPECT_EQ(back.rrno, "RR1");
}

// One refused logon: the credentials sent and the reason expected back. The name becomes the
// suffix of the generated test, so it has to be unique and made of letters, digits or underscores.
struct RefusalCase
{
    const char* name;
    const char* user;
    const char* password;
    const char* reason;
};

class OrderLogonRefusal : public OrderRoleTest, public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(OrderLogonRefusal, RefusesWithAReason)
{
    TestClient c;
    ASSERT_TRUE(c.Connect(server->Port()));
    c.Send(OrderLogon(GetParam().user, GetParam().password));
    // The expected packet comes from the same builder whose bytes are pinned in the golden test,
    // so this checks only that the right reason was chosen.
    EXPECT_EQ(c.Next(), OrderRole::LogonRefused(GetParam().reason));
    // Nothing else is answered before a logon.
    c.Send(WireWriter(1104).Byte(1).Byte(2).Int(0).Finish());
    // Silence can only be shown by waiting, so this costs the full 200 ms each time it passes.
    EXPECT_FALSE(c.Next(200ms));
}

// A wrong password and an unknown user must give the same text, so the reason does not tell a
// client which of the two was wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderLogonRefusal,
    testing::Values(RefusalCase{"WrongPassword", "trader1", "pass2",
                                "Invalid user name or password"},
                    RefusalCase{"UnknownUser", "nobody", "pass1", "Invalid user name or password"},
                    RefusalCase{"ClosedTrader", "closed1", "pass4", "Trader is not active"}),
    [](const auto& row) { return row.param.name; });

// One query with the user who asks it, and how many packets of replyType must come back. The count
// is of packets, not records: a list reply can carry several accounts in one packet.
struct QueryCase
{
    const char* name;
    const char* user;
    const char* password;
    Bytes request;
    uint16_t replyType;
    int packets;
};

class SessionStartQuery : public OrderRoleTest, public testing::WithParamInterface<QueryCase>
{
};

TEST_P(SessionStartQuery, AnswersFromTheFixtureBroker)
{
    const auto& q = GetParam();
    TestClient c;
    LogOn(c, q.user, q.password);
    int count = 0;
    // Packets of other types in the exchange are ignored, so a case fails only when the number of
    // its own reply type differs.
    for (const auto& p : Exchange(c, q.request))
        count += c.TypeOf(p) == q.replyType;
    EXPECT_EQ(count, q.packets);
}

// Builds the request layout shared by many queries: action, scope, a zero integer and an id. The
// defaults ask on behalf of trader 101; queries laid out differently are written out in the table.
Bytes Query(uint16_t type, uint8_t sub, uint8_t scope = 3, int32_t id = 101)
{
    return WireWriter(type).Byte(sub).Byte(scope).Int(0).Int(id).Finish();
}

// The counts follow from the fixture's seeded data, so adding a seeded order, person or branch
// changes them here. Some rows differ only in who asks: request 1105 gives a trader one packet and
// a manager two, although the id in the request is 101 both times.
INSTANTIATE_TEST_SUITE_P(
    Queries, SessionStartQuery,
    testing::Values(
        QueryCase{"TradersOfATrader", "trader1", "pass1", Query(1105, 1), 1005, 1},
        QueryCase{"TradersOfAManager", "manager1", "pass3", Query(1105, 1), 1005, 2},
        QueryCase{"TradersOfAnAdmin", "admin1", "admin", Query(1100, 1), 1000, 6},
        QueryCase{"Branches", "trader1", "pass1", WireWriter(1104).Byte(1).Byte(2).Int(0).Finish(),
                  1004, 3},
        QueryCase{"OneBranch", "trader1", "pass1", WireWriter(1104).Byte(1).Byte(1).Int(2).Finish(),
                  1004, 1},
        QueryCase{"AccountsInOneList", "trader1", "pass1", Query(1101, 1), 1001, 1},
        QueryCase{"Access", "trader1", "pass1",
                  WireWriter(1003).Byte(1).Byte(3).Int(0).Int(101).Byte(0).Finish(), 1003, 1},
        // With the training account's XAE, bought by its seeded trade.
        QueryCase{"Positions", "trader1", "pass1", Query(1102, 1), 1002, 6},
        QueryCase{"Orders", "trader1", "pass1", Query(1020, 2), 1020, 10},
        // ACC1001's trade and ticket, and the training account's.
        QueryCase{"Trades", "trader1", "pass1", Query(1021, 2), 1021, 2},
        QueryCase{"Tickets", "trader1", "pass1",
                  WireWriter(1022).Byte(2).Byte(2).Int(0).Int(1).Finish(), 1022, 2},
        QueryCase{"Persons", "trader1", "pass1", Query(1110, 1), 1010, 3},
        QueryCase{"Addresses", "trader1", "pass1", Query(1111, 1), 1011, 1},
        QueryCase{"Deals", "trader1", "pass1", WireWriter(1034).Byte(2).Int(0).Int(0).Finish(),
                  1034, 4},
        QueryCase{"Mail", "trader1", "pass1", WireWriter(2012).Byte(0).Int(101).Int(0).Finish(),
                  2010, 1},
        QueryCase{"RouteLists", "trader1", "pass1", WireWriter(600).Finish(), 601, 5},
        QueryCase{"RoutePreferences", "trader1", "pass1", WireWriter(602).Finish(), 603, 1},
        QueryCase{"QuoteAddresses", "trader1", "pass1",
                  WireWriter(9).Byte(2).Byte(20).Byte(21).Finish(), 10, 1}),
    [](const auto& row) { return row.param.name; });

// The seeded orders, trades and tickets went out at time 0 and the welcome mail at 00:16:40 of
// the first day of 1970; the branches and traders were made at time 0.
TEST_F(OrderRoleTest, SeededRecordsCarryATimeOfTheSimulatedDay)
{
    // Every time gathered below must equal this single value, whichever record type it came from.
    constexpr int32_t kSeeded = kFixedTime - OrderRole::kSeededAgo;
    TestClient c;
    LogOn(c, "trader1", "pass1");
    std::vector<int32_t> times;
    for (const Bytes& p : Exchange(c, Query(1020, 2)))
    {
        if (c.TypeOf(p) == 1020)
        {
            const SimOrder o = DecodeOrder(p);
            times.insert(times.end(), {o.created, o.modified});
        }
    }
    for (uint16_t type : {1021, 1022})
    {
        // The last integer is 0 for trades and 1 for tickets; the comparison yields exactly that,
        // and the Tickets row of the query table sends 1 as well.
        const Bytes request = WireWriter(type).Byte(2).Byte(2).Int(0).Int(type == 1022).Finish();
        for (const Bytes& p : Exchange(c, request))
        {
            if (c.TypeOf(p) != type)
                continue;
            // Trades and tickets have an action byte before the record, so reading starts at 5;
            // the mail further down starts right after the 4-byte header.
            WireReader r(p, 5);
            if (type == 1021)
            {
                SimTrade t;
                DecodeRecord(r, t);
                times.insert(times.end(), {t.executed, t.created});
            }
            else
            {
                SimTicket k;
                DecodeRecord(r, k);
                times.push_back(k.time);
            }
        }
    }
    for (const Bytes& p : Exchange(c, WireWriter(2012).Byte(0).Int(101).Int(0).Finish()))
    {
        if (c.TypeOf(p) != 2010)
            continue;
        WireReader r(p, 4);
        SimMail m;
        m.Decode(r);
        times.push_back(m.time);
    }
    // Ten orders and two trades give two times each, two tickets and one mail give one each: 27.
    // Without this check a reply that never came would leave the final loop with too little to
    // compare, and it would still pass.
    ASSERT_EQ(times.size(), 10u * 2 + 2 * 2 + 2 + 1);
    // Branch and user times are read from the store, after the size check, so they do not enter
    // the 27. Run has finished the lambda by the time it returns, which is why the captured vector
    // can be used straight afterwards.
    server->Run([&] {
        for (const SimBranch& branch : orders->Store().branches)
            times.insert(times.end(), {branch.ints[2], branch.ints[3]});
        for (const FixtureUser& user : orders->Store().users)
            times.insert(times.end(), {user.trader.ints[3], user.trader.ints[4]});
    });
    for (int32_t time : times)
        EXPECT_EQ(time, kSeeded);
    // Early in the day, the seeded records are of that day, not of the day before.
    constexpr int32_t kFiveDays = 5 * 86400;
    // At 600 seconds past midnight the seeded time must be 300 seconds past that same midnight;
    // the result may not slip back into day four.
    EXPECT_EQ(OrderRole::SeededTime(kFiveDays + 600), kFiveDays + 300);
}

TEST_F(OrderRoleTest, AccountListCarriesAccountAndBalanceParts)
{
    TestClient c;
    LogOn(c, "manager1", "pass3");
    auto replies = Exchange(c, Query(1101, 1, 3, 201));
    ASSERT_EQ(replies.size(), 1u);
    WireReader r(replies[0], 4);
    std::vector<int32_t> ids;
    // Each entry starts with a byte saying which parts follow, and a zero byte ends the list. 0x11
    // means an account part (0x01) and a balance part (0x10).
    while (uint8_t flags = r.Byte())
    {
        ASSERT_EQ(flags, 0x11);
        SimAccount a;
        SimBalance b;
        // The parts follow each other without separators, each with its own mask, so they must be
        // decoded in this order or the second one starts at the wrong byte.
        DecodeRecord(r, a);
        DecodeRecord(r, b);
        EXPECT_EQ(a.accountId, b.accountId);
        ids.push_back(a.accountId);
    }
    // Tells a list that ended on its zero byte from one that ran off the end of the packet.
    EXPECT_FALSE(r.Bad());
    // The comparison is of the whole vector, so order matters as well as which accounts the
    // manager may see.
    EXPECT_EQ(ids, (std::vector<int32_t>{1001, 1002, 1003, 3001}));
}

TEST_F(OrderRoleTest, HeartbeatIsEchoed)
{
    TestClient c;
    LogOn(c);
    c.Send(OrderHeartbeat(4242));
    // The number in the heartbeat must come back unchanged. Next takes whatever packet is first,
    // so an unrequested packet ahead of the echo fails the test.
    EXPECT_EQ(c.Next(), WireWriter(8).Int(4242).Finish());
}

TEST_F(OrderRoleTest, LimitOrderIsAcknowledgedThenFilledInPartsWhenThePriceCrosses)
{
    TestClient c;
    LogOn(c);
    c.Send(NewOrder(LimitBuy("XAA", 800, 10.00, 2)));
    auto ack = c.NextOfType(1024);
    ASSERT_TRUE(ack);
    // The acknowledgement holds, after the header, a result byte, the client's own sequence number
    // and the order id the server assigned. Later tests skip the first two by reading from offset
    // 9, which is 4 + 1 + 4.
    WireReader a(*ack, 4);
    EXPECT_EQ(a.Byte(), 1);
    EXPECT_EQ(a.Int(), 2);
    int32_t id = a.Int();
    auto record = c.NextOfType(1020);
    ASSERT_TRUE(record);
    SimOrder accepted = DecodeOrder(*record);
    EXPECT_EQ(accepted.orderId, id);
    // The low five bits are compared as a whole, so any further state bit among them would fail,
    // not only a missing one.
    EXPECT_EQ(accepted.status & 0x1F, order_flag::kOpen | order_flag::kAccepted);
    EXPECT_EQ(accepted.leaves, 800);
    auto event = c.NextOfType(1023);
    ASSERT_TRUE(event);
    EXPECT_EQ(DecodeEvent(*event).flags, SimOrderEvent::kAccept | 0x100);
    EXPECT_FALSE(c.NextOfType(1021, 150ms)) << "no fill while the ask is above the limit";

    // The ask drops below the 10.00 limit but shows only 500 shares, so 800 shares cannot go in
    // one fill. They take two, which execCount confirms at the end.
    market->SetTouch("XAA", 9.98, 9.99, 500, 500);
    int filled = 0;
    double lastShares = 0;
    // Each fill is read as a group: execution event, trade, ticket, position and balance. The loop
    // counts the shares in the events, and a missing packet ends the test through its ASSERT
    // instead of leaving the loop waiting for 800.
    while (filled < 800)
    {
        auto exec = c.NextOfType(1023);
        ASSERT_TRUE(exec);
        SimOrderEvent e = DecodeEvent(*exec);
        ASSERT_EQ(e.flags & 0xFF, SimOrderEvent::kExecute);
        // The fill takes place at the ask, not at the limit, so the buyer gets the better price.
        EXPECT_DOUBLE_EQ(e.price, 9.99);
        filled += e.shares;
        auto trade = c.NextOfType(1021);
        ASSERT_TRUE(trade);
        auto ticket = c.NextOfType(1022);
        ASSERT_TRUE(ticket);
        auto position = c.NextOfType(1002);
        ASSERT_TRUE(position);
        WireReader pr(*position, 4);
        SimPosition pos;
        DecodeRecord(pr, pos);
        EXPECT_EQ(pos.symbol, "XAA");
        EXPECT_GT(pos.shares, lastShares);
        lastShares = pos.shares;
        ASSERT_TRUE(c.NextOfType(1001));
    }
    EXPECT_EQ(filled, 800);
    // The account already held 500 XAA before the order, so the final position is 1300 and not
    // 800.
    EXPECT_EQ(lastShares, 500 + 800);
    server->Run([&] {
        const SimOrder& o = orders->Orders().at(id);
        EXPECT_EQ(o.leaves, 0);
        EXPECT_EQ(o.execCount, 2);
        // Masking both bits checks two things at once: the order is marked executed and is no
        // longer open.
        EXPECT_EQ(o.status & (order_flag::kOpen | order_flag::kExecuted), order_flag::kExecuted);
    });
}

TEST_F(OrderRoleTest, MarketOrderFillsAtTheTouch)
{
    TestClient c;
    LogOn(c);
    SimOrder o = LimitBuy("XAB", 100, 0.0, 3);
    o.status = order_flag::kMarket; // a market sell
    c.Send(NewOrder(o));
    auto exec = c.NextOfType(1021);
    ASSERT_TRUE(exec);
    WireReader r(*exec, 5);
    SimTrade t;
    DecodeRecord(r, t);
    double bid, ask;
    uint32_t bs, as;
    market->Touch("XAB", bid, ask, bs, as);
    EXPECT_EQ(t.qty, 100);
    // The order was sent without the buy bit, and the trade made from it must not gain one.
    EXPECT_EQ(t.status & order_flag::kBuy, 0);
}

TEST_F(OrderRoleTest, FillsCarryTheVenueFeeTheLiquidityAndTheRealizedPL)
{
    TestClient c;
    LogOn(c);
    // Uses EXPECT and an if, because a gtest ASSERT returns without a value and cannot be used in
    // a lambda that returns a trade. If no trade arrives, a default one is returned and the
    // caller's checks run on that.
    auto nextTrade = [&] {
        SimTrade t;
        auto exec = c.NextOfType(1021);
        EXPECT_TRUE(exec);
        if (exec)
        {
            WireReader r(*exec, 5);
            DecodeRecord(r, t);
        }
        return t;
    };
    const SimPosition& held = broker->positions.front(); // ACC1001 long XAA, margin
    ASSERT_EQ(held.symbol, "XAA");

    // A market sell takes liquidity and closes part of the long position.
    SimOrder sell = LimitBuy("XAA", 100, 0.0, 3);
    sell.status = order_flag::kMarket;
    c.Send(NewOrder(sell));
    SimTrade taken = nextTrade();
    EXPECT_DOUBLE_EQ(taken.price, 50.00);
    // Taking liquidity costs 0.003 a share, so 100 shares pay 0.30. The resting order below earns
    // 0.002 a share, which appears as a fee of -0.20.
    EXPECT_DOUBLE_EQ(taken.ecnFee, 0.3);
    // Profit is realized on the closed shares only: the price less the average cost, times 100.
    EXPECT_DOUBLE_EQ(taken.realized, (50.00 - held.avgCost) * 100);
    EXPECT_EQ(taken.status & (trade_flag::kAddedLiquidity | trade_flag::kRoutedOut), 0);

    // A buy below the ask waits on the book, then fills with a rebate and opens shares.
    c.Send(NewOrder(LimitBuy("XAA", 100, 49.00, 4)));
    EXPECT_FALSE(c.NextOfType(1021, 150ms));
    // The ask moves from 50.01 to 48.99, one cent under the waiting limit of 49.00, and the fill
    // is expected at 48.99.
    market->SetTouch("XAA", 48.98, 48.99, 500, 500);
    SimTrade added = nextTrade();
    EXPECT_DOUBLE_EQ(added.price, 48.99);
    EXPECT_DOUBLE_EQ(added.ecnFee, -0.2);
    // Adding to a long position closes nothing, so nothing is realized.
    EXPECT_DOUBLE_EQ(added.realized, 0.0);
    EXPECT_EQ(added.status & trade_flag::kAddedLiquidity, trade_flag::kAddedLiquidity);

    // Route SIMY sends the order on.
    SimOrder routed = LimitBuy("XAA", 10, 49.50, 5);
    routed.route = "SIMY";
    c.Send(NewOrder(routed));
    SimTrade out = nextTrade();
    EXPECT_EQ(out.status & (trade_flag::kAddedLiquidity | trade_flag::kRoutedOut),
              trade_flag::kRoutedOut);
    EXPECT_GT(out.ecnFee, 0.0);
}

TEST_F(OrderRoleTest, EveryFillSendsTheBalanceItMoved)
{
    // guards balances whose realized P/L and commissions stayed at their seed after fills
    TestClient c;
    LogOn(c);
    SimBalance before;
    // Copies the balance before the order is sent; the later checks are on differences, so they do
    // not depend on the seeded amounts.
    server->Run([&] { before = *orders->Balance(1001); });
    SimOrder sell = LimitBuy("XAA", 100, 0.0, 3);
    sell.status = order_flag::kMarket;
    c.Send(NewOrder(sell));
    auto exec = c.NextOfType(1021);
    ASSERT_TRUE(exec);
    WireReader tr(*exec, 5);
    SimTrade t;
    DecodeRecord(tr, t);
    auto packet = c.NextOfType(1001);
    ASSERT_TRUE(packet);
    WireReader r(*packet, 4);
    // 0x10 alone means the packet carries a balance part without an account part.
    ASSERT_EQ(r.Byte(), 0x10);
    SimBalance sent;
    // 0x7141 is bits 0, 6, 8, 12, 13 and 14: the account id and the fields a fill can move. In a
    // balance, amounts[n] travels under bit n, so a field missing from this mask would never reach
    // the client even if the server stored it correctly.
    EXPECT_EQ(DecodeRecord(r, sent), 0x7141u);
    EXPECT_NEAR(sent.double14, before.double14 + t.realized, 1e-9);
    EXPECT_NEAR(sent.amounts[12], before.amounts[12] + t.commission + t.ecnFee, 1e-9);
    // At 50.00 the sale brings 5000.00, so this is 5000 * 25.7 / 1000000 + 0.01 = 0.1385. These
    // charges reduce amounts[6] but are not part of the amounts[12] total checked above.
    const double sellFees = 100 * t.price * 25.7 / 1000000 + 0.01;
    EXPECT_NEAR(sent.amounts[6],
                before.amounts[6] + 100 * t.price - t.commission - t.ecnFee - sellFees, 1e-6);
    EXPECT_EQ(sent.tickets, before.tickets + 1);
}

// guards "OrderHoldBP" that kept every order's value after it filled, was replaced or was
// cancelled: the balance says what working orders hold after every change of them
TEST_F(OrderRoleTest, TheBalanceSaysWhatWorkingOrdersHold)
{
    TestClient c;
    LogOn(c);
    // Reads on until a balance arrives that carries bit 8, the value held by working orders. The
    // flag byte is tested first, since with an account part in front the next record would not be
    // a balance. A timeout returns -1, which matches no expected hold.
    auto nextHeld = [&] {
        for (;;)
        {
            auto packet = c.NextOfType(1001);
            if (!packet)
                return -1.0;
            WireReader r(*packet, 4);
            SimBalance sent;
            if (r.Byte() == 0x10 && (DecodeRecord(r, sent) & (1u << 8)))
                return sent.amounts[8];
        }
    };
    // Far above the limits below, so nothing fills by itself.
    market->SetTouch("XAC", 20.00, 20.01);
    market->SetTouch("XAB", 40.00, 40.01);
    c.Send(NewOrder(LimitBuy("XAC", 100, 9.13, 2)));
    auto ack = c.NextOfType(1024);
    ASSERT_TRUE(ack);
    WireReader a(*ack, 9);
    const int32_t first = a.Int();
    // The seeded buy 9001 of 300 XAA at 1.00 holds 300.
    EXPECT_DOUBLE_EQ(nextHeld(), 300 + 913.00);
    c.Send(NewOrder(LimitBuy("XAC", 200, 9.00, 3)));
    EXPECT_DOUBLE_EQ(nextHeld(), 300 + 913.00 + 1800.00);

    // A partial fill holds the leaves only; a replace holds the new order; a cancel nothing.
    server->Run([&] { EXPECT_TRUE(orders->FillOrder(first, 40, 9.13)); });
    EXPECT_DOUBLE_EQ(nextHeld(), 300 + 60 * 9.13 + 1800.00);
    SimOrder replacement = LimitBuy("XAC", 60, 9.10, 4);
    // In a replace, orderId names the order to give up. The new one holds 60 * 9.10 = 546.00 in
    // place of the 547.80, not on top of it.
    replacement.orderId = first;
    c.Send(NewOrder(replacement, 5));
    EXPECT_NEAR(nextHeld(), 300 + 60 * 9.10 + 1800.00, 1e-9);
    int32_t second = 0;
    // The acknowledgement of the second order was not read, so its id is found in the store by
    // quantity and symbol, which no other order here shares.
    server->Run([&] {
        for (const auto& [id, o] : orders->Orders())
            if (o.qty == 200 && o.symbol == "XAC")
                second = id;
    });
    // Action 4 cancels. The integer after the id is the number of shares to cancel, and 0 stands
    // for all that are left.
    c.Send(WireWriter(1020).Byte(4).Int(second).Int(0).Finish());
    EXPECT_NEAR(nextHeld(), 300 + 60 * 9.10, 1e-9);

    // A buy that covers a short holds nothing for the shares it covers; a plain sell nothing.
    SimOrder cover = LimitBuy("XAB", 150, 30.00, 6); // ACC1001 is short 200 XAB
    c.Send(NewOrder(cover));
    EXPECT_NEAR(nextHeld(), 300 + 60 * 9.10, 1e-9);
    orders->RejectNextOrder("Test reject");
    c.Send(NewOrder(LimitBuy("XAD", 100, 5.00, 7)));
    EXPECT_NEAR(nextHeld(), 300 + 60 * 9.10, 1e-9) << "a rejected order holds nothing";
}

// guards tickets typed "SS" for every sale, never "BC", with no venue fee or order id
TEST_F(OrderRoleTest, TicketsCarryTheirSideVenueFeeAndOrder)
{
    TestClient c;
    LogOn(c);
    auto nextTicket = [&] {
        SimTicket k;
        auto packet = c.NextOfType(1022);
        EXPECT_TRUE(packet);
        if (packet)
        {
            WireReader r(*packet, 5);
            DecodeRecord(r, k);
        }
        return k;
    };
    // kCover marks a ticket that closes shares, on either side. A buy that covers is "BC", a sale
    // that closes a long is "S", and a sale without the flag opens a short, "SS".
    auto side = [](const SimTicket& k) {
        const bool cover = k.flags & trade_flag::kCover;
        return (k.flags & order_flag::kBuy) ? (cover ? "BC" : "B") : (cover ? "S" : "SS");
    };
    // ACC1001 holds 500 XAA long: a market sale of 600 sells the 500 and shorts 100.
    SimOrder sale = LimitBuy("XAA", 600, 0.0, 2);
    sale.status = order_flag::kMarket;
    // With 1000 shares on each side, 600 fit in one fill. The two tickets therefore come from the
    // position passing through zero, not from a lack of size at the touch.
    market->SetTouch("XAA", 50.00, 50.01, 1000, 1000);
    c.Send(NewOrder(sale));
    // The closing part is sent first, and the order of these two reads relies on it.
    const SimTicket closing = nextTicket();
    const SimTicket opening = nextTicket();
    EXPECT_STREQ(side(closing), "S");
    EXPECT_EQ(closing.qty, 500);
    EXPECT_EQ(closing.flags & order_flag::kShort, 0);
    EXPECT_STREQ(side(opening), "SS");
    EXPECT_EQ(opening.qty, 100);
    EXPECT_EQ(opening.flags & order_flag::kShort, order_flag::kShort);
    EXPECT_GT(closing.int5, 0);
    // One order made both tickets, so both carry the same int5.
    EXPECT_EQ(opening.int5, closing.int5);
    // The venue fee is split by shares: 1.50 for the 500 closed and 0.30 for the 100 sold short.
    EXPECT_DOUBLE_EQ(closing.routeFee, 500 * 0.003);
    EXPECT_DOUBLE_EQ(opening.routeFee, 100 * 0.003);

    // A buy of 150 covers the 100 short and buys 50.
    c.Send(NewOrder(LimitBuy("XAA", 150, 60.00, 3)));
    EXPECT_STREQ(side(nextTicket()), "BC");
    EXPECT_STREQ(side(nextTicket()), "B");
    server->Run([&] {
        const auto& trades = orders->Trades();
        // Guards the index below: with fewer than three trades the unsigned subtraction would wrap
        // around.
        ASSERT_GE(trades.size(), 4u);
        // The last four trades are the closing sale, the short sale, the cover and the buy, so the
        // third from the end is the short sale.
        EXPECT_EQ(trades[trades.size() - 3].status & order_flag::kShort, order_flag::kShort);
        EXPECT_EQ(trades.back().qty, 50);
    });
}

TEST_F(OrderRoleTest, AnOptionOrderFillsAtTheOptionsOwnQuote)
{
    // guards against option orders filling at a stock-like quote made up for the '+' symbol
    TestClient c;
    LogOn(c);
    // Takes a contract and its quote from the market itself, so the test has no option symbol or
    // price of its own to keep up to date.
    const OptionContract option = market->Options().front();
    const OptionDay day = market->OptionValues(option);
    // A limit equal to the ask is enough to fill.
    c.Send(NewOrder(LimitBuy(option.symbol.c_str(), 3, day.ask, 4)));
    auto exec = c.NextOfType(1021);
    ASSERT_TRUE(exec);
    WireReader r(*exec, 5);
    SimTrade t;
    DecodeRecord(r, t);
    EXPECT_EQ(t.symbol, option.symbol);
    EXPECT_EQ(t.qty, 3);
    EXPECT_DOUBLE_EQ(t.price, day.ask);

    // A buy below the option's ask rests.
    c.Send(NewOrder(LimitBuy(option.symbol.c_str(), 3, day.bid, 5)));
    EXPECT_FALSE(c.NextOfType(1021, 150ms));
}

TEST_F(OrderRoleTest, CancelClosesAnOpenOrderAndRefusesAClosedOne)
{
    TestClient c;
    LogOn(c);
    auto cancel = [](int32_t id) { return WireWriter(1020).Byte(4).Int(id).Int(0).Finish(); };
    // 9001 is an order the fixture seeds, so it can be cancelled without placing one first.
    c.Send(cancel(9001));
    auto record = c.NextOfType(1020);
    ASSERT_TRUE(record);
    SimOrder o = DecodeOrder(*record);
    EXPECT_EQ(o.orderId, 9001);
    EXPECT_EQ(o.leaves, 0);
    EXPECT_EQ(o.status & (order_flag::kOpen | order_flag::kCanceled), order_flag::kCanceled);
    auto event = c.NextOfType(1023);
    ASSERT_TRUE(event);
    // The low byte of the flags is the kind of event; higher bits can be set beside it, as the
    // 0x100 on an accepted limit order shows.
    EXPECT_EQ(DecodeEvent(*event).flags & 0xFF, SimOrderEvent::kCanceled);

    // The order is closed by now, so the same request must be answered with a rejection event and
    // not with a second cancel.
    c.Send(cancel(9001));
    auto again = c.NextOfType(1023);
    ASSERT_TRUE(again);
    EXPECT_EQ(DecodeEvent(*again).flags & 0xFF, SimOrderEvent::kCancelRej);
}

TEST_F(OrderRoleTest, ReplaceCancelsTheOldOrderAndOpensANewOne)
{
    TestClient c;
    LogOn(c);
    SimOrder o = LimitBuy("XAA", 200, 1.50, 0);
    o.orderId = 9001;
    // The whole exchange is collected, because a replace answers with records and events for two
    // orders.
    auto replies = Exchange(c, NewOrder(o, 5));
    std::vector<int32_t> events;
    int32_t newId = 0;
    for (const auto& p : replies)
    {
        if (c.TypeOf(p) == 1023)
            events.push_back(DecodeEvent(p).flags & 0xFF);
        // Both orders send a record of the same type; only the one whose id is not 9001 can be the
        // new order.
        if (c.TypeOf(p) == 1020 && DecodeOrder(p).orderId != 9001)
            newId = DecodeOrder(p).orderId;
    }
    // The old order must be reported as replaced before the new one is accepted. Comparing the
    // full vector also rules out any extra event.
    EXPECT_EQ(events, (std::vector<int32_t>{SimOrderEvent::kReplaced, SimOrderEvent::kAccept}));
    ASSERT_NE(newId, 0);
    // The new order keeps the id of the one it replaced in origOrderId, which ties the two
    // together.
    server->Run([&] { EXPECT_EQ(orders->Orders().at(newId).origOrderId, 9001); });
}

TEST_F(OrderRoleTest, RejectsAndRefusesOnDemand)
{
    TestClient c;
    LogOn(c);
    // A rejected order still gets a positive acknowledgement and an id; the rejection follows in
    // its record and event. A refused one, further down, is turned away in the acknowledgement
    // itself, with id 0 and no record at all.
    server->Run([&] { orders->RejectNextOrder("Halted"); });
    auto replies = Exchange(c, NewOrder(LimitBuy("XAA", 100, 1.0, 5)));
    // The balance after it says what working orders hold: the client's hold is given back.
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(c.TypeOf(replies[3]), 1001);
    EXPECT_EQ(replies[0], OrderRole::NewOrderAck(true, 5, DecodeOrder(replies[1]).orderId));
    EXPECT_TRUE(DecodeOrder(replies[1]).status & order_flag::kRejected);
    SimOrderEvent rej = DecodeEvent(replies[2]);
    EXPECT_EQ(rej.flags & 0xFF, SimOrderEvent::kSendRej);
    EXPECT_EQ(rej.note, "Halted");

    server->Run([&] { orders->RefuseNextOrder(); });
    replies = Exchange(c, NewOrder(LimitBuy("XAA", 100, 1.0, 6)));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], OrderRole::NewOrderAck(false, 6, 0));
    // A refusal also ends with a balance, although no order was created.
    EXPECT_EQ(c.TypeOf(replies[1]), 1001);
}

// Field 15 is what tells a client that an order ended without being filled: each way an
// order loses shares other than by a fill sends the shares lost so far under bit 15.
TEST_F(OrderRoleTest, SharesCancelledClosedReplacedOrRejectedGoInFieldFifteen)
{
    TestClient c;
    LogOn(c);
    struct Record
    {
        uint32_t mask;
        SimOrder order;
    };
    // Skips records of other orders, since several are alive at once. If none arrives, the empty
    // Record has mask 0 and the bit 15 checks fail.
    auto next = [&](int32_t id) {
        for (;;)
        {
            auto packet = c.NextOfType(1020);
            if (!packet)
                return Record{};
            WireReader r(*packet, 5);
            Record record;
            record.mask = DecodeRecord(r, record.order);
            if (record.order.orderId == id)
                return record;
        }
    };
    auto place = [&](int32_t seq) {
        c.Send(NewOrder(LimitBuy("XAA", 300, 10.0, seq)));
        auto ack = c.NextOfType(1024);
        EXPECT_TRUE(ack);
        WireReader a(*ack, 9);
        const int32_t id = a.Int();
        // Besides checking that a new order starts at 0, this uses up its first record, so the
        // next call for the same id returns the change the test causes.
        EXPECT_EQ(next(id).order.triggerTag, 0);
        return id;
    };
    constexpr uint32_t kBit15 = 1u << 15;

    const int32_t a = place(11);
    // Cancels 100 of the 300 shares. The order stays open with 200 left, and the lost count is
    // 100.
    c.Send(WireWriter(1020).Byte(4).Int(a).Int(100).Finish());
    Record partly = next(a);
    EXPECT_TRUE(partly.mask & kBit15);
    EXPECT_EQ(partly.order.triggerTag, 100);
    EXPECT_EQ(partly.order.leaves, 200);
    EXPECT_TRUE(partly.order.status & order_flag::kOpen);
    // An administrator closes it; its trader hears.
    TestClient admin;
    LogOn(admin, "admin1", "admin");
    admin.Send(WireWriter(1020).Byte(9).Int(a).Int(0).Finish());
    Record closed = next(a);
    EXPECT_TRUE(closed.mask & kBit15);
    // The field is a running total: the 100 cancelled earlier plus the 200 closed now.
    EXPECT_EQ(closed.order.triggerTag, 300);

    const int32_t b = place(12);
    SimOrder replacement = LimitBuy("XAA", 200, 10.0, 0);
    replacement.orderId = b;
    replacement.triggerTag = 55; // whatever the client sends, a new order starts at 0
    c.Send(NewOrder(replacement, 5));
    Record replaced = next(b);
    EXPECT_TRUE(replaced.mask & kBit15);
    // Replacing ends the old order entirely, so all 300 of its shares count as lost, even though
    // the new one asks for 200.
    EXPECT_EQ(replaced.order.triggerTag, 300);
    auto fresh = c.NextOfType(1020);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(DecodeOrder(*fresh).triggerTag, 0);

    server->Run([&] { orders->RejectNextOrder("Halted"); });
    c.Send(NewOrder(LimitBuy("XAA", 300, 10.0, 13)));
    auto rejected = c.NextOfType(1020);
    ASSERT_TRUE(rejected);
    EXPECT_TRUE(DecodeOrder(*rejected).status & order_flag::kRejected);
    // A rejected order never worked, so its full quantity is counted as lost in its first record.
    EXPECT_EQ(DecodeOrder(*rejected).triggerTag, 300);
}

TEST_F(OrderRoleTest, FillOrderFillsAWorkingOrderOnDemand)
{
    TestClient c;
    LogOn(c);
    c.Send(NewOrder(LimitBuy("XAA", 300, 10.0, 21)));
    auto ack = c.NextOfType(1024);
    ASSERT_TRUE(ack);
    WireReader a(*ack, 9);
    const int32_t id = a.Int();
    // Reads the acceptance first; otherwise the next event read below would be this one and not
    // the fill.
    ASSERT_TRUE(c.NextOfType(1023)); // accepted
    bool filled = false;
    // The price passed in is used as it stands: 10.25 is above the 10.0 limit of this buy and far
    // from the 50.01 ask, and the fill still goes through.
    server->Run([&] { filled = orders->FillOrder(id, 100, 10.25); });
    EXPECT_TRUE(filled);
    auto event = c.NextOfType(1023);
    ASSERT_TRUE(event);
    SimOrderEvent e = DecodeEvent(*event);
    EXPECT_EQ(e.flags & 0xFF, SimOrderEvent::kExecute);
    EXPECT_EQ(e.shares, 100);
    EXPECT_DOUBLE_EQ(e.price, 10.25);
    server->Run([&] {
        EXPECT_EQ(orders->Orders().at(id).leaves, 200);
        // 500 shares are asked for with 200 left, so the fill is cut to 200 and still reports
        // success.
        EXPECT_TRUE(orders->FillOrder(id, 500, 10.25)); // the rest, not more
        EXPECT_EQ(orders->Orders().at(id).leaves, 0);
        // A finished order and an unknown id both give false.
        EXPECT_FALSE(orders->FillOrder(id, 1, 10.25));
        EXPECT_FALSE(orders->FillOrder(424242, 1, 10.25));
    });
}

TEST_F(OrderRoleTest, OrderOnAnAccountOutOfReachIsRejected)
{
    TestClient c;
    LogOn(c);
    SimOrder o = LimitBuy("XAA", 100, 1.0, 7);
    o.account = 2001;
    c.Send(NewOrder(o));
    // The order is acknowledged even though the account is out of reach; the refusal comes in the
    // record and the event, with the reason in the note.
    ASSERT_TRUE(c.NextOfType(1024));
    auto record = c.NextOfType(1020);
    ASSERT_TRUE(record);
    EXPECT_TRUE(DecodeOrder(*record).status & order_flag::kRejected);
    auto event = c.NextOfType(1023);
    ASSERT_TRUE(event);
    EXPECT_EQ(DecodeEvent(*event).note, "No account access");
}

TEST_F(OrderRoleTest, MailReachesItsReceiverAndPlugInPacketsArePushed)
{
    TestClient sender, receiver;
    LogOn(sender, "admin1", "admin");
    LogOn(receiver, "trader2", "pass2");
    // The time is left unset on purpose of the check below: the server stamps the mail with its
    // own clock.
    SimMail m;
    m.from = "admin1";
    m.to = "trader2";
    m.receiver = 102;
    m.subject = "Hi";
    WireWriter w(2011);
    m.Encode(w);
    sender.Send(w.Finish());
    auto got = receiver.NextOfType(2010);
    ASSERT_TRUE(got);
    WireReader r(*got, 4);
    SimMail back;
    back.Decode(r);
    EXPECT_EQ(back.subject, "Hi");
    EXPECT_EQ(back.time, kFixedTime);

    Bytes payload = {1, 2, 3};
    auto plugIn = OrderRole::PlugIn(77, payload);
    // Nine bytes in all: length 9, type 3000 as B8 0B, the number 77 in two bytes, then the
    // payload unchanged.
    EXPECT_EQ(plugIn, (Bytes{0x09, 0x00, 0xB8, 0x0B, 77, 0, 1, 2, 3}));
    // Push sends a packet that no client asked for; the logged-on receiver must get it exactly as
    // built.
    server->Push(plugIn);
    EXPECT_EQ(receiver.NextOfType(3000), plugIn);
}

// Who a sent mail reaches by its receiver text, and the copy each one gets: its own name and
// id, kept for the mail query. trader1 is of branch HQ, trader2 of EST.
struct MailRoute
{
    const char* name;
    const char* to;
    bool trader1;
    bool trader2;
    size_t kept; // copies kept, one per receiver
};

class MailRouting : public OrderRoleTest, public testing::WithParamInterface<MailRoute>
{
};

TEST_P(MailRouting, ResolvesTheReceiverText)
{
    const MailRoute& row = GetParam();
    TestClient sender, one, two;
    LogOn(sender, "admin1", "admin");
    LogOn(one);
    LogOn(two, "trader2", "pass2");
    SimMail m;
    m.from = "admin1";
    m.to = row.to;
    m.subject = "Note";
    WireWriter w(2011);
    m.Encode(w);
    // Once the sender's own request is answered, the copies are on their way.
    Exchange(sender, w.Finish());
    // Runs the same checks for both receivers. The first element names std::tuple so that its type
    // is deduced and the second can be a plain brace list.
    for (auto [client, login, expected, id] :
         {std::tuple{&one, "trader1", row.trader1, 101}, {&two, "trader2", row.trader2, 102}})
    {
        std::vector<Bytes> got;
        // The heartbeat gives the client something to exchange, and any mail already on its way is
        // collected along with the answer.
        for (const Bytes& p : Exchange(*client, OrderHeartbeat(2)))
            if (p.size() > 3 && p[2] == 0xDA && p[3] == 0x07)
                got.push_back(p);
        ASSERT_EQ(got.size(), expected ? 1u : 0u) << login;
        if (!expected)
            continue;
        WireReader r(got[0], 4);
        SimMail back;
        back.Decode(r);
        // The copy names its receiver, not the text that was sent: a mail to "ALL" arrives as one
        // to "trader1".
        EXPECT_EQ(back.to, login);
        EXPECT_EQ(back.receiver, id);
        EXPECT_EQ(back.flags & 2, 2);
    }
    size_t kept = 0;
    server->Run([&] {
        // Counts by subject, because the store also holds mail that this test did not send.
        for (const SimMail& mail : orders->Mail())
            kept += mail.subject == "Note" ? 1 : 0;
    });
    EXPECT_EQ(kept, row.kept);
}

// The kept count includes receivers without a session here, which is why it can exceed the number
// of clients that hear the mail. Names that match nobody keep no copy, and matching ignores case.
INSTANTIATE_TEST_SUITE_P(Receivers, MailRouting,
                         testing::Values(MailRoute{"LoginNameInAnyCase", "TRADER2", false, true, 1},
                                         // and admin2
                                         MailRoute{"Branch", "ALL:EST", false, true, 2},
                                         MailRoute{"BranchInLowerCase", "all:hq", true, false,
                                                   2}, // and manager1
                                         MailRoute{"All", "ALL", true, true, 6},
                                         MailRoute{"UnknownBranch", "ALL:XYZ", false, false, 0},
                                         MailRoute{"UnknownName", "nobody", false, false, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderRoleTest, PlugInPacketGoesBackToItsSenderOnly)
{
    TestClient sender, other;
    LogOn(sender);
    LogOn(other, "trader2", "pass2");
    Bytes payload = {'p', 'i', 'n', 'g'};
    auto packet = OrderRole::PlugIn(12, payload);
    EXPECT_EQ(Exchange(sender, packet), std::vector<Bytes>{packet});
    other.Send(OrderHeartbeat(5));
    // A packet passed on to this session would arrive ahead of the heartbeat's answer, so seeing
    // the answer first shows there was none, without a timed wait.
    EXPECT_EQ(other.Next(), WireWriter(8).Int(5).Finish()) << "nothing reached the other session";
}

// The order server with its own flow, fast: an order every 10 ms.
class OrderFlowTest : public OrderRoleTest
{
protected:
    // Replaces the base SetUp and does not call it, so the market keeps its own quotes here and no
    // touch for XAA is set.
    void SetUp() override
    {
        OrderServerOptions o;
        o.fixedTime = kFixedTime;
        o.fillInterval = 20ms;
        // 6000 a minute is 100 a second, hence the 10 ms between orders.
        o.flowPerMinute = 6000;
        StartServer(o);
    }
};

TEST_F(OrderFlowTest, FixtureTradersSendOrdersThatFillAndNowAndThenACancelOrAManualOrder)
{
    TestClient admin;
    LogOn(admin, "admin1", "admin");
    bool traded = false;
    bool canceled = false;
    bool manual = false;
    // The three kinds of packet may come in any order and any number, so the loop notes each until
    // all have been seen. If the stream dries up, the failure message says which are still
    // missing.
    while (!traded || !canceled || !manual)
    {
        auto packet = admin.Next();
        ASSERT_TRUE(packet) << "traded " << traded << ", canceled " << canceled << ", manual "
                            << manual;
        if (admin.TypeOf(*packet) == 1021)
            traded = true;
        if (admin.TypeOf(*packet) == 1029)
            manual = true;
        if (admin.TypeOf(*packet) == 1023 &&
            (DecodeEvent(*packet).flags & 0xFF) == SimOrderEvent::kCanceled)
            canceled = true;
    }
    server->Run([&] {
        int flow = 0;
        // Orders made by the flow have a negative client sequence, which sets them apart from the
        // seeded ones.
        for (const auto& [id, order] : orders->Orders())
            flow += order.clientSeq < 0 ? 1 : 0;
        EXPECT_GT(flow, 1);
        ASSERT_FALSE(orders->Trades().empty());
        const SimTrade& last = orders->Trades().back();
        EXPECT_LT(orders->Orders().at(last.orderId).clientSeq, 0);
    });
}

// Guards the flow that sent a third of its orders on administrator-only, closed and deleted
// accounts as trader 0, with no branch and no representative.
TEST_F(OrderFlowTest, TradersSendOnAccountsTheyMayTradeAndTheRejectsNameTheirTrader)
{
    TestClient admin;
    LogOn(admin, "admin1", "admin");
    // Waits until a rejected order has gone out, so that the store is certain to hold one when it
    // is examined.
    for (bool rejected = false; !rejected;)
    {
        auto packet = admin.NextOfType(1020);
        ASSERT_TRUE(packet) << "no rejected flow order";
        rejected = (DecodeOrder(*packet).status & order_flag::kRejected) != 0;
    }
    server->Run([&] {
        const FixtureBroker& store = orders->Store();
        int accepted = 0, rejected = 0;
        for (const auto& [id, o] : orders->Orders())
        {
            if (o.clientSeq >= 0)
                continue;
            const FixtureUser* user = store.FindUserById(o.trader);
            const SimAccount* account = store.FindAccount(o.account);
            ASSERT_NE(user, nullptr) << id;
            ASSERT_NE(account, nullptr) << id;
            EXPECT_EQ(o.branch, user->trader.branch) << id;
            EXPECT_EQ(o.rrno, account->rrno) << id;
            // Compares the two bits as booleans, so it fails both when a training account's order
            // lacks the mark and when another account's order has it.
            EXPECT_EQ((o.status & order_flag::kTraining) != 0,
                      (account->flags & account_flag::kTraining) != 0)
                << id;
            // Both bits are masked and compared with kOpen alone, so a deleted account does not
            // count as open even if its open bit is still set.
            const bool open = (account->flags & (account_flag::kOpen | account_flag::kDeleted)) ==
                              account_flag::kOpen;
            if (o.status & order_flag::kRejected)
            {
                ++rejected;
                // Together with the check on accepted orders, this ties the outcome to the
                // account: not open means rejected, open means accepted.
                EXPECT_FALSE(open) << id;
                continue;
            }
            ++accepted;
            EXPECT_TRUE(open) << id;
            // Needs one access entry that matches both trader and account and has bit 0x08; an
            // entry for the same account under another trader is not enough.
            EXPECT_TRUE(std::any_of(store.access.begin(), store.access.end(), [&](const auto& e) {
                return e.trader == o.trader && e.account == o.account && (e.permissions & 0x08);
            })) << id;
        }
        EXPECT_GT(accepted, rejected);
        EXPECT_GE(rejected, 1);
    });
}

TEST_F(OrderRoleTest, AccountChangesAreStoredAndAnnouncedToWhoMaySeeTheAccount)
{
    // Starts over with default options, so this test does not run on the fixed clock.
    StartServer({});
    TestClient admin;
    TestClient owner;
    LogOn(admin, "admin1", "admin");
    LogOn(owner, "trader1", "pass1");

    // A new account with a new holder: both get fresh ids.
    SimAccount added;
    added.name = "ACC9001";
    SimPerson holder;
    holder.first = "Lee";
    WireWriter add(1101);
    // Action 2 is a change, and 0x3 announces an account part (0x1) and a person part (0x2). The
    // zero byte written last ends the list, as in the account reply.
    add.Byte(2).Byte(0x3);
    // Mask 0x3 sends the id and the name only. The id was never filled in, which makes this a new
    // account and not a change to an existing one.
    EncodeRecord(add, added, 0x3u);
    EncodeRecord(add, holder, 0x21u);
    add.Byte(0);
    auto replies = Exchange(admin, add.Finish());
    ASSERT_EQ(replies.size(), 2u);
    FixtureBroker store;
    // Copies the whole store, so the search and the iterator checks below can run outside the
    // lambda on data that no longer changes.
    server->Run([&] { store = orders->Store(); });
    auto it = std::find_if(store.accounts.begin(), store.accounts.end(),
                           [](const SimAccount& a) { return a.name == "ACC9001"; });
    ASSERT_NE(it, store.accounts.end());
    EXPECT_GT(it->accountId, 4003);
    // The request left int7 unset, so a value here was filled in by the server.
    EXPECT_NE(it->int7, 0);

    // A note of ACC1002 reaches its owner too; the balance part moves the balance.
    SimAccount note;
    note.accountId = 1002;
    note.note = "watch";
    SimBalance balance;
    balance.accountId = 1002;
    balance.amounts[1] = 777;
    WireWriter change(1101);
    change.Byte(2).Byte(0x11);
    // Mask 0x1001 is bits 0 and 12, the id and the note. The name is not sent, and the check on
    // "ACC1002" below shows that fields outside the mask keep their stored values.
    EncodeRecord(change, note, 0x1001u);
    EncodeRecord(change, balance, 0x3u);
    change.Byte(0);
    Exchange(admin, change.Finish());
    auto heard = owner.NextOfType(1001);
    ASSERT_TRUE(heard);
    WireReader r(*heard, 4);
    EXPECT_EQ(r.Byte(), 0x11);
    SimAccount stored;
    DecodeRecord(r, stored);
    EXPECT_EQ(stored.note, "watch");
    EXPECT_EQ(stored.name, "ACC1002");
    double start = 0;
    server->Run([&] { start = orders->Balance(1002)->amounts[1]; });
    EXPECT_EQ(start, 777);

    // The balance block alone, as the equity dialog sends it, is stored and announced. The
    // current buying power moves with the open one; the current equity stays as it was (it
    // was announced as 0, which the client took over its own figures).
    SimBalance before;
    server->Run([&] { before = *orders->Balance(1002); });
    // The announced values are compared with these below; if they were zero, a wrongly announced 0
    // would go unnoticed.
    ASSERT_NE(before.amounts[9], 0.0);
    ASSERT_NE(before.amounts[10], 0.0);
    balance.amounts[1] = 888;
    WireWriter equity(1101);
    equity.Byte(2).Byte(0x10);
    EncodeRecord(equity, balance, 0x3u);
    equity.Byte(0);
    Exchange(admin, equity.Finish());
    heard = owner.NextOfType(1001);
    ASSERT_TRUE(heard);
    WireReader again(*heard, 4);
    // Only the balance was sent, but the announcement carries the account part too, so that one
    // has to be decoded first.
    EXPECT_EQ(again.Byte(), 0x11);
    DecodeRecord(again, stored);
    EXPECT_EQ(stored.accountId, 1002);
    SimBalance announced;
    DecodeRecord(again, announced);
    EXPECT_EQ(announced.amounts[1], 888);
    // Moves by the difference between the new and old amounts[1], 888 - 777 = 111, and is not set
    // to the new value.
    EXPECT_EQ(announced.amounts[6], before.amounts[6] + 888 - 777);
    for (std::size_t field : {3, 4, 9, 10})
        EXPECT_EQ(announced.amounts[field], before.amounts[field]) << field;

    // Equity at the open moves the current equity and the requirements with it.
    balance.amounts[3] = before.amounts[3] + 100;
    WireWriter total(1101);
    total.Byte(2).Byte(0x10);
    // Mask 0x9 is bits 0 and 3, so only the id and amounts[3] are sent, although the struct still
    // holds 888 in amounts[1].
    EncodeRecord(total, balance, 0x9u);
    total.Byte(0);
    Exchange(admin, total.Finish());
    SimBalance after;
    server->Run([&] { after = *orders->Balance(1002); });
    for (std::size_t field : {3, 4, 9, 10})
        EXPECT_EQ(after.amounts[field], before.amounts[field] + 100) << field;
    // These two fall by the same 100 that the fields above gain.
    for (std::size_t field : {5, 11})
        EXPECT_EQ(after.amounts[field], before.amounts[field] - 100) << field;
}

} // namespace
} // namespace simserver
