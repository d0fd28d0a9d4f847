/*
 * Turns the client's actions into request packets for the order server and passes incoming changes
 * on to the windows and event listeners. A request is built in a Request's own buffer, queued on
 * the order-server link and then started with StartSend, so several packets can be queued and go
 * out with one start. Nothing here waits for an answer: a success result means the link took the
 * packet, not that the server accepted it. Replies surface later through the Notify methods, which
 * also settle the pending orders that NewOrder stored. What a packet holds often depends on a
 * field mask, a sub-code or the server version, so the order of the Put and Encode calls is the
 * wire layout.
 */
#include "COrderSession.h"

#include "CPacket.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "OrderServerLink.h"
#include "PerfSlots.h"
#include "WindowHooks.h"
#include "st_AccAccess.h"
#include "st_AccRisk.h"
#include "st_Account.h"
#include "st_Branch.h"
#include "st_Deal.h"
#include "st_Mail.h"
#include "st_ManualOrder.h"
#include "st_Order.h"
#include "st_OrderEvent.h"
#include "st_Person.h"
#include "st_Trade.h"
#include "st_Trader.h"
#include "st_TriggerOrder.h"

#include <array>
#include <string>

// Status by route name. SetRouteStatus removes the entry when the status is 0 instead of storing
// it, so a route that is missing here and a route with status 0 mean the same.
CLockedStrMap<std::uint16_t> RouteStatusMap(20);

namespace {

// Message types of the requests.
constexpr int kPkgAccAccess = 1003;
constexpr int kPkgOrder = 1020;
constexpr int kPkgTrade = 1021;
constexpr int kPkgTicket = 1022;
constexpr int kPkgManualOrder = 1029;
constexpr int kPkgMailSend = 2011;
constexpr int kPkgTradableList = 2005;
constexpr int kPkgAllocShort = 2008;
// A tradable-list message carries a count byte of symbols, each a string of at most 19 bytes.
constexpr int kMaxListSymbols = 255;
constexpr std::size_t kMaxListSymbol = 19;
constexpr int kPkgRisk = 1040;
// Sub-codes of the risk limits sent for an account.
constexpr int kRiskLimits = 2;
constexpr int kRiskSymbols = 3;
constexpr int kRiskRoutes = 5;
constexpr int kRiskTraderBranchQuery = 11;
constexpr int kRiskTraderBranches = 12;
// Sub-code of an administrator's account change.
constexpr int kAccountChange = 2;
// Sub-codes of the trader's manual-order requests.
constexpr int kManualNew = 3;
constexpr int kManualCancel = 4;
constexpr int kPkgDeal = 1032;
constexpr int kPkgDealEntry = 1033;
constexpr int kPkgDealPath = 1034;
constexpr int kPkgTrader = 1100;
constexpr int kPkgAccount = 1101;
constexpr int kPkgPosition = 1102;
constexpr int kPkgBranch = 1104;
constexpr int kPkgTrader2 = 1105;
constexpr int kPkgPerson = 1110;
constexpr int kPkgAddress = 1111;
constexpr int kPkgTriggerOrder = 4000;
constexpr int kPkgOnlineTraders = 11;
constexpr int kPkgOrderFlow = 1050;

// Sub-codes of message 1020.
constexpr int kOrderQuery = 2;
constexpr int kOrderNew = 3;
constexpr int kOrderCancel = 4;
constexpr int kOrderReplace = 5;
constexpr int kOrderClose = 9;

// Server versions (major in the high byte) from which the newer forms are understood.
constexpr int kVersionDealPaths = 547;
// Whole version words are compared, which orders them correctly because the major number is in the
// high byte: 548 is 0x224, major 2 and low byte 36.
constexpr int kVersionTriggerOrders = 548;
constexpr int kVersionTrader2 = 550;

// Tells the link's state at this moment only. The link can still refuse a packet afterwards, so
// methods that report success also look at the result of Send or Queue.
bool LoggedOn()
{
    return net::GetOrderServerLink().IsLoggedOn();
}

// One request packet on a stack buffer.
class Request
{
public:
    explicit Request(int type)
    {
        // The type word goes in first, so whatever a method puts afterwards is the body, starting
        // with its sub-code where the message has one.
        m_pkt.Start(m_buffer, 0);
        m_pkt.PutWord(type);
    }
    CPacket& operator*() { return m_pkt; }
    CPacket* operator->() { return &m_pkt; }

