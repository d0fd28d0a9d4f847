#pragma once
// trader1 on a connection of its own to the simulated order server, beside the program under
// test: what the trader sends and receives while an administrator watches.

#include "OrderExtras.h"
#include "SimRecords.h"
#include "tests/TestClient.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace e2e {

// Logs trader1 (or the trader named) on through the client.
inline void TraderLogOn(simserver::test::TestClient& trader, std::uint16_t port,
                        const char* login = "trader1", const char* password = "pass1")
{
    ASSERT_TRUE(trader.Connect(port));
    trader.Send(simserver::test::OrderLogon(login, password));
    auto reply = trader.NextOfType(2);
    ASSERT_TRUE(reply);
    ASSERT_EQ((*reply)[4], 1);
}

// The trader buys 100 XAA far below the market on the account (ACC1001 unless named), with
// the client sequence seq, in his own name; the new order's id, 0 without an acknowledgement.
inline std::int32_t TraderBuys(simserver::test::TestClient& trader, std::int32_t seq,
                               std::int32_t account = 1001)
{
    simserver::SimOrder order;
    order.account = account;
    order.clientSeq = seq;
    order.route = "SIMX";
    order.symbol = "XAA";
    order.qty = 100;
    order.price = 1.00;
    order.status = simserver::order_flag::kBuy;
    simserver::WireWriter w(1020);
    w.Byte(3);
    simserver::EncodeRecord(w, order, simserver::SimOrder::kAllFields);
    trader.Send(w.Finish());
    auto ack = trader.NextOfType(1024);
    if (!ack)
        return 0;
    simserver::WireReader r(*ack, 4);
    r.Byte();
    r.Int();
    return r.Int();
}

// trader1 asks the firm for a manual order: ACC1001 buys 500 XAA at 10.25 on NYSE.
inline void TraderSendsManualOrder(simserver::test::TestClient& trader)
{
    simserver::SimManualOrder m;
    m.account = 1001;
    m.shares = 500;
    m.symbol = "XAA";
    m.priceText = "10.25";
    m.exchange = "NYSE";
    m.flags = 0x40;
    simserver::WireWriter send(1029);
    send.Byte(3);
    simserver::EncodeRecord(send, m, simserver::SimManualOrder::kAllFields);
    trader.Send(send.Finish());
}

} // namespace e2e
