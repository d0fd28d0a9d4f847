/*
 * Plays the order server for client sessions: it checks logons, answers queries from seeded data,
 * takes, replaces and cancels orders, and fills them against the simulated market. OnPacket is the
 * way in; it gates packets on the logon and on Refusal, then dispatches. Orders live in m_orders,
 * and both a timer and each accepted order run CheckFills, whose fills pass through Fill,
 * BookExecution and BookPart into trades, tickets, positions and balances. Broadcast takes changes
 * to the sessions that may see the account. OnStart must run before packets are handled, because
 * Broadcast walks the sessions of m_server.
 */
#include "OrderRole.h"

#include "BrokerBooks.h"
#include "Scrambler.h"
#include "Session.h"
#include "SimServer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

namespace simserver {

namespace {

// Hung on the session by OnLogon once the logon is accepted; a session without it counts as not
// logged on.
struct OrderSessionState : SessionState
{
    int32_t trader = 0; // 0 until the logon is accepted
    int32_t logonTime = 0;
    int32_t clientVersion = 0;
    int32_t address = 0;      // as the logon carried it
    uint32_t peerAddress = 0; // the connection's
};

// Gives 0 both for a session with no state and for one without a trader, so callers need a single
// test.
int32_t LoggedOn(Session& session)
{
    auto* st = session.State<OrderSessionState>();
    return st ? st->trader : 0;
}

// Bit n selects field n of the order record, so after a fill a client gets fields 0, 5, 9, 10, 14
// and 26 instead of the whole order.
constexpr uint32_t kFillMask =
    (1u << 0) | (1u << 5) | (1u << 9) | (1u << 10) | (1u << 14) | (1u << 26);
// An order that loses shares otherwise than by fills: field 15 carries the shares cancelled
// or closed so far.
constexpr uint32_t kCancelMask = kFillMask | (1u << 15);

// The route whose orders the venue sends on to another one.
constexpr const char* kRoutedOutRoute = "SIMY";

} // namespace

// Members are initialised in the order the class declares them, not in the order written here.
// m_store reads through m_broker, and m_flowRng reads m_options, so m_broker and m_options must be
// declared ahead of them.
OrderRole::OrderRole(std::shared_ptr<const FixtureBroker> broker, std::shared_ptr<Market> market,
                     OrderServerOptions options)
    : m_broker(std::move(broker)), m_store(*m_broker), m_market(std::move(market)),
      m_options(std::move(options)), m_flowRng(m_options.flowSeed)
{
    // The fixture is shared and const, so whatever trading changes is copied into members and
    // worked on there.
    for (const auto& o : m_broker->orders)
        m_orders[o.orderId] = o;
    m_trades = m_broker->trades;
    m_tickets = m_broker->tickets;
    m_positions = m_broker->positions;
    m_balances = m_broker->balances;
    // The day starts with what the seeded working orders hold.
    for (SimBalance& b : m_balances)
        b.amounts[8] = BrokerBooks::HeldByOrders(m_orders, m_positions, b.accountId);
    m_mail = m_broker->mail;
    // A symbol with quantity 0 still gets an entry, with flag 0. The letters and the extra flag
    // below go only to symbols that have an entry, so they never create one.
    for (const auto& [symbol, qty] : m_broker->shortable)
        m_extras.shortable[symbol] = SimShortable{qty > 0 ? 1 : 0, 0, qty};
    // Market letters, and XAA on the high-risk list (flag 0x40).
    for (const auto& [symbol, letter] : {std::pair{"XAA", 'N'}, {"XAB", 'Q'}, {"XAC", 'A'}})
        if (auto it = m_extras.shortable.find(symbol); it != m_extras.shortable.end())
            it->second.byte = static_cast<uint8_t>(letter);
    // The flag is added to what is there: with a quantity above 0, XAA ends at 0x41, shortable and
    // high-risk.
    if (auto it = m_extras.shortable.find("XAA"); it != m_extras.shortable.end())
        it->second.flags |= 0x40;
    // The closed margin account comes with limits, a symbol and routes, one of the longest
    // name a route may have.
    SimAccRisk risk;
    risk.account = 4002;
    risk.a = {0x2, 0};
    risk.maxLoss = 2500;
    risk.b = {10000, 5000, 1000, 10};
    risk.c = {34200, 57600, 1000, 5000};
    m_extras.risk[4002] = risk;
    m_extras.symbolLimits[4002] = {SimSymbolLimit{"XAA", 500, 250, 300}};
    m_extras.routeLimits[4002] = {{"SIMX", 0x7F}, {"LONGRT08", 0x05}};
    // trader1's resting buy 9001 sells its shares again once it fills.
    SimTriggerOrder held;
    // One below the first id that nextTriggerId hands out, 40001, so a new trigger order can't
    // overwrite this one.
    held.id = 40000;
    held.trader = 101;
    held.symbol = "XAA";
    held.primary = "F=9001";
    held.orderText = "NEWORDER ACC:ACC1001 ACT:SELL SYM:XAA EXH:Q QTY:300 RT:SIMXL PX:1.5 "
                     "TIF:DAY BAP:1.0000";
    held.message = "Accepted";
    m_extras.triggerOrders[held.id] = held;
    // Comes last, because the trigger order just stored still has time 0 and gets its time here
    // too.
    StampSeededTimes();
}

// Keeps the seeded time on the same UTC day as now by going back at most half of the day so far.
// At 01:00 UTC, 3600 seconds into the day, it goes back 1800 seconds at most; at midnight it gives
// now itself.
int32_t OrderRole::SeededTime(int32_t now)
{
    return now - std::min(kSeededAgo, now % 86400 / 2);
}

// Gives one common moment to the seeded records whose time is 0. Times the fixture has set stay as
// they are.
void OrderRole::StampSeededTimes()
{
    const int32_t seeded = SeededTime(Now());
    auto stamp = [seeded](int32_t& time) {
        if (time == 0)
            time = seeded;
    };
    for (auto& [id, order] : m_orders)
    {
        stamp(order.created);
        stamp(order.modified);
    }
    for (SimTrade& trade : m_trades)
    {
        stamp(trade.executed);
        stamp(trade.created);
    }
    for (SimTicket& ticket : m_tickets)
        stamp(ticket.time);
    for (SimMail& mail : m_mail)
        stamp(mail.time);
    for (auto& [id, trigger] : m_extras.triggerOrders)
        stamp(trigger.time);
    // Branches' and traders' creation and last change.
    for (SimBranch& branch : m_store.branches)
    {
        stamp(branch.ints[2]);
        stamp(branch.ints[3]);
    }
    for (FixtureUser& user : m_store.users)
    {
        stamp(user.trader.ints[3]);
        stamp(user.trader.ints[4]);
    }
}

// Gives the class's users the trader without showing them the session state, which is private to
// this source file; 0 means not logged on.
int32_t OrderRole::TraderOf(Session& session)
{
    return LoggedOn(session);
}

// A non-zero fixedTime stops the clock, which makes order times, event times and logon replies
// repeatable. Code here should take the time from this method, or it will disagree with the rest
// under a fixed clock.
int32_t OrderRole::Now() const
{
    return m_options.fixedTime ? m_options.fixedTime : static_cast<int32_t>(std::time(nullptr));
}

// The server pointer is set before a timer is armed, since a fill broadcasts to the server's
// sessions. The order-flow timer exists only when a positive rate is configured.
void OrderRole::OnStart(SimServer& server, asio::io_context& io)
{
    m_server = &server;
    m_fillTimer = std::make_unique<asio::steady_timer>(io);
    ScheduleFills();
    if (m_options.flowPerMinute > 0)
    {
        m_flowTimer = std::make_unique<asio::steady_timer>(io);
        ScheduleFlow();
    }
}

// Arms the timer for one check; the handler arms it again after CheckFills returns, so two checks
// never overlap and the interval counts from the end of a check.
void OrderRole::ScheduleFills()
{
    m_fillTimer->expires_after(m_options.fillInterval);
    m_fillTimer->async_wait([this](const asio::error_code& ec) {
        // Destroying the timer in OnStop cancels the wait and brings the handler here with an
        // error. The null test covers a wait that had already completed, whose handler runs
        // without an error after the timer is gone.
        if (ec || !m_fillTimer)
            return;
        CheckFills();
        ScheduleFills();
    });
}

void OrderRole::OnStop()
{
    // The timers must go before the I/O context they were made on.
    m_fillTimer.reset();
    m_flowTimer.reset();
}

// Shares message type 2 with the accepted reply; the first body byte tells them apart, 0 here and
// 1 there.
std::vector<uint8_t> OrderRole::LogonRefused(std::string_view reason)
{
    return WireWriter(2).Byte(0).Str(reason).Finish();
}

// Builds the accepted reply from the trader's record, the options and the store. The fields have
// no tags, so the client finds them by position and none can be moved or dropped in the middle;
// TrimLogonReply shortens the packet from its end.
std::vector<uint8_t> OrderRole::LogonAccepted(const FixtureUser& user) const
{
    const SimTrader& t = user.trader;
    // Read once, so that the time as an integer and the calendar fields after it name the same
    // second.
    std::time_t now = Now();
    std::tm wall{};
    gmtime_r(&now, &wall);
    WireWriter w(2);
    w.Byte(1).Int(t.traderId).Int(t.flags).Int(t.branch).Int(static_cast<int32_t>(now));
    // tm_year counts from 1900 and tm_mon from 0, so 124 goes out as the year 2024 and 2 as month
    // 3. The calendar fields are in UTC.
    w.Word(static_cast<uint16_t>(wall.tm_year + 1900)).Byte(static_cast<uint8_t>(wall.tm_mon + 1));
    w.Byte(static_cast<uint8_t>(wall.tm_mday)).Byte(static_cast<uint8_t>(wall.tm_hour));
    w.Byte(static_cast<uint8_t>(wall.tm_min)).Byte(static_cast<uint8_t>(wall.tm_sec));
    w.Str(m_options.notice).Byte(0).Int(0);
    WriteQuoteServers(w);
    // Trading parameters: price multiplier, overnight multiplier, market-order factor,
    // low-price threshold, per-order charge.
    w.Word(1).Word(2).Double(1.1).Double(1.0).Double(0.0);
    w.Str(m_store.firmPrefix).Str(user.quoteCredential);
    w.Word(m_options.serverVersion).Int(t.rights[0]).Int(t.rights[1]).Int(t.rights[2]);
    return TrimLogonReply(w.Finish(), m_options.logonReplyTrim);
}

// Drops trim bytes from the end and writes the new length into the header. A trim of 0 or less
// changes nothing, and the 4 header bytes stay however large the trim is. The reply must already
// hold a whole header.
std::vector<uint8_t> OrderRole::TrimLogonReply(std::vector<uint8_t> reply, int trim)
{
    if (trim <= 0)
        return reply;
    reply.resize(reply.size() - std::min(reply.size() - 4, static_cast<std::size_t>(trim)));
    // The length counts the header and goes low byte first: 300 bytes, 0x012C, is written as 0x2C,
    // 0x01.
    reply[0] = static_cast<uint8_t>(reply.size() & 0xFF);
    reply[1] = static_cast<uint8_t>(reply.size() >> 8);
    return reply;
}

// Shared by the logon reply and the answer to message 9, so both name the same servers. A port of
// 0 leaves its server out: with only the second port set, the count is 1 and the single entry has
// kind 21. The address is the loopback, so quote servers are reached on the client's own machine.
void OrderRole::WriteQuoteServers(WireWriter& w) const
{
    // Count, then kind (20 first, 21 second server), IPv4 address bytes in network order, port.
    std::vector<std::pair<uint8_t, uint16_t>> quotes;
    if (m_options.quotePort1)
        quotes.emplace_back(20, m_options.quotePort1);
    if (m_options.quotePort2)
        quotes.emplace_back(21, m_options.quotePort2);
    w.Byte(static_cast<uint8_t>(quotes.size()));
    for (auto [kind, port] : quotes)
        w.Byte(kind).Byte(127).Byte(0).Byte(0).Byte(1).Word(port);
}

// Takes the order by value, so encoding can't alter the caller's. The mask chooses the fields:
// kAllFields for a new order, the narrower masks above for a change to one the client knows.
std::vector<uint8_t> OrderRole::OrderRecord(SimOrder order, uint32_t mask)
{
    WireWriter w(1020);
    w.Byte(1);
    EncodeRecord(w, order, mask);
    return w.Finish();
}

// The count goes out in a single byte, so a list may hold at most 255 events.
std::vector<uint8_t> OrderRole::OrderEvents(const std::vector<SimOrderEvent>& events)
{
    WireWriter w(1023);
    w.Byte(1).Byte(static_cast<uint8_t>(events.size()));
    for (const auto& e : events)
        e.Encode(w);
    return w.Finish();
}

// The client's own sequence number goes back with the order id, which ties the request to the id
// the server gave it. A refusal carries order id 0.
std::vector<uint8_t> OrderRole::NewOrderAck(bool accepted, int32_t clientSeq, int32_t orderId)
{
    return WireWriter(1024).Byte(accepted ? 1 : 0).Int(clientSeq).Int(orderId).Finish();
}

// Wraps the payload unchanged behind its sub-type; no length is added, as the packet's own length
// bounds it.
std::vector<uint8_t> OrderRole::PlugIn(uint16_t subType, std::span<const uint8_t> payload)
{
    return WireWriter(3000).Word(subType).Raw(payload.data(), payload.size()).Finish();
}

std::vector<uint8_t> OrderRole::ServerLogout(std::string_view reason)
{
    return WireWriter(4).Str(reason).Finish();
}

std::vector<uint8_t> OrderRole::Message(uint16_t kind, std::string_view text)
{
    return WireWriter(2001).Word(kind).Word(0).Str(text).Finish();
}

// Answers with a refusal or, on success, with the accepted reply and, if configured, the route
// status. A refused logon leaves the session's state as it was, and the connection stays open for
// another attempt.
void OrderRole::OnLogon(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    std::string user = r.Str();
    std::string password = r.Str();
    r.Byte(); // heartbeat interval
    int32_t address = r.Int();
    int32_t version = r.Word();
    // Tested once after the last read, so a packet that ends too early in any of the fields is
    // refused before its values are used.
    if (r.Bad())
    {
        session.Send(LogonRefused("Bad logon packet"));
        return;
    }
    // "firm.user": the firm prefix is the client's own; the user decides.
    std::string login = user.substr(user.find('.') == std::string::npos ? 0 : user.find('.') + 1);
    // Only what follows the first dot is looked up, so "AB.trader1" finds trader1, and a name
    // without a dot is used whole.
    const FixtureUser* u = m_store.FindUser(login);
    // An unknown user and a wrong password get the same answer. The password arrives scrambled and
    // is compared in plain form.
    if (!u || UnscramblePassword(password) != u->password)
    {
        session.Send(LogonRefused("Invalid user name or password"));
        return;
    }
    // The low two bits of the flags hold the trader's state, so they are compared as a value and
    // other flags don't matter.
    if ((u->trader.flags & 3) != trader_flag::kOpen)
    {
        session.Send(LogonRefused("Trader is not active"));
        return;
    }
    auto st = std::make_unique<OrderSessionState>();
    st->trader = u->trader.traderId;
    st->logonTime = Now();
    st->clientVersion = version;
    st->address = address;
    st->peerAddress = session.PeerAddress();
    // From here on LoggedOn gives the trader, so the session also receives broadcasts about
    // accounts it may see.
    session.SetState(std::move(st));
    session.Send(LogonAccepted(*u));
    if (m_options.routeStatusAfterLogon)
        session.Send(RouteStatus({m_extras.routeStatus.begin(), m_extras.routeStatus.end()}));
}

// Passes a packet through stages whose order matters: logon, logout and heartbeat work without a
// logon; everything else needs one, then has to get past Refusal, then is offered to
// OnExtraRequest, and only then reaches the switch.
void OrderRole::OnPacket(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    if (type == 100)
    {
        OnLogon(session, packet);
        return;
    }
    int32_t trader = LoggedOn(session);
    WireReader r(packet, 4);
    switch (type)
    {
    case 3:
        session.Close();
        return;
    case 7:
        // Returns the number the client sent, so it can match the answer to its heartbeat.
        session.Send(WireWriter(8).Int(r.Int()).Finish());
        return;
    default:
        break;
    }
    if (trader == 0)
        return; // everything else needs a logon
    // A null reason means the request may go on. This has to precede the handlers, as several of
    // them change stored data without asking again.
    if (const char* reason = Refusal(trader, type, packet))
    {
        RefuseRequest(session, trader, type, packet, reason);
        return;
    }
    // True means the request has been dealt with. Going on to the switch would answer it a second
    // time, since its default case also sends replies.
    if (OnExtraRequest(session, trader, type, packet))
        return;
    switch (type)
    {
    case 9: {
        WireWriter w(10);
        WriteQuoteServers(w);
        session.Send(w.Finish());
        return;
    }
    case 11: {
        WireWriter w(12);
        // Collected before anything is written, because the count goes ahead of the entries.
        // Connections that have not logged on are left out.
        std::vector<OrderSessionState*> online;
        for (auto& s : m_server->Sessions())
            if (auto* st = s->State<OrderSessionState>(); st && st->trader)
                online.push_back(st);
        w.Int(static_cast<int32_t>(online.size()));
        for (auto* st : online)
            w.Int(st->trader)
                .Int(st->logonTime)
                .Int(st->clientVersion)
                .Int(static_cast<int32_t>(st->peerAddress))
                .Int(st->address);
        session.Send(w.Finish());
        return;
    }
    case 600:
        for (const auto& [key, value] : m_store.routeEquity)
            session.Send(WireWriter(601).Str(key).Str(value).Finish());
        return;
    case 602:
        for (const auto& [key, value] : m_store.routePreference)
            session.Send(WireWriter(603).Str(key).Str(value).Finish());
        return;
    case 1020:
        OnOrderRequest(session, trader, packet);
        return;
    case 3000:
        OnPlugInPacket(session, packet);
        return;
    case 1021:
        // Sub-code 1 books or corrects a trade; any other value is a query about trades.
        if (r.Byte() == 1)
        {
            // A trade booked or corrected by an administrator: stored under its mask, echoed.
            std::size_t at = r.Position();
            SimTrade scratch;
            // The record is decoded twice. The first pass, into a scratch trade, finds the trade
            // id and shows whether the packet is whole; the second, from the same position, writes
            // over the stored trade, so fields outside the mask keep their values.
            uint32_t mask = DecodeRecord(r, scratch);
            if (r.Bad())
                return;
            auto it = std::find_if(m_trades.begin(), m_trades.end(),
                                   [&](const SimTrade& x) { return x.tradeId == scratch.tradeId; });
            if (it == m_trades.end())
            {
                // Id 0 asks for a new trade, which takes the next number from the same counter as
                // fills do.
                if (scratch.tradeId == 0)
                    scratch.tradeId = m_nextTradeId++;
                m_trades.push_back(scratch);
                // push_back may have moved the elements, so the iterator found earlier can't be
                // used any more.
                it = m_trades.end() - 1;
            }
            else
            {
                WireReader again(packet, at);
                DecodeRecord(again, *it);
            }
            WireWriter w(1021);
            w.Byte(1);
            // The echo carries the fields the request changed, and field 0 even if the request
            // left it out.
            EncodeRecord(w, *it, mask | 1u);
            Broadcast(it->account, w.Finish());
            return;
        }
        SendQueryReplies(session, trader, type, packet);
        return;
    case 1100:
    case 1105:
        if (r.Byte() == 2)
        {
            OnTraderChange(session, type, packet);
            return;
        }
        SendQueryReplies(session, trader, type, packet);
        return;
    case 1101:
        if (r.Byte() == 2)
        {
            OnAccountChange(session, packet);
            return;
        }
        SendQueryReplies(session, trader, type, packet);
        return;
    case 1102:
        if (r.Byte() == 2)
        {
            // The first four fields are always present; bits 0x10 to 0x80 each announce one
            // optional value. With mask 0x50 the packet goes on with initShares and shares, and
            // the other two keep what is stored.
            uint16_t mask = r.Word();
            SimPosition p;
            p.accountId = r.Int();
            p.symbol = r.Text(20);
            p.type = r.Byte();
            p.int3 = r.Int();
            if (mask & 0x10)
                p.initShares = r.Int();
            if (mask & 0x20)
                p.double5 = r.Double();
            if (mask & 0x40)
                p.shares = r.Int();
            if (mask & 0x80)
                p.avgCost = r.Double();
            // Nothing has been stored up to this point, so a packet cut short changes no position.
            if (r.Bad())
                return;
            SimPosition& stored =
                m_positions[BrokerBooks::PositionIndex(m_positions, p.accountId, p.symbol, p.type)];
            stored.int3 = p.int3;
            if (mask & 0x10)
                stored.initShares = p.initShares;
            if (mask & 0x20)
                stored.double5 = p.double5;
            if (mask & 0x40)
                stored.shares = p.shares;
            if (mask & 0x80)
                stored.avgCost = p.avgCost;
            WireWriter w(1002);
            // Sent whole and as message 1002, the same form a position query gets, so the client
            // needs no separate handling for a change.
            EncodeRecord(w, stored, SimPosition::kAllFields);
            Broadcast(stored.accountId, w.Finish());
            return;
        }
        SendQueryReplies(session, trader, type, packet);
        return;
    case 2011: {
        SimMail m;
        m.Decode(r);
        if (r.Bad())
            return;
        // A mail comes from whoever sent it, whatever its sender field says.
        if (const FixtureUser* me = m_store.FindUserById(trader))
            m.from = me->trader.login;
        // Each receiver gets a mail of its own, stored and sent separately. An address nobody
        // matches gives an empty list, and then nothing happens.
        for (int32_t receiver : MailReceivers(m))
        {
            m.receiver = receiver;
            DeliverMail(m);
        }
        return;
    }
    case 2012:
        r.Byte();
        r.Int();
        // The third integer is a time: mail newer than it is sent.
        SendMail(session, trader, r.Int());
        return;
    case 1032:
    case 1033:
    case 1034:
        OnDealRequest(session, type, packet);
        return;
    case 1104:
        if (r.Byte() == 2)
        {
            OnBranchChange(packet);
            return;
        }
        SendQueryReplies(session, trader, type, packet);
        return;
    default:
        SendQueryReplies(session, trader, type, packet);
        return;
    }
}

// Answers the query packets, which share one layout: sub-code, scope, an integer that is skipped,
// and an id. Each branch filters by what the trader may see and sends its records to the asking
// session alone.
void OrderRole::SendQueryReplies(Session& session, int32_t trader, uint16_t type,
                                 std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    uint8_t sub = r.Byte();
    uint8_t scope = r.Byte();
    r.Int();
    // With scope 1 and id 4002, an account query gives that one account, if visible. With any
    // other scope the filter is 0, which stands for no filter.
    int32_t id = r.Int();
    // Scope 1 asks for one record by its id; the wider scopes give what the trader may see.
    int32_t only = scope == 1 ? id : 0;
    auto visible = [&](int32_t account) { return m_store.MaySee(trader, account); };
    switch (type)
    {
    case 1003: {
        // Sub-code 1 reads the access list; anything else is a change to it and is handled apart.
        if (sub != 1)
        {
            OnAccessChange(session, packet);
            return;
        }
        auto list = m_store.AccessOf(trader);
        if (scope == 2)
        {
            const auto branch = BranchAccess(trader, id);
            list.insert(list.end(), branch.begin(), branch.end());
        }
        // At most 40 entries go into a packet, so 90 entries leave as 40, 40 and 10. A byte 2
        // announces each entry and a byte 0 ends the packet. An empty list sends no packet at all.
        for (std::size_t i = 0; i < list.size();)
        {
            WireWriter w(1003);
            for (int n = 0; n < 40 && i < list.size(); ++n, ++i)
            {
                w.Byte(2);
                list[i].Encode(w);
            }
            w.Byte(0);
            session.Send(w.Finish());
        }
        return;
    }
    case 1020:
    case 1029:
        if (type == 1029)
            return; // no manual orders in the fixture
        // One packet goes out for each order, with all its fields, because the client may not have
        // seen the order before.
        for (auto& [oid, o] : m_orders)
            if (visible(o.account) && (!only || oid == only))
                session.Send(OrderRecord(o, SimOrder::kAllFields));
        return;
    case 1021:
        for (auto& t : m_trades)
        {
            if (visible(t.account) && (!only || t.tradeId == only))
            {
                WireWriter w(1021);
                w.Byte(1);
                EncodeRecord(w, t, SimTrade::kAllFields);
                session.Send(w.Finish());
            }
        }
        return;
    case 1022:
        for (auto& k : m_tickets)
        {
            if (visible(k.account))
            {
                WireWriter w(1022);
                w.Byte(1);
                EncodeRecord(w, k, SimTicket::kAllFields);
                session.Send(w.Finish());
            }
        }
        return;
    case 1100:
    case 1105:
        SendTraders(session, trader, type, only);
        return;
    case 1101:
        SendAccounts(session, trader, only);
        // Risk limits follow once the accounts themselves have been sent, and only for accounts
        // that have an entry.
        for (const auto& a : m_store.accounts)
            if (m_extras.risk.count(a.accountId) && visible(a.accountId) &&
                (!only || a.accountId == only))
                SendRisk(session, a.accountId);
        return;
    case 1102:
        for (auto& p : m_positions)
        {
            if (visible(p.accountId) && (!only || p.accountId == only))
            {
                // The answer's type is not the request's: 1102 is answered with 1002, 1104 with
                // 1004, 1110 with 1010 and 1111 with 1011.
                WireWriter w(1002);
                EncodeRecord(w, p, SimPosition::kAllFields);
                session.Send(w.Finish());
            }
        }
        return;
    case 1104: {
        // byte 1, then byte 1 and the branch id, or byte 2 and 0 for every branch
        WireReader q(packet, 5);
        uint8_t which = q.Byte();
        int32_t branch = q.Int();
        for (auto b : m_store.branches)
        {
            if (which == 1 && b.branchId != branch)
                continue;
            WireWriter w(1004);
            EncodeRecord(w, b, SimBranch::kAllFields);
            session.Send(w.Finish());
        }
        return;
    }
    case 1110:
        for (auto p : m_store.persons)
        {
            if (visible(p.owner) && (!only || p.owner == only))
            {
                WireWriter w(1010);
                EncodeRecord(w, p, SimPerson::kAllFields);
                session.Send(w.Finish());
            }
        }
        return;
    case 1111: {
        WireWriter w(1011);
        for (auto a : m_store.addresses)
            if (visible(a.owner) && (!only || a.owner == only))
                EncodeRecord(w, a, SimAddress::kAllFields);
        // Ends the list. The packet goes out even if no address matched, so the client always gets
        // an answer here.
        w.Word(0);
        session.Send(w.Finish());
        return;
    }
    default:
        return; // captured only
    }
}

// Picks the visible accounts first and then packs them four to a packet, so nine accounts leave as
// 4, 4 and 1. The byte 0x11 stands before an account record followed by its balance; elsewhere
// 0x10 stands before a balance alone. A byte 0 ends each packet.
void OrderRole::SendAccounts(Session& session, int32_t trader, int32_t only)
{
    std::vector<std::size_t> picks;
    for (std::size_t i = 0; i < m_store.accounts.size(); ++i)
    {
        int32_t id = m_store.accounts[i].accountId;
        if (m_store.MaySee(trader, id) && (!only || id == only))
            picks.push_back(i);
    }
    for (std::size_t i = 0; i < picks.size();)
    {
        WireWriter w(1001);
        for (int n = 0; n < 4 && i < picks.size(); ++n, ++i)
        {
            SimAccount a = m_store.accounts[picks[i]];
            w.Byte(0x11);
            EncodeRecord(w, a, SimAccount::kAllFields);
            // Never null, as BalanceFor adds an empty balance for an account that has none. The
            // pointer is used at once, because a later addition could move the balances.
            SimBalance* b = BalanceFor(a.accountId);
            EncodeRecord(w, *b, SimBalance::kAllFields);
        }
        w.Byte(0);
        session.Send(w.Finish());
    }
}

// Brings addresses to upper case so that comparisons ignore case; both sides of a comparison must
// pass through here.
std::string OrderRole::MailAddress(std::string to)
{
    for (char& c : to)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return to;
}

// Expects an address from MailAddress, already in upper case. "ALL" and "ALL:X" match, but "ALLEN"
// does not, so a login may begin with these letters.
bool OrderRole::IsBroadcastMail(const std::string& address)
{
    return address == "ALL" || address.rfind("ALL:", 0) == 0;
}

// Resolves an address to trader ids: everyone, one branch, or the users with that login. An
// unknown branch or login gives an empty list, unless the mail names a known receiver by id.
std::vector<int32_t> OrderRole::MailReceivers(const SimMail& mail) const
{
    const std::string to = MailAddress(mail.to);
    std::vector<int32_t> receivers;
    if (IsBroadcastMail(to))
    {
        int32_t branch = -1; // every trader
        if (to != "ALL")
        {
            // 0 marks a branch not found yet. The code is compared from the fifth character on, so
            // "ALL:B1" looks for branch code B1.
            branch = 0;
            for (const auto& b : m_store.branches)
                if (MailAddress(b.code) == to.substr(4))
                    branch = b.branchId;
            if (branch == 0)
                return receivers;
        }
        for (const auto& u : m_store.users)
            if (branch < 0 || u.trader.branch == branch)
                receivers.push_back(u.trader.traderId);
        return receivers;
    }
    for (const auto& u : m_store.users)
        if (MailAddress(u.trader.login) == to)
            receivers.push_back(u.trader.traderId);
    // A client that names the receiver by id is still served.
    if (receivers.empty() && mail.receiver != 0 && m_store.FindUserById(mail.receiver))
        receivers.push_back(mail.receiver);
    return receivers;
}

// Works on its own copy, so the address, flags and time set here don't carry over to the next
// receiver of a broadcast.
void OrderRole::DeliverMail(SimMail mail)
{
    const FixtureUser* user = m_store.FindUserById(mail.receiver);
    if (user == nullptr)
        return;
    // Replaces the address the sender typed, such as "ALL", with this receiver's login.
    mail.to = user->trader.login;
    mail.flags |= 2;
    if (mail.time == 0)
        mail.time = Now();
    // Stored whether or not the receiver is connected; SendMail hands it over later when asked.
    m_mail.push_back(mail);
    auto out = WireWriter(2010);
    mail.Encode(out);
    auto bytes = out.Finish();
    // A trader may be logged on in several sessions, and each of them gets the mail.
    for (auto& s : m_server->Sessions())
        if (LoggedOn(*s) == mail.receiver)
            s->Send(bytes);
}

void OrderRole::SendMail(Session& session, int32_t trader, int32_t after)
{
    for (const auto& m : m_mail)
    {
        // Strictly later than the given time, so a client that passes the time of its newest mail
        // doesn't get that one again.
        if (m.receiver != trader || m.time <= after)
            continue;
        WireWriter w(2010);
        m.Encode(w);
        session.Send(w.Finish());
    }
}

// Builds the event and also records it in m_dayEvents, which SendOrderFlow replays. Call it once
// for each event that really goes out, as an event built and thrown away would still show up in
// the replay.
SimOrderEvent OrderRole::EventFor(const SimOrder& order, int32_t type, int32_t shares, double price,
                                  std::string note) const
{
    SimOrderEvent e;
    e.trader = order.trader;
    e.account = order.account;
    // The low part holds the event type and the bits from 0x100 up describe the order: a short
    // stop order adds 0x200 and 0x400, so 0x600 on top of the type.
    e.flags = type;
    if (order.status & order_flag::kBuy)
        e.flags |= 0x100;
    if (order.status & order_flag::kShort)
        e.flags |= 0x200;
    if (order.status & order_flag::kStop)
        e.flags |= 0x400;
    e.orderId = order.orderId;
    e.symbol = order.symbol;
    e.route = order.route;
    e.price = price;
    e.shares = shares;
    e.time = Now();
    e.note = std::move(note);
    m_dayEvents.push_back(e);
    return e;
}

// Dispatches on the sub-code: 2 queries, 3 enters, 5 replaces, 4 cancels and 9 closes.
void OrderRole::OnOrderRequest(Session& session, int32_t trader, std::span<const uint8_t> packet)
{
    // Whoever asks hears the answer, even about an account it may not see.
    m_asking = &session;
    // Clears m_asking on every way out. A later fill from the timer would otherwise broadcast with
    // a session pointer that belongs to no current request and may no longer exist.
    struct Reset
    {
        Session*& p;
        ~Reset() { p = nullptr; }
    } reset{m_asking};
    WireReader r(packet, 4);
    uint8_t sub = r.Byte();
    switch (sub)
    {
    case 2:
        SendQueryReplies(session, trader, 1020, packet);
        return;
    case 3:
    case 5: {
        SimOrder o;
        DecodeRecord(r, o);
        if (r.Bad())
            return;
        // In a replace request the order id names the order to be replaced; a new order passes 0,
        // which means it replaces none.
        OnNewOrder(&session, trader, o, sub == 5 ? o.orderId : 0);
        return;
    }
    case 4: {
        int32_t id = r.Int();
        int32_t qty = r.Int();
        OnCancel(&session, id, qty);
        return;
    }
    case 9:
        OnClose(session, trader, r.Int());
        return;
    default:
        return;
    }
}

// Runs in a fixed sequence: check the order, retire the one it replaces, fill in the broker's
// fields, acknowledge, store, broadcast, and then try to fill it. The order is a private copy
// until it is stored in m_orders.
void OrderRole::OnNewOrder(Session* session, int32_t trader, SimOrder order, int32_t replaces)
{
    const HoldUpdate hold{*this, order.account};
    const int32_t now = Now();
    // A replace is checked whole before the order it replaces is touched: a replacement the
    // broker would not take leaves that order working.
    auto old = m_orders.find(replaces);
    auto replaceRejected = [&](const char* why) {
        // Told to who sees the replaced order, not the account the replacement named.
        SimOrder ghost = order;
        // The event carries the id of the order that stays, so the client can tell which replace
        // failed.
        ghost.orderId = replaces;
        if (old != m_orders.end())
            ghost.account = old->second.account;
        Broadcast(ghost.account, OrderEvents({EventFor(ghost, SimOrderEvent::kReplaceRej, order.qty,
                                                       order.price, why)}));
    };
    // A replace needs an order that exists, is open and has shares left. One that filled while the
    // request was under way fails here, before anything else is looked at.
    if (replaces && (old == m_orders.end() || !(old->second.status & order_flag::kOpen) ||
                     old->second.leaves <= 0))
    {
        replaceRejected("Order not open");
        return;
    }
    // A switch for one request: it clears itself and answers with a negative acknowledgement.
    // Unlike a reject further down, this uses up no order id and stores no order. It waits for a
    // request that has a session to answer.
    if (m_refuseNext && session)
    {
        m_refuseNext = false;
        session->Send(NewOrderAck(false, order.clientSeq, 0));
        return;
    }
    // A prepared reason also serves one order only and takes the place of the checks below. It is
    // cleared explicitly, because a moved-from string has no guaranteed content.
    std::string reject = std::move(m_rejectNext);
    m_rejectNext.clear();
    if (reject.empty())
    {
        // The first failing check gives the reason, so an order for 0 shares of an empty symbol is
        // told "Invalid shares". Market and stop orders skip the price check, since they needn't
        // carry a limit price.
        if (!m_store.MaySee(trader, order.account))
            reject = "No account access";
        else if (order.qty <= 0)
            reject = "Invalid shares";
        else if (order.symbol.empty())
            reject = "Invalid symbol";
        else if (!(order.status & order_flag::kMarket) && !(order.status & order_flag::kStop) &&
                 order.price <= 0)
            reject = "Invalid price";
    }
    if (replaces && !reject.empty())
    {
        replaceRejected(reject.c_str());
        return;
    }
    if (replaces)
    {
        // The unfilled shares count as cancelled. An order for 300 with 100 filled has 200 left:
        // triggerTag grows by 200 and leaves becomes 0. The tag must be raised before leaves is
        // cleared, or the 200 would be lost.
        SimOrder& prev = old->second;
        prev.status = (prev.status & ~order_flag::kOpen) | order_flag::kCanceled;
        prev.triggerTag += prev.leaves;
        prev.leaves = 0;
        prev.modified = now;
        Broadcast(prev.account, OrderRecord(prev, kCancelMask));
        Broadcast(prev.account, OrderEvents({EventFor(prev, SimOrderEvent::kReplaced, prev.qty,
                                                      prev.price, "")}));
    }
    order.orderId = m_nextOrderId++;
    // Points to the order directly replaced. If 9005 is replaced by 9006 and that by 9007, then
    // 9007 refers to 9006.
    order.origOrderId = replaces ? replaces : order.origOrderId;
    // The broker files an order under the one who entered it, whatever the packet says; the
    // trader it is for was checked against the asker before (Refusal).
    if (order.trader == 0)
        order.trader = trader;
    order.enteredBy = trader;
    order.cloid = std::to_string(order.orderId);
    order.created = order.modified = now;
    order.leaves = order.qty;
    order.triggerTag = 0;
    order.execCount = 0;
    order.options |= 0x4; // released: not held
    // The broker marks every order of a training account, and files it under the account's
    // representative when the order names none.
    if (IsTrainingAccount(order.account))
        order.status |= order_flag::kTraining;
    if (order.rrno.empty())
        if (const SimAccount* account = m_store.FindAccount(order.account))
            order.rrno = account->rrno;
    // Goes out before the order record, so the client knows the id by the time the record arrives.
    // A replacement gets no acknowledgement; the replaced event has already told of it.
    if (!replaces && session)
        session->Send(NewOrderAck(true, order.clientSeq, order.orderId));
    if (!reject.empty())
    {
        // A rejected order still has its id, is stored and is broadcast, so later queries show it.
        // All its shares count as lost: for 300 shares triggerTag is 300 and leaves is 0.
        order.status =
            (order.status & ~(order_flag::kOpen | order_flag::kAccepted)) | order_flag::kRejected;
        order.triggerTag = order.qty;
        order.leaves = 0;
        // The record keeps the first 19 characters of the reason; the event below carries the
        // whole text.
        order.text = reject.substr(0, 19);
        m_orders[order.orderId] = order;
        Broadcast(order.account, OrderRecord(order, SimOrder::kAllFields));
        Broadcast(order.account, OrderEvents({EventFor(order, SimOrderEvent::kSendRej, order.qty,
                                                       order.price, reject)}));
        return;
    }
    order.status |= order_flag::kOpen | order_flag::kAccepted;
    // Stored ahead of CheckFills, which works on m_orders and not on this copy. After that call
    // the local order may be out of date.
    m_orders[order.orderId] = order;
    Broadcast(order.account, OrderRecord(order, SimOrder::kAllFields));
    Broadcast(order.account,
              OrderEvents({EventFor(order, SimOrderEvent::kAccept, order.qty, order.price, "")}));
    // Has to come before CheckFills, which may fill the new order at once and then call
    // OnPrimaryDone for it.
    if (replaces)
        OnPrimaryReplaced(replaces, order);
    // Tries the order straight away instead of waiting for the timer. It isn't in m_rested yet, so
    // a fill now counts as taking liquidity.
    CheckFills();
}

// Cancels all or part of an open order, or answers that it is too late. The rejection goes to all
// who see the order when it is known; an unknown id has no account, so only the asking session can
// be told.
void OrderRole::OnCancel(Session* session, int32_t orderId, int32_t qty)
{
    auto it = m_orders.find(orderId);
    if (it == m_orders.end() || !(it->second.status & order_flag::kOpen) || it->second.leaves <= 0)
    {
        SimOrder ghost;
        if (it != m_orders.end())
            ghost = it->second;
        ghost.orderId = orderId;
        auto events = OrderEvents(
            {EventFor(ghost, SimOrderEvent::kCancelRej, qty, 0.0, "Too late to cancel")});
        if (it != m_orders.end())
            Broadcast(ghost.account, events);
        else if (session)
            session->Send(events);
        return;
    }
    SimOrder& o = it->second;
    const HoldUpdate hold{*this, o.account};
    // With 200 shares left, a quantity of 50 cancels 50 and leaves 150 working, while 0 or 500
    // cancels all 200. The order loses its open flag only when nothing is left.
    int32_t canceled = (qty <= 0 || qty >= o.leaves) ? o.leaves : qty;
    o.leaves -= canceled;
    o.triggerTag += canceled;
    if (o.leaves == 0)
        o.status = (o.status & ~order_flag::kOpen) | order_flag::kCanceled;
    o.options |= 0x1;
    o.modified = Now();
    Broadcast(o.account, OrderRecord(o, kCancelMask | (1u << 27)));
    Broadcast(o.account,
              OrderEvents({EventFor(o, SimOrderEvent::kCanceled, canceled, o.price, "")}));
    // After a partial cancel the order still works, so trigger orders that wait for it are left
    // alone.
    if (o.leaves == 0)
        OnPrimaryDone(o, false);
}

// Ends an order whatever is left of it. Unlike OnCancel it doesn't set the canceled flag, and its
// event reports 0 shares; the shares given up show in triggerTag.
void OrderRole::OnClose(Session& session, int32_t trader, int32_t orderId)
{
    (void)trader;
    auto it = m_orders.find(orderId);
    if (it == m_orders.end())
    {
        SimOrder ghost;
        ghost.orderId = orderId;
        session.Send(
            OrderEvents({EventFor(ghost, SimOrderEvent::kCancelRej, 0, 0.0, "Unknown order")}));
        return;
    }
    SimOrder& o = it->second;
    const HoldUpdate hold{*this, o.account};
    o.status &= ~order_flag::kOpen;
    o.triggerTag += o.leaves;
    o.leaves = 0;
    o.modified = Now();
    Broadcast(o.account, OrderRecord(o, kCancelMask));
    Broadcast(o.account, OrderEvents({EventFor(o, SimOrderEvent::kClose, 0, o.price, "")}));
    OnPrimaryDone(o, false);
}

void OrderRole::OnPlugInPacket(Session& session, std::span<const uint8_t> packet)
{
    // Sent back byte for byte, header included.
    session.Send(std::vector<uint8_t>(packet.begin(), packet.end()));
}

// Forces a fill at the given price without looking at the market. A request for 500 shares against
// 300 left fills 300 and still returns true; false means there was nothing to fill and no state
// changed.
bool OrderRole::FillOrder(int32_t orderId, int32_t shares, double price)
{
    auto it = m_orders.find(orderId);
    if (it == m_orders.end() || !(it->second.status & order_flag::kOpen) ||
        it->second.leaves <= 0 || shares <= 0)
        return false;
    Fill(it->second, std::min(shares, it->second.leaves), price);
    return true;
}

// Tries each open order against the current bid and ask, filling at most the size shown there. It
// also keeps m_rested, the orders that have been through a check and still wait, which later
// decides between a rebate and a fee.
void OrderRole::CheckFills()
{
    for (auto& [id, o] : m_orders)
    {
        if (!(o.status & order_flag::kOpen) || o.leaves <= 0)
            continue;
        double bid, ask;
        uint32_t bidSize, askSize;
        m_market->Touch(o.symbol, bid, ask, bidSize, askSize);
        bool buy = o.status & order_flag::kBuy;
        bool market = o.status & order_flag::kMarket;
        if (o.status & order_flag::kStop)
        {
            // A buy stop at 10.00 waits while the ask is 9.98 and triggers at 10.00 or above; a
            // sell stop works the other way round, on the bid.
            bool triggered = buy ? ask >= o.stopPrice : bid <= o.stopPrice;
            if (!triggered)
            {
                m_rested.insert(id);
                continue;
            }
            // A triggered stop is a market order that takes liquidity.
            o.status = (o.status & ~order_flag::kStop) | order_flag::kMarket;
            market = true;
            // The stop may have waited through many checks, but the order it turns into takes
            // liquidity, so it must not count as rested when Fill looks.
            m_rested.erase(id);
        }
        // A buy trades against the ask and a sale against the bid, each with that side's size.
        double touch = buy ? ask : bid;
        uint32_t size = buy ? askSize : bidSize;
        // The fill price is the market's, not the order's limit. A buy of 300 at 10.05 against an
        // ask of 10.00 for 200 fills 200 at 10.00; the other 100 wait, and a fill of those at a
        // later check counts as rested. A side without a price or size fills nothing.
        if (touch > 0 && size != 0 && (market || (buy ? o.price >= touch : o.price <= touch)))
            Fill(o, std::min<int32_t>(o.leaves, static_cast<int32_t>(size)), touch);
        // What is left of an order after a check waits on the book.
        if ((o.status & order_flag::kOpen) && o.leaves > 0)
            m_rested.insert(id);
        else
            m_rested.erase(id);
    }
}

// Expects qty to be above 0 and no more than the shares left; both callers see to that. The
// order's own record and event go out first, followed by what BookExecution sends.
void OrderRole::Fill(SimOrder& o, int32_t qty, double price)
{
    const int32_t now = Now();
    // Read here because CheckFills updates m_rested only after this call, so the set still tells
    // how the order stood before the fill.
    const bool rested = m_rested.count(o.orderId) != 0;
    o.leaves -= qty;
    o.execCount = static_cast<uint8_t>(o.execCount + 1);
    o.status |= order_flag::kExecuted;
    if (o.leaves == 0)
        o.status &= ~order_flag::kOpen;
    o.modified = now;
    Broadcast(o.account, OrderRecord(o, kFillMask));
    Broadcast(o.account, OrderEvents({EventFor(o, SimOrderEvent::kExecute, qty, price, "")}));
    BookExecution(o, qty, price, rested);
    // Follows the booking, so positions and balances already include these shares when the orders
    // waiting on this one are told.
    if (o.leaves == 0)
        OnPrimaryDone(o, true);
}

void OrderRole::BookExecution(const SimOrder& o, int32_t qty, double price, bool rested)
{
    // A fill that closes a position and opens the other side is booked as two executions, so
    // that each trade and ticket has one side.
    const bool buy = o.status & order_flag::kBuy;
    // With 100 shares held long, a sale of 300 closes 100 and then opens 200 short. The closing
    // part is booked first, so the second part meets a position already closed. A fill that only
    // opens or only closes gives one part.
    const int32_t closing = BrokerBooks::ClosingShares(m_positions, o.account, o.symbol, buy, qty);
    if (closing > 0)
        BookPart(o, closing, price, rested, true);
    if (qty > closing)
        BookPart(o, qty - closing, price, rested, false);
}

// Books one side of an execution: position, trade, ticket, then balance. The position comes first
// because the trade takes its realized amount from that change, and the ticket in turn copies from
// the trade. Each changed record is broadcast.
void OrderRole::BookPart(const SimOrder& o, int32_t qty, double price, bool rested, bool closing)
{
    const int32_t now = Now();
    const bool buy = o.status & order_flag::kBuy;
    const BrokerBooks::Change change = BrokerBooks::ApplyFill(
        m_positions, o.account, o.symbol, buy, BrokerBooks::LongTypeOf(o.status), qty, price);
    const BrokerBooks::Charges charges = BrokerBooks::ChargesOf(buy, rested, qty, price);

    SimTrade t;
    t.tradeId = m_nextTradeId++;
    t.trader = o.trader;
    t.account = o.account;
    t.enteredBy = o.enteredBy;
    t.origAccount = o.account;
    t.origTrader = o.trader;
    t.origOrderId = o.origOrderId;
    t.orderId = o.orderId;
    t.branch = o.branch;
    t.route = o.route;
    t.brokerSymbol = o.brokerSymbol;
    // Keeps just the order flags that also describe a trade; the order's working state, such as
    // open or accepted, stays out.
    t.status = 1 | (o.status & (order_flag::kBuy | order_flag::kCash | order_flag::kMarket |
                                order_flag::kTraining));
    // A sale is short when it opens a short position, whatever the order said.
    if (!buy && !closing)
        t.status |= order_flag::kShort;
    // An order that waited on the book added liquidity and earns a rebate; one that took it
    // pays the venue. Route SIMY sends the order on to another venue.
    if (rested)
        t.status |= trade_flag::kAddedLiquidity;
    if (o.route == kRoutedOutRoute)
        t.status |= trade_flag::kRoutedOut;
    t.ecnFee = charges.ecnFee;
    t.realized = change.realized;
    t.execNum = o.execCount;
    t.cloid = o.cloid;
    t.qty = qty;
    t.price = price;
    t.symbol = o.symbol;
    t.exchange = o.exchange;
    t.rrno = o.rrno;
    t.commission = charges.commission;
    t.executed = t.created = now;
    m_trades.push_back(t);
    {
        WireWriter w(1021);
        w.Byte(1);
        EncodeRecord(w, t, SimTrade::kAllFields);
        Broadcast(o.account, w.Finish());
    }

    SimTicket k;
    k.ticketId = m_nextTicketId++;
    k.trader = o.trader;
    k.account = o.account;
    // Ties the ticket to its trade, so the trade must have its id by now.
    k.tradeId = t.tradeId;
    k.branch = o.branch;
    k.route = o.route;
    k.int5 = o.orderId;
    // The ticket's side: a buy that covers a short and a sale that closes a long position.
    k.flags = t.status | (closing ? trade_flag::kCover : 0);
    k.qty = qty;
    k.price = price;
    k.symbol = o.symbol;
    k.rrno = o.rrno;
    // The ticket's commission is all the execution was charged, its venue fee apart as well.
    k.commission = t.commission + t.ecnFee;
    // The fee is shown on its own as well as inside the commission: a commission of 1.00 and a
    // venue fee of 0.30 give a ticket with 1.30 and 0.30. Adding the two fields up would count the
    // fee twice.
    k.routeFee = t.ecnFee;
    k.time = now;
    m_tickets.push_back(k);
    {
        WireWriter w(1022);
        w.Byte(1);
        EncodeRecord(w, k, SimTicket::kAllFields);
        Broadcast(o.account, w.Finish());
    }

    // The change lists positions by index, which stays valid even if the container has grown and
    // moved its elements.
    for (std::size_t changed : change.changed)
    {
        WireWriter w(1002);
        EncodeRecord(w, m_positions[changed], SimPosition::kAllFields);
        Broadcast(o.account, w.Finish());
    }

    if (SimBalance* b = BalanceFor(o.account))
    {
        BrokerBooks::BookFill(*b, change, charges);
        // Worked out again after the fill, because Fill has already lowered the order's remaining
        // shares and the position has changed with it.
        b->amounts[8] = BrokerBooks::HeldByOrders(m_orders, m_positions, o.account);
        // Counts booked parts, so a fill that closes one side and opens the other adds 2.
        b->tickets += 1;
        WireWriter w(1001);
        w.Byte(0x10);
        EncodeRecord(w, *b, BrokerBooks::kFillBalanceMask);
        w.Byte(0);
        Broadcast(o.account, w.Finish());
    }
}

// Broadcasts what the account's working orders hold. The figure is computed afresh from orders and
// positions instead of being adjusted, so it can't drift over many requests.
void OrderRole::SendHeld(int32_t account)
{
    // Sent after every order request, changed or not: the client holds for an order as it
    // sends it and takes the broker's figure back from here.
    SimBalance* b = BalanceFor(account);
    b->amounts[8] = BrokerBooks::HeldByOrders(m_orders, m_positions, account);
    WireWriter w(1001);
    w.Byte(0x10);
    EncodeRecord(w, *b, BrokerBooks::kHoldBalanceMask);
    w.Byte(0);
    Broadcast(account, w.Finish());
}

// An account the store doesn't know counts as not being a training account.
bool OrderRole::IsTrainingAccount(int32_t account) const
{
    const SimAccount* a = m_store.FindAccount(account);
    return a != nullptr && (a->flags & account_flag::kTraining);
}

// Finds the account's balance or adds an empty one, so the result is never null. Adding may move
// the balances, so don't keep the pointer across another call.
SimBalance* OrderRole::BalanceFor(int32_t account)
{
    auto it = std::find_if(m_balances.begin(), m_balances.end(),
                           [&](const SimBalance& b) { return b.accountId == account; });
    if (it != m_balances.end())
        return &*it;
    SimBalance b;
    b.accountId = account;
    m_balances.push_back(b);
    return &m_balances.back();
}

// Sends to each logged-on session whose trader may see the account, and to one extra session
// regardless of access. Unless the caller names it, that is the session whose order request is
// being handled; outside a request there is none.
void OrderRole::Broadcast(int32_t account, const std::vector<uint8_t>& packet, Session* also)
{
    if (!also)
        also = m_asking;
    for (auto& s : m_server->Sessions())
    {
        int32_t t = LoggedOn(*s);
        // One combined test, so an asker who may also see the account gets the packet once, not
        // twice.
        if (s.get() == also || (t && m_store.MaySee(t, account)))
            s->Send(packet);
    }
}

// Turns a client packet into a line of text. It reads with its own reader and changes nothing, and
// types it has no words for go to the base class.
std::string OrderRole::Describe(uint16_t type, std::span<const uint8_t> packet) const
{
    WireReader r(packet, 4);
    switch (type)
    {
    case 100:
        return "logon " + r.Str();
    case 3:
        return "logout";
    case 7:
        return "heartbeat " + std::to_string(r.Int());
    case 9:
        return "quote address request";
    case 500:
        return "command " + r.Str();
    case 1020: {
        uint8_t sub = r.Byte();
        if (sub == 3 || sub == 5)
        {
            SimOrder o;
            DecodeRecord(r, o);
            // The buy flag is tested first and then the short flag; an order with neither is a
            // plain sale.
            const char* side = (o.status & order_flag::kBuy)     ? "buy "
                               : (o.status & order_flag::kShort) ? "short "
                                                                 : "sell ";
            return std::string(sub == 3 ? "new order" : "replace order") + " seq " +
                   std::to_string(o.clientSeq) + " id " + std::to_string(o.orderId) + " " + side +
                   std::to_string(o.qty) + " " + o.symbol;
        }
        if (sub == 4)
        {
            // Read in a statement of its own, because C++ doesn't fix the order in which the
            // operands of + are evaluated; two reads in one expression could swap the id and the
            // quantity.
            int32_t id = r.Int();
            return "cancel order " + std::to_string(id) + " qty " + std::to_string(r.Int());
        }
        if (sub == 9)
            return "close order " + std::to_string(r.Int());
        return "order query";
    }
    case 1026: {
        // An option order's contract, sent before the order.
        if (r.Byte() != 1)
            return "option information";
        const std::string symbol = r.Str();
        const int32_t expiry = r.Int();
        const int32_t strike = r.Int();
        const std::string underlying = r.Str();
        const int32_t size = r.Int();
        r.Int(); // the server time
        const int32_t price = r.Int();
        // The reads above may have run past the end, so the text is built only once the packet is
        // known to be whole.
        if (r.Bad())
            return "option information cut short";
        return "option information " + symbol + " expiry " + std::to_string(expiry) + " strike " +
               std::to_string(strike) + " of " + underlying + " size " + std::to_string(size) +
               " underlying price " + std::to_string(price);
    }
    default:
        return Role::Describe(type, packet);
    }
}

// Replays the events EventFor has recorded, oldest first, in packets of up to 20: 45 events leave
// as 20, 20 and 5. With no events nothing is sent.
void OrderRole::SendOrderFlow(Session& session) const
{
    // Well within a packet's 2,048 bytes at the longest texts.
    constexpr std::size_t kPerPacket = 20;
    for (std::size_t first = 0; first < m_dayEvents.size(); first += kPerPacket)
    {
        const std::size_t count = std::min(kPerPacket, m_dayEvents.size() - first);
        WireWriter w(1050);
        w.Byte(1).Byte(static_cast<uint8_t>(count));
        for (std::size_t i = first; i < first + count; ++i)
            m_dayEvents[i].Encode(w);
        session.Send(w.Finish());
    }
}

// Unlike Broadcast this asks for no account access, just a logon, so it suits news that concerns
// no single account.
void OrderRole::SendToEveryone(const std::vector<uint8_t>& packet)
{
    for (auto& s : m_server->Sessions())
        if (LoggedOn(*s))
            s->Send(packet);
}

} // namespace simserver