    // Queues the packet; false when it did not fit or nothing took it.
    bool Queue()
    {
        const char* packet = Finish();
        return packet && net::GetOrderServerLink().QueuePkg(packet);
    }
    // The finished packet, or null when it did not fit; finishing twice gives the same.
    const char* Finish()
    {
        // The flag keeps CPacket::Finish from running twice. SendAccount, for example, calls
        // Finish itself to tell an overlong packet from an unsent one, and Send then comes through
        // here again by way of Queue.
        if (!m_finished)
        {
            m_packet = m_pkt.Finish();
            m_finished = true;
        }
        return m_packet;
    }
    // Queues the packet and starts sending; false when it was not queued.
    bool Send()
    {
        if (!Queue())
            return false;
        net::GetOrderServerLink().StartSend();
        return true;
    }

private:
    char m_buffer[CPacket::kMaxPacket];
    CPacket m_pkt;
    const char* m_packet = nullptr;
    bool m_finished = false;
};

// byte sub, byte scope, i32 first, i32 id, and i32 0 for one record when withTail.
void PutQuery(CPacket& pkt, int sub, int scope, int first, int id, bool withTail)
{
    pkt.PutByte(sub);
    pkt.PutByte(scope);
    pkt.PutInt(first);
    pkt.PutInt(id);
    // With sub 2, first 0, id 77 and withTail set, scope 1 writes 2, 1, 0, 77, 0, while scope 2
    // writes 2, 2, 0, 77 and stops there.
    if (withTail && scope == 1)
        pkt.PutInt(0);
}

// A plain query that needs the logon: 0 either way.
int SendQuery(int type, int sub, int scope, int first, int id)
{
    if (!LoggedOn())
        return 0;
    Request req(type);
    PutQuery(*req, sub, scope, first, id, false);
    req.Send();
    return 0;
}

// The TradeLog line of an order event.
void WriteTradeLog(const st_OrderEvent& event)
{
    char account[24];
    GetAccountName(event.Account, account);
    CSystem& system = GetSystem();
    std::string time = system.GetServerClock().FmtTime(event.time);
    system.WriteLog(0, LOG_TRADELOG, "%s,%s,%s,%d,%g,%s,%s,%s,%s,Oid:%d",
                    st_OrderEvent::GetEventName(event.GetType()), event.GetSideText().c_str(),
                    event.symb, event.shares, event.price, event.route, time.c_str(), account,
                    event.note, event.OrderID);
}

// The canceled and failed columns stay empty when they do not apply but keep their commas, so the
// number of separators does not depend on the state of the record.
void WriteTriggerLog(int action, const st_TriggerOrder& record)
{
    GetSystem().WriteLog(0, LOG_TRIGGERLOG, "%s, %s, %s, %s, %s, %s, %s, mid:%d",
                         GetTriggerActionName(action), record.PrimaryText, record.OrderText,
                         record.IsTriggered() ? "Triggered" : "Untriggered",
                         record.IsCanceled() ? "Canceled" : "", record.IsFailed() ? "Failed" : "",
                         record.Message, record.ID);
}

// Calls visit on each open trade panel in list order, under the list's lock, until it returns
// non-zero.
template <class Visit> void WalkTradePanels(Visit visit)
{
    ScopedLock<CLockedList<TradePanelHooks*>> hold(TradePanelList);
    for (auto* node = TradePanelList.GetHead(); node; node = node->next)
    {
        // The next pointer is read after visit returns, so visit must not take its own panel off
        // the list.
        if (visit(*node->value))
            break;
    }
}

} // namespace

void COrderSession::Install()
{
    // The session is built on the first call and lives until the program ends, so the registered
    // pointer stays valid; a second call registers the same object again.
    static COrderSession session;
    SetOrderRequests(&session);
}

// ---- requests ----

int COrderSession::NewOrder(st_Order& order)
{
    if (!LoggedOn())
        return 0;
    // The pending entry is stored before anything is sent, so that the answer, which
    // NotifyOrderAck matches by clientSeq, finds it. AddPendingOrder also takes the order by
    // non-const reference, so the order is encoded only after that call.
    st_Order* pending = AddPendingOrder(order);
    Request req(kPkgOrder);
    req->PutByte(kOrderNew);
    order.Encode(*req, st_Order::kFullMask);
    if (!req.Send())
    {
        GetSystem().WriteLog(0, LOG_TRADEERR, "New order of %s not sent", order.symb);
        // Without a sent packet no answer will settle this entry. It leaves the store before it is
        // deleted, so the store never holds a pointer to freed memory.
        PendingOrderStore.RemovePair(pending->ClientSeq, pending);
        delete pending;
        return 0;
    }
    ResetPerfCounters();
    TraceStamp("NewOrder");
    return 1;
}

// Sends the order with the full field mask, not just what was changed, so the caller must pass a
// completely filled record. The result 1 means queued; the server may still refuse the
// replacement.
int COrderSession::ReplaceOrder(const st_Order& order)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgOrder);
    req->PutByte(kOrderReplace);
    order.Encode(*req, st_Order::kFullMask);
    return req.Send() ? 1 : 0;
}

