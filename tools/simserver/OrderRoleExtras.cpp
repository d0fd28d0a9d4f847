// The order server's answers to trigger orders, manual orders, risk limits, trader branches,
// shortable stocks, tradable lists and security information, and the route-status message.

#include "OrderRole.h"
#include "Session.h"
#include "SimServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace simserver {

namespace {

// Serves the requests whose state lives in m_extras. OnExtraRequest picks a handler by message
// type; the handler decodes with the shared reader, changes the stored state and answers the
// session or a wider audience. Trigger orders wait there until OnPrimaryDone turns their text into
// real orders for OnNewOrder, while OnPrimaryReplaced keeps their link to the primary order
// current. Manual orders change by flags, and their executions are booked like fills. Limits pass
// through StoreLimits, whether they come from a client or through SetLimits.
constexpr int32_t kTriggerNew = 0x13;
// Status bits of a trigger order.
constexpr int32_t kTriggered = 0x04, kFailed = 0x20, kTriggerCanceled = 0x40;
// What an Update of the status carries: status, message and time.
constexpr uint32_t kStatusMask = 0x10 | 0x80 | 0x100;
// The primary text of a trigger order.
constexpr uint32_t kPrimaryMask = 0x4;
// The route of the trades an administrator books for manual orders.
constexpr const char* kManualRoute = "MANUAL";

// The value after key in an order text ("RT:" in "... RT:ARCAL ..."), up to a blank.
std::string TokenValue(const std::string& text, const std::string& key)
{
    // The blank before the key makes it match only at the start of a token, so a key at the very
    // start of the text is not found. In "NEWORDER RT:ARCAL TIF:DAY" the blank is at 8, the value
    // starts at 12 and the next blank is at 17, which gives "ARCAL".
    const size_t at = text.find(" " + key);
    if (at == std::string::npos)
        return "";
    const size_t start = at + 1 + key.size();
    // For the last token find returns npos, and the length stays so large that substr stops at the
    // end of the text.
    return text.substr(start, text.find(' ', start) - start);
}

// Returns false in every case, so the parser can set the reason and leave in one statement.
bool Refuse(std::string& reason, std::string text)
{
    reason = std::move(text);
    return false;
}

// The whole text must be a number above zero: "12.5" passes, while "12.5%", "0" and an empty text
// fail. The value is overwritten even on failure, so callers must look at the result first.
bool ParseDouble(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && value > 0;
}

} // namespace

std::vector<uint8_t>
OrderRole::RouteStatus(const std::vector<std::pair<std::string, uint16_t>>& routes)
{
    WireWriter w(2000);
    w.Byte(1);
    for (const auto& [name, status] : routes)
        w.Str(name).Word(status);
    // An empty name ends the list, since no count is sent ahead of it.
    w.Str("");
    return w.Finish();
}

// Status 0 removes the stored entry, yet the message still goes out with the 0, so that logged-on
// sessions learn of the change.
void OrderRole::SetRouteStatus(const std::string& route, uint16_t status)
{
    if (status == 0)
        m_extras.routeStatus.erase(route);
    else
        m_extras.routeStatus[route] = status;
    auto bytes = RouteStatus({{route, status}});
    for (auto& session : m_server->Sessions())
        if (TraderOf(*session))
            session->Send(bytes);
}

// Replaces the account's whole record, then sends it to the logged-on sessions whose trader may
// see that account.
void OrderRole::SetAccRisk(const SimAccRisk& risk)
{
    m_extras.risk[risk.account] = risk;
    WireWriter w(1040);
    w.Byte(2);
    risk.Encode(w);
    const std::vector<uint8_t> bytes = w.Finish();
    for (auto& session : m_server->Sessions())
    {
        const int32_t trader = TraderOf(*session);
        if (trader && m_store.MaySee(trader, risk.account))
            session->Send(bytes);
    }
}

std::vector<uint8_t> OrderRole::TriggerOrderRecord(uint8_t action, SimTriggerOrder order,
                                                   uint32_t mask)
{
    WireWriter w(4000);
    w.Byte(action);
    // An update carries the id ahead of the record, because its mask may leave the id field out.
    // OnTriggerOrderRequest reads updates in the same order.
    if (action == kTriggerUpdate)
        w.Int(order.id);
    EncodeRecord(w, order, mask);
    return w.Finish();
}

