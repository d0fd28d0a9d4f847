/*
 * Turns packets from the order server into changes of the record stores and tells the session, the
 * windows and the event buses about them. DispatchRecord checks the packet header and picks a
 * handler by message type. A handler decodes into local records first and applies them once the
 * reads have succeeded, so a packet cut short goes to DropCut instead of being half stored. A deal
 * sent in parts is the state kept between packets: it waits in m_buildDeal until its last part
 * arrives. A result of 1 means the type was known, even if the packet was dropped or ignored.
 */
#include "COrderMessageHandlers.h"

#include "CMarketInfo.h"
#include "COrderSession.h"
#include "CPacket.h"
#include "CSystem.h"
#include "ChartEngine.h"
#include "EventBuses.h"
#include "PerfSlots.h"
#include "PlugInPacketSink.h"
#include "PromptHold.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"
#include "RecordFields.h"
#include "RecordStore.h"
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
#include "st_Ticket.h"
#include "st_Trade.h"
#include "st_Trader.h"
#include "st_TriggerOrder.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Message types.
enum : int
{
    kOnlineTrader = 12,
    kRouteEquity = 601,
    kRoutePerference = 603,
    kTrader = 1000,
    kAccount = 1001,
    kPosition = 1002,
    kAccAccess = 1003,
    kBranch = 1004,
    kTrader2 = 1005,
    kPerson = 1010,
    kAddress = 1011,
    kOrder = 1020,
    kTrade = 1021,
    kTicket = 1022,
    kOrderEvent = 1023,
    kNewOrderAck = 1024,
    kManualOrder = 1029,
    kDeal = 1032,
    kDealEntry = 1033,
    kDealPath = 1034,
    kTraderAdmin = 1040,
    kOrderEventList = 1050,
    kRouteStatus = 2000,
    kMsg = 2001,
    kShortable = 2003,
    kTradableList = 2005,
    kSecInfo = 2006,
    kAllocShort = 2008,
    kMail = 2010,
    kPlugIn = 3000,
    kTriggerOrder = 4000,
};

// GetLen serves as the read position and GetLength as the end of the packet. Lists without a count
// or an end marker loop on this, and a failed read ends them too, so the loop cannot spin on a
// broken packet.
bool HasMore(const CPacket& pkt)
{
    return !pkt.HasError() && pkt.GetLen() < pkt.GetLength();
}

// The position is compared with the end before subtracting because the result is unsigned: a
// position past the end would otherwise wrap to a huge number.
std::uint32_t Remaining(const CPacket& pkt)
{
    return pkt.HasError() || pkt.GetLen() >= pkt.GetLength() ? 0 : pkt.GetLength() - pkt.GetLen();
}

// Tells the user after the dispatch (the caller holds the prompts) and logs it.
void Tell(int category, const char* text)
{
    // The text goes through "%s" because it can hold outside data such as a mail sender's name,
    // where a percent sign would be read as a format.
    GetSystem().WriteLog(0, category, "%s", text);
    platform::MessageBox(text);
}

// ---- risk records of message 1040 ----

constexpr core::Field kAccRiskFields[] = {
    RECORD_FIELD(st_AccRisk, AccountId),     RECORD_FIELD(st_AccRisk, Flags),
    RECORD_FIELD(st_AccRisk, RiskInt2),      RECORD_FIELD(st_AccRisk, MaxNetLoss),
    RECORD_FIELD(st_AccRisk, MaxDayShares),  RECORD_FIELD(st_AccRisk, MaxTotalPos),
    RECORD_FIELD(st_AccRisk, MaxSymbolPos),  RECORD_FIELD(st_AccRisk, MaxSymbols),
    RECORD_FIELD(st_AccRisk, MaxUnrealized), RECORD_FIELD(st_AccRisk, StartTime),
    RECORD_FIELD(st_AccRisk, EndTime),       RECORD_FIELD(st_AccRisk, MaxMktOrder),
    RECORD_FIELD(st_AccRisk, MaxLmtOrder),
};
// The masks below address fields by their place in this table, so a record field count that no
// longer matches the table stops the build.
static_assert(std::size(kAccRiskFields) == st_AccRisk::kFieldCount);
constexpr core::RecordFields kAccRiskTable(kAccRiskFields, 16);

// Sub-code 2 sends the id and fields 1-3, then fields 4-6 and 7-10 while bytes remain.
bool DecodeAccRisk(CPacket& pkt, st_AccRisk& risk)
{
    // Bit i of the mask stands for field i: 0x00F is AccountId to MaxNetLoss, 0x070 is
    // MaxDayShares to MaxSymbolPos, 0x780 is MaxSymbols to EndTime. A packet may end after a
    // group, and the later fields then keep the value the caller gave them. MaxMktOrder and
    // MaxLmtOrder are not read here.
    kAccRiskTable.DecodeFields(&risk, pkt, 0x00F);
    if (HasMore(pkt))
        kAccRiskTable.DecodeFields(&risk, pkt, 0x070);
    if (HasMore(pkt))
        kAccRiskTable.DecodeFields(&risk, pkt, 0x780);
    return !pkt.HasError();
}