int COrderSession::CancelOrder(const st_Order& order, int quantity)
{
    {
        // The flag goes on the stored record found by OrderID, since the caller's const order may
        // be a separate copy. The lock covers both the lookup and the write, and the inner block
        // releases it before the packet is built. An order that is not in the store is simply not
        // marked.
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        if (st_Order* stored = GetOrder(order.OrderID))
            stored->OrderOpts |= st_Order::kOptCancelSent;
    }
    if (!LoggedOn())
        return 0;
    Request req(kPkgOrder);
    req->PutByte(kOrderCancel);
    req->PutInt(order.OrderID);
    // Every quantity below 1 goes out as 0: -5 is sent as 0, while 300 is sent as 300.
    req->PutInt(quantity < 1 ? 0 : quantity);
    return req.Send() ? 1 : 0;
}

// Has the same body as a cancel, but under its own sub-code and with the second number fixed at 0.
int COrderSession::CloseOrder(const st_Order& order)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgOrder);
    req->PutByte(kOrderClose);
    req->PutInt(order.OrderID);
    req->PutInt(0);
    return req.Send() ? 1 : 0;
}

// Asks for orders and manual orders over the same range, as they are separate message types with
// the same query body. Both packets are queued before the single StartSend.
void COrderSession::QueryOrders(int scope, int first, int id)
{
    if (!LoggedOn())
        return;
    Request orders(kPkgOrder);
    PutQuery(*orders, kOrderQuery, scope, first, id, true);
    Request manual(kPkgManualOrder);
    PutQuery(*manual, kOrderQuery, scope, first, id, true);
    orders.Queue();
    manual.Queue();
    net::GetOrderServerLink().StartSend();
}

// Returns 1 whether or not a query went out, so the result cannot be used to tell if an answer
// will come. QueryPositions does the same.
int COrderSession::QueryTrades(int scope, int first, int id)
{
    if (!LoggedOn())
        return 1;
    Request req(kPkgTrade);
    PutQuery(*req, 2, scope, first, id, true);
    req.Send();
    return 1;
}

int COrderSession::SendTrade(const st_Trade& trade, std::uint32_t mask)
{
    if (LoggedOn())
    {
        Request req(kPkgTrade);
        req->PutByte(1);
        trade.Encode(*req, mask);
        if (req.Send())
            return 1;
    }
    // Reached both without a logon and when the packet was not queued, so every trade that was not
    // sent leaves a line in the log.
    GetSystem().WriteLog(0, LOG_TRADEERR, "Trade %d not sent: order server not connected",
                         trade.TradeID);
    return 0;
}

// Sends an account change with optional person and address blocks. The parts byte announces which
// blocks follow, so they must be written in the order of the tests below. The account block is
// always there and bit 0 of its mask is always set: parts of kPartPerson with mask 0x10 go out as
// kPartAccount and kPartPerson together with mask 0x11, followed by the person.
int COrderSession::SendAccount(const st_Account& account, std::uint32_t mask, int parts,
                               const st_Person& person, const st_Address& address1,
                               const st_Address& address2)
{
    if (!LoggedOn())
        return kNotLoggedOn;
    Request req(kPkgAccount);
    req->PutByte(kAccountChange);
    req->PutByte(parts | kPartAccount);
    account.Encode(*req, mask | 1u);
    if (parts & kPartPerson)
        person.Encode(*req, person.RecvMask);
    if (parts & kPartAddress1)
        address1.Encode(*req);
    if (parts & kPartAddress2)
        address2.Encode(*req);
    req->PutByte(0);
    // Finishing before sending separates the two failures: a packet that did not fit gives
    // kTooLong, and one the link did not take gives kNotLoggedOn.
    if (!req.Finish())
        return kTooLong;
    return req.Send() ? kSent : kNotLoggedOn;
}

// Uses the message type and sub-code of SendAccount, but the parts byte names the balance alone,
// so no account block goes with it.
int COrderSession::SendAccBalance(const st_AccBalance& balance, std::uint32_t mask)
{
    if (!LoggedOn())
        return kNotLoggedOn;
    Request req(kPkgAccount);
    req->PutByte(kAccountChange);
    req->PutByte(kPartBalance);
    balance.Encode(*req, mask | 1u);
    req->PutByte(0);
    if (!req.Finish())
        return kTooLong;
    return req.Send() ? kSent : kNotLoggedOn;
}

