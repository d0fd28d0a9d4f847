/*
 * Checks who may change or read what on the order server. A table of requests is run through one
 * parameterized test: users without the right send each first and must get a single refusal and
 * leave the store as it was, then a user with the right sends the same bytes and must succeed.
 * Success shows either as an answer packet or as a difference between two text dumps of the
 * server's state. The tests after the table cover finer rules: a trader's own password, branch
 * administrators, allocation, refused replacements, and the names that orders and mail carry.
 */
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

// The space at the end keeps records apart when their texts are joined into one part of a dump.
std::string Hex(const Bytes& bytes)
{
    std::string out;
    // Two digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t b : bytes)
    {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out + ' ';
}

// Encodes all fields, so a change in a single one alters the text. The packet type 0 is a
// placeholder, since these bytes are only compared. A byte vector still goes to the overload
// above, as a plain function wins over a template that matches equally well.
template <class Rec> std::string Hex(Rec rec)
{
    WireWriter w(0);
    EncodeRecord(w, rec, Rec::kAllFields);
    return Hex(w.Finish());
}

// Everything the order server keeps that a request could change, a part a line.
Dump StoreOf(const OrderRole& role)
{
    // A part without records gets no entry at all. State added to the server later has to be added
    // here too, or the refusal tests cannot notice a change to it.
    Dump dump;
    const FixtureBroker& store = role.Store();
    for (const auto& a : store.accounts)
    {
        dump["accounts"] += Hex(a);
        dump["balances"] += Hex(*role.Balance(a.accountId));
    }
    // The password is held beside the trader record, so it is appended; a changed password would
    // not show otherwise.
    for (const auto& u : store.users)
        dump["traders"] += Hex(u.trader) + u.password;
    for (const auto& b : store.branches)
        dump["branches"] += Hex(b);
    for (const auto& p : store.persons)
        dump["persons"] += Hex(p);
    // Access entries, like mail and risk limits, write themselves with Encode and take no field
    // mask.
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
    for (const auto& [id, t] : x.triggerOrders)
        dump["trigger orders"] += Hex(t);
    for (const auto& m : role.Mail())
    {
        WireWriter w(0);
        m.Encode(w);
        dump["mail"] += Hex(w.Finish());
    }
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
    // Collects the names of both dumps. insert keeps entries that are already there, so each name
    // comes up once; the texts in this map are not used.
    Dump all = before;
    all.insert(after.begin(), after.end());
    for (const auto& [name, text] : all)
    {
        auto b = before.find(name);
        auto a = after.find(name);
        // A part found on one side only counts as changed, as when the first record of its kind is
        // stored or the last is deleted.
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
        // The type is stored low byte first in bytes 2 and 3, and packets of other types are
        // skipped.
        if (p.size() < 4 || (p[2] | p[3] << 8) != 2001)
            continue;
        WireReader r(p, 4);
        const uint16_t kind = r.Word();
        // Read only to step over it to the text. The result joins kind and text, as in "100:Not
        // Authority!".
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

// Action 2 stores the entry and action 3 removes it.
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

// The byte 0x01 announces an account record, where Balance below sends 0x10 in the same packet
// type. Mask 0x1001 is bits 0 and 12, the id and the note, so no other field of the account is
// sent.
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

// Also sent by the branch administrator admin2 further down, who is refused with a message about
// buying power.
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

// Id 0 books a new trade, while the id of an existing one, such as 7001, corrects it.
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

// Sends just the first of the block messages. The table expects that one to store the deal, so the
// deal has to stay small.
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

// Mask 0x401 is bits 0 and 10, the trader's id and the note.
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

// The default account 1001 is one trader1 may use. Rows that need a record out of his reach pass
// 2001 and let trader2 enter it.
Bytes ManualOrderEntered(int32_t account = 1001)
{
    SimManualOrder m;
    m.account = account;
    m.shares = 500;
    m.symbol = "XAA";
    m.priceText = "10.5";
    WireWriter w(1029);
    w.Byte(3);
    EncodeRecord(w, m, SimManualOrder::kAllFields);
    return w.Finish();
}

// A buy far below the market, which rests: new (sub-code 3), or the replacement (5) of the
// order `replaces`; in the name of `trader` (0: whoever sends it).
Bytes OrderEntered(int32_t account = 1001, int32_t trader = 0, int32_t replaces = 0)
{
    SimOrder o;
    o.orderId = replaces;
    o.trader = trader;
    o.account = account;
    o.route = "SIMX";
    o.symbol = "XAA";
    o.qty = 100;
    o.price = 1.0;
    o.status = order_flag::kBuy;
    WireWriter w(1020);
    // The sub-code follows from `replaces`: 0 gives a new order, an id gives the replacement of
    // that order.
    w.Byte(replaces ? 5 : 3);
    EncodeRecord(w, o, SimOrder::kAllFields);
    return w.Finish();
}

// A trigger order that sells ACC2001's XAA, once the order `primary` has filled when one is
// named.
Bytes TriggerOrderStored(int32_t primary = 0)
{
    // With a primary of 10001 the field reads "F=10001"; with 0 it stays empty and the order waits
    // on no other.
    SimTriggerOrder t;
    t.symbol = "XAA";
    if (primary)
        t.primary = "F=" + std::to_string(primary);
    t.orderText = "NEWORDER ACC:ACC2001 ACT:SELL SYM:XAA EXH:Q QTY:100 RT:SIMXL PX:30 TIF:DAY";
    t.status = 0x13;
    WireWriter w(4000);
    w.Byte(0);
    EncodeRecord(w, t, SimTriggerOrder::kAllFields);
    return w.Finish();
}

// Mask 0x8 sends the order text alone. The id goes ahead of the record, as sub-code 1 expects.
Bytes TriggerOrderRewritten(int32_t id)
{
    SimTriggerOrder t;
    t.orderText = "NEWORDER ACC:ACC2001 ACT:SELL SYM:XZZ EXH:Q QTY:9999 RT:SIMXM TIF:DAY";
    WireWriter w(4000);
    w.Byte(1).Int(id);
    EncodeRecord(w, t, 0x8u);
    return w.Finish();
}

// `to` is a login, "ALL", or "ALL:" with a branch code; the table also uses it in lower case.
Bytes Mail(const char* to)
{
    SimMail m;
    m.to = to;
    m.subject = "Note";
    WireWriter w(2011);
    m.Encode(w);
    return w.Finish();
}

// One row of the table. The rows fill the fields by position, so a new field belongs at the end,
// with a default.
struct RightsCase
{
    const char* name;
    // Sent unchanged by the refused users and by the taker, so only the sender's rights differ.
    Bytes request;
    // What the taker's request gets back; 0: it changes the store.
    uint16_t answer = 0;
    // Sent before the rows: what the request acts on.
    Bytes setup = {};
    // Must be a login that may enter the setup record, or the request has nothing to act on.
    const char* setupBy = "trader1";
    // Who is refused, and who then makes the request and has it taken.
    std::vector<const char*> refused = {"trader1", "manager1"};
    const char* taker = "admin1";
};

// The manual order entered in a row's setup gets the first id, and so do the order and the
// trigger order.
constexpr int32_t kManual = 50001;
// These hold because each row runs on its own server and enters at most one such record in its
// setup.
constexpr int32_t kOrder = 10001;
constexpr int32_t kTrigger = 40001;

// A row with only a name and a request expects trader1 and manager1 to be refused and admin1 to
// change the store. "OrderCanceled" shows the longer form: trader2 enters an order on account
// 2001, which gets id 10001; trader1 and manager1 try to cancel it and fail; admin1 then cancels
// it. Rows with an answer type only ask for data, so their success is judged by the reply.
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
    // trader2's records: neither trader1 nor manager1, of another branch, may act on them.
    {"OrderCanceled", WireWriter(1020).Byte(4).Int(kOrder).Int(0).Finish(), 0, OrderEntered(2001),
     "trader2"},
    {"OrderReplaced", OrderEntered(2001, 0, kOrder), 0, OrderEntered(2001), "trader2"},
    // A plain trader acts on his own orders alone, even on his account; his manager on all.
    {"OrderOfAnotherTraderOnHisAccountCanceled",
     WireWriter(1020).Byte(4).Int(kOrder).Int(0).Finish(),
     0,
     OrderEntered(1001),
     "admin1",
     {"trader1"},
     "manager1"},
    {"OrderInAnotherTradersName",
     OrderEntered(1001, 101),
     0,
     {},
     "trader1",
     {"trader2"},
     "manager1"},
    {"TriggerOrdersAsked", WireWriter(4000).Byte(3).Int(102).Finish(), 4000, TriggerOrderStored(),
     "trader2"},
    {"TriggerOrderRewritten", TriggerOrderRewritten(kTrigger), 0, TriggerOrderStored(), "trader2"},
    {"TriggerOrderDeleted", WireWriter(4000).Byte(2).Int(kTrigger).Finish(), 0,
     TriggerOrderStored(), "trader2"},
    {"TriggerOrderOnAnotherTradersOrder", TriggerOrderStored(kOrder), 0, OrderEntered(2001),
     "trader2"},
    {"ManualOrderRead", WireWriter(1029).Byte(2).Byte(1).Int(0).Int(kManual).Finish(), 1029,
     ManualOrderEntered(2001), "trader2"},
    {"ManualOrderCanceledByItsTrader", WireWriter(1029).Byte(4).Int(kManual).Finish(), 0,
     ManualOrderEntered(2001), "trader2"},
    {"ManualOrderOnAnAccountNotSeen", ManualOrderEntered(2001)},
    // Mail to many traders: "ALL" from a manager on, a branch from its own manager or the
    // head office.
    {"MailToAll", Mail("ALL"), 0, {}, "trader1", {"trader1"}, "manager1"},
    {"MailToABranch", Mail("all:est")},
    {"MailToHisBranch", Mail("ALL:HQ"), 0, {}, "trader1", {"trader1"}, "manager1"},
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
    // The dump is built within a single Run call and handed out as a copy, which later requests
    // cannot alter.
    Dump Snapshot()
    {
        Dump dump;
        server->Run([&] { dump = StoreOf(*orders); });
        return dump;
    }
};

// Guards the broker that took every change from whoever sent it: a trader could grant himself
// other traders' accounts, set positions, book trades and delete deals; and the one that let
// a trader act on whatever record an id named: cancel, replace or trigger on another trader's
// orders, read, rewrite or delete his trigger and manual orders, enter orders in his name, and
// mail the whole firm.
TEST_P(OrderRoleRights, RefusesWhoLacksTheRightAndTakesWhoHasIt)
{
    // The refused users go first, because the taker's request changes the very state they are
    // compared against.
    const RightsCase& row = GetParam();
    const std::map<std::string, const char*> passwords = {
        {"trader1", "pass1"}, {"trader2", "pass2"}, {"manager1", "pass3"}, {"admin1", "admin"}};
    std::map<std::string, TestClient> clients;
    // An ASSERT inside LogOn leaves only LogOn, so the wrapper is what ends the test when a logon
    // fails. operator[] creates each client in place in the map.
    for (const auto& [login, password] : passwords)
        ASSERT_NO_FATAL_FAILURE(LogOn(clients[login], login.c_str(), password));
    // Exchange returns after the heartbeat's echo, so the setup is done before the snapshot below
    // is taken.
    if (!row.setup.empty())
        Exchange(clients.at(row.setupBy), row.setup);
    const Dump before = Snapshot();
    for (const char* refused : row.refused)
    {
        const auto replies = Exchange(clients.at(refused), row.request);
        // The refusal names what is missing, not a bare "No Authority!".
        const std::vector<std::string> messages = Messages(replies);
        // Exactly one message is allowed, and the index below depends on it.
        ASSERT_EQ(messages.size(), 1u) << refused;
        // rfind with position 0 can match only at the start, so this tests a prefix; the rest of
        // the text depends on the right that is missing.
        EXPECT_EQ(messages[0].rfind("100:No Authority! This needs ", 0), 0u)
            << messages[0] << " to " << refused;
        // A question changes nothing in the store, so its refusal is also proved by the missing
        // answer. For rows with answer 0 this check is skipped.
        EXPECT_FALSE(row.answer && HasType(replies, row.answer)) << refused;
        EXPECT_EQ(Changed(before, Snapshot()), "") << refused;
    }
    const auto replies = Exchange(clients.at(row.taker), row.request);
    EXPECT_EQ(Messages(replies), std::vector<std::string>{});
    // A row is judged one way or the other: by its answer packet, or by some part of the store
    // that now differs.
    if (row.answer)
        EXPECT_TRUE(HasType(replies, row.answer));
    else
        EXPECT_NE(Changed(before, Snapshot()), "");
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Requests, OrderRoleRights, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

class OrderRoleOwnRights : public OrderRoleFixture
{
protected:
    void SetUp() override
    {
        OrderServerOptions o;
        o.fixedTime = 1700000000;
        StartServer(o);
    }
};

// Puts two limited rights side by side: a trader may change his own password, and admin2 may store
// deals of branch 2 but none of branch 1.
TEST_F(OrderRoleOwnRights, ATraderChangesHisOwnPasswordAndABranchAdministratorKeepsToHisBranch)
{
    TestClient trader, admin2;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    // admin2: the East Desk's administrator, who may not change buying power.
    ASSERT_NO_FATAL_FAILURE(LogOn(admin2, "admin2", "pass5"));

    SimTrader own;
    own.traderId = 101;
    own.password = ScramblePassword("secret");
    WireWriter change(1100);
    change.Byte(2);
    // Mask 0x5 is bits 0 and 2, id and password. The password travels scrambled, and the store
    // must hold it in its plain form "secret".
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
    // The order matters, since all deal requests name id 9. The first stores it in branch 2, the
    // next tries to move it to branch 1, and the third tries to delete it. A null text means that
    // no message is expected.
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
    // Finding deal 9 still in branch 2 shows that neither the move nor the deletion took effect;
    // at() would throw if the deal were gone.
    server->Run([&] { branch = orders->Deals().at(9).branch; });
    EXPECT_EQ(branch, 2);
}

// trader1 may allocate: he marks his executions and books their parts on accounts he sees, and
// changes nothing else of a trade.
TEST_F(OrderRoleOwnRights, ATraderWhoMayAllocateBooksTradesOnHisAccountsAlone)
{
    TestClient trader;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    // Counts inside Run, so the server's own list of trades is read there and only the number
    // leaves.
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
    // Mask 0x1001 sends the trade id and the status, which is the one change allowed to him on an
    // existing trade.
    EncodeRecord(marked, mark, 0x1001u);
    EXPECT_EQ(Messages(Exchange(trader, marked.Finish())), std::vector<std::string>{});
    mark.qty = 999999;
    WireWriter changed(1021);
    changed.Byte(1);
    // The same mask with one more bit, for the quantity, is enough to have the whole request
    // refused.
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
        // Bit 0, the trade id, is left out of the mask, so this books a new trade and corrects
        // none. Account 1002 is taken and 2001 refused.
        EncodeRecord(booked, part, 0x11004u);
        EXPECT_EQ(Messages(Exchange(trader, booked.Finish())), refusals) << account;
    }
    EXPECT_EQ(tradesOn(1002), 1);
    EXPECT_EQ(tradesOn(2001), before);
}

// Guards the replace that cancelled the order it replaced before the broker refused the
// replacement: the order is gone and nothing took its place.
TEST_F(OrderRoleOwnRights, AReplaceTheBrokerRefusesLeavesTheOrderWorking)
{
    // Tries two replacements of order 9001 that must fail, one on an account trader1 has no access
    // to and one for zero shares, then checks that the order is still working.
    TestClient trader;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    std::size_t before = 0;
    server->Run([&] { before = orders->Orders().size(); });
    Bytes noShares = OrderEntered(1001, 0, 9001);
    {
        SimOrder o;
        WireReader r(noShares, 5);
        // Decodes a valid replacement, clears the quantity and encodes it again with the same
        // mask, so the shares are the only reason left to refuse it.
        const uint32_t mask = DecodeRecord(r, o);
        o.qty = 0;
        WireWriter w(1020);
        w.Byte(5);
        EncodeRecord(w, o, mask);
        noShares = w.Finish();
    }
    for (const auto& [request, why] : {std::pair{OrderEntered(2001, 0, 9001), "No account access"},
                                       std::pair{noShares, "Invalid shares"}})
    {
        std::vector<std::pair<int32_t, std::string>> events;
        for (const Bytes& p : Exchange(trader, request))
        {
            if ((p[2] | p[3] << 8) != 1023)
                continue;
            WireReader r(p, 6);
            SimOrderEvent e;
            e.Decode(r);
            // The low byte of the flags holds the kind of event; the higher bits are masked off
            // before comparing.
            events.emplace_back(e.flags & 0xFF, e.note);
        }
        // The whole list is compared, so a cancel event beside the rejection would fail the test
        // too.
        EXPECT_EQ(events, (std::vector<std::pair<int32_t, std::string>>{
                              {SimOrderEvent::kReplaceRej, why}}));
    }
    server->Run([&] {
        // The order keeps its 300 open shares, and the unchanged count shows that no replacement
        // was entered.
        const SimOrder& kept = orders->Orders().at(9001);
        EXPECT_TRUE(kept.status & order_flag::kOpen);
        EXPECT_EQ(kept.leaves, 300);
        EXPECT_EQ(orders->Orders().size(), before);
    });
}

// Guards the broker that filed an order under the trader and enterer its packet named, and a
// mail under the sender it named: a trader ordered in another's name and mailed as admin1.
TEST_F(OrderRoleOwnRights, OrdersAndMailCarryWhoSentThem)
{
    TestClient trader, manager, receiver;
    ASSERT_NO_FATAL_FAILURE(LogOn(trader));
    ASSERT_NO_FATAL_FAILURE(LogOn(manager, "manager1", "pass3"));
    ASSERT_NO_FATAL_FAILURE(LogOn(receiver, "trader2", "pass2"));
    // Enters an order whose packet claims to come from `enteredBy` and returns the trader and
    // enterer that the server stored. The id in the acknowledgement leads to the stored order.
    auto entered = [&](TestClient& c, Bytes request, int32_t enteredBy) {
        SimOrder o;
        WireReader r(request, 5);
        const uint32_t mask = DecodeRecord(r, o);
        o.enteredBy = enteredBy;
        WireWriter w(1020);
        w.Byte(3);
        EncodeRecord(w, o, mask);
        c.Send(w.Finish());
        auto ack = c.NextOfType(1024);
        EXPECT_TRUE(ack);
        WireReader a(*ack, 9);
        const int32_t id = a.Int();
        std::pair<int32_t, int32_t> names;
        server->Run([&] {
            const SimOrder& stored = orders->Orders().at(id);
            names = {stored.trader, stored.enteredBy};
        });
        return names;
    };
    // The packet claims 102 as enterer, but the session of trader1, who is 101, decides both
    // names.
    EXPECT_EQ(entered(trader, OrderEntered(1001), 102), std::pair(101, 101));
    // trader1's manager enters one for him.
    EXPECT_EQ(entered(manager, OrderEntered(1001, 101), 101), std::pair(101, 201));
    EXPECT_EQ(Messages(Exchange(trader, OrderEntered(1001, 102))),
              std::vector<std::string>{"100:No Authority! This needs the Manager or Admin role "
                                       "to enter an order in another trader's name."});

    SimMail forged;
    // The sender named here must not survive: trader2 is to see "trader1", the login of the
    // session that sent the mail.
    forged.from = "admin1";
    forged.to = "trader2";
    forged.subject = "Orders";
    WireWriter w(2011);
    forged.Encode(w);
    trader.Send(w.Finish());
    // Mail goes in as type 2011 and reaches its receiver as type 2010.
    auto got = receiver.NextOfType(2010);
    ASSERT_TRUE(got);
    WireReader r(*got, 4);
    SimMail delivered;
    delivered.Decode(r);
    EXPECT_EQ(delivered.from, "trader1");
}

} // namespace
} // namespace simserver