std::vector<uint8_t> OrderRole::ManualOrderRecord(SimManualOrder order)
{
    WireWriter w(1029);
    w.Byte(1);
    EncodeRecord(w, order, SimManualOrder::kAllFields);
    return w.Finish();
}

// True means the type belongs to this group, even when the handler ignored the packet as
// malformed; false leaves the type to the caller. The reader starts at offset 4, so each handler
// reads its own sub-code first.
bool OrderRole::OnExtraRequest(Session& session, int32_t trader, uint16_t type,
                               std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    switch (type)
    {
    case 4000:
        OnTriggerOrderRequest(session, trader, r);
        return true;
    case 1029:
        OnManualOrderRequest(session, trader, r);
        return true;
    case 1040:
        OnRiskRequest(session, r);
        return true;
    case 2002:
    case 2004:
        OnShortableRequest(session, type, r);
        return true;
    case 2005:
        OnTradableListRequest(session, r);
        return true;
    case 2008:
        OnAllocShortRequest(session, r);
        return true;
    case 2006:
        OnSecInfoRequest(session, r);
        return true;
    case 1050:
        SendOrderFlow(session);
        return true;
    default:
        return false;
    }
}

// Accept stores the record under a new id with the sent status cleared to "held"; update
// takes the symbol and order text; delete removes; query lists the trader's trigger orders.
void OrderRole::OnTriggerOrderRequest(Session& session, int32_t trader, WireReader& r)
{
    uint8_t action = r.Byte();
    switch (action)
    {
    case kTriggerAccept: {
        SimTriggerOrder t;
        DecodeRecord(r, t);
        if (r.Bad())
            return;
        // The id and the trader come from the server and the session, replacing whatever the
        // packet held. The reply therefore carries all fields, as it is how the client learns the
        // id.
        t.id = m_extras.nextTriggerId++;
        t.trader = trader;
        // Only the exact value kTriggerNew is cleared; any other status is kept as sent. One that
        // already has a finished bit will be passed over by OnPrimaryDone.
        t.status = t.status == kTriggerNew ? 0 : t.status;
        t.message = "Accepted";
        t.time = Now();
        m_extras.triggerOrders[t.id] = t;
        SendToTrader(trader, TriggerOrderRecord(kTriggerAccept, t, SimTriggerOrder::kAllFields),
                     &session);
        return;
    }
    case kTriggerUpdate: {
        int32_t id = r.Int();
        SimTriggerOrder change;
        uint32_t mask = DecodeRecord(r, change);
        auto it = m_extras.triggerOrders.find(id);
        if (r.Bad() || it == m_extras.triggerOrders.end())
            return;
        SimTriggerOrder& t = it->second;
        // Only the symbol (0x2) and the order text (0x8) can be changed; other fields in the
        // packet are decoded and dropped.
        if (mask & 0x2)
            t.symbol = change.symbol;
        if (mask & 0x8)
            t.orderText = change.orderText;
        t.message = "Updated";
        t.time = Now();
        // The echo names the fields that were applied plus message and time: a request mask of
        // 0x1E gives 0xA | 0x180 = 0x18A.
        SendToTrader(trader, TriggerOrderRecord(kTriggerUpdate, t, (mask & 0xA) | 0x180), &session);
        return;
    }
    case kTriggerDelete: {
        int32_t id = r.Int();
        if (r.Bad() || m_extras.triggerOrders.erase(id) == 0)
            return;
        SendToTrader(trader, WireWriter(4000).Byte(kTriggerDelete).Int(id).Finish(), &session);
        return;
    }
    case kTriggerQuery: {
        // The trader asked about comes from the packet, not from the session. Each match is a
        // message of its own with no closing one, so a trader without trigger orders gets no
        // answer.
        int32_t who = r.Int();
        if (r.Bad())
            return;
        for (const auto& [id, t] : m_extras.triggerOrders)
            if (t.trader == who)
                session.Send(TriggerOrderRecord(kTriggerQuery, t, SimTriggerOrder::kAllFields));
        return;
    }
    default:
        return;
    }
}

// The session given as also gets the packet exactly once and last, whichever trader it belongs to,
// which is why the loop skips it. With null only the trader's own sessions are served.
void OrderRole::SendToTrader(int32_t trader, const std::vector<uint8_t>& packet, Session* also)
{
    for (auto& session : m_server->Sessions())
        if (session.get() != also && TraderOf(*session) == trader)
            session->Send(packet);
    if (also)
        also->Send(packet);
}