// Spreads an account's risk settings over three packets: the limits, the symbol table and the
// route list. The two lists carry no count; their entries simply run to the end of the packet. An
// empty vector still sends its packet, holding just the sub-code and the account id.
int COrderSession::SendAccRisk(const st_AccRisk& risk, const std::vector<st_SymRisk>& symbols,
                               const std::vector<st_RoutePerm>& routes)
{
    if (!LoggedOn())
        return kNotLoggedOn;
    Request limits(kPkgRisk);
    limits->PutByte(kRiskLimits);
    limits->PutInt(risk.AccountId);
    limits->PutInt(risk.Flags);
    limits->PutInt(risk.RiskInt2);
    limits->PutDouble(risk.MaxNetLoss);
    limits->PutInt(risk.MaxDayShares);
    limits->PutInt(risk.MaxTotalPos);
    limits->PutInt(risk.MaxSymbolPos);
    limits->PutInt(risk.MaxSymbols);
    limits->PutDouble(risk.MaxUnrealized);
    limits->PutInt(risk.StartTime);
    limits->PutInt(risk.EndTime);
    limits->PutInt(risk.MaxMktOrder);
    limits->PutInt(risk.MaxLmtOrder);

    Request table(kPkgRisk);
    table->PutByte(kRiskSymbols);
    table->PutInt(risk.AccountId);
    for (const st_SymRisk& entry : symbols)
    {
        table->PutStr(entry.Symbol);
        table->PutInt(entry.MaxPos);
        table->PutDouble(entry.MaxLoss);
        table->PutInt(entry.MaxOutstanding);
    }

    Request list(kPkgRisk);
    list->PutByte(kRiskRoutes);
    list->PutInt(risk.AccountId);
    for (const st_RoutePerm& entry : routes)
    {
        list->PutStr(entry.Route);
        list->PutInt(entry.Flags);
    }

    // The server takes each list whole: one that does not fit is refused before anything goes.
    if (!limits.Finish())
        return kTooLong;
    // Each list has its own error code, so the caller can tell the user which of the two to
    // shorten.
    if (!table.Finish())
        return kTooManySymbols;
    if (!list.Finish())
        return kTooManyRoutes;
    if (!limits.Queue() || !table.Queue() || !list.Queue())
        return kNotLoggedOn;
    net::GetOrderServerLink().StartSend();
    return kSent;
}

int COrderSession::SendManualOrder(const st_ManualOrder& order)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgManualOrder);
    req->PutByte(kManualNew);
    order.Encode(*req, st_ManualOrder::kFullMask);
    return req.Send() ? 1 : 0;
}

// Unlike CancelOrder, this sends the id alone, without a quantity, and marks no stored record.
int COrderSession::CancelManualOrder(std::int32_t id)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgManualOrder);
    req->PutByte(kManualCancel);
    req->PutInt(id);
    return req.Send() ? 1 : 0;
}

// Takes id before first, the reverse of the other queries, and swaps them back for PutQuery. The
// scope is fixed at 2.
int COrderSession::QueryTickets(int id, int first)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgTicket);
    PutQuery(*req, 2, 2, first, id, false);
    req.Send();
    return 0;
}

int COrderSession::QueryAccAccess(int scope, int first, int id)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgAccAccess);
    PutQuery(*req, 1, scope, first, id, false);
    req->PutByte(0);
    req.Send();
    return 0;
}

// The action is sent in the place where QueryAccAccess puts its sub-code 1, so both share one
// range of numbers. Every field is sent, as there is no mask to say what changed.
int COrderSession::SendAccAccess(const st_AccAccess& entry, int action)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgAccAccess);
    req->PutByte(action);
    req->PutInt(entry.TraderId);
    req->PutInt(entry.AccountId);
    req->PutInt(entry.AccFlags);
    req->PutInt(entry.DealId);
    req->PutInt(entry.m_date);
    req->PutInt(entry.AccInt4);
    req->PutInt(entry.AccInt5);
    req->PutByte(0);
    req.Send();
    return 0;
}

int COrderSession::QueryAccounts(int scope, int first, int id)
{
    return SendQuery(kPkgAccount, 1, scope, first, id);
}

int COrderSession::QueryPositions(int scope, int first, int id)
{
    if (!LoggedOn())
        return 1;
    Request req(kPkgPosition);
    PutQuery(*req, 1, scope, first, id, true);
    req.Send();
    return 1;
}

int COrderSession::SendPosition(const st_Position& position, std::uint32_t mask)
{
    if (LoggedOn())
    {
        Request req(kPkgPosition);
        req->PutByte(2);
        // The low four bits are always set because the account, symbol, PosType and PosInt3 are
        // always written; the higher four bits announce the optional fields, which must follow in
        // bit order. A mask of 0x140 goes out as 0x4F: the bit above 0xFF has no field here and is
        // dropped, and Shares is the only optional field.
        req->PutWord(static_cast<int>((mask & 0xFF) | 0x0F));
        req->PutInt(position.AccountId);
        req->PutStr(position.Symbol);
        req->PutByte(position.PosType);
        req->PutInt(position.PosInt3);
        if (mask & 0x10)
            req->PutInt(position.InitShare);
        if (mask & 0x20)
            req->PutDouble(position.PosDouble5);
        if (mask & 0x40)
            req->PutInt(position.Shares);
        if (mask & 0x80)
            req->PutDouble(position.Avgcost);
        if (req.Send())
            return 1;
    }
    GetSystem().WriteLog(0, LOG_TRADEERR,
                         "Position %s of account %d not sent: order server not connected",
                         position.Symbol, position.AccountId);
    return 0;
}