// Sub-code 4: the id, a mask whose bit i - 1 announces field i, then those fields.
bool DecodeMaskedAccRisk(CPacket& pkt, st_AccRisk& risk)
{
    risk.AccountId = pkt.GetInt();
    const auto mask = static_cast<std::uint32_t>(pkt.GetInt());
    // The shift turns the wire's bit i - 1 into the table's bit i and leaves bit 0 clear, so the
    // id read above is not read twice. A wire mask of 0x003 becomes 0x006: Flags and RiskInt2. The
    // 0xFFF keeps the twelve fields after the id and ignores higher bits.
    kAccRiskTable.DecodeFields(&risk, pkt, (mask & 0xFFF) << 1);
    return !pkt.HasError();
}

// Frees the records before the map, which holds the pointers to them. Used for a map that no
// account has taken over.
void FreeSymRisk(SymRiskMap* map)
{
    core::FreeRecords(*map);
    delete map;
}

} // namespace

COrderMessageHandlers::~COrderMessageHandlers()
{
    // A deal still waiting for its later parts belongs to this object alone, as it is not in
    // DealStore yet.
    DropBuildDeal();
}

// Counts and logs a packet whose reads ran past its end. It returns 1 so that a handler can return
// the result directly: the type was known, only the content was bad.
int COrderMessageHandlers::DropCut(int type)
{
    ++m_badPkgs;
    GetSystem().WriteLog(0, LOG_ERROR, "OrderServer message %d runs past its end: dropped", type);
    return 1;
}

// Shares the bad packet counter with DropCut but returns 0, the value DispatchRecord gives for a
// packet it did not take.
int COrderMessageHandlers::DropShort(int length)
{
    ++m_badPkgs;
    GetSystem().WriteLog(
        0, LOG_ERROR, "OrderServer packet of %d bytes is too short for its type: dropped", length);
    return 0;
}

// Does nothing harmful when no deal is being built, so it can be called at any time. A null
// pointer and a count of -1 together mean that no deal is in progress.
void COrderMessageHandlers::DropBuildDeal()
{
    if (m_buildDeal)
        FreeDeal(m_buildDeal);
    m_buildDeal = nullptr;
    m_buildDealCount = -1;
}

int COrderMessageHandlers::DispatchRecord(const char* packet, int length)
{
    // The header is two 16-bit words, the size and then the type, so fewer than 4 bytes cannot be
    // read as a packet.
    if (!packet || length < 4)
        return 0;
    std::uint16_t size;
    std::uint16_t type;
    // Copied byte by byte because the packet pointer need not be aligned for a 16-bit read.
    std::memcpy(&size, packet, 2);
    std::memcpy(&type, packet + 2, 2);
    // The size counts the header itself, so it is at least 4. It may be less than the buffer but
    // not more: a size of 40 in a 32-byte buffer would let the handlers read beyond the data.
    if (size < 4 || size > length)
        return 0;
    // Boxes wait for the end of the dispatch, after every store lock is released.
    platform::PromptHold holdBoxes;
    CPacket pkt;
    // Reading starts at offset 4, just past the size and type words.
    pkt.Attach(packet, 4);
    switch (type)
    {
    case kOnlineTrader:
        return OnOnlineTrader(pkt);
    case kRouteEquity:
        return OnRouteEquity(pkt);
    case kRoutePerference:
        return OnRoutePerference(pkt);
    case kTrader:
    case kTrader2:
        return OnTrader(pkt, type);
    case kAccount:
        return OnAccount(pkt);
    case kPosition:
        return OnPosition(pkt);
    case kAccAccess:
        return OnAccAccess(pkt);
    case kBranch:
        return OnBranch(pkt);
    case kPerson:
        return OnPerson(pkt);
    case kAddress:
        return OnAddress(pkt);
    case kOrder:
        return OnOrder(pkt);
    case kTrade:
        return OnTrade(pkt);
    case kTicket:
        return OnTicket(pkt);
    case kOrderEvent:
        return OnOrderEvent(pkt);
    case kNewOrderAck:
        return OnNewOrderAck(pkt);
    case kManualOrder:
        return OnManualOrder(pkt);
    case kDeal:
    case kDealEntry:
        return OnDeal(pkt, type);
    case kDealPath:
        return OnDealPath(pkt);
    case kTraderAdmin:
        return OnTraderAdmin(pkt);
    case kOrderEventList:
        return OnOrderEventList(pkt);
    case kRouteStatus:
        return OnRouteStatus(pkt);
    case kMsg:
        return OnMsg(pkt);
    case kShortable:
        return OnShortable(pkt);
    case kTradableList:
        return OnTradableList(pkt);
    case kSecInfo:
        return OnSecInfo(pkt);
    case kAllocShort:
        return OnAllocShort(pkt);
    case kMail:
        return OnMail(pkt);
    case kPlugIn:
        // The sink gets the raw packet with its header, not the reader that stands past it.
        net::GetPlugInPacketSink().OnGuiPkg(packet);
        return 1;
    case kTriggerOrder:
        return OnTriggerOrder(pkt);
    default:
        return 0;
    }
}

// ---- session and configuration ----