// Fills the order from the text's tokens. The order must come in fresh, because a zero account
// means "not found" and a sale relies on the status having no side flag yet. On false the reason
// is set and the order may be half filled, so it must be dropped.
bool OrderRole::ParseTriggerOrder(const SimTriggerOrder& t, SimOrder& order,
                                  std::string& reason) const
{
    const std::string& text = t.orderText;
    if (text.rfind("NEWORDER", 0) != 0)
        return Refuse(reason, "Not a NEWORDER text");
    const std::string accountName = TokenValue(text, "ACC:");
    for (const SimAccount& account : m_store.accounts)
        if (account.name == accountName)
            order.account = account.accountId;
    if (order.account == 0)
        return Refuse(reason, "Unknown account " + accountName);
    // SELL is accepted without setting a flag: a status with neither kBuy nor kShort is a sale.
    const std::string side = TokenValue(text, "ACT:");
    if (side == "BUY")
        order.status = order_flag::kBuy;
    else if (side == "SHORT")
        order.status = order_flag::kShort;
    else if (side != "SELL")
        return Refuse(reason, "Wrong action");
    order.symbol = TokenValue(text, "SYM:");
    if (order.symbol.empty())
        return Refuse(reason, "No symbol");
    const std::string shares = TokenValue(text, "QTY:");
    // The quantity may be relative to the position held: "Pos", "Pos+100", "Pos-100" or "Pos*2".
    // The operator is at index 3 and the number starts at index 4.
    if (shares.rfind("Pos", 0) == 0)
    {
        int32_t position = 0;
        // Type 3 positions count as negative, and the later abs turns the net into a size, so a
        // lone type 3 position of 200 gives 200 and not -200.
        for (const SimPosition& p : m_positions)
            if (p.accountId == order.account && p.symbol == order.symbol)
                position += p.type == 3 ? -p.shares : p.shares;
        int32_t count = shares.size() > 4 ? std::atoi(shares.c_str() + 4) : 0;
        position = std::abs(position);
        // With 300 held, "Pos-100" gives 200 and "Pos*2" gives 600. An unknown operator gives 0,
        // and "Pos-400" gives -100; both are refused by the check on the quantity below.
        order.qty = shares.size() == 3 ? position
                    : shares[3] == '+' ? position + count
                    : shares[3] == '-' ? position - count
                    : shares[3] == '*' ? position * count
                                       : 0;
    }
    else
    {
        order.qty = std::atoi(shares.c_str());
    }
    // Also catches a missing or non-numeric quantity, for which atoi returns 0.
    if (order.qty <= 0)
        return Refuse(reason, "Invalid shares " + shares);
    std::string route = TokenValue(text, "RT:");
    // These three words name a kind of order rather than a route, so the route becomes SMAT. Only
    // STOP leads into the stop branch further down.
    if (route == "MARKET" || route == "LIMIT" || route == "STOP")
    {
        order.status |= route == "MARKET" ? order_flag::kMarket
                        : route == "STOP" ? order_flag::kStop
                                          : 0;
        route = "SMAT";
    }
    else if (route.size() > 1 && (route.back() == 'L' || route.back() == 'M'))
    {
        // The last letter tells limit from market: "ARCAL" is a limit order on ARCA, "ARCAM" a
        // market order on ARCA.
        if (route.back() == 'M')
            order.status |= order_flag::kMarket;
        route.pop_back();
    }
    // Checked after the suffix is cut, so "ABL" is refused because only "AB" is left; an absent
    // RT: token fails here too.
    if (route.size() < 3)
        return Refuse(reason, "Invalid route");
    order.route = route;
    if (order.status & order_flag::kStop)
    {
        const std::string type = TokenValue(text, "StopType:");
        double stop = 0;
        if (type == "Range")
        {
            double low = 0, high = 0;
            if (!ParseDouble(TokenValue(text, "LowPrice:"), low) ||
                !ParseDouble(TokenValue(text, "HighPrice:"), high))
                return Refuse(reason, "Invalid range");
            // The side decides which end is the stop: with a range of 10 to 12, a buy stops at 12
            // with price 10, and a sale or short stops at 10 with price 12.
            const bool buy = order.status & order_flag::kBuy;
            order.stopPrice = buy ? high : low;
            order.price = buy ? low : high;
            order.status |= order_flag::kRange;
        }
        else
        {
            std::string value = TokenValue(text, "StopPrice:");
            // ParseDouble rejects trailing characters, so the percent sign has to go first: "2%"
            // is read as 2.
            if (type == "Trailing" && !value.empty() && value.back() == '%')
                value.pop_back();
            if (!ParseDouble(value, stop))
                return Refuse(reason, "Invalid stop price");
            if (type == "Trailing")
            {
                // The amount goes to trailPrice and stopPrice is left alone. The market flag also
                // spares the order the PX: check below.
                order.trailPrice = stop;
                order.status |= order_flag::kTrailing | order_flag::kMarket;
            }
            else
            {
                order.stopPrice = stop;
            }
            if (type == "Market")
                order.status |= order_flag::kMarket;
        }
    }
    // A limit price is required only when nothing else settled it: a market order has none, and a
    // range order took its price from the range.
    if (!(order.status & order_flag::kMarket) && !(order.status & order_flag::kRange) &&
        !ParseDouble(TokenValue(text, "PX:"), order.price))
        return Refuse(reason, "Invalid price");
    const std::string tif = TokenValue(text, "TIF:");
    // A minute value such as "30Min" becomes 30, since atoi stops at the first letter. The day,
    // opening and other named terms use values at the top of the 16-bit range, and an unknown or
    // absent term becomes 0xFFFF.
    order.tif = tif == "DAY"       ? 0xFFFB
                : tif == "GTC"     ? 0xFFFE
                : tif == "IOC"     ? 0
                : tif == "AtOpen"  ? 0xFFFD
                : tif == "AtClose" ? 0xFFFC
                : tif.find("Min") != std::string::npos
                    ? static_cast<uint16_t>(std::atoi(tif.c_str()))
                    : 0xFFFF;
    order.trader = order.enteredBy = t.trader;
    order.exchange = 'Q';
    order.showQty = order.qty;
    return true;
}