// The caller's type is the message type itself, and the packet has no body.
int COrderSession::RequestRouteList(int type)
{
    if (!LoggedOn())
        return 0;
    Request req(type);
    return req.Send() ? 1 : 0;
}

int COrderSession::QueryBranches(int id)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgBranch);
    req->PutByte(1);
    // An id of 0 asks with scope 2, any other id with scope 1 for that one branch. The body is
    // written by hand because, unlike PutQuery's, it has no first number.
    req->PutByte(id ? 1 : 2);
    req->PutInt(id);
    req.Send();
    return 0;
}

int COrderSession::QueryTraders(int scope, int first, int id)
{
    if (!LoggedOn())
        return 0;
    // The message type follows the server version: at 549 the query goes out as type 1100, at 550
    // as 1105. SendTrader makes the same choice, so both must change together.
    int type =
        net::GetOrderServerLink().GetServerVersion() >= kVersionTrader2 ? kPkgTrader2 : kPkgTrader;
    return SendQuery(type, 1, scope, first, id);
}

int COrderSession::QueryPersons(int scope, int first, int id)
{
    return SendQuery(kPkgPerson, 1, scope, first, id);
}

int COrderSession::QueryAddresses(int scope, int first, int id)
{
    return SendQuery(kPkgAddress, 1, scope, first, id);
}

// The server version picks the message type, but the body is the same for both: a sub-code and two
// numbers, with no scope byte.
int COrderSession::QueryDeals(int id, int second)
{
    if (!LoggedOn())
        return 0;
    int type = net::GetOrderServerLink().GetServerVersion() >= kVersionDealPaths ? kPkgDealPath
                                                                                 : kPkgDealEntry;
    Request req(type);
    req->PutByte(2);
    req->PutInt(id);
    req->PutInt(second);
    req.Send();
    return 0;
}

// Sends a trader with whatever blocks the mask selects. Bits 11, 12 and 13 add the person and the
// two addresses, and the rights and master bits add their numbers at the end. Nothing else
// announces these blocks, so the order of the tests must not change. A mask of 0x800 becomes 0x801
// and sends the trader followed by the person only. The logon is not tested first: kNotLoggedOn
// comes back when the link does not take the packet.
int COrderSession::SendTrader(const st_Trader& trader, std::uint32_t mask, const st_Person& person,
                              const st_Address& address1, const st_Address& address2)
{
    mask |= 1;
    const bool wide = net::GetOrderServerLink().GetServerVersion() >= kVersionTrader2;
    Request req(wide ? kPkgTrader2 : kPkgTrader);
    req->PutByte(kAccountChange);
    if (wide)
        trader.EncodeChanges(*req, mask);
    else
        trader.Encode(*req, mask);
    if (mask & (1u << 11))
        person.Encode(*req, person.RecvMask);
    if (mask & (1u << 12))
        address1.Encode(*req);
    if (mask & (1u << 13))
        address2.Encode(*req);
    if (mask & st_Trader::kRightsBit)
    {
        for (std::int32_t word : trader.TraderRights)
            req->PutInt(word);
    }
    if (mask & st_Trader::kMasterBit)
        req->PutInt(trader.MasterTrader);
    req->PutByte(0);
    if (!req.Finish())
        return kTooLong;
    return req.Send() ? kSent : kNotLoggedOn;
}

int COrderSession::QueryTraderBranches(std::int32_t traderId)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgRisk);
    req->PutByte(kRiskTraderBranchQuery);
    req->PutInt(traderId);
    return req.Send() ? 1 : 0;
}

// Writes each branch id followed by a 0, then one more 0 as the end mark: ids 7 and 9 go out as 7,
// 0, 9, 0, 0, and an empty list as a single 0. An id of 0 would look like the end mark, so the
// list must not hold one.
int COrderSession::SendTraderBranches(std::int32_t traderId,
                                      const std::vector<std::int32_t>& branchIds)
{
    Request req(kPkgRisk);
    req->PutByte(kRiskTraderBranches);
    req->PutInt(traderId);
    for (std::int32_t id : branchIds)
    {
        req->PutInt(id);
        req->PutInt(0);
    }
    req->PutInt(0);
    return req.Send() ? 1 : 0;
}