int COrderMessageHandlers::OnOnlineTrader(CPacket& pkt)
{
    struct Row
    {
        std::int32_t values[5];
    };
    const std::int32_t count = pkt.GetInt();
    // The count is checked against the bytes left before the vector is sized, so a wild count
    // cannot cause a huge allocation. A row is five integers, 20 bytes, so a count of 3 needs 60
    // bytes. The product is taken in 64 bits so that it cannot wrap.
    if (pkt.HasError() || count < 0 ||
        static_cast<std::uint64_t>(count) * sizeof(Row) > Remaining(pkt))
        return DropCut(kOnlineTrader);
    std::vector<Row> rows(static_cast<std::size_t>(count));
    for (Row& row : rows)
        for (std::int32_t& value : row.values)
            value = pkt.GetInt();
    for (const Row& row : rows)
        GetAdminHooks().AddOnlineTrader(row.values[0], row.values[1], row.values[2],
                                        static_cast<std::uint32_t>(row.values[3]),
                                        static_cast<std::uint32_t>(row.values[4]));
    return 1;
}

int COrderMessageHandlers::OnRouteEquity(CPacket& pkt)
{
    char key[5];
    char value[2048];
    pkt.GetStrBuf(key, sizeof key);
    pkt.GetStrBuf(value, sizeof value);
    if (pkt.HasError())
        return DropCut(kRouteEquity);
    // Written after both strings have been read whole, so a cut packet changes no setting.
    GetSystem().WriteCfgStr("RouteEquity", key, value);
    GetMontageHooks().RefreshRouteLists();
    return 1;
}

int COrderMessageHandlers::OnRoutePerference(CPacket& pkt)
{
    char key[20];
    char value[2048];
    pkt.GetStrBuf(key, sizeof key);
    pkt.GetStrBuf(value, sizeof value);
    if (pkt.HasError())
        return DropCut(kRoutePerference);
    // Goes to the configuration only; unlike a route equity entry, it triggers no refresh of the
    // route lists here.
    GetSystem().WriteCfgStr("RoutePerference", key, value);
    return 1;
}

// ---- records with one presence mask ----

int COrderMessageHandlers::OnTrader(CPacket& pkt, int type)
{
    st_Trader decoded{};
    // Both message types fill the same record from different wire layouts, and either decoder
    // returns the mask of the fields that came.
    const std::uint32_t mask = type == kTrader2 ? decoded.DecodeAlt(pkt) : decoded.Decode(pkt);
    if (pkt.HasError())
        return DropCut(type);
    st_Trader* stored = StoreTrader(decoded, mask);
    if (!stored)
        return 1;
    const st_Trader& logon = GetSystem().GetLogonTrader();
    // A record of the logged-on trader also passes the current rights to the chart engine and the
    // quote manager, so that they follow a change made during the session. The test for 0 keeps a
    // record with id 0 from matching when no logon trader is set.
    if (logon.TraderId != 0 && logon.TraderId == stored->TraderId)
    {
        const int second = logon.TraderRights[1];
        // Bit 0 of the second rights word decides the last argument: a word of 3 gives 100, a word
        // of 2 gives 0.
        platform::GetChartEngine().SetLevel(logon.TraderFlags, second, (second & 1) ? 100 : 0);
        net::GetQuoteManagerLink().SetRights(logon.TraderFlags);
    }
    COrderSession().NotifyTrader(*stored);
    return 1;
}

int COrderMessageHandlers::OnPosition(CPacket& pkt)
{
    st_Position decoded{};
    std::uint32_t mask = 0;
    if (!decoded.Decode(pkt, mask))
        return DropCut(kPosition);
    StorePosition(decoded, mask);
    return 1;
}

int COrderMessageHandlers::OnBranch(CPacket& pkt)
{
    st_Branch decoded{};
    const std::uint32_t mask = decoded.Decode(pkt);
    if (pkt.HasError())
        return DropCut(kBranch);
    // Listeners get the stored record rather than the decoded one, which holds just the fields
    // this packet carried. A null result means there is nothing to announce.
    if (st_Branch* stored = StoreBranch(decoded, mask))
        COrderSession().NotifyBranch(*stored);
    return 1;
}

int COrderMessageHandlers::OnPerson(CPacket& pkt)
{
    st_Person decoded{};
    const std::uint32_t mask = decoded.Decode(pkt);
    if (pkt.HasError())
        return DropCut(kPerson);
    if (st_Person* stored = StorePerson(decoded, mask))
        COrderSession().NotifyPerson(*stored);
    return 1;
}

// ---- lists ended by a marker ----