// Settles every trigger order waiting on this primary: a fill enters it or marks it failed, and
// any other end cancels it. The link is text, so order 1234 is looked up as "F=1234".
void OrderRole::OnPrimaryDone(const SimOrder& primary, bool filled)
{
    const std::string key = "F=" + std::to_string(primary.orderId);
    // New orders are gathered here and entered after the loop, so OnNewOrder never runs while the
    // trigger table is being walked, and the status updates go out ahead of the orders they
    // announce.
    std::vector<SimOrder> entered;
    for (auto& [id, t] : m_extras.triggerOrders)
    {
        // Each outcome below sets one of these bits, so a trigger order is settled at most once
        // even if its primary is reported again.
        if (t.primary != key || (t.status & (kTriggered | kFailed | kTriggerCanceled)))
            continue;
        std::string reason;
        SimOrder order;
        if (!filled)
        {
            t.status |= kTriggerCanceled;
            t.message = "Primary order canceled";
        }
        else if (ParseTriggerOrder(t, order, reason))
        {
            t.status |= kTriggered;
            t.message = "Order sent";
            entered.push_back(order);
        }
        else
        {
            t.status |= kFailed;
            t.message = reason;
        }
        t.time = Now();
        SendToTrader(t.trader, TriggerOrderRecord(kTriggerUpdate, t, kStatusMask), nullptr);
    }
    // There is no asking session behind these orders, hence the null; the trader is the one
    // ParseTriggerOrder copied from the trigger order.
    for (SimOrder& order : entered)
        OnNewOrder(nullptr, order.trader, order, 0);
}

// Moves waiting trigger orders to the new order's id. Without this, the later OnPrimaryDone for
// the replacement would look for its own "F=" text and find none of them.
void OrderRole::OnPrimaryReplaced(int32_t replaced, const SimOrder& replacement)
{
    const std::string key = "F=" + std::to_string(replaced);
    for (auto& [id, t] : m_extras.triggerOrders)
    {
        if (t.primary != key || (t.status & (kTriggered | kFailed | kTriggerCanceled)))
            continue;
        t.primary = "F=" + std::to_string(replacement.orderId);
        t.message = "Primary order replaced by " + std::to_string(replacement.orderId);
        t.time = Now();
        SendToTrader(t.trader, TriggerOrderRecord(kTriggerUpdate, t, kPrimaryMask | kStatusMask),
                     nullptr);
    }
}

