/*
 * Checks three things an administrator asks of the order server: adding a branch, listing online
 * traders and reading the day's order flow. Each test logs on as admin1, sends the raw request and
 * checks the reply packets; the branch test also looks into the broker's store. The clock is
 * fixed, so time stamps can be compared exactly.
 */
#include "OrderRole.h"
#include "OrderRoleFixture.h"
#include "WireReader.h"

#include <gtest/gtest.h>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;

class OrderRoleAdmin : public OrderRoleFixture
{
protected:
    void SetUp() override
    {
        OrderServerOptions o;
        o.fixedTime = 1700000000;
        StartServer(o);
    }
    // Copies the store inside Run, so the test can look at it afterwards without touching the
    // server's state.
    FixtureBroker Store()
    {
        FixtureBroker store;
        server->Run([&] { store = orders->Store(); });
        return store;
    }
};

// Id 0 asks for a new branch. The fixture has three, so the new one gets id 4 and is the last of
// four in the store.
TEST_F(OrderRoleAdmin, ANewBranchIsStoredWithItsPersonAndAnnouncedToEverySession)
{
    TestClient admin, trader;
    ASSERT_NO_FATAL_FAILURE(LogOn(admin, "admin1", "admin"));
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    // Branch 0 with code and name, then its contact person (branch link and first name).
    admin.Send(WireWriter(1104)
                   .Byte(2)
                   .Word(0x207)
                   .Int(0)
                   .Str("NEW")
                   .Str("New Desk")
                   .Word(0x23)
                   .Int(0)
                   .Int(0)
                   .Str("Ann")
                   .Byte(0)
                   .Finish());
    for (TestClient* c : {&admin, &trader})
    {
        auto person = c->NextOfType(1010);
        ASSERT_TRUE(person);
        auto record = c->NextOfType(1004);
        ASSERT_TRUE(record);
        WireReader r(*record, 4);
        SimBranch branch;
        DecodeRecord(r, branch);
        EXPECT_EQ(branch.branchId, 4);
        EXPECT_EQ(branch.name, "New Desk");
        EXPECT_NE(branch.ints[0], 0) << "the new person is the contact";
        // The server stamps the record with its own clock, which SetUp fixed.
        EXPECT_EQ(branch.ints[2], 1700000000);
    }
    const FixtureBroker store = Store();
    ASSERT_EQ(store.branches.size(), 4u);
    EXPECT_EQ(store.branches.back().code, "NEW");
    const SimBranch& added = store.branches.back();
    // The link runs both ways: the branch holds the person's owner number in ints[0], and the
    // person holds the branch id in int1.
    auto person = std::find_if(store.persons.begin(), store.persons.end(),
                               [&](const SimPerson& p) { return p.owner == added.ints[0]; });
    ASSERT_NE(person, store.persons.end());
    EXPECT_EQ(person->first, "Ann");
    EXPECT_EQ(person->int1, 4);
}

TEST_F(OrderRoleAdmin, OnlineTradersCarryTheConnectionsAndTheLogonsAddresses)
{
    TestClient admin;
    ASSERT_NO_FATAL_FAILURE(LogOn(admin, "admin1", "admin"));
    const auto replies = Exchange(admin, WireWriter(11).Int(0).Finish());
    ASSERT_EQ(replies.size(), 1u);
    WireReader r(replies[0], 4);
    ASSERT_EQ(r.Int(), 1);
    EXPECT_EQ(r.Int(), 301);
    EXPECT_EQ(r.Int(), 1700000000);
    EXPECT_EQ(r.Int(), 0x0102);
    // The address is kept in network byte order: 7F 00 00 01 read low byte first gives 0x0100007F.
    EXPECT_EQ(r.Int(), 0x0100007F) << "the peer, 127.0.0.1";
    EXPECT_EQ(r.Int(), 0x0100007F) << "as the logon carried it";
}

TEST_F(OrderRoleAdmin, TheOrderFlowIsEveryEventOfTheDayInPacketsOfTwenty)
{
    TestClient admin;
    ASSERT_NO_FATAL_FAILURE(LogOn(admin, "admin1", "admin"));
    // Sent without reading the replies, so the Exchange below returns these orders' answers as
    // well and has to be filtered by type.
    for (int i = 0; i < 25; ++i)
    {
        WireWriter w(1020);
        w.Byte(3);
        SimOrder o;
        o.trader = 301;
        o.account = 1001;
        o.clientSeq = i + 1;
        o.route = "SIMX";
        o.symbol = "XAA";
        o.qty = 100;
        o.price = 1.0;
        o.status = order_flag::kBuy;
        EncodeRecord(w, o, SimOrder::kAllFields);
        admin.Send(w.Finish());
    }
    std::vector<Bytes> flow;
    for (const Bytes& p : Exchange(admin, WireWriter(1050).Finish()))
        if (p[2] == (1050 & 0xFF) && p[3] == (1050 >> 8))
            flow.push_back(p);
    ASSERT_GE(flow.size(), 2u);
    int events = 0;
    for (std::size_t i = 0; i < flow.size(); ++i)
    {
        EXPECT_EQ(flow[i][4], 1);
        // Only the last packet may hold fewer than 20 events; 25 events would come as 20 and 5.
        if (i + 1 < flow.size())
        {
            EXPECT_EQ(flow[i][5], 20);
        }
        events += flow[i][5];
    }
    EXPECT_GE(events, 25) << "at least the accept of every order";
}

} // namespace
} // namespace simserver