int COrderMessageHandlers::OnAccount(CPacket& pkt)
{
    struct Entry
    {
        int flags;
        st_Account account;
        std::uint32_t accountMask;
        st_AccBalance balance;
        std::uint32_t balanceMask;
    };
    std::vector<Entry> entries;
    // Each entry opens with a flag byte: 0x01 announces an account, 0x10 a balance, 0x11 both in
    // that order, and 0 ends the list. Everything is collected before anything is applied, so a
    // list cut in its last entry leaves all accounts as they were.
    for (;;)
    {
        const int flags = pkt.GetByte();
        if (pkt.HasError())
            return DropCut(kAccount);
        if (flags == 0)
            break;
        Entry& entry = entries.emplace_back();
        entry.flags = flags;
        if ((flags & 0x01) && !entry.account.Decode(pkt, entry.accountMask))
            return DropCut(kAccount);
        if ((flags & 0x10) && !entry.balance.Decode(pkt, entry.balanceMask))
            return DropCut(kAccount);
    }
    for (Entry& entry : entries)
    {
        const bool hasAccount = entry.flags & 0x01;
        const bool hasBalance = entry.flags & 0x10;
        // Flags with neither known bit, such as 0x02, bring no data and no id to look up.
        if (!hasAccount && !hasBalance)
            continue;
        const std::int32_t id = hasAccount ? entry.account.AccountId : entry.balance.AccountId;
        // For an account already stored, just the fields named in the mask are copied, and
        // listeners get the same mask. A mask of 0 changes nothing and is not announced.
        if (st_Account* stored = GetAccount(id))
        {
            if (hasAccount && entry.accountMask)
            {
                stored->CopyFields(entry.account, entry.accountMask);
                COrderSession().NotifyAccount(*stored, entry.accountMask);
            }
            if (hasBalance && entry.balanceMask)
            {
                stored->Balance.CopyFields(entry.balance, entry.balanceMask);
                COrderSession().NotifyBalance(stored->Balance, entry.balanceMask);
            }
            continue;
        }
        auto* created = new st_Account;
        created->ResetObject();
        // The id is set on both the account and its balance because the entry may bring only one
        // of the two parts.
        created->AccountId = id;
        created->Balance.AccountId = id;
        if (hasAccount)
        {
            created->Assign(entry.account);
            // The mask covers all 16 bits instead of the fields that came, since the whole record
            // is new to the listeners.
            COrderSession().NotifyAccount(*created, 0xFFFF);
        }
        if (hasBalance)
        {
            created->Balance = entry.balance;
            // The assignment above replaced the balance's id with the one from the packet, so it
            // is set again. With flags 0x11 and account id 7, the balance ends up with 7 whatever
            // its own part said.
            created->Balance.AccountId = id;
            COrderSession().NotifyBalance(created->Balance, 0xFFFF);
        }
        AccountStore.Add(id, created);
    }
    return 1;
}

int COrderMessageHandlers::OnAccAccess(CPacket& pkt)
{
    struct Entry
    {
        int action;
        st_AccAccess access;
    };
    std::vector<Entry> entries;
    // An entry is an action byte followed by seven integers, and an action of 0 ends the list. If
    // that marker is missing, the next read fails and the whole list is dropped.
    for (;;)
    {
        const int action = pkt.GetByte();
        if (pkt.HasError())
            return DropCut(kAccAccess);
        if (action == 0)
            break;
        Entry& entry = entries.emplace_back();
        entry.action = action;
        st_AccAccess& a = entry.access;
        a.TraderId = pkt.GetInt();
        a.AccountId = pkt.GetInt();
        a.AccFlags = pkt.GetInt();
        a.DealId = pkt.GetInt();
        a.m_date = pkt.GetInt();
        a.AccInt4 = pkt.GetInt();
        a.AccInt5 = pkt.GetInt();
        if (pkt.HasError())
            return DropCut(kAccAccess);
    }
    const std::int32_t self = GetSystem().GetTraderID();
    for (Entry& entry : entries)
    {
        if (self != 0 && entry.access.TraderId == self)
            GetTradingWindowHooks().AddMinutePnlAccount(entry.access.AccountId);
        // For action 2 the store comes first, and listeners get the stored record if there is one.
        if (entry.action == 2)
        {
            if (st_AccAccess* stored = StoreAccAccess(entry.access, 2))
                COrderSession().NotifyAccAccess(*stored, 2);
        }
        else if (entry.action == 3)
        {
            // Action 3 goes the other way round: listeners hear first, with the packet's own copy,
            // while the store is still as it was.
            COrderSession().NotifyAccAccess(entry.access, 3);
            StoreAccAccess(entry.access, 3);
        }
    }
    return 1;
}

int COrderMessageHandlers::OnAddress(CPacket& pkt)
{
    struct Entry
    {
        st_Address address;
        std::uint32_t mask;
    };
    std::vector<Entry> entries;
    for (;;)
    {
        st_Address decoded{};
        const std::uint32_t mask = decoded.Decode(pkt);
        // The error is tested before the end marker. A failed decode could also leave a mask of 0,
        // and a cut list would then pass for a complete one.
        if (pkt.HasError())
            return DropCut(kAddress);
        if (mask == 0)
            break;
        entries.push_back({decoded, mask});
    }
    for (const Entry& entry : entries)
        if (st_Address* stored = StoreAddress(entry.address, entry.mask))
            COrderSession().NotifyAddress(*stored);
    return 1;
}

// ---- orders, trades, tickets, events ----

int COrderMessageHandlers::OnOrder(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kOrder);
    // An unknown action is reported to the user here, while the trade, ticket and manual order
    // handlers pass over theirs in silence.
    if (action != 1)
    {
        Tell(LOG_ERROR, "Error: 123");
        return 1;
    }
    st_Order decoded{};
    std::uint32_t mask = 0;
    if (!decoded.Decode(pkt, mask))
        return DropCut(kOrder);
    if (st_Order* stored = StoreOrder(decoded, mask))
        COrderSession().NotifyOrder(*stored, mask);
    return 1;
}

int COrderMessageHandlers::OnTrade(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kTrade);
    if (action != 1)
        return 1;
    st_Trade decoded{};
    std::uint32_t mask = 0;
    if (!decoded.Decode(pkt, mask))
        return DropCut(kTrade);
    // Trades and tickets store themselves through Upsert and are announced on an event bus instead
    // of through the session. The mask travels as the event's number, so listeners can tell which
    // fields came.
    if (st_Trade* stored = decoded.Upsert(mask))
        FireEvent(EvTrade, stored, static_cast<int>(mask));
    return 1;
}