// 2 query, 3 new, 4 cancel by the trader; 10 accept, 11 reject, 12 cancel, 13 execute (id,
// shares, price) by an administrator. Every change is echoed to the asking session and to
// the entering trader's sessions.
void OrderRole::OnManualOrderRequest(Session& session, int32_t trader, WireReader& r)
{
    uint8_t sub = r.Byte();
    // The entering trader's sessions and every administrator's see the record.
    auto echo = [&](const SimManualOrder& m) {
        // Encoded once and sent to the asking session first; the loop leaves that session out so
        // it does not get the record twice.
        auto bytes = ManualOrderRecord(m);
        session.Send(bytes);
        for (auto& s : m_server->Sessions())
        {
            if (s.get() != &session && (TraderOf(*s) == m.trader || IsAdminSession(*s)))
                s->Send(bytes);
        }
    };
    if (sub == 2)
    {
        uint8_t scope = r.Byte();
        // This value is not used, but it must be read to bring the reader to the id behind it.
        r.Int();
        int32_t id = r.Int();
        const FixtureUser* me = m_store.FindUserById(trader);
        bool admin = me && (me->trader.flags & trader_flag::kAdmin);
        for (const auto& [mid, m] : m_extras.manualOrders)
        {
            // Scope 1 selects by id alone. With any other scope an administrator gets every manual
            // order and another trader only his own.
            if (scope == 1 ? mid != id : !(admin || m.trader == trader))
                continue;
            session.Send(ManualOrderRecord(m));
        }
        return;
    }
    if (sub == 3)
    {
        SimManualOrder m;
        DecodeRecord(r, m);
        if (r.Bad())
            return;
        m.id = m_extras.nextManualId++;
        m.trader = trader;
        // The low five bits sent by the client are dropped and kSending is set, while the higher
        // bits are kept as sent. Nothing is executed yet, so all shares are left.
        m.flags = (m.flags & ~0x1F) | manual_flag::kSending;
        m.leftShares = m.shares;
        m_extras.manualOrders[m.id] = m;
        echo(m);
        return;
    }
    // An unknown id or a short packet ends the request without an answer.
    int32_t id = r.Int();
    auto it = m_extras.manualOrders.find(id);
    if (r.Bad() || it == m_extras.manualOrders.end())
        return;
    SimManualOrder& m = it->second;
    switch (sub)
    {
    // The trader's and the administrator's cancel have the same effect here; only the latter,
    // being 10 or above, also records who did it.
    case 4:
    case 12:
        m.flags = (m.flags & ~manual_flag::kSending) | manual_flag::kCanceled;
        break;
    case 10:
        m.flags |= manual_flag::kAccepted;
        break;
    case 11:
        m.flags = (m.flags & ~manual_flag::kSending) | manual_flag::kRejected;
        break;
    case 13: {
        int32_t shares = r.Int();
        double price = r.Double();
        // Checked before anything is changed, so an execution of no shares or of more than are
        // left alters nothing and is not echoed.
        if (r.Bad() || shares < 1 || shares > m.leftShares)
            return;
        m.leftShares -= shares;
        // The execution price replaces the earlier text. It has six decimals and is cut to 11
        // characters: 1234567.25 becomes "1234567.250".
        m.priceText = std::to_string(price).substr(0, 11);
        m.flags |= manual_flag::kExecuted;
        // An order stays open through partial executions: of 300 shares, 200 leave 100 and
        // kSending on, and the next 100 turn it off.
        if (m.leftShares == 0)
            m.flags &= ~manual_flag::kSending;
        BookManualExecution(m, shares, price);
        break;
    }
    default:
        return;
    }
    // The administrator's actions name him in the first trailing int.
    if (sub >= 10)
        m.int14 = trader;
    // Reached only when the record was changed; the refusals above return before it.
    echo(m);
}

