/*
 * Drives the order server through loopback connections and checks the requests beside plain
 * orders: trigger orders (4000), manual orders (1029), risk limits (1040), route status (2000),
 * and the symbol, tradable-list and allocated short size packets. A test usually logs clients on,
 * builds a request with WireWriter, sends it through Exchange, and decodes the replies or compares
 * them byte for byte. What the server pushes to another session is read with NextOfType. Each test
 * gets a fresh server, but inside a test later steps build on the state and ids that earlier ones
 * left, so their order matters.
 */
#include "OrderRoleFixture.h"
#include "WireReader.h"

#include <gtest/gtest.h>

#include <tuple>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

class OrderExtrasTest : public OrderRoleFixture
{
protected:
    void SetUp() override
    {
        // The options go to the role's constructor, so they must be set before StartServer.
        OrderServerOptions o;
        o.fixedTime = 1700000000;
        StartServer(o);
    }

    // The trigger order of a 4000 packet (after the action byte, and the id of an update).
    static SimTriggerOrder Trigger(const Bytes& p, uint32_t* mask = nullptr)
    {
        // A packet starts with two length bytes and two type bytes, so the action byte is p[4] and
        // the record starts at 5. Action 1 puts the four-byte id at 5 to 8, which moves the record
        // to 9.
        WireReader r(p, p[4] == 1 ? 9 : 5);
        SimTriggerOrder t;
        // The mask tells which fields the packet carried. Without it a field the server left out
        // looks the same as one sent with its default value.
        uint32_t m = DecodeRecord(r, t);
        if (mask)
            *mask = m;
        return t;
    }

    // Fits packets whose record follows the sub-code directly. A packet with an id between the two
    // would be decoded from the wrong offset.
    static SimManualOrder Manual(const Bytes& p)
    {
        WireReader r(p, 5);
        SimManualOrder m;
        DecodeRecord(r, m);
        return m;
    }
};

// Takes one trigger order through store (0), update (1), query (3) and delete (2). The id from the
// first reply names the order in all later requests.
TEST_F(OrderExtrasTest, TriggerOrderIsAcceptedListedUpdatedAndDeleted)
{
    TestClient c;
    LogOn(c);
    SimTriggerOrder t;
    t.symbol = "XAA";
    t.primary = "F=10001";
    t.orderText = "NEWORDER ACC:A1 ACT:SELL SYM:XAA QTY:100 RT:SIMX TIF:DAY";
    t.status = 0x13;
    WireWriter accept(4000);
    accept.Byte(0);
    // All low sixteen fields are sent, id and trader still at their defaults. The checks below
    // show the server filling in both, and storing status 0 in place of the 0x13 sent.
    EncodeRecord(accept, t, 0xFFFF);
    auto replies = Exchange(c, accept.Finish());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0][4], 0);
    SimTriggerOrder stored = Trigger(replies[0]);
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.trader, 101);
    EXPECT_EQ(stored.primary, "F=10001");
    EXPECT_EQ(stored.status, 0);

    SimTriggerOrder change;
    change.symbol = "XAB";
    change.orderText = "NEWORDER SYM:XAB";
    WireWriter update(4000);
    update.Byte(1).Int(stored.id);
    // Mask 0x000A is bits 1 and 3, symbol and order text, so only these two are to change.
    EncodeRecord(update, change, 0x000A);
    replies = Exchange(c, update.Finish());
    ASSERT_EQ(replies.size(), 1u);
    uint32_t mask = 0;
    SimTriggerOrder updated = Trigger(replies[0], &mask);
    // 0x18A is the 0x00A sent plus 0x180, two more fields that the server adds to the update.
    EXPECT_EQ(mask, 0x18Au);
    EXPECT_EQ(updated.orderText, "NEWORDER SYM:XAB");

    // The query lists the fixture's trigger order on order 9001 and this one.
    replies = Exchange(c, WireWriter(4000).Byte(3).Int(101).Finish());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1][4], 3);
    EXPECT_EQ(Trigger(replies[0]).primary, "F=9001");
    EXPECT_EQ(Trigger(replies[1]).symbol, "XAB");

    replies = Exchange(c, WireWriter(4000).Byte(2).Int(stored.id).Finish());
    EXPECT_EQ(replies, (std::vector<Bytes>{WireWriter(4000).Byte(2).Int(stored.id).Finish()}));
    EXPECT_EQ(Exchange(c, WireWriter(4000).Byte(3).Int(101).Finish()).size(), 1u);
    // Deleting an id that is already gone gets no answer at all, not even an error message.
    EXPECT_TRUE(Exchange(c, WireWriter(4000).Byte(2).Int(stored.id).Finish()).empty());
}