int COrderMessageHandlers::OnTicket(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kTicket);
    if (action != 1)
        return 1;
    st_Ticket decoded{};
    std::uint32_t mask = 0;
    if (!decoded.Decode(pkt, mask))
        return DropCut(kTicket);
    if (st_Ticket* stored = decoded.Upsert(mask))
        FireEvent(EvTicket, stored, static_cast<int>(mask));
    return 1;
}

namespace {

// byte n and n order events, all of them there; false otherwise.
bool DecodeEvents(CPacket& pkt, std::vector<st_OrderEvent>& events)
{
    const int count = pkt.GetByte();
    // Stops at the first failed read, so a count of 200 in a short packet does not add 200 events.
    // The vector may then end in a half-read event, which is why callers must discard it when the
    // result is false.
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        st_OrderEvent& event = events.emplace_back();
        event.Clear();
        event.Decode(pkt);
    }
    return !pkt.HasError();
}

} // namespace

int COrderMessageHandlers::OnOrderEvent(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kOrderEvent);
    if (action != 1)
        return 1;
    std::vector<st_OrderEvent> events;
    if (!DecodeEvents(pkt, events))
        return DropCut(kOrderEvent);
    // Nothing is announced or logged until all events of the packet have been decoded. They are
    // not kept in a store here: the vector goes away when the handler returns.
    for (st_OrderEvent& event : events)
    {
        TraceStamp("OrderActive");
        COrderSession().NotifyOrderEvent(event);
        GetSystem().WriteOrdLog(event);
    }
    return 1;
}

int COrderMessageHandlers::OnNewOrderAck(CPacket& pkt)
{
    st_OrderAck ack{};
    ack.accepted = pkt.GetByte();
    ack.clientSeq = pkt.GetInt();
    ack.orderId = pkt.GetInt();
    if (pkt.HasError())
        return DropCut(kNewOrderAck);
    // The acknowledgement is passed on without being stored; ack lives on the stack, so it is
    // valid only during the call.
    COrderSession().NotifyOrderAck(ack);
    return 1;
}

int COrderMessageHandlers::OnManualOrder(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kManualOrder);
    if (action != 1)
        return 1;
    st_ManualOrder decoded{};
    std::uint32_t mask = 0;
    if (!decoded.Decode(pkt, mask))
        return DropCut(kManualOrder);
    if (st_ManualOrder* stored = StoreManualOrder(decoded))
        COrderSession().NotifyManualOrder(*stored, mask);
    return 1;
}

int COrderMessageHandlers::OnOrderEventList(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kOrderEventList);
    // Actions 1, 2 and 3 are handled alike; others are ignored.
    if (action < 1 || action > 3)
        return 1;
    std::vector<st_OrderEvent> events;
    if (!DecodeEvents(pkt, events))
        return DropCut(kOrderEventList);
    // These events go out on the order flow bus and, unlike those of OnOrderEvent, are not written
    // to the order log. The pointer leads into the local vector, so a listener must copy what it
    // wants to keep.
    for (st_OrderEvent& event : events)
        FireEvent(EvOrderFlow, &event, 0);
    return 1;
}

// ---- deals ----

void COrderMessageHandlers::ApplyDeal(st_Deal* deal)
{
    if (deal->DealId < 0)
    {
        FreeDeal(deal);
        return;
    }
    st_Deal* target = deal;
    if (auto* node = DealStore.FindFirst(deal->DealId))
    {
        // A deal already stored takes the new content in place, so its address stays the same for
        // whoever holds a pointer to it, and the decoded copy is freed.
        target = node->value;
        target->Assign(*deal);
        FreeDeal(deal);
    }
    else
    {
        DealStore.Add(deal->DealId, deal);
    }
    COrderSession().NotifyDeal(target);
}

// Must be called with DealStore locked, as OnDeal and OnDealPath do. An id that is not stored is
// ignored. The type is passed in only so that DropCut names the right message.
int COrderMessageHandlers::RemoveDeal(CPacket& pkt, int type)
{
    const std::int32_t id = pkt.GetInt();
    if (pkt.HasError())
        return DropCut(type);
    auto* node = DealStore.FindFirst(id);
    if (!node)
        return 1;
    st_Deal* removed = node->value;
    // The order matters: the deal leaves the store, listeners are told, and only then is it freed.
    // None of them can find it in the store any more, and a pointer one still holds stays valid
    // until the notification is over.
    DealStore.RemovePair(id, removed);
    COrderSession().NotifyDeal(nullptr);
    FreeDeal(removed);
    return 1;
}

int COrderMessageHandlers::OnDeal(CPacket& pkt, int type)
{
    // Held from the first read to the end of the notification, so the lookup, the change and the
    // announcement in ApplyDeal or RemoveDeal form one step for other users of the store.
    ScopedLock<CLockedIntMap<st_Deal*>> hold(DealStore);
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(type);
    if (action == 3)
        return RemoveDeal(pkt, type);
    if (action != 1)
        return 1;
    st_Deal* deal = NewDeal();
    if (!deal)
        return 1;
    // The layout depends on the message type and, for kDealEntry, on the server's version: 319
    // gives layout 4, 320 gives layout 5. kDeal uses layout 1 at any version.
    const int layout = type == kDeal ? 1 : (GetServerVersion() < 320 ? 4 : 5);
    if (!deal->Decode(pkt, layout))
    {
        // The deal has not been handed to ApplyDeal yet, so it must be freed here.
        FreeDeal(deal);
        return DropCut(type);
    }
    ApplyDeal(deal);
    return 1;
}