void OrderRole::BookManualExecution(const SimManualOrder& m, int32_t shares, double price)
{
    // The execution is booked as an order's fill would be, under the manual order's id.
    SimOrder order;
    order.orderId = m.id;
    order.trader = order.enteredBy = m.trader;
    order.account = m.account;
    if (const FixtureUser* user = m_store.FindUserById(m.trader))
        order.branch = user->trader.branch;
    order.route = kManualRoute;
    order.status = (m.flags & manual_flag::kBuy) ? order_flag::kBuy : 0;
    if (IsTrainingAccount(m.account))
        order.status |= order_flag::kTraining;
    order.execCount = 1;
    order.cloid = std::to_string(m.id);
    order.symbol = m.symbol;
    // Only the first letter is kept, so "NYSE" becomes 'N', and an empty exchange becomes 0.
    order.exchange = m.exchange.empty() ? 0 : static_cast<uint8_t>(m.exchange[0]);
    if (const SimAccount* account = m_store.FindAccount(m.account))
        order.rrno = account->rrno;
    BookExecution(order, shares, price, false);
}

bool OrderRole::IsAdminSession(Session& session) const
{
    const int32_t trader = TraderOf(session);
    const FixtureUser* user = trader ? m_store.FindUserById(trader) : nullptr;
    // Both bits of 0x30 take part in the comparison, which is stricter than the plain kAdmin test
    // used for the manual order query. A session without a trader is never an administrator's.
    return user && (user->trader.flags & 0x30) == trader_flag::kAdmin;
}

// Makes up a manual order for the given trader and account and stores it under the same id counter
// as those sent by clients, so the usual actions work on it.
void OrderRole::FlowManualOrder(const SimAccess& who, const std::string& symbol, double price)
{
    SimManualOrder m;
    m.id = m_extras.nextManualId++;
    m.trader = who.trader;
    m.account = who.account;
    m.kind = 0;
    m.flags = manual_flag::kSending | (m_flowRng() % 2 ? 0x40 : 0);
    m.secType = "STK";
    m.exchange = "NYSE";
    // The remainder is 0 to 4, so the size is a round 100 to 500 shares, all of them still open.
    m.shares = m.leftShares = 100 * static_cast<int32_t>(1 + m_flowRng() % 5);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", price);
    m.priceText = text;
    m.symbol = symbol.substr(0, 11);
    m.currency = "USD";
    m_extras.manualOrders[m.id] = m;
    const auto bytes = ManualOrderRecord(m);
    for (auto& s : m_server->Sessions())
    {
        if (TraderOf(*s) == m.trader || IsAdminSession(*s))
            s->Send(bytes);
    }
}

// 2 limits, 3 per-symbol limits, 5 route limits: stored and echoed in the server's forms;
// 11 asks for a trader's branches, 12 sets them; both answered with sub-code 12.
std::vector<uint8_t> OrderRole::StoreLimits(uint8_t sub, WireReader& r, int32_t& account)
{
    // The result is the packet to send, and an empty one means that nothing was stored. The
    // account is handed back so that SetLimits can tell who may see the change.
    switch (sub)
    {
    case 2: {
        SimAccRisk risk;
        risk.Decode(r);
        if (r.Bad())
            return {};
        account = risk.account;
        m_extras.risk[risk.account] = risk;
        WireWriter w(1040);
        w.Byte(2);
        risk.Encode(w);
        return w.Finish();
    }
    case 3: {
        account = r.Int();
        std::vector<SimSymbolLimit> limits;
        // The entries have no count and run to the end of the packet. An entry cut short is
        // dropped, while the full ones before it are kept.
        while (!r.Bad() && r.Remaining() > 0)
        {
            SimSymbolLimit l;
            l.symbol = r.Text(12);
            l.maxPosition = r.Int();
            l.maxLoss = r.Double();
            l.maxOutstanding = r.Int();
            if (!r.Bad())
                limits.push_back(l);
        }
        // The new list replaces the old one as a whole, so a packet with only the account leaves
        // it with no symbol limits.
        m_extras.symbolLimits[account] = limits;
        WireWriter w(1040);
        w.Byte(3).Int(account);
        // The outgoing entry has a byte 7 after the symbol that the incoming one lacks, so the
        // request cannot simply be sent back. SendRisk writes the same form.
        for (const auto& l : limits)
            w.Str(l.symbol).Byte(7).Int(l.maxPosition).Double(l.maxLoss).Int(l.maxOutstanding);
        return w.Finish();
    }
    case 5: {
        account = r.Int();
        std::vector<std::pair<std::string, int32_t>> routes;
        while (!r.Bad() && r.Remaining() > 0)
        {
            std::string route = r.Text(9); // a route name of up to 8 characters
            int32_t flags = r.Int();
            if (!r.Bad())
                routes.emplace_back(route, flags);
        }
        m_extras.routeLimits[account] = routes;
        WireWriter w(1040);
        w.Byte(5).Int(account);
        for (const auto& [route, flags] : routes)
            w.Str(route).Int(flags);
        return w.Finish();
    }
    default:
        return {};
    }
}