int COrderSession::SendDeal(const st_Deal& deal)
{
    using Buffer = std::array<char, CPacket::kMaxPacket>;
    // All packets are built before the first one is queued, so a deal that cannot be encoded sends
    // nothing at all.
    std::vector<Buffer> packets(1);
    CPacket pkt;
    pkt.Start(packets.back().data(), 0);
    if (net::GetOrderServerLink().GetServerVersion() >= kVersionDealPaths)
    {
        // EncodePaths returns the first path that still has to be sent, or null when none is left.
        // The loop below carries on from that path, one packet per block.
        st_DealPath* next = deal.EncodePaths(pkt, 6);
        if (pkt.HasError())
            return kTooLong;
        while (next)
        {
            packets.emplace_back();
            // Adding a buffer may move the earlier ones in memory, so the packet is started anew
            // on the last buffer each time and never keeps writing to an old address.
            pkt.Start(packets.back().data(), 0);
            st_DealPath* after = deal.EncodePathBlock(next, pkt);
            // A path that no block can hold would never be sent.
            if (pkt.HasError() || after == next)
                return kTooLong;
            next = after;
        }
    }
    else
    {
        // The older form has a single block with no continuation, so the number of paths is
        // checked up front. An encoding error in this form is reported as too many paths as well.
        if (deal.CountPaths() > st_Deal::kPathsPerBlock)
            return kTooManyPaths;
        deal.Encode(pkt, 5);
        if (pkt.HasError())
            return kTooManyPaths;
    }
    net::OrderServerLink& link = net::GetOrderServerLink();
    for (const Buffer& packet : packets)
    {
        if (!link.QueuePkg(packet.data()))
            return kNotLoggedOn;
    }
    link.StartSend();
    return kSent;
}

int COrderSession::DeleteDeal(std::int32_t dealId)
{
    Request req(kPkgDeal);
    req->PutByte(3);
    req->PutInt(dealId);
    return req.Send() ? kSent : kNotLoggedOn;
}

int COrderSession::QueryTriggerOrders(int id)
{
    if (net::GetOrderServerLink().GetServerVersion() < kVersionTriggerOrders)
        return 0;
    // Runs before the query is sent, so that it cannot drop records the answer brings. It also
    // runs without a logon; a result of 1 therefore means the server version knows trigger orders,
    // not that a query went out.
    FreeTriggerOrders();
    if (!LoggedOn())
        return 1;
    Request req(kPkgTriggerOrder);
    req->PutByte(st_TriggerOrder::kQuery);
    req->PutInt(id);
    req.Send();
    return 1;
}

int COrderSession::SendTriggerOrder(const st_TriggerOrder& record, int action)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgTriggerOrder);
    // An update puts the record's ID ahead of the fields and uses its own mask. Every other action
    // is sent as an accept with the send mask and no leading ID, so deletions must go through
    // DeleteTriggerOrder.
    if (action == st_TriggerOrder::kUpdate)
    {
        req->PutByte(st_TriggerOrder::kUpdate);
        req->PutInt(record.ID);
        record.Encode(*req, st_TriggerOrder::kUpdateMask);
    }
    else
    {
        req->PutByte(st_TriggerOrder::kAccept);
        record.Encode(*req, st_TriggerOrder::kSendMask);
    }
    return req.Send() ? 1 : 0;
}

int COrderSession::DeleteTriggerOrder(std::int32_t id)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgTriggerOrder);
    req->PutByte(st_TriggerOrder::kDelete);
    req->PutInt(id);
    return req.Send() ? 1 : 0;
}

int COrderSession::RequestMail(int traderId, int newest)
{
    if (!LoggedOn())
        return 0;
    net::OrderServerLink& link = net::GetOrderServerLink();
    // The link builds and queues this packet itself, so only the start of the send is left to do
    // here, and only when it reports that something was queued.
    if (link.RequestMail(traderId, newest) == 0)
        return 0;
    link.StartSend();
    return 1;
}

int COrderSession::SendMail(const st_Mail& mail)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgMailSend);
    mail.Encode(*req);
    return req.Send() ? 1 : 0;
}

// ---- finders ----

st_Address* COrderSession::FindAddress(std::int32_t ownerId, int ask)
{
    if (ownerId == 0)
        return nullptr;
    // Looks only at what is already stored. With ask equal to 1 a miss also sends a query, but
    // this call still returns null; the caller has to look again once the answer is in. Each
    // further miss with ask 1 sends another query.
    st_Address* address = GetAddress(ownerId);
    if (!address && ask == 1)
        QueryAddresses(1, 0, ownerId);
    return address;
}

// Works like FindAddress, including the null result on the call that sends the query.
st_Person* COrderSession::FindPerson(std::int32_t ownerId, int ask)
{
    if (ownerId == 0)
        return nullptr;
    st_Person* person = GetPerson(ownerId);
    if (!person && ask == 1)
        QueryPersons(1, 0, ownerId);
    return person;
}