int COrderMessageHandlers::OnDealPath(CPacket& pkt)
{
    // Declared outside the locked block so that the user can be told after the DealStore lock is
    // released.
    bool mismatched = false;
    {
        ScopedLock<CLockedIntMap<st_Deal*>> hold(DealStore);
        const int action = pkt.GetByte();
        if (pkt.HasError())
            return DropCut(kDealPath);
        if (action == 3)
            return RemoveDeal(pkt, kDealPath);
        if (action != 1)
            return 1;
        const int part = pkt.GetByte();
        if (pkt.HasError())
            return DropCut(kDealPath);
        // Part 1 brings the number of parts and the deal with its first paths. Any other part
        // number adds paths to the deal being built, in order of arrival.
        if (part == 1)
        {
            const int count = pkt.GetByte();
            // A new first part abandons the deal still being built.
            DropBuildDeal();
            st_Deal* deal = NewDeal();
            if (!deal)
                return 1;
            // This one test covers the count byte read above as well as the deal, and both
            // failures must free the new deal.
            if (pkt.HasError() || !deal->DecodeWithPaths(pkt, 6))
            {
                FreeDeal(deal);
                return DropCut(kDealPath);
            }
            m_buildDeal = deal;
            m_buildDealCount = count;
        }
        else
        {
            // A later part without a deal in progress is ignored: its first part never came, was
            // dropped or failed to decode.
            if (!m_buildDeal)
                return 1;
            if (!m_buildDeal->DecodePaths(pkt))
            {
                // DecodePaths can fail in two ways. If the reader has an error, the packet was
                // cut; if not, the bytes were all there but did not fit this deal. Either way the
                // deal under construction is given up.
                mismatched = !pkt.HasError();
                DropBuildDeal();
                if (!mismatched)
                    return DropCut(kDealPath);
            }
        }
        // The count includes the first part. With a count of 3 it falls to 2 and 1 after the first
        // two parts and to 0 after the third, when the deal is applied. After a mismatch
        // m_buildDeal is null and this is skipped.
        if (m_buildDeal && --m_buildDealCount <= 0)
        {
            // A count of 0 or 1 on the first part means the deal came whole.
            st_Deal* deal = m_buildDeal;
            // The member is cleared before ApplyDeal takes the deal over, so that a later
            // DropBuildDeal cannot free it a second time.
            m_buildDeal = nullptr;
            m_buildDealCount = -1;
            ApplyDeal(deal);
        }
    }
    if (mismatched)
        Tell(LOG_ERROR, "Mismatched dealid when retrive deal paths");
    return 1;
}

// ---- risk data ----

int COrderMessageHandlers::OnTraderAdmin(CPacket& pkt)
{
    const int code = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kTraderAdmin);
    // The number sent with EvAccRisk tells listeners what changed: 0 for the limits, 1 for the
    // symbol limits, 2 for the routes, 3 for a trader's branches. With 0 to 2 the pointer is the
    // account; with 3 it is the branch block, so the number must be checked before the pointer is
    // cast.
    switch (code)
    {
    case 2:
    case 4: {
        st_AccRisk risk{};
        if (!(code == 2 ? DecodeAccRisk(pkt, risk) : DecodeMaskedAccRisk(pkt, risk)))
            return DropCut(kTraderAdmin);
        st_Account* account = GetAccount(risk.AccountId);
        if (!account)
            return 1;
        SetAccRisk(*account, risk);
        FireEvent(EvAccRisk, account, 0);
        return 1;
    }
    case 3: {
        const std::int32_t id = pkt.GetInt();
        if (pkt.HasError())
            return DropCut(kTraderAdmin);
        // Belongs to this handler until SetSymRisk takes it, so each way out before that point has
        // to free it.
        auto* symbols = new SymRiskMap(16);
        while (HasMore(pkt))
        {
            st_SymRisk entry{};
            pkt.GetStrBuf(entry.Symbol, sizeof entry.Symbol);
            // The mask says which limits follow. 0x05 brings MaxPos and MaxOutstanding, and
            // MaxLoss keeps its initial value.
            const int mask = pkt.GetByte();
            if (mask & 0x01)
                entry.MaxPos = pkt.GetInt();
            if (mask & 0x02)
                entry.MaxLoss = pkt.GetDouble();
            if (mask & 0x04)
                entry.MaxOutstanding = pkt.GetInt();
            if (pkt.HasError())
            {
                FreeSymRisk(symbols);
                return DropCut(kTraderAdmin);
            }
            // A symbol that comes twice overwrites its first record as a whole, so the map keeps
            // one record per symbol.
            if (auto* node = symbols->Find(entry.Symbol))
                *node->value = entry;
            else
                symbols->Add(entry.Symbol, new st_SymRisk(entry));
        }
        st_Account* account = GetAccount(id);
        if (!account)
        {
            FreeSymRisk(symbols);
            return 1;
        }
        // The map is handed to the account here and must not be freed by this handler afterwards.
        SetSymRisk(*account, symbols);
        FireEvent(EvAccRisk, account, 1);
        return 1;
    }
    case 5: {
        const std::int32_t id = pkt.GetInt();
        if (pkt.HasError())
            return DropCut(kTraderAdmin);
        st_RoutePerm* routes = nullptr;
        // Captures the list head by reference, so it frees whatever has been linked by the time it
        // is called. The head moves on before the delete because the next pointer cannot be read
        // after it.
        auto freeRoutes = [&routes] {
            while (st_RoutePerm* route = routes)
            {
                routes = route->next;
                delete route;
            }
        };
        while (HasMore(pkt))
        {
            st_RoutePerm entry{};
            pkt.GetStrBuf(entry.Route, sizeof entry.Route);
            entry.Flags = pkt.GetInt();
            if (pkt.HasError())
            {
                freeRoutes();
                return DropCut(kTraderAdmin);
            }
            // Each route is linked in at the front, so the list ends up reversed: A, B, C in the
            // packet become C, B, A.
            entry.next = routes;
            routes = new st_RoutePerm(entry);
        }
        st_Account* account = GetAccount(id);
        if (!account)
        {
            freeRoutes();
            return 1;
        }
        // From here on the list is the account's; the two earlier exits free it because nobody
        // else had taken it.
        SetRoutePerms(*account, routes);
        FireEvent(EvAccRisk, account, 2);
        return 1;
    }
    case 12: {
        st_TraderBranches block{};
        block.TraderId = pkt.GetInt();
        // Pairs of branch id and value, ended by an id of 0 that has no value after it, or by a
        // full block. A full block therefore has no closing 0, and a reader of it must also stop
        // at kMaxBranches.
        for (int i = 0; i < st_TraderBranches::kMaxBranches && !pkt.HasError(); ++i)
        {
            block.BranchIds[i] = pkt.GetInt();
            if (block.BranchIds[i] == 0)
                break;
            block.Values[i] = pkt.GetInt();
        }
        if (pkt.HasError())
            return DropCut(kTraderAdmin);
        // The block is on the stack, so listeners may use it only during the event.
        FireEvent(EvAccRisk, &block, 3);
        return 1;
    }
    default:
        return 1;
    }
}