// Takes a complete packet and stores it as a client's request would be, but tells every logged-on
// session that may see the account, where OnRiskRequest answers only the asking one.
void OrderRole::SetLimits(std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    const uint8_t sub = r.Byte();
    int32_t account = 0;
    const std::vector<uint8_t> bytes = StoreLimits(sub, r, account);
    if (bytes.empty())
        return;
    for (auto& session : m_server->Sessions())
    {
        const int32_t trader = TraderOf(*session);
        if (trader && m_store.MaySee(trader, account))
            session->Send(bytes);
    }
}

void OrderRole::OnRiskRequest(Session& session, WireReader& r)
{
    uint8_t sub = r.Byte();
    switch (sub)
    {
    case 2:
    case 3:
    case 5: {
        int32_t account = 0;
        const std::vector<uint8_t> bytes = StoreLimits(sub, r, account);
        if (!bytes.empty())
            session.Send(bytes);
        return;
    }
    case 11:
    case 12: {
        int32_t trader = r.Int();
        if (r.Bad())
            return;
        if (sub == 12)
        {
            std::vector<int32_t> branches;
            // Reads up to ten pairs, stopping at a zero branch or at the end of the packet. The
            // second int of each pair is read only to reach the next one.
            for (int n = 0; n < 10; ++n)
            {
                int32_t branch = r.Int();
                if (r.Bad() || branch == 0)
                    break;
                r.Int();
                branches.push_back(branch);
            }
            m_extras.traderBranches[trader] = branches;
        }
        else if (!m_extras.traderBranches.count(trader))
        {
            // Only a trader without a stored list falls back to the branch of his user record; a
            // list set to empty stays empty.
            const FixtureUser* u = m_store.FindUserById(trader);
            if (u && u->trader.branch)
                m_extras.traderBranches[trader] = {u->trader.branch};
        }
        WireWriter w(1040);
        w.Byte(12).Int(trader);
        // The lookup creates an empty entry for a trader with no branch, so he is answered with
        // just the closing 0, and later queries use that entry.
        for (int32_t branch : m_extras.traderBranches[trader])
            w.Int(branch).Int(0);
        w.Int(0);
        session.Send(w.Finish());
        return;
    }
    default:
        return;
    }
}

// 2002: byte count and names, answered with one 2003 list; 2004: symbol, flag word and
// quantity stored and announced to every logged-on session.
void OrderRole::OnShortableRequest(Session& session, uint16_t type, WireReader& r)
{
    auto entry = [](WireWriter& w, const std::string& symbol, const SimShortable& s) {
        w.Str(symbol).Int(s.flags).Byte(s.byte).Int(s.qty);
    };
    if (type == 2002)
    {
        int count = r.Byte();
        std::vector<std::string> names;
        for (int i = 0; i < count && !r.Bad(); ++i)
            names.push_back(r.Text(20));
        if (r.Bad() || names.empty())
            return;
        WireWriter w(2003);
        w.Byte(static_cast<uint8_t>(names.size()));
        // The lookup creates a default entry for an unknown symbol, so the answer has one entry
        // for each name asked, in the same order. The count came from a byte and thus fits one
        // again.
        for (const auto& name : names)
            entry(w, name, m_extras.shortable[name]);
        session.Send(w.Finish());
        return;
    }
    std::string symbol = r.Text(20);
    // The request has no value for the byte field, so a change sets it back to its default.
    SimShortable s;
    s.flags = r.Int();
    s.qty = r.Int();
    if (r.Bad() || symbol.empty())
        return;
    m_extras.shortable[symbol] = s;
    WireWriter w(2003);
    w.Byte(1);
    entry(w, symbol, s);
    auto bytes = w.Finish();
    // The asking session gets its answer through this loop too, and only if it is logged on.
    for (auto& other : m_server->Sessions())
        if (TraderOf(*other))
            other->Send(bytes);
}

