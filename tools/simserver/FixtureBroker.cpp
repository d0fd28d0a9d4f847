#include "FixtureBroker.h"

#include "BrokerBooks.h"
#include "Scrambler.h"

#include <algorithm>
#include <map>
#include <set>

namespace simserver {

namespace {

// Quote-data rights of the fixture traders: level 2, option chain, news and every book.
constexpr int32_t kQuoteRights =
    0x100 | 0x1000 | 0x2000 | 0x02000000 | 0x04000000 | 0x08000000 | 0x10000000;

// First rights words: 0x2000 news headlines and queries, 0x4000 news stories.
constexpr int32_t kNewsRights = 0x2000 | 0x4000;
constexpr int32_t kStoryRight = 0x4000;

FixtureUser MakeUser(int32_t id, const char* login, const char* password, int32_t branch,
                     int32_t flags, int32_t rights)
{
    FixtureUser u;
    u.trader.traderId = id;
    u.trader.login = login;
    u.trader.password = ScramblePassword(password);
    u.trader.branch = branch;
    u.trader.flags = flags;
    u.trader.rights = {rights, 0, 0};
    u.trader.note = std::string("fixture ") + login;
    u.password = password;
    u.quoteCredential = "QC" + std::to_string(id);
    return u;
}

SimBranch MakeBranch(int32_t id, const char* code, const char* name)
{
    SimBranch b;
    b.branchId = id;
    b.code = code;
    b.name = name;
    b.flags = 1;
    return b;
}

} // namespace

FixtureBroker::FixtureBroker(uint64_t seed)
{
    branches = {MakeBranch(1, "HQ", "Head Office"), MakeBranch(2, "EST", "East Desk"),
                MakeBranch(3, "WST", "West Desk")};

    using namespace trader_flag;
    users = {
        // trader2 may sell beyond the long position as a sell and a short sale, and reads no
        // news, for the refusals.
        MakeUser(101, "trader1", "pass1", 1, kOpen | kQuoteRights, kNewsRights),
        MakeUser(102, "trader2", "pass2", 2, kOpen | kQuoteRights | kSplitSell, 0),
        MakeUser(201, "manager1", "pass3", 1, kOpen | kManager | kQuoteRights, kStoryRight),
        // The head office's administrator: deal control, no limits, and feed control, which
        // opening a trader takes.
        MakeUser(301, "admin1", "admin", 0,
                 kOpen | kAdmin | kFeedControl | kQuoteRights | 0x20000000 | 0x01000000,
                 kStoryRight),
        MakeUser(401, "closed1", "pass4", 3, 0, kStoryRight),
        // The East Desk's administrator: deal control over his branch's deals alone, and
        // "Admin can not change BP".
        MakeUser(302, "admin2", "pass5", 2,
                 kOpen | kAdmin | kFeedControl | kQuoteRights | 0x20000000 | 0x01000000,
                 kStoryRight | 0x8000),
    };
    // The demo trader may open the NOII list and send manual orders; trader2 may not.
    users[0].trader.rights[0] |= 0x4000000 | 0x800000;
    // trader1 may also allocate executions over sub-accounts.
    users[0].trader.rights[0] |= 0x8;
    // closed1's logon expires at the start of 2027.
    users[4].trader.expire = 1798761600;

    struct AccountSeed
    {
        int32_t id;
        const char* name;
        int32_t flags; // 1 open, 0x10 margin, 0x20 training
        int32_t owner;
    };
    const AccountSeed seeds[] = {{1001, "ACC1001", 0x11, 101},
                                 {1002, "ACC1002", 0x01, 101},
                                 {1003, "TRN1003", 0x31, 101},
                                 {2001, "ACC2001", 0x11, 102},
                                 {3001, "ACC3001", 0x11, 201},
                                 // Only administrators see these: an "MTS Sub" account, a
                                 // closed margin account and a deleted one.
                                 {4001, "MTS4001", 0x09, 0},
                                 {4002, "ACC4002", 0x10, 0},
                                 {4003, "ACC4003", 0x12, 0}};
    double scale = 1.0 + static_cast<double>(seed % 10) / 10.0;
    for (const auto& s : seeds)
    {
        SimAccount a;
        a.accountId = s.id;
        a.name = s.name;
        a.flags = s.flags;
        a.rrno = "RR" + std::to_string(s.id % 100);
        a.note = std::string("account ") + s.name;
        // An account belongs to its owner's branch; the firm's own to the head office.
        if (const FixtureUser* owner = FindUserById(s.owner))
            a.branch = owner->trader.branch;
        // The holder and the first address are filed under the account's id.
        a.int7 = s.id;
        a.int8 = s.id;
        accounts.push_back(a);

        SimBalance b;
        b.accountId = s.id;
        double equity = 50000.0 * scale * static_cast<double>(1 + s.id % 3);
        b.amounts[1] = (s.flags & 0x10) ? equity * 4 : equity; // start buying power
        b.amounts[2] = (s.flags & 0x10) ? equity * 2 : equity; // start overnight
        b.amounts[3] = equity;                                 // start equity
        b.amounts[4] = equity;                                 // start margin equity
        // The current figures start where the day opened.
        b.amounts[6] = b.amounts[1];
        b.amounts[7] = b.amounts[2];
        b.amounts[9] = b.amounts[3];
        b.amounts[10] = b.amounts[4];
        balances.push_back(b);

        SimAccess e;
        e.trader = s.owner;
        e.account = s.id;
        // 'E' and 'T': the owner may enter orders; ACC1002's owner may only look at it.
        e.permissions = s.id == 1002 ? 0x01 : 0x09;
        e.deal = 1;
        // Stored by the server on an earlier day, so an administrator may remove it.
        e.modified = 1700000000;
        access.push_back(e);

        SimPerson p;
        p.owner = s.id;
        p.typeLetter = 'I';
        p.first = "Pat";
        p.last = std::string("Holder") + std::to_string(s.id);
        p.phone = "555-0100";
        persons.push_back(p);

        SimAddress addr;
        addr.owner = s.id;
        addr.street = std::to_string(s.id) + " Market Street";
        addr.city = "Springfield";
        addr.state = "ST";
        addr.zip = "00001";
        addr.country = "Nowhere";
        addresses.push_back(addr);
    }

    // Positions at the start of the day; the day's trades below are booked on them.
    auto position = [&](int32_t account, const char* symbol, uint8_t type, int32_t shares,
                        double cost) {
        SimPosition p;
        p.accountId = account;
        p.symbol = symbol;
        p.type = type;
        p.initShares = shares;
        p.shares = shares;
        p.avgCost = cost;
        p.double5 = cost; // the start-of-day cost
        positions.push_back(p);
    };
    position(1001, "XAA", 2, 500, 20.0 * scale);
    // Short 100 overnight; trade 7001 sells 100 more short today.
    position(1001, "XAB", 3, 100, 35.5);
    position(1002, "XABC", 1, 100, 12.25);
    position(2001, "XAA", 2, 1000, 19.75);
    // Closed during the day: shown only when flat positions are asked for.
    position(2001, "XAC", 1, 0, 0);
    // Overnight positions of an option and of the training account, for the position check.
    position(1001, "+XAA^F1H25", 2, 10, 1.25);
    position(1003, "XAA", 2, 300, 8.0);

    SimOrder open;
    open.orderId = 9001;
    open.trader = 101;
    open.account = 1001;
    open.enteredBy = 101;
    open.branch = 1;
    open.route = "SIMX";
    open.status = order_flag::kOpen | order_flag::kAccepted | order_flag::kBuy;
    open.cloid = "9001";
    open.qty = 300;
    open.leaves = 300;
    open.symbol = "XAA";
    open.exchange = 'Q';
    open.price = 1.00;
    open.rrno = "RR1";
    open.tif = 0xFFFB;
    open.options = 0x4;
    open.showQty = 300;
    orders.push_back(open);

    SimOrder done = open;
    done.orderId = 9002;
    done.status = order_flag::kExecuted | order_flag::kAccepted;
    done.cloid = "9002";
    done.qty = 100;
    done.leaves = 0;
    done.symbol = "XAB";
    done.price = 35.5;
    done.execCount = 1;
    done.showQty = 100;
    orders.push_back(done);
    AddTrainingOrders();

    SimTrade t;
    t.tradeId = 7001;
    t.trader = 101;
    t.account = 1001;
    t.enteredBy = 101;
    t.origAccount = 1001;
    t.origTrader = 101;
    t.orderId = 9002;
    t.branch = 1;
    t.route = "SIMX";
    t.status = 1;
    t.execNum = 1;
    t.cloid = "9002";
    t.qty = 100;
    t.price = 35.5;
    t.symbol = "XAB";
    t.exchange = 'Q';
    t.rrno = "RR1";
    t.commission = 1.0;
    trades.push_back(t);

    SimTicket k;
    k.ticketId = 5001;
    k.trader = 101;
    k.account = 1001;
    k.tradeId = 7001;
    k.branch = 1;
    k.route = "SIMX";
    k.qty = 100;
    k.price = 35.5;
    k.symbol = "XAB";
    k.rrno = "RR1";
    k.commission = 1.0;
    tickets.push_back(k);
    AddAdminListTrades();

    SimMail m;
    m.from = "admin1";
    m.to = "trader1";
    m.receiver = 101;
    m.subject = "Welcome";
    m.flags = 2; // unread
    m.lines = {"Welcome to the simulated broker.", "", "", ""};
    mail.push_back(m);

    BookSeededTrades();

    // SIMX also as market and stop routes: the default list, and the same under the letters
    // of the markets the symbols trade on, so a market's own route list is never empty.
    const std::string equity = "SIMX,SIMY,SIMZ,SIMXM,SIMXS,";
    routeEquity = {{"", equity}, {"Q", equity}, {"N", equity}, {"A", equity}, {"O", "SIMO,"}};
    routePreference = {{"SIMX", "MMA1,MMB2,"}};
    shortable = {{"XAA", 5000}, {"XAB", 0}, {"XAC", 20000}};
}

void FixtureBroker::BookSeededTrades()
{
    for (SimTrade& t : trades)
    {
        // Trades closed or allocated away are off the books.
        if ((t.status & 0x5) != 0x1)
            continue;
        const bool buy = (t.status & order_flag::kBuy) != 0;
        const BrokerBooks::Change change = BrokerBooks::ApplyFill(
            positions, t.account, t.symbol, buy, BrokerBooks::LongTypeOf(t.status), t.qty, t.price);
        const BrokerBooks::Charges charges = BrokerBooks::ChargesOf(
            buy, (t.status & trade_flag::kAddedLiquidity) != 0, t.qty, t.price);
        t.realized = change.realized;
        t.ecnFee = charges.ecnFee;
        t.commission = charges.commission;
        for (SimBalance& b : balances)
        {
            if (b.accountId == t.account)
                BrokerBooks::BookFill(b, change, charges);
        }
    }
    // What the seeded working orders hold.
    std::map<int32_t, SimOrder> byId;
    for (const SimOrder& o : orders)
        byId[o.orderId] = o;
    for (SimBalance& b : balances)
        b.amounts[8] = BrokerBooks::HeldByOrders(byId, positions, b.accountId);
}

const FixtureUser* FixtureBroker::FindUser(const std::string& login) const
{
    auto it = std::find_if(users.begin(), users.end(),
                           [&](const FixtureUser& u) { return u.trader.login == login; });
    return it == users.end() ? nullptr : &*it;
}

const FixtureUser* FixtureBroker::FindUserById(int32_t traderId) const
{
    auto it = std::find_if(users.begin(), users.end(),
                           [&](const FixtureUser& u) { return u.trader.traderId == traderId; });
    return it == users.end() ? nullptr : &*it;
}

std::vector<SimAccess> FixtureBroker::AccessOf(int32_t traderId) const
{
    const FixtureUser* u = FindUserById(traderId);
    if (!u)
        return {};
    std::vector<SimAccess> out;
    bool admin = (u->trader.flags & 0x30) == trader_flag::kAdmin;
    bool manager = (u->trader.flags & 0x30) == trader_flag::kManager;
    // An account the trader holds an entry of his own for keeps that entry alone; any other
    // he is granted once, however many traders hold it.
    std::set<int32_t> listed;
    for (const auto& e : access)
        if (e.trader == traderId)
            listed.insert(e.account);
    for (const auto& e : access)
    {
        // A manager sees the accounts of his branch.
        const SimAccount* account = FindAccount(e.account);
        bool sameBranch = account && account->branch == u->trader.branch;
        if (e.trader == traderId)
        {
            out.push_back(e);
        }
        else if ((admin || (manager && sameBranch)) && listed.insert(e.account).second)
        {
            SimAccess granted = e;
            granted.trader = traderId;
            granted.permissions = 0x04; // discretion
            out.push_back(granted);
        }
    }
    return out;
}

bool FixtureBroker::MaySee(int32_t traderId, int32_t accountId) const
{
    auto list = AccessOf(traderId);
    return std::any_of(list.begin(), list.end(),
                       [&](const SimAccess& e) { return e.account == accountId; });
}

const SimAccount* FixtureBroker::FindAccount(int32_t accountId) const
{
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const SimAccount& a) { return a.accountId == accountId; });
    return it == accounts.end() ? nullptr : &*it;
}

} // namespace simserver