// ---- market information, messages, mail ----

int COrderMessageHandlers::OnRouteStatus(CPacket& pkt)
{
    struct Entry
    {
        char name[100];
        std::uint16_t status;
    };
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kRouteStatus);
    if (action != 1)
        return 1;
    std::vector<Entry> entries;
    for (;;)
    {
        Entry entry{};
        pkt.GetStrBuf(entry.name, sizeof entry.name);
        // Tested before the empty name that ends the list, because a failed read could leave the
        // zeroed name empty and look like that end.
        if (pkt.HasError())
            return DropCut(kRouteStatus);
        if (entry.name[0] == '\0')
            break;
        entry.status = pkt.GetWord();
        if (pkt.HasError())
            return DropCut(kRouteStatus);
        entries.push_back(entry);
    }
    for (const Entry& entry : entries)
        COrderSession().SetRouteStatus(entry.name, entry.status);
    return 1;
}

int COrderMessageHandlers::OnMsg(CPacket& pkt)
{
    const int kind = pkt.GetWord();
    // This word is not used, but it must be read to bring the reader to the text.
    pkt.GetWord();
    const std::string text = pkt.GetStr();
    if (pkt.HasError())
        return DropCut(kMsg);
    GetSystem().WriteLog(0, LOG_MSG, "Msg:%s", text.c_str());
    // Every message is logged, but only kind 100 is also shown. Its box waits until the dispatch
    // is over.
    if (kind == 100)
        platform::ServerMessageBox(text);
    return 1;
}

int COrderMessageHandlers::OnShortable(CPacket& pkt)
{
    struct Entry
    {
        char symbol[20];
        std::int32_t flags;
        std::int32_t value;
        std::int32_t qty;
    };
    const int count = pkt.GetByte();
    std::vector<Entry> entries;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        Entry& entry = entries.emplace_back();
        pkt.GetStrBuf(entry.symbol, sizeof entry.symbol);
        entry.flags = pkt.GetInt();
        // This value takes a single byte in the packet although the record holds it in 32 bits;
        // reading an integer here would shift everything after it.
        entry.value = pkt.GetByte();
        entry.qty = pkt.GetInt();
    }
    if (pkt.HasError())
        return DropCut(kShortable);
    // Checked after decoding, so a cut packet is still counted as bad when there is no store to
    // fill.
    if (!MarketInfoStore)
        return 1;
    for (const Entry& entry : entries)
    {
        st_Shortable* record = MarketInfoStore->GetShortable(entry.symbol);
        if (!record)
            continue;
        // All three values are set before the two notifications, so listeners see a consistent
        // record. Symbols without a record are skipped above.
        record->flags = entry.flags;
        record->value = entry.value;
        record->qty = entry.qty;
        record->Notify();
        FireEvent(EvShortable, record, 0);
    }
    return 1;
}