// First byte: list number * 16 + action. Action 1 asks for the list, answered with action 2
// and its symbols, as many messages as a count byte and the packet allow; 2 adds the symbols,
// 3 removes them and 4 empties the list.
void OrderRole::OnTradableListRequest(Session& session, WireReader& r)
{
    uint8_t code = r.Byte();
    if (r.Bad())
        return;
    // The high four bits are the list and the low four the action: 0x23 removes symbols from list
    // 2.
    int list = code >> 4;
    // A list named for the first time is created empty, so asking for it is answered with no
    // symbols.
    auto& symbols = m_extras.tradableLists[list];
    switch (code & 0x0F)
    {
    case 1:
        SendTradableList(session, list, symbols);
        return;
    case 2:
    case 3: {
        // All names are read before the list is touched, so a packet cut short changes nothing.
        std::vector<std::string> named;
        int count = r.Byte();
        for (int i = 0; i < count && !r.Bad(); ++i)
            named.push_back(r.Text(20));
        if (r.Bad())
            return;
        for (const std::string& symbol : named)
        {
            auto at = std::find(symbols.begin(), symbols.end(), symbol);
            // A symbol already listed is not added again, so the list has no duplicates and a
            // single erase is enough to remove one.
            if ((code & 0x0F) == 2 && at == symbols.end())
                symbols.push_back(symbol);
            else if ((code & 0x0F) == 3 && at != symbols.end())
                symbols.erase(at);
        }
        return;
    }
    case 4:
        symbols.clear();
        return;
    default:
        return;
    }
}

void OrderRole::SendTradableList(Session& session, int list,
                                 const std::vector<std::string>& symbols)
{
    constexpr std::size_t kMaxCount = 255;
    constexpr std::size_t kMaxBytes = 2048;
    std::size_t next = 0;
    // The body runs at least once, so an empty list is still answered, with one message of count
    // 0.
    do
    {
        std::vector<const std::string*> part;
        // Six bytes are set aside ahead of the symbols, and each symbol takes its length plus one.
        // For 600 four-letter symbols the count is the limit (6 + 255 * 5 = 1281 bytes), giving
        // messages of 255, 255 and 90. A single symbol must fit the limit, or next would not
        // advance.
        std::size_t bytes = 6;
        while (next < symbols.size() && part.size() < kMaxCount &&
               bytes + symbols[next].size() + 1 <= kMaxBytes)
        {
            bytes += symbols[next].size() + 1;
            part.push_back(&symbols[next++]);
        }
        WireWriter w(2005);
        w.Byte(static_cast<uint8_t>(list * 16 + 2)).Byte(static_cast<uint8_t>(part.size()));
        for (const std::string* symbol : part)
            w.Str(*symbol);
        session.Send(w.Finish());
    } while (next < symbols.size());
}

// Sub-code 1 asks for the short size allocated to an account in a symbol, 2 sets it; both are
// answered with the sub-code, the account, the symbol and the size.
void OrderRole::OnAllocShortRequest(Session& session, WireReader& r)
{
    uint8_t sub = r.Byte();
    int32_t account = r.Int();
    std::string symbol = r.Text(20);
    // A query has no size, and reading one would run past its end and mark the packet bad.
    int32_t size = sub == 2 ? r.Int() : 0;
    if (r.Bad() || (sub != 1 && sub != 2) || symbol.empty())
        return;
    // Keyed by account and symbol together. A pair never set is created here and answered with 0.
    auto& stored = m_extras.allocShort[{account, symbol}];
    if (sub == 2)
        stored = size;
    session.Send(WireWriter(2008).Byte(sub).Int(account).Str(symbol).Int(stored).Finish());
}

// Sub-code 1 and an instrument name: answered with sub-code 2, the name, a description, a
// currency and five values: the valuation price (4,500), the multiplier (50) and three more.
void OrderRole::OnSecInfoRequest(Session& session, WireReader& r)
{
    uint8_t sub = r.Byte();
    std::string name = r.Text(20);
    if (r.Bad() || sub != 1 || name.empty())
        return;
    WireWriter w(2006);
    // The name is not looked up: any name that is not empty gets the same figures, with the name
    // repeated in the description.
    w.Byte(2).Str(name).Str("Simulated " + name).Str("USD");
    w.Double(4500.0).Double(50.0).Double(100.5).Double(0.0).Double(0.0);
    session.Send(w.Finish());
}

} // namespace simserver