// A trigger order held on a primary: the primary's complete fill enters its order and marks
// it triggered on every session of the trader; a text that does not parse fails it with the
// reason; a cancelled primary cancels it.
TEST_F(OrderExtrasTest, TriggerOrderFollowsItsPrimary)
{
    // Both sessions belong to trader1, so the second one shows what is pushed without having been
    // asked for.
    TestClient c, second;
    LogOn(c);
    LogOn(second);
    // Stores a trigger order that waits for the order `primary`. It also takes the copy sent to
    // the second session, so that the next 4000 read there is news and not this echo.
    auto hold = [&](int32_t primary, const std::string& text) {
        SimTriggerOrder t;
        t.primary = "F=" + std::to_string(primary);
        t.orderText = text;
        t.status = 0x13;
        WireWriter accept(4000);
        accept.Byte(0);
        EncodeRecord(accept, t, 0xFFFF);
        std::vector<Bytes> replies;
        // Keeps only type 4000, which is 0x0FA0 and travels low byte first as A0 0F. Other packets
        // may arrive before the heartbeat's echo.
        for (Bytes& reply : Exchange(c, accept.Finish()))
            if (reply[2] == 0xA0 && reply[3] == 0x0F)
                replies.push_back(std::move(reply));
        ASSERT_EQ(replies.size(), 1u);
        auto echoed = second.NextOfType(4000);
        EXPECT_TRUE(echoed && *echoed == replies[0]);
    };
    hold(9001, "NEWORDER ACC:ACC1001 ACT:SELL SYM:XAA EXH:Q QTY:Pos-200 RT:SIMXL PX:12.5 "
               "TIF:DAY BAP:1.0000");
    // The unknown account does not stop the order from being accepted here; the text is judged
    // only when the primary fills.
    hold(9001, "NEWORDER ACC:NOBODY ACT:SELL SYM:XAA QTY:100 RT:SIMXL PX:12.5 TIF:DAY");

    const size_t before = orders->Orders().size();
    // Order 9001 has 300 shares left, so this fill completes it and sets off what it holds.
    server->Run([&] { EXPECT_TRUE(orders->FillOrder(9001, 300, 1.0)); });
    std::vector<SimTriggerOrder> news;
    while (news.size() < 3)
    {
        auto p = second.NextOfType(4000);
        ASSERT_TRUE(p);
        uint32_t mask = 0;
        news.push_back(Trigger(*p, &mask));
        EXPECT_EQ((*p)[4], 1);
        // 0x190 is 0x180, the same two bits as in the update above, plus bit 4.
        EXPECT_EQ(mask, 0x190u);
    }
    // The fixture's own trigger order on 9001 goes too.
    EXPECT_EQ(news[0].status, 0x04);
    EXPECT_EQ(news[1].status, 0x04);
    EXPECT_EQ(news[2].status, 0x20);
    EXPECT_EQ(news[2].message, "Unknown account NOBODY");
    server->Run([&] {
        // Three trigger orders went off but only two orders were entered, since the one for NOBODY
        // failed. The map is sorted by id, so its last entry is the newest order.
        ASSERT_EQ(orders->Orders().size(), before + 2);
        const SimOrder& sent = orders->Orders().rbegin()->second;
        EXPECT_EQ(sent.account, 1001);
        EXPECT_EQ(sent.route, "SIMX");
        EXPECT_EQ(sent.qty, 800 - 200); // 500 held and the 300 just bought
        EXPECT_DOUBLE_EQ(sent.price, 12.5);
        EXPECT_FALSE(sent.status & order_flag::kBuy);
    });

    // A cancel of the primary cancels what it holds.
    SimOrder buy;
    buy.account = 1001;
    buy.clientSeq = 31;
    buy.route = "SIMX";
    buy.symbol = "XAA";
    buy.qty = 100;
    buy.price = 1.0;
    buy.status = order_flag::kBuy;
    WireWriter entry(1020);
    entry.Byte(3);
    EncodeRecord(entry, buy, SimOrder::kAllFields);
    c.Send(entry.Finish());
    auto ack = c.NextOfType(1024);
    ASSERT_TRUE(ack);
    // The server's order id stands at offset 9 of the acknowledgement; it is needed to name this
    // order as a primary.
    WireReader a(*ack, 9);
    const int32_t id = a.Int();
    hold(id, "NEWORDER ACC:ACC1001 ACT:SELL SYM:XAA QTY:100 RT:SIMXL PX:12.5 TIF:DAY");
    c.Send(WireWriter(1020).Byte(4).Int(id).Int(0).Finish());
    auto canceled = second.NextOfType(4000);
    ASSERT_TRUE(canceled);
    EXPECT_EQ(Trigger(*canceled).status, 0x40);
}