int COrderMessageHandlers::OnTradableList(CPacket& pkt)
{
    const int code = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kTradableList);
    // The code byte holds two numbers: the low four bits must be 2, and the high four go to the
    // hook. 0x12 is accepted and passes 1; 0x13 is ignored.
    if ((code & 0x0F) != 2)
        return 1;
    const int count = pkt.GetByte();
    std::vector<std::string> symbols;
    for (int i = 0; i < count && !pkt.HasError(); ++i)
    {
        char symbol[20];
        pkt.GetStrBuf(symbol, sizeof symbol);
        symbols.emplace_back(symbol);
    }
    if (pkt.HasError())
        return DropCut(kTradableList);
    // The hook is called once per symbol, after the whole list has been read.
    for (const std::string& symbol : symbols)
        GetAdminHooks().OnTradableListEntry(code >> 4, symbol.c_str());
    return 1;
}

int COrderMessageHandlers::OnSecInfo(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kSecInfo);
    if (action != 2)
        return 1;
    char name[20];
    st_SecInfo decoded{};
    pkt.GetStrBuf(name, sizeof name);
    pkt.GetStrBuf(decoded.text1, sizeof decoded.text1);
    pkt.GetStrBuf(decoded.text2, sizeof decoded.text2);
    for (double& value : decoded.values)
        value = pkt.GetDouble();
    if (pkt.HasError())
        return DropCut(kSecInfo);
    if (!MarketInfoStore)
        return 1;
    st_SecInfo* record = MarketInfoStore->StoreSecInfo(name);
    if (!record)
        return 1;
    // Field by field, so that anything else in the stored record stays as it is. Both sides are
    // st_SecInfo, so the sizes agree.
    std::memcpy(record->text1, decoded.text1, sizeof record->text1);
    std::memcpy(record->text2, decoded.text2, sizeof record->text2);
    std::memcpy(record->values, decoded.values, sizeof record->values);
    // Cleared last, when the texts and values are in place.
    record->pending = 0;
    return 1;
}

int COrderMessageHandlers::OnAllocShort(CPacket& pkt)
{
    // The first byte is not used; reading it moves the reader on to the account.
    pkt.GetByte();
    const std::int32_t account = pkt.GetInt();
    char symbol[20];
    pkt.GetStrBuf(symbol, sizeof symbol);
    const std::int32_t shares = pkt.GetInt();
    if (pkt.HasError())
        return DropCut(kAllocShort);
    GetAdminHooks().OnAllocShort(account, symbol, shares);
    return 1;
}

int COrderMessageHandlers::OnMail(CPacket& pkt)
{
    st_Mail mail;
    mail.Clear();
    if (!mail.Decode(pkt))
        return DropCut(kMail);
    CSystem& system = GetSystem();
    // A mail the list holds already came again: it is shown and stored once.
    if (!system.AddMail(mail))
        return 1;
    // The mail is in the list by now, so a failure to save it does not undo that: the user is
    // warned and the steps below still run.
    if (!system.AppendMail(mail))
    {
        // strnlen stops at the size of the array, so a sender's name that fills it without a
        // closing zero is not read beyond its end.
        const std::string text = "A mail from " +
                                 std::string(mail.from, strnlen(mail.from, sizeof mail.from)) +
                                 " could not be saved in " + system.GetMailStorePath() +
                                 ": it is shown until the program closes.";
        Tell(LOG_ERROR, text.c_str());
    }
    system.UpdateUnreadFlag();
    GetTradingWindowHooks().RefreshMailList();
    return 1;
}

int COrderMessageHandlers::OnTriggerOrder(CPacket& pkt)
{
    const int action = pkt.GetByte();
    if (pkt.HasError())
        return DropCut(kTriggerOrder);
    switch (action)
    {
    case st_TriggerOrder::kUpdate: {
        // An update sends the id ahead of the record, so it does not depend on the record's mask.
        const std::int32_t id = pkt.GetInt();
        st_TriggerOrder decoded{};
        std::uint32_t mask = 0;
        if (pkt.HasError() || !decoded.Decode(pkt, mask))
            return DropCut(kTriggerOrder);
        if (st_TriggerOrder* stored = UpdateTriggerOrder(id, decoded, mask))
            COrderSession().NotifyTriggerOrder(action, id, *stored, mask);
        return 1;
    }
    case st_TriggerOrder::kDelete: {
        const std::int32_t id = pkt.GetInt();
        if (pkt.HasError())
            return DropCut(kTriggerOrder);
        if (st_TriggerOrder* stored = GetTriggerOrder(id))
        {
            // Listeners are told while the record still exists and can be read; it is removed
            // afterwards. An id that is not stored is ignored.
            COrderSession().NotifyTriggerOrder(action, id, *stored, 0);
            RemoveTriggerOrder(id);
        }
        return 1;
    }
    case st_TriggerOrder::kAccept:
    case st_TriggerOrder::kQuery: {
        // Here the id is one of the record's own fields, so the mask must show that it came.
        st_TriggerOrder decoded{};
        std::uint32_t mask = 0;
        if (!decoded.Decode(pkt, mask))
            return DropCut(kTriggerOrder);
        // Without its id the record could be neither changed nor deleted.
        if (!(mask & st_TriggerOrder::kMaskID))
        {
            GetSystem().WriteLog(0, LOG_ERROR, "OrderServer trigger order without an id: dropped");
            return 1;
        }
        // An id already stored takes the fields; the store never holds two records of an id.
        if (st_TriggerOrder* stored = StoreTriggerOrder(decoded, mask))
            COrderSession().NotifyTriggerOrder(action, stored->ID, *stored, 0);
        return 1;
    }
    default:
        return 1;
    }
}