// ---- notifications ----

void COrderSession::NotifyOrder(st_Order& order, std::uint32_t mask)
{
    GetTradingWindowHooks().UpdateOrderRow(order, mask);
    // A panel that returns non-zero keeps the notice from the panels after it. The trading window
    // before the walk and the event listeners after it are told in either case.
    WalkTradePanels([&](TradePanelHooks& panel) { return panel.OnOrderNotice(order, mask); });
    FireEvent(EvOrder, &order, static_cast<int>(mask));
}

int COrderSession::NotifyOrderEvent(st_OrderEvent& event)
{
    GetTradingWindowHooks().AddOrderEvent(event);
    WalkTradePanels([&](TradePanelHooks& panel) { return panel.OnOrderEvent(event); });
    FireEvent(EvOrderEvent, &event, 0);
    // The log line is written last, after the windows and listeners have had the event.
    WriteTradeLog(event);
    return 1;
}

void COrderSession::NotifyOrderAck(st_OrderAck& answer)
{
    // The pending order is settled first, so that listeners of the event find it already answered.
    // The clientSeq is the key under which NewOrder's entry is stored.
    AnswerPendingOrder(answer.clientSeq, answer.orderId, answer.accepted != 0);
    FireEvent(EvOrderAck, &answer, 0);
}

void COrderSession::NotifyAccount(st_Account& account, std::uint32_t mask)
{
    GetAdminHooks().OnAccountChanged(account, mask);
    // UpdateAccountRow serves both accounts and balances: here the balance half is null with mask
    // 0, and NotifyBalance passes the account half that way.
    GetTradingWindowHooks().UpdateAccountRow(&account, mask, nullptr, 0);
}

void COrderSession::NotifyBalance(st_AccBalance& balance, std::uint32_t mask)
{
    GetAdminHooks().OnAccBalanceChanged(balance);
    GetTradingWindowHooks().UpdateAccountRow(nullptr, 0, &balance, mask);
}

void COrderSession::NotifyAccAccess(st_AccAccess& entry, int action)
{
    GetAdminHooks().OnAccessChanged(entry, action);
    // The visitor returns 0 on purpose, so that the walk reaches every open panel instead of
    // ending at the first.
    WalkTradePanels([&](TradePanelHooks& panel) {
        panel.OnAccAccessChanged(entry, action);
        return 0;
    });
    GetTradingWindowHooks().OnAccAccessChanged(entry, action);
}

void COrderSession::NotifyTrader(st_Trader& trader)
{
    GetAdminHooks().OnTraderChanged(trader);
    // Cleared only after the hook has run, because the hook may need the mask to see which fields
    // arrived. The next message then starts from an empty mask. Branches, persons and addresses
    // are handled the same way.
    trader.RecvMask = 0;
}

void COrderSession::NotifyBranch(st_Branch& branch)
{
    GetAdminHooks().OnBranchChanged(branch);
    branch.RecvMask = 0;
}

// SendAccount, SendTrader and SendBranch encode a person by its RecvMask. After this call the mask
// is 0, so a stored person needs its bits set again before it is passed to one of them.
void COrderSession::NotifyPerson(st_Person& person)
{
    GetAdminHooks().OnPersonChanged(person);
    person.RecvMask = 0;
}

void COrderSession::NotifyAddress(st_Address& address)
{
    GetAdminHooks().OnAddressChanged(address);
    address.RecvMask = 0;
}

void COrderSession::NotifyDeal(st_Deal* deal)
{
    GetAdminHooks().OnDealChanged(deal);
}

void COrderSession::NotifyManualOrder(st_ManualOrder& record, std::uint32_t mask)
{
    AdminHooks& admin = GetAdminHooks();
    // The view is opened before the change is passed on, so that a newly opened view gets this
    // record too. It opens by itself only for an administrator.
    if (!admin.HasManualOrderView() && GetSystem().GetLogonTrader().IsAdmin())
        admin.OpenManualOrderView();
    admin.OnManualOrderChanged(record, mask);
    GetMontageHooks().OnManualOrder(record, mask);
}

int COrderSession::NotifyTriggerOrder(int action, int id, st_TriggerOrder& record,
                                      std::uint32_t mask)
{
    // A record without a primary order is neither shown nor logged, and the result 0 tells the
    // caller so.
    if (!record.HasPrimary())
        return 0;
    GetTriggerHooks().OnTriggerOrderEvent(action, id, record, mask);
    GetTradingWindowHooks().MarkTriggerRow(action, record);
    GetTriggerHooks().UpdateTriggerRow(record, mask, action);
    WriteTriggerLog(action, record);
    return 1;
}