// A manual order of 500 shares is entered by the trader, then accepted (10) and executed for 200
// (13) by the administrator, which leaves 300. The flags add up on the way: each step keeps those
// set before.
TEST_F(OrderExtrasTest, ManualOrderIsEchoedToItsTraderAndHandledByAnAdministrator)
{
    TestClient trader, admin;
    LogOn(trader);
    LogOn(admin, "admin1", "admin");
    SimManualOrder m;
    m.account = 1001;
    m.shares = 500;
    m.symbol = "XAA";
    m.priceText = "10.5";
    WireWriter send(1029);
    send.Byte(3);
    EncodeRecord(send, m, SimManualOrder::kAllFields);
    auto replies = Exchange(trader, send.Finish());
    ASSERT_EQ(replies.size(), 1u);
    SimManualOrder entered = Manual(replies[0]);
    EXPECT_GT(entered.id, 0);
    EXPECT_EQ(entered.flags, manual_flag::kSending);
    EXPECT_EQ(entered.leftShares, 500);

    // The administrator hears of the new order at once and sees every manual order; the trader
    // hears of each change.
    auto pushed = admin.NextOfType(1029);
    // Reading the push here also keeps it out of the next Exchange, which would return it and
    // spoil the count of one reply.
    ASSERT_TRUE(pushed);
    EXPECT_EQ(Manual(*pushed).id, entered.id);
    replies = Exchange(admin, WireWriter(1029).Byte(2).Byte(3).Int(0).Int(301).Finish());
    ASSERT_EQ(replies.size(), 1u);
    // The replies are dropped on purpose: Exchange drains them, so the next one holds the packets
    // of the execution alone.
    Exchange(admin, WireWriter(1029).Byte(10).Int(entered.id).Finish());
    replies =
        Exchange(admin, WireWriter(1029).Byte(13).Int(entered.id).Int(200).Double(10.5).Finish());
    // The execution is booked as a broker books a fill: the trade, its ticket, the position
    // and the balance, then the manual order itself (it booked nothing at first).
    std::vector<uint16_t> types;
    for (const Bytes& p : replies)
        types.push_back(admin.TypeOf(p));
    // Must be an ASSERT, because the fixed indexes below rely on this exact sequence.
    ASSERT_EQ(types, (std::vector<uint16_t>{1021, 1022, 1002, 1001, 1029}));
    WireReader tr(replies[0], 5);
    SimTrade trade;
    DecodeRecord(tr, trade);
    EXPECT_EQ(
        std::tuple(trade.orderId, trade.trader, trade.account, trade.branch, trade.qty, trade.price,
                   trade.symbol, trade.rrno, trade.status & order_flag::kBuy),
        std::tuple(entered.id, 101, 1001, 1, 200, 10.5, std::string("XAA"), std::string("RR1"), 0));
    WireReader kr(replies[1], 5);
    SimTicket ticket;
    DecodeRecord(kr, ticket);
    EXPECT_EQ(ticket.tradeId, trade.tradeId);
    // The position record starts at 4, as this packet has no action byte, unlike the trade and the
    // ticket. The 500 shares held less the 200 sold give 300.
    WireReader pr(replies[2], 4);
    SimPosition position;
    DecodeRecord(pr, position);
    EXPECT_EQ(std::tuple(position.accountId, position.symbol, position.shares),
              std::tuple(1001, std::string("XAA"), 300));
    SimManualOrder executed = Manual(replies.back());
    EXPECT_EQ(executed.leftShares, 300);
    EXPECT_EQ(executed.flags,
              manual_flag::kSending | manual_flag::kAccepted | manual_flag::kExecuted);
    auto accepted = trader.NextOfType(1029);
    auto heard = trader.NextOfType(1029);
    ASSERT_TRUE(accepted && heard);
    EXPECT_EQ(Manual(*accepted).flags, manual_flag::kSending | manual_flag::kAccepted);
    EXPECT_EQ(Manual(*heard).leftShares, 300);

    // Executing more than is left is refused.
    EXPECT_TRUE(
        Exchange(admin, WireWriter(1029).Byte(13).Int(entered.id).Int(301).Double(10.5).Finish())
            .empty());
}

