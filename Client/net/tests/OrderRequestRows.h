/*
 * Ties calls on a COrderSession to the packets they should produce and the values they should
 * return. Wire assembles the expected bytes without CPacket, so a mistake in the packet writer
 * cannot repeat itself in the expectation. The Sample functions supply records with fixed
 * contents, and RequestRows joins record, call, version and results in one table. New and replaced
 * orders are not in that table; DecodeOrderPacket reads such a packet back into an st_Order so
 * that its fields can be compared.
 */
#pragma once
// Every request builder of the order session with the bytes it must put on the wire, shared
// by the tests against a recording link and against the simulated order server.

#include "COrderSession.h"
#include "CPacket.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Mail.h"
#include "st_Order.h"
#include "st_Trade.h"
#include "st_TriggerOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace test {

using Packet = std::vector<char>;

// Builds an expected packet by hand: little-endian fields after the length word, which the
// conversion to a packet fills in.
class Wire
{
public:
    // The leading zero word holds the place of the length. Wire(1020).B(4).I(77).I(0) grows to 2 +
    // 2 + 1 + 4 + 4 = 13 bytes and converts to a packet that starts 13, 0, 0xFC, 3, 4, 77.
    explicit Wire(int type) { W(0).W(type); }
    Wire& B(int v)
    {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    Wire& W(int v) { return B(v & 0xFF).B((v >> 8) & 0xFF); }
    Wire& I(std::int32_t v)
    {
        // Splitting the unsigned form keeps the bit pattern of a negative number: -1 becomes four
        // bytes of 0xFF.
        auto u = static_cast<std::uint32_t>(v);
        return B(u & 0xFF).B((u >> 8) & 0xFF).B((u >> 16) & 0xFF).B((u >> 24) & 0xFF);
    }
    // Writes one length byte, then the characters without a terminating zero: XAA becomes 3, X, A,
    // A. The text must stay within 255 bytes, since a longer count does not fit the length byte.
    Wire& S(const char* text)
    {
        B(static_cast<int>(std::strlen(text)));
        m_bytes.insert(m_bytes.end(), text, text + std::strlen(text));
        return *this;
    }
    // Being implicit, the conversion lets a row list Wire chains where packets are expected. It
    // fills in the length on a copy, counting the length word itself, so the builder can still be
    // extended afterwards.
    operator Packet() const
    {
        Packet out = m_bytes;
        out[0] = static_cast<char>(out.size() & 0xFF);
        out[1] = static_cast<char>(out.size() >> 8);
        return out;
    }

private:
    Packet m_bytes;
};

// Fields not set here are zero from the braces, and the TriggerOrderNew row relies on that: it
// expects zeros and zero-length texts for them.
inline st_TriggerOrder SampleTriggerOrder()
{
    st_TriggerOrder record{};
    std::strcpy(record.Symbol, "XAA");
    std::strcpy(record.PrimaryText, "F=9001");
    std::strcpy(record.OrderText, "NEWORDER RT:ARCAL");
    record.Status = st_TriggerOrder::kNewStatus;
    record.TraderID = 101;
    return record;
}

// Each field has a value of its own, so two swapped fields show up in the bytes. The AccessChange
// row expects m_date, 7, ahead of AccInt4 and AccInt5, unlike the order here.
inline st_AccAccess SampleAccess()
{
    st_AccAccess entry{};
    entry.TraderId = 101;
    entry.AccountId = 202;
    entry.AccFlags = 0x13;
    entry.DealId = 4;
    entry.AccInt4 = 5;
    entry.AccInt5 = 6;
    entry.m_date = 7;
    return entry;
}

// The position row passes mask 0x150 and expects 0x5F: the key bits 0x0F are added and 0x100 is
// left out, so 0x10 and 0x40 remain for InitShare 100 and Shares 300. Avgcost is set but must not
// appear in the packet.
inline st_Position SamplePosition()
{
    st_Position position{};
    position.AccountId = 202;
    std::strcpy(position.Symbol, "MSFT");
    position.PosType = 2;
    position.PosInt3 = 9;
    position.InitShare = 100;
    position.Shares = 300;
    position.Avgcost = 25.5;
    return position;
}

inline st_Order SampleOrder()
{
    st_Order order{};
    order.OrderID = 77;
    return order;
}

// The checked calls in the table return 0 or 1, so -1 cannot be mistaken for a result.
inline constexpr int kNone = -1; // a request with no result

// The version belongs to the row because it can change the packet type, as for traders at 549 and
// 550, or suppress the packet, as for trigger orders at 547.
struct RequestRow
{
    const char* name;
    int version;
    // Takes the session as an argument, so the same row can run against different sessions, logged
    // on or off.
    std::function<int(COrderSession&)> call;
    std::vector<Packet> packets; // sent when logged on
    int loggedOnResult;
    int loggedOffResult;
};

// Every builder, with its bytes when logged on and its result logged on and off.
inline const std::vector<RequestRow>& RequestRows()
{
    // Built once, on the first call; later callers get a reference to the same list.
    static const std::vector<RequestRow> rows = {
        RequestRow{"CancelBelowOneSendsZero",
                   550,
                   [](COrderSession& s) { return s.CancelOrder(SampleOrder(), -5); },
                   {Wire(1020).B(4).I(77).I(0)},
                   1,
                   0},
        RequestRow{"CancelPart",
                   550,
                   [](COrderSession& s) { return s.CancelOrder(SampleOrder(), 300); },
                   {Wire(1020).B(4).I(77).I(300)},
                   1,
                   0},
        RequestRow{"Close",
                   550,
                   [](COrderSession& s) { return s.CloseOrder(SampleOrder()); },
                   {Wire(1020).B(9).I(77).I(0)},
                   1,
                   0},
        RequestRow{"OrdersOfOneRecordQueueBothThenSendOnce",
                   550,
                   [](COrderSession& s) {
                       // One query gives two packets, type 1020 and then 1029, with the same body.
                       // With 1 as first argument a zero int follows the id 55; with 3, as in the
                       // next row, the packet ends at the id.
                       s.QueryOrders(1, 0, 55);
                       return kNone;
                   },
                   {Wire(1020).B(2).B(1).I(0).I(55).I(0), Wire(1029).B(2).B(1).I(0).I(55).I(0)},
                   kNone,
                   kNone},
        RequestRow{"OrdersOfATrader",
                   550,
                   [](COrderSession& s) {
                       s.QueryOrders(3, 0, 101);
                       return kNone;
                   },
                   {Wire(1020).B(2).B(3).I(0).I(101), Wire(1029).B(2).B(3).I(0).I(101)},
                   kNone,
                   kNone},
        RequestRow{"TradesAnswerOneEitherWay",
                   550,
                   [](COrderSession& s) { return s.QueryTrades(1, 0, 9); },
                   {Wire(1021).B(2).B(1).I(0).I(9).I(0)},
                   1,
                   1},
        RequestRow{"TradeCorrection",
                   550,
                   [](COrderSession& s) {
                       // The mask 0x5 has two bits set and two fields follow it, the trade id and
                       // the account; the fields left at zero are not sent.
                       st_Trade trade{};
                       trade.TradeID = 20001;
                       trade.Account = 202;
                       return s.SendTrade(trade, 0x5);
                   },
                   {Wire(1021).B(1).I(0x5).I(20001).I(202)},
                   1,
                   0},
        RequestRow{"Tickets",
                   550,
                   [](COrderSession& s) { return s.QueryTickets(4, 0); },
                   {Wire(1022).B(2).B(2).I(0).I(4)},
                   0,
                   0},
        RequestRow{"AccessOfATrader",
                   550,
                   [](COrderSession& s) { return s.QueryAccAccess(3, 0, 101); },
                   {Wire(1003).B(1).B(3).I(0).I(101).B(0)},
                   0,
                   0},
        RequestRow{"AccessChange",
                   550,
                   [](COrderSession& s) { return s.SendAccAccess(SampleAccess(), 2); },
                   {Wire(1003).B(2).I(101).I(202).I(0x13).I(4).I(7).I(5).I(6).B(0)},
                   0,
                   0},
        RequestRow{"AccountsOfABranch",
                   550,
                   [](COrderSession& s) { return s.QueryAccounts(2, 0, 5); },
                   {Wire(1101).B(1).B(2).I(0).I(5)},
                   0,
                   0},
        RequestRow{"PositionsAnswerOneEitherWay",
                   550,
                   [](COrderSession& s) { return s.QueryPositions(1, 0, 8); },
                   {Wire(1102).B(1).B(1).I(0).I(8).I(0)},
                   1,
                   1},
        RequestRow{"PositionChangeCarriesTheKeyAndTheMaskedAmounts",
                   550,
                   [](COrderSession& s) { return s.SendPosition(SamplePosition(), 0x150); },
                   {Wire(1102).B(2).W(0x5F).I(202).S("MSFT").B(2).I(9).I(100).I(300)},
                   1,
                   0},
        RequestRow{"OneBranch",
                   550,
                   [](COrderSession& s) { return s.QueryBranches(12); },
                   {Wire(1104).B(1).B(1).I(12)},
                   0,
                   0},
        RequestRow{"EveryBranch",
                   550,
                   [](COrderSession& s) { return s.QueryBranches(0); },
                   {Wire(1104).B(1).B(2).I(0)},
                   0,
                   0},
        RequestRow{"TradersFrom550",
                   550,
                   [](COrderSession& s) { return s.QueryTraders(3, 0, 101); },
                   {Wire(1105).B(1).B(3).I(0).I(101)},
                   0,
                   0},
        RequestRow{"TradersBefore550",
                   549,
                   [](COrderSession& s) { return s.QueryTraders(3, 0, 101); },
                   {Wire(1100).B(1).B(3).I(0).I(101)},
                   0,
                   0},
        RequestRow{"Persons",
                   550,
                   [](COrderSession& s) { return s.QueryPersons(1, 0, 3); },
                   {Wire(1110).B(1).B(1).I(0).I(3)},
                   0,
                   0},
        RequestRow{"Addresses",
                   550,
                   [](COrderSession& s) { return s.QueryAddresses(2, 0, 2); },
                   {Wire(1111).B(1).B(2).I(0).I(2)},
                   0,
                   0},
        RequestRow{"DealPathsAbove546",
                   547,
                   [](COrderSession& s) { return s.QueryDeals(5, 6); },
                   {Wire(1034).B(2).I(5).I(6)},
                   0,
                   0},
        RequestRow{"DealEntriesAt546",
                   546,
                   [](COrderSession& s) { return s.QueryDeals(5, 6); },
                   {Wire(1033).B(2).I(5).I(6)},
                   0,
                   0},
        RequestRow{"TriggerOrdersFrom548",
                   548,
                   [](COrderSession& s) { return s.QueryTriggerOrders(101); },
                   {Wire(4000).B(3).I(101)},
                   1,
                   1},
        RequestRow{"NoTriggerOrdersBefore548",
                   547,
                   [](COrderSession& s) { return s.QueryTriggerOrders(101); },
                   {},
                   0,
                   0},
        // A new trigger order carries all nine fields under the full mask; an update the id,
        // then the symbol and the order text.
        RequestRow{"TriggerOrderNew",
                   548,
                   [](COrderSession& s) { return s.SendTriggerOrder(SampleTriggerOrder(), 0); },
                   {Wire(4000)
                        .B(0)
                        .W(0xFFFF)
                        .S("")
                        .S("XAA")
                        .S("F=9001")
                        .S("NEWORDER RT:ARCAL")
                        .I(0x13)
                        .I(101)
                        .I(0)
                        .S("")
                        .I(0)},
                   1,
                   0},
        RequestRow{"TriggerOrderUpdate",
                   548,
                   [](COrderSession& s) {
                       // Mask 0x000A is 2 + 8, the second and fourth of the nine fields of a new
                       // order: symbol and order text. Primary text, status and trader are set in
                       // the record but stay off the wire.
                       st_TriggerOrder record = SampleTriggerOrder();
                       record.ID = 12;
                       return s.SendTriggerOrder(record, 1);
                   },
                   {Wire(4000).B(1).I(12).W(0x000A).S("XAA").S("NEWORDER RT:ARCAL")},
                   1,
                   0},
        RequestRow{"TriggerOrderDelete",
                   548,
                   [](COrderSession& s) { return s.DeleteTriggerOrder(12); },
                   {Wire(4000).B(2).I(12)},
                   1,
                   0},
        // The mail record whole, each text with its length byte, no sub-code.
        RequestRow{"MailSend",
                   550,
                   [](COrderSession& s) {
                       // Clear has to come before the fields are set: mail has no initializer, and
                       // the row expects zeros in whatever is not filled in below.
                       st_Mail mail;
                       mail.Clear();
                       std::strcpy(mail.from, "trader1");
                       std::strcpy(mail.to, "trader2");
                       std::strcpy(mail.subject, "Hi");
                       mail.Flag = 3;
                       // The line break stays inside one text of 3 + 2 + 3 = 8 characters; the
                       // other three lines go out as zero-length texts.
                       std::strcpy(mail.lines[0], "one\r\ntwo");
                       return s.SendMail(mail);
                   },
                   {Wire(2011)
                        .S("trader1")
                        .S("trader2")
                        .I(0)
                        .S("Hi")
                        .I(3)
                        .B(0)
                        .S("one\r\ntwo")
                        .S("")
                        .S("")
                        .S("")
                        .I(0)},
                   1,
                   0}};
    return rows;
}

// The order record that follows the header of a new or replaced order.
inline st_Order DecodeOrderPacket(const Packet& packet, int sub)
{
    st_Order order{};
    // Five bytes are the length word, the type word and the sub-code. ADD_FAILURE with a return
    // stands here because the fatal ASSERT macros need a function that returns void.
    if (packet.size() < 5)
    {
        ADD_FAILURE() << "no order packet";
        return order;
    }
    CPacket in;
    in.Attach(packet.data(), 2);
    EXPECT_EQ(in.GetWord(), 1020);
    EXPECT_EQ(in.GetByte(), sub);
    std::uint32_t mask = 0;
    // Decode fills the order and reports in mask which fields the packet had. A failed check does
    // not stop the function, so the caller gets the order in whatever state it reached.
    EXPECT_EQ(order.Decode(in, mask), 1);
    EXPECT_EQ(mask, st_Order::kFullMask);
    // The read position must end at the packet size, so leftover bytes count as a failure too.
    EXPECT_EQ(in.GetLen(), packet.size());
    return order;
}

} // namespace test