void COrderSession::SetRouteStatus(const char* route, std::uint16_t status)
{
    if (!route)
        return;
    // Both branches end in the repaint, so the window also refreshes when a status is cleared.
    if (status)
        RouteStatusMap.SetAt(route, status);
    else
        RouteStatusMap.RemoveEvery(route);
    GetTradingWindowHooks().RepaintRouteStatus();
}

// ---- branches, online traders, order flow ----

int COrderSession::SendBranch(const st_Branch& branch, std::uint32_t mask, const st_Person& person,
                              const st_Address& address)
{
    // The mask is passed on unchanged, with no bit forced as in SendTrader, so the caller must set
    // every bit it needs. The person and address bits also decide which blocks follow the branch.
    Request req(kPkgBranch);
    req->PutByte(kAccountChange);
    branch.Encode(*req, mask);
    if (mask & kBranchPersonBit)
        person.Encode(*req, person.RecvMask);
    if (mask & kBranchAddressBit)
        address.Encode(*req);
    req->PutByte(0);
    if (!req.Finish())
        return kTooLong;
    return req.Send() ? kSent : kNotLoggedOn;
}

int COrderSession::QueryOnlineTraders(std::int32_t branchId)
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgOnlineTraders);
    // This message has no sub-code: the branch id comes straight after the type.
    req->PutInt(branchId);
    return req.Send() ? 1 : 0;
}

int COrderSession::QueryOrderFlow()
{
    if (!LoggedOn())
        return 0;
    Request req(kPkgOrderFlow);
    return req.Send() ? 1 : 0;
}

int COrderSession::SendManualAction(int subCode, std::int32_t id, std::int32_t shares, double price)
{
    Request req(kPkgManualOrder);
    req->PutByte(subCode);
    req->PutInt(id);
    // Only an execution carries shares and a price; for every other sub-code these two arguments
    // are ignored.
    if (subCode == kManualExecute)
    {
        req->PutInt(shares);
        req->PutDouble(price);
    }
    return req.Send() ? 1 : 0;
}

int COrderSession::SendAllocShort(int subCode, std::int32_t accountId, const char* symbol,
                                  std::int32_t shares)
{
    Request req(kPkgAllocShort);
    req->PutByte(subCode);
    req->PutInt(accountId);
    // A null symbol is sent as an empty string, so the field keeps its place ahead of the optional
    // shares.
    req->PutStr(symbol ? symbol : "");
    if (subCode == kAllocShortSet)
        req->PutInt(shares);
    return req.Send() ? 1 : 0;
}

int COrderSession::SendTradableList(int list, int action, const std::vector<std::string>& symbols)
{
    // The list number goes in the high four bits and the action in the low four: list 2 with
    // action 1 gives 0x21. Both must stay below 16 to fit the byte.
    const int code = (list << 4) | action;
    // Actions other than add and remove concern no symbols. They send the code alone and return 1
    // or 0, whereas add and remove return how many symbols were queued.
    if (action != kListAdd && action != kListRemove)
    {
        Request req(kPkgTradableList);
        req->PutByte(code);
        return req.Send() ? 1 : 0;
    }
    // One message per run of symbols that fits its count byte and the packet; a removal or an
    // addition repeated by the server changes nothing, so the list may go in pieces.
    std::size_t next = 0;
    bool queued = false;
    while (next < symbols.size())
    {
        Request req(kPkgTradableList);
        req->PutByte(code);
        // The count is not known until the symbols are in, so its position is remembered and a 0
        // holds the place.
        const std::uint16_t countAt = req->GetLen();
        req->PutByte(0);
        int count = 0;
        // The room test counts the terminating zero as well. If the packet has space, 300 short
        // symbols go out as one message of 255 and one of 45.
        while (next < symbols.size() && count < kMaxListSymbols &&
               symbols[next].size() <= kMaxListSymbol && req->GetRoom() >= symbols[next].size() + 1)
        {
            req->PutStr(symbols[next].c_str());
            ++next;
            ++count;
        }
        // No symbol went in, so the next one is too long or does not fit even an empty message.
        // Without this break the loop would never end. Symbols after it are not sent either.
        if (count == 0)
            break;
        // Moves back to the count byte, overwrites the 0 and then restores the end. SetLen returns
        // the length it replaces, which is what makes the way back possible.
        const std::uint16_t end = req->SetLen(countAt);
        req->PutByte(count);
        req->SetLen(end);
        if (!req.Queue())
        {
            // Takes back the symbols of the refused message, so that next counts only those that
            // were queued.
            next -= count;
            break;
        }
        queued = true;
    }
    // Messages queued before a break are still sent, so a list that stops halfway has taken effect
    // up to that point.
    if (queued)
        net::GetOrderServerLink().StartSend();
    // The caller compares this with the size of the list. If the 41st symbol has 20 characters,
    // the first 40 are sent and 40 is returned; symbols[40] is then the one that stopped it.
    return static_cast<int>(next);
}