TEST_F(OrderExtrasTest, RiskLimitsAreEchoedInTheServersForms)
{
    TestClient c;
    LogOn(c, "admin1", "admin");
    SimAccRisk risk;
    risk.account = 1001;
    risk.a = {1, 2};
    risk.maxLoss = 5000;
    risk.b = {3, 4, 5, 6};
    risk.maxUnrealized = 700;
    risk.c = {7, 8, 9, 10};
    WireWriter limits(1040);
    limits.Byte(2);
    risk.Encode(limits);
    Bytes sent = limits.Finish();
    auto replies = Exchange(c, sent);
    EXPECT_EQ(replies, std::vector<Bytes>{sent});

    // The answer is not a plain echo: the server puts a flags byte, 7 here, between the symbol and
    // the three limits.
    replies = Exchange(
        c, WireWriter(1040).Byte(3).Int(1001).Str("XAA").Int(100).Double(50.0).Int(200).Finish());
    EXPECT_EQ(replies, (std::vector<Bytes>{WireWriter(1040)
                                               .Byte(3)
                                               .Int(1001)
                                               .Str("XAA")
                                               .Byte(7)
                                               .Int(100)
                                               .Double(50.0)
                                               .Int(200)
                                               .Finish()}));

    // The question (11) is answered in the form of the setting (12). A count follows the trader's
    // id, with two numbers for a count of 1 and four for a count of 2.
    replies = Exchange(c, WireWriter(1040).Byte(11).Int(101).Finish());
    EXPECT_EQ(replies, (std::vector<Bytes>{
                           WireWriter(1040).Byte(12).Int(101).Int(1).Int(0).Int(0).Finish()}));
    replies =
        Exchange(c, WireWriter(1040).Byte(12).Int(101).Int(2).Int(0).Int(3).Int(0).Int(0).Finish());
    EXPECT_EQ(replies,
              (std::vector<Bytes>{
                  WireWriter(1040).Byte(12).Int(101).Int(2).Int(0).Int(3).Int(0).Int(0).Finish()}));
}

