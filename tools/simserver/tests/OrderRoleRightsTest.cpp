#include "OrderRole.h"
#include "OrderRoleFixture.h"
#include "WireReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace simserver {
namespace {

using namespace test;
using Bytes = std::vector<uint8_t>;
using Dump = std::map<std::string, std::string>;

std::string Hex(const Bytes& bytes)
{
    std::string out;
    char two[3];
    for (uint8_t b : bytes)
    {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out + ' ';
}

template <class Rec> std::string Hex(Rec rec)
{
    WireWriter w(0);
    EncodeRecord(w, rec, Rec::kAllFields);
    return Hex(w.Finish());
}

// Everything the order server keeps that a request could change, a part a line.
Dump StoreOf(const OrderRole& role)
{
    Dump dump;
    const FixtureBroker& store = role.Store();
    for (const auto& a : store.accounts)
    {
        dump["accounts"] += Hex(a);
        dump["balances"] += Hex(*role.Balance(a.accountId));
    }
    for (const auto& u : store.users)
        dump["traders"] += Hex(u.trader) + u.password;
    for (const auto& b : store.branches)
        dump["branches"] += Hex(b);
    for (const auto& p : store.persons)
        dump["persons"] += Hex(p);
    for (const auto& e : store.access)
    {
        WireWriter w(0);
        e.Encode(w);
        dump["access"] += Hex(w.Finish());
    }
    for (const auto& p : role.Positions())
        dump["positions"] += Hex(p);
    for (const auto& t : role.Trades())
        dump["trades"] += Hex(t);
    for (const auto& [id, o] : role.Orders())
        dump["orders"] += Hex(o);
    for (const auto& [id, d] : role.Deals())
        dump["deals"] += Hex(d.Message1033());
    const OrderExtras& x = role.Extras();
    for (const auto& [id, m] : x.manualOrders)
        dump["manual orders"] += Hex(m);
    for (const auto& [account, risk] : x.risk)
    {
        WireWriter w(0);
        risk.Encode(w);
        dump["risk"] += Hex(w.Finish());
    }
    for (const auto& [account, limits] : x.symbolLimits)
        for (const auto& l : limits)
            dump["symbol limits"] += std::to_string(account) + l.symbol +
                                     std::to_string(l.maxPosition) + std::to_string(l.maxLoss) +
                                     std::to_string(l.maxOutstanding) + ' ';
    for (const auto& [account, routes] : x.routeLimits)
        for (const auto& [route, flags] : routes)
            dump["route limits"] += std::to_string(account) + route + std::to_string(flags) + ' ';
    for (const auto& [trader, branches] : x.traderBranches)
        for (int32_t branch : branches)
            dump["trader branches"] += std::to_string(trader) + ':' + std::to_string(branch) + ' ';
    for (const auto& [symbol, s] : x.shortable)
        dump["shortable"] += symbol + std::to_string(s.flags) + std::to_string(s.qty) + ' ';
    for (const auto& [list, symbols] : x.tradableLists)
        for (const auto& symbol : symbols)
            dump["tradable lists"] += std::to_string(list) + symbol + ' ';
    for (const auto& [key, size] : x.allocShort)
        dump["short allocations"] +=
            std::to_string(key.first) + key.second + std::to_string(size) + ' ';
    return dump;
}

// The names of the parts that differ, "" when none does.
std::string Changed(const Dump& before, const Dump& after)
{
    std::string names;
    Dump all = before;
    all.insert(after.begin(), after.end());
    for (const auto& [name, text] : all)
    {
        auto b = before.find(name);
        auto a = after.find(name);
        if (b == before.end() || a == after.end() || b->second != a->second)
            names += name + ' ';
    }
    return names;
}

// The texts of the server messages (2001) among packets.
std::vector<std::string> Messages(const std::vector<Bytes>& packets)
{
    std::vector<std::string> texts;
    for (const Bytes& p : packets)
    {
        if (p.size() < 4 || (p[2] | p[3] << 8) != 2001)
            continue;
        WireReader r(p, 4);
        const uint16_t kind = r.Word();
        r.Word();
        texts.push_back(std::to_string(kind) + ":" + r.Str());
    }
    return texts;
}

bool HasType(const std::vector<Bytes>& packets, uint16_t type)
{
    for (const Bytes& p : packets)
        if (p.size() >= 4 && (p[2] | p[3] << 8) == type)
            return true;
    return false;
}

Bytes Access(uint8_t action, int32_t trader, int32_t account)
{
    SimAccess e;
    e.trader = trader;
    e.account = account;
    e.permissions = 0x09;
    e.deal = 1;
    WireWriter w(1003);
    w.Byte(action);
    e.Encode(w);
    return w.Byte(0).Finish();
}

Bytes AccountNote()
{
    SimAccount a;
    a.accountId = 2001;
    a.note = "mine now";
    WireWriter w(1101);
    w.Byte(2).Byte(0x01);
    EncodeRecord(w, a, 0x1001u);
    return w.Byte(0).Finish();
}

Bytes Balance()
{
    SimBalance b;
    b.accountId = 2001;
    b.amounts[1] = 1e9;
    WireWriter w(1101);
    w.Byte(2).Byte(0x10);
    EncodeRecord(w, b, 0x3u);
    return w.Byte(0).Finish();
}

Bytes Trade(int32_t id)
{
    SimTrade t;
    t.tradeId = id;
    t.trader = 102;
    t.account = 2001;
    t.qty = 5000;
    t.price = 1.0;
    t.symbol = "XAA";
    WireWriter w(1021);
    w.Byte(1);
    EncodeRecord(w, t, SimTrade::kAllFields);
    return w.Finish();
}

Bytes Deal()
{
    SimDeal d;
    d.id = 9;
    d.name = "MINE";
    return d.Message1033();
}

Bytes DealInBlocks()
{
    SimDeal d;
    d.id = 9;
    d.name = "MINE";
    return d.Messages1034().front();
}

Bytes Risk()
{
    SimAccRisk risk;
    risk.account = 2001;
    risk.maxLoss = 1e9;
    WireWriter w(1040);
    w.Byte(2);
    risk.Encode(w);
    return w.Finish();
}

Bytes TraderNote()
{
    SimTrader t;
    t.traderId = 102;
    t.note = "mine now";
    WireWriter w(1100);
    w.Byte(2);
    EncodeRecord(w, t, 0x401u);
    return w.Byte(0).Finish();
}

Bytes ManualOrderEntered()
{
    SimManualOrder m;
    m.account = 1001;
    m.shares = 500;
    m.symbol = "XAA";
    m.priceText = "10.5";
    WireWriter w(1029);
    w.Byte(3);
    EncodeRecord(w, m, SimManualOrder::kAllFields);
    return w.Finish();
}

Bytes OrderEntered()
{
    SimOrder o;
    o.account = 1001;
    o.route = "SIMX";
    o.symbol = "XAA";
    o.qty = 100;
    o.price = 1.0;
    o.status = order_flag::kBuy;
    WireWriter w(1020);
    w.Byte(3);
    EncodeRecord(w, o, SimOrder::kAllFields);
    return w.Finish();
}

struct RightsCase
{
    const char* name;
    Bytes request;
    // What the administrator's request gets back; 0: it changes the store.
    uint16_t answer = 0;
    // Sent by trader1 before the rows: what the request acts on.
    Bytes setup = {};
};

// The manual order trader1 enters in a row's setup gets the first id.
constexpr int32_t kManual = 50001;

const RightsCase kCases[] = {
    {"AccessEntryStored", Access(2, 101, 2001)},
    {"AccessEntryOnAnAdministratorsAccount", Access(2, 101, 4001)},
    {"AccessEntryRemoved", Access(3, 102, 2001)},
    {"AccountChanged", AccountNote()},
    {"BalanceChanged", Balance()},
    {"PositionSet", WireWriter(1102)
                        .Byte(2)
                        .Word(0x50)
                        .Int(2001)
                        .Str("XAA")
                        .Byte(2)
                        .Int(0)
                        .Int(999999)
                        .Int(999999)
                        .Finish()},
    {"TradeBooked", Trade(0)},
    {"TradeCorrected", Trade(7001)},
    {"OrderClosed", WireWriter(1020).Byte(9).Int(9001).Finish()},
    {"BranchAdded",
     WireWriter(1104).Byte(2).Word(0x7).Int(0).Str("NEW").Str("New").Byte(0).Finish()},
    {"DealDeleted", WireWriter(1032).Byte(3).Int(4).Finish()},
    {"DealStored", Deal()},
    {"DealStoredInBlocks", DealInBlocks()},
    {"RiskLimitsSet", Risk()},
    {"SymbolLimitsSet",
     WireWriter(1040).Byte(3).Int(2001).Str("XAA").Int(1).Double(1.0).Int(1).Finish()},
    {"RouteLimitsSet", WireWriter(1040).Byte(5).Int(2001).Str("SIMX").Int(0x7F).Finish()},
    {"TraderBranchesSet", WireWriter(1040).Byte(12).Int(102).Int(1).Int(0).Int(0).Finish()},
    {"TraderBranchesAsked", WireWriter(1040).Byte(11).Int(102).Finish(), 1040},
    {"TraderChanged", TraderNote()},
    {"ManualOrderAccepted", WireWriter(1029).Byte(10).Int(kManual).Finish(), 0,
     ManualOrderEntered()},
    {"ManualOrderRejected", WireWriter(1029).Byte(11).Int(kManual).Finish(), 0,
     ManualOrderEntered()},
    {"ManualOrderCanceled", WireWriter(1029).Byte(12).Int(kManual).Finish(), 0,
     ManualOrderEntered()},
    {"ManualOrderExecuted", WireWriter(1029).Byte(13).Int(kManual).Int(100).Double(10.5).Finish(),
     0, ManualOrderEntered()},
    {"ShortableSet", WireWriter(2004).Str("XAB").Int(1).Int(100000).Finish()},
    {"TradableListAdded", WireWriter(2005).Byte(0x12).Byte(1).Str("XNEW").Finish()},
    {"TradableListRemoved", WireWriter(2005).Byte(0x13).Byte(1).Str("XAA").Finish()},
    {"TradableListEmptied", WireWriter(2005).Byte(0x14).Finish()},
    {"TradableListAsked", WireWriter(2005).Byte(0x11).Finish(), 2005},
    {"ShortAllocated", WireWriter(2008).Byte(2).Int(1001).Str("XAA").Int(1).Finish()},
    {"ShortAllocationAsked", WireWriter(2008).Byte(1).Int(1001).Str("XAA").Finish(), 2008},
    {"OrderFlowAsked", WireWriter(1050).Finish(), 1050, OrderEntered()},
    {"OnlineTradersAsked", WireWriter(11).Int(0).Finish(), 12},
};

class OrderRoleRights : public OrderRoleFixture, public testing::WithParamInterface<RightsCase>
{
protected:
    void SetUp() override
    {
        OrderServerOptions o;
        o.fixedTime = 1700000000;
        StartServer(o);
    }
    Dump Snapshot()
    {
        Dump dump;
        server->Run([&] { dump = StoreOf(*orders); });
        return dump;
    }
};

// Guards the broker that took every change from whoever sent it: a trader could grant himself
// other traders' accounts, set positions, book trades and delete deals.
TEST_P(OrderRoleRights, RefusesTradersAndManagersAndTakesTheAdministrators)
{
    const RightsCase& row = GetParam();
    TestClient trader, manager, admin;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    ASSERT_NO_FATAL_FAILURE(LogOn(manager, "manager1", "pass3"));
    ASSERT_NO_FATAL_FAILURE(LogOn(admin, "admin1", "admin"));
    if (!row.setup.empty())
        Exchange(trader, row.setup);
    const Dump before = Snapshot();
    for (TestClient* refused : {&trader, &manager})
    {
        const auto replies = Exchange(*refused, row.request);
        // The refusal names what is missing, not a bare "No Authority!".
        const std::vector<std::string> messages = Messages(replies);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("100:No Authority! This needs ", 0), 0u)
            << messages[0] << (refused == &trader ? " to trader1" : " to manager1");
        EXPECT_FALSE(row.answer && HasType(replies, row.answer));
        EXPECT_EQ(Changed(before, Snapshot()), "");
    }
    const auto replies = Exchange(admin, row.request);
    EXPECT_EQ(Messages(replies), std::vector<std::string>{});
    if (row.answer)
        EXPECT_TRUE(HasType(replies, row.answer));
    else
        EXPECT_NE(Changed(before, Snapshot()), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, OrderRoleRights, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

class OrderRoleOwnRights : public OrderRoleFixture
{
protected:
    void SetUp() override
    {
        // admin2: an administrator of branch 2 who may not change buying power.
        FixtureUser admin2 = *broker->FindUser("admin1");
        admin2.trader.traderId = 302;
        admin2.trader.login = "admin2";
        admin2.trader.branch = 2;
        admin2.trader.rights[0] |= 0x8000;
        broker->users.push_back(admin2);
        OrderServerOptions o;
        o.fixedTime = 1700000000;
        StartServer(o);
    }
};

TEST_F(OrderRoleOwnRights, ATraderChangesHisOwnPasswordAndABranchAdministratorKeepsToHisBranch)
{
    TestClient trader, admin2;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    ASSERT_NO_FATAL_FAILURE(LogOn(admin2, "admin2", "admin"));

    SimTrader own;
    own.traderId = 101;
    own.password = ScramblePassword("secret");
    WireWriter change(1100);
    change.Byte(2);
    EncodeRecord(change, own, 0x5u);
    EXPECT_EQ(Messages(Exchange(trader, change.Byte(0).Finish())), std::vector<std::string>{});
    std::string password;
    server->Run([&] { password = orders->Store().FindUser("trader1")->password; });
    EXPECT_EQ(password, "secret");

    // Deals of another branch, deleting any deal, and buying power are not his.
    SimDeal ours;
    ours.id = 9;
    ours.branch = 2;
    SimDeal theirs = ours;
    theirs.branch = 1;
    const std::pair<Bytes, const char*> requests[] = {
        {ours.Message1033(), nullptr},
        {theirs.Message1033(), "100:Not Authority!"},
        {WireWriter(1032).Byte(3).Int(9).Finish(), "100:Not Authority!"},
        {Balance(), "100:No Permission to change BP!"},
    };
    for (const auto& [request, refusal] : requests)
    {
        const auto expected =
            refusal ? std::vector<std::string>{refusal} : std::vector<std::string>{};
        EXPECT_EQ(Messages(Exchange(admin2, request)), expected);
    }
    int32_t branch = 0;
    server->Run([&] { branch = orders->Deals().at(9).branch; });
    EXPECT_EQ(branch, 2);
}

// trader1 may allocate: he marks his executions and books their parts on accounts he sees, and
// changes nothing else of a trade.
TEST_F(OrderRoleOwnRights, ATraderWhoMayAllocateBooksTradesOnHisAccountsAlone)
{
    TestClient trader;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    auto tradesOn = [&](int32_t account) {
        std::ptrdiff_t n = 0;
        server->Run([&] {
            n = std::count_if(orders->Trades().begin(), orders->Trades().end(),
                              [&](const SimTrade& t) { return t.account == account; });
        });
        return n;
    };
    const auto before = tradesOn(2001);
    SimTrade mark;
    mark.tradeId = 7001;
    mark.status = 0x3;
    WireWriter marked(1021);
    marked.Byte(1);
    EncodeRecord(marked, mark, 0x1001u);
    EXPECT_EQ(Messages(Exchange(trader, marked.Finish())), std::vector<std::string>{});
    mark.qty = 999999;
    WireWriter changed(1021);
    changed.Byte(1);
    EncodeRecord(changed, mark, 0x11001u);
    const std::string noAllocation = "100:No Authority! This needs \"Allocation Enable\" and an "
                                     "account of your own.";
    EXPECT_EQ(Messages(Exchange(trader, changed.Finish())), std::vector<std::string>{noAllocation});
    for (const auto& [account, refusals] :
         {std::pair{1002, std::vector<std::string>{}},
          std::pair{2001, std::vector<std::string>{noAllocation}}})
    {
        SimTrade part;
        part.account = account;
        part.status = 0x3; // open, sub-allocated
        part.qty = 50;
        part.symbol = "XAB";
        WireWriter booked(1021);
        booked.Byte(1);
        EncodeRecord(booked, part, 0x11004u);
        EXPECT_EQ(Messages(Exchange(trader, booked.Finish())), refusals) << account;
    }
    EXPECT_EQ(tradesOn(1002), 1);
    EXPECT_EQ(tradesOn(2001), before);
}

} // namespace
} // namespace simserver