TEST_F(OrderExtrasTest, SymbolInformationIsAnswered)
{
    TestClient c;
    LogOn(c);
    auto replies = Exchange(c, WireWriter(2002).Byte(2).Str("XAA").Str("XAB").Finish());
    ASSERT_EQ(replies.size(), 1u);
    // The fields are read in sequence, so a change in what is sent for XAA shifts all that is read
    // for XAB.
    WireReader r(replies[0], 4);
    EXPECT_EQ(r.Byte(), 2);
    EXPECT_EQ(r.Str(), "XAA");
    EXPECT_EQ(r.Int(), 0x41); // shortable, and on the high-risk list
    EXPECT_EQ(r.Byte(), 'N');
    EXPECT_EQ(r.Int(), 5000);
    EXPECT_EQ(r.Str(), "XAB"); // on the list, not shortable
    EXPECT_EQ(r.Int(), 0);

    // The short and tradable lists are the administrator's.
    TestClient admin;
    LogOn(admin, "admin1", "admin");
    replies = Exchange(admin, WireWriter(2004).Str("XAA").Int(0).Int(0).Finish());
    EXPECT_EQ(replies, (std::vector<Bytes>{
                           WireWriter(2003).Byte(1).Str("XAA").Int(0).Byte(0).Int(0).Finish()}));

    replies = Exchange(admin, WireWriter(2005).Byte(0x01).Finish());
    EXPECT_EQ(replies,
              (std::vector<Bytes>{
                  WireWriter(2005).Byte(0x02).Byte(3).Str("XUA").Str("XUB").Str("XUC").Finish()}));

    replies = Exchange(admin, WireWriter(2006).Byte(1).Str("#BOND1").Finish());
    ASSERT_EQ(replies.size(), 1u);
    WireReader info(replies[0], 4);
    EXPECT_EQ(info.Byte(), 2);
    EXPECT_EQ(info.Str(), "#BOND1");
}

// Pins the layout without a connection. The length counts its own two bytes: 5 for the head, 7 for
// SIMX, 6 for ARC and 1 for the end make 19, or 0x13.
TEST_F(OrderExtrasTest, RouteStatusMatchesItsGoldenBytes)
{
    Bytes expected = {0x13, 0x00, 0xD0, 0x07, 0x01,             // length 19, type 2000, action 1
                      0x04, 'S',  'I',  'M',  'X',  0x03, 0x00, // "SIMX" status 3
                      0x03, 'A',  'R',  'C',  0x00, 0x00,       // "ARC" status 0
                      0x00};                                    // end
    EXPECT_EQ(OrderRole::RouteStatus({{"SIMX", 3}, {"ARC", 0}}), expected);
}

TEST_F(OrderExtrasTest, TradableListsAndAllocatedShortSizesAreStored)
{
    TestClient c;
    LogOn(c, "admin1", "admin");
    // Asks for a list and joins the symbols of all answers. The list number is in the high four
    // bits and the action in the low ones: list 1 is asked with 0x11 and answered with 0x12. The
    // count is a single byte, so 300 symbols need at least two answers.
    auto symbols = [&](int list) {
        std::vector<std::string> out;
        for (const auto& p : Exchange(c, WireWriter(2005).Byte(list << 4 | 1).Finish()))
        {
            EXPECT_LE(p.size(), 2048u);
            WireReader r(p, 4);
            EXPECT_EQ(r.Byte(), list << 4 | 2);
            for (int i = r.Byte(); i > 0; --i)
                out.push_back(r.Str());
        }
        return out;
    };
    EXPECT_EQ(symbols(1).size(), 300u) << "in answers of at most 255";
    Exchange(c, WireWriter(2005).Byte(0x02).Byte(1).Str("XAD").Finish());
    // From XUA, XUB, XUC and the added XAD this takes the first and third, leaving XUB and XAD in
    // their order.
    Exchange(c, WireWriter(2005).Byte(0x03).Byte(2).Str("XUA").Str("XUC").Finish());
    EXPECT_EQ(symbols(0), (std::vector<std::string>{"XUB", "XAD"}));
    Exchange(c, WireWriter(2005).Byte(0x04).Finish());
    EXPECT_TRUE(symbols(0).empty());

    EXPECT_EQ(
        Exchange(c, WireWriter(2008).Byte(1).Int(1001).Str("XAA").Finish()),
        (std::vector<Bytes>{WireWriter(2008).Byte(1).Int(1001).Str("XAA").Int(2000).Finish()}));
    // A negative size must come back with its sign.
    Exchange(c, WireWriter(2008).Byte(2).Int(1001).Str("XAC").Int(-300).Finish());
    EXPECT_EQ(
        Exchange(c, WireWriter(2008).Byte(1).Int(1001).Str("XAC").Finish()),
        (std::vector<Bytes>{WireWriter(2008).Byte(1).Int(1001).Str("XAC").Int(-300).Finish()}));
}

} // namespace
} // namespace simserver
