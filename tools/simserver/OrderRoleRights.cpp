// Who may do what on the order server: every request that changes the broker's records, shows
// what only the firm may see, or names another trader's order, trigger order or manual order,
// is checked here against the asking trader's role, rights and the accounts he may see before
// any handler runs. A refused request stores nothing; the asker is told with a
// server message (2001, kind 100), which the client shows in a message box.

#include "OrderRole.h"
#include "Session.h"
#include "WireReader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace simserver {

namespace {

// Each refusal names what the asker lacks.
constexpr const char* kNoAuthority = "No Authority! This needs the Admin role.";
constexpr const char* kNotOwnPassword =
    "No Authority! This needs the Admin role for more than your own password.";
constexpr const char* kNoBranchList =
    "No Authority! This needs the Admin role, or a manager of the trader's branch.";
constexpr const char* kNoAllocation =
    "No Authority! This needs \"Allocation Enable\" and an account of your own.";
constexpr const char* kNoDealControl =
    "No Authority! This needs the Admin role and \"Deal Control\".";
constexpr const char* kNoShortList =
    "No Authority! This needs a head-office administrator or \"Allow ShortList Control\".";
constexpr const char* kNoHeadOffice = "No Authority! This needs a head-office administrator.";
// A branch's administrator asking for another branch's deal, or to delete one.
constexpr const char* kNotAuthority = "Not Authority!";
constexpr const char* kNoBpChange = "No Permission to change BP!";
// Records of other traders: orders, trigger orders, manual orders and the accounts they are on.
constexpr const char* kNotYourOrder =
    "No Authority! This needs an order of your own, or the Manager or Admin role, on an account "
    "you may see.";
constexpr const char* kNotYourName =
    "No Authority! This needs the Manager or Admin role to enter an order in another trader's "
    "name.";
constexpr const char* kViewOnly =
    "No Authority! This needs a trader without \"View only--can't send order for customer\".";
constexpr const char* kNamedTraderNoAccess =
    "No Authority! This needs an order's trader who may trade its account.";
constexpr const char* kNotYourTrigger =
    "No Authority! This needs a trigger order of your own, the Admin role, or a manager of its "
    "trader's branch.";
constexpr const char* kNotYourManualOrder =
    "No Authority! This needs a manual order of your own, or the Admin role.";
constexpr const char* kNoAccountAccess = "No Authority! This needs an account you may see.";
constexpr const char* kNoMailToAll =
    "No Authority! This needs the Manager or Admin role to mail \"ALL\".";
constexpr const char* kNoMailToBranch =
    "No Authority! This needs a head-office Manager or Admin to mail another branch.";

// Flag word: may not enter orders in another trader's name ("View only--can't send order for
// customer"); deal control. First rights word: may allocate executions; may not change buying
// power; may edit the short list without being a head-office administrator.
constexpr int32_t kViewOnlyFlag = 0x80000;
constexpr int32_t kDealControl = 0x01000000;
constexpr int32_t kAllocation = 0x8;
constexpr int32_t kNoBuyingPower = 0x8000;
constexpr int32_t kShortListControl = 0x20000;

// A trade's flag word under its id (the mask of an allocation mark), and the flag of a trade
// booked as part of an allocation.
constexpr uint32_t kTradeFlagsMask = 0x1001;
constexpr int32_t kSubAllocated = 0x2;
// Part flags of an account change (1101/2): the balance block.
constexpr uint8_t kBalancePart = 0x10;
// Trader-change mask bits a trader may send for himself: the id and the password.
constexpr uint32_t kOwnPasswordBits = 0x1 | 0x4;
// Order request sub-codes: a new order, a cancel, a replace.
constexpr uint8_t kOrderNew = 3, kOrderCancel = 4, kOrderReplace = 5;
// Manual-order sub-codes of the trader: a query, a new order, a cancel.
constexpr uint8_t kManualQuery = 2, kManualNew = 3, kManualCancel = 4;
// A query's scope asking for one record by its id.
constexpr uint8_t kScopeOne = 1;

bool IsPlainTrader(const FixtureUser& user)
{
    return (user.trader.flags & 0x30) == 0;
}

} // namespace

const char* OrderRole::Refusal(int32_t asker, uint16_t type, std::span<const uint8_t> packet) const
{
    const FixtureUser* me = m_store.FindUserById(asker);
    if (me == nullptr)
        return kNoAuthority;
    const int32_t role = me->trader.flags & 0x30;
    const bool admin = role == trader_flag::kAdmin;
    const int32_t branch = me->trader.branch;
    const int32_t rights = me->trader.rights[0];
    const char* adminOnly = admin ? nullptr : kNoAuthority;
    WireReader r(packet, 4);
    const uint8_t sub = r.Byte();
    switch (type)
    {
    case 11:   // the online traders and their addresses
    case 1050: // the firm's order flow
        return adminOnly;
    case 1003: // access entries: 1 asks, 2 stores, 3 removes
        return sub == 1 ? nullptr : adminOnly;
    case 1020: // closing an order takes it off the books
        return sub == 9 ? adminOnly : OrderRefusal(*me, sub, packet);
    case 4000:
        return TriggerOrderRefusal(*me, sub, packet);
    case 2011:
        return MailRefusal(*me, packet);
    case 1021: // a trade booked or corrected
        return sub == 1 && !admin ? AllocationRefusal(asker, rights, packet) : nullptr;
    case 1102: // a position set
    case 1104: // a branch added or changed
        return sub == 2 ? adminOnly : nullptr;
    case 1101: {
        if (sub != 2 || !admin)
            return sub == 2 ? kNoAuthority : nullptr;
        const uint8_t parts = r.Byte();
        return (parts & kBalancePart) && (rights & kNoBuyingPower) ? kNoBpChange : nullptr;
    }
    case 1100:
    case 1105: {
        if (sub != 2 || admin)
            return nullptr;
        // A trader may change his own password (the change-password dialog), nothing else.
        const uint32_t mask = type == 1105 ? static_cast<uint32_t>(r.Int()) : r.Word();
        const int32_t id = r.Int();
        return !r.Bad() && id == asker && mask == kOwnPasswordBits ? nullptr : kNotOwnPassword;
    }
    case 1029: // an administrator's accept, reject, cancel or execution of a manual order
        return sub >= 10 && sub <= 13 ? adminOnly : ManualOrderRefusal(*me, sub, packet);
    case 1040: {
        if (sub == 11)
        {
            // A trader's branch list: an administrator's, or a manager's of his own branch.
            const FixtureUser* asked = m_store.FindUserById(r.Int());
            const bool ownBranch =
                role == trader_flag::kManager && asked != nullptr && asked->trader.branch == branch;
            return admin || ownBranch ? nullptr : kNoBranchList;
        }
        return adminOnly; // risk limits (2, 3, 5) and a trader's branch list (12)
    }
    case 1032:
    case 1033:
    case 1034:
        return sub == 2 ? nullptr : DealRefusal(*me, type, packet);
    case 2004: // a symbol's shortable record
    case 2008: // the short size allocated to an account
        return (admin && branch == 0) || (rights & kShortListControl) ? nullptr : kNoShortList;
    case 2005: // the tradable and untradable lists
        return admin && branch == 0 ? nullptr : kNoHeadOffice;
    default:
        return nullptr;
    }
}

const char* OrderRole::AllocationRefusal(int32_t asker, int32_t rights,
                                         std::span<const uint8_t> packet) const
{
    // A trader who may allocate marks his executions (their flag word alone) and books their
    // parts, sub-allocated, on the sub-accounts: on accounts he may see, and nothing else.
    if (!(rights & kAllocation))
        return kNoAllocation;
    WireReader r(packet, 5);
    SimTrade sent;
    const uint32_t mask = DecodeRecord(r, sent);
    if (r.Bad())
        return kNoAllocation;
    if (sent.tradeId == 0)
        return (sent.status & kSubAllocated) && m_store.MaySee(asker, sent.account) ? nullptr
                                                                                    : kNoAllocation;
    const auto stored = std::find_if(m_trades.begin(), m_trades.end(),
                                     [&](const SimTrade& t) { return t.tradeId == sent.tradeId; });
    return (mask & ~kTradeFlagsMask) == 0 && stored != m_trades.end() &&
                   m_store.MaySee(asker, stored->account)
               ? nullptr
               : kNoAllocation;
}

const char* OrderRole::DealRefusal(const FixtureUser& me, uint16_t type,
                                   std::span<const uint8_t> packet) const
{
    if ((me.trader.flags & 0x30) != trader_flag::kAdmin || !(me.trader.flags & kDealControl))
        return kNoDealControl;
    const int32_t branch = me.trader.branch;
    if (branch == 0)
        return nullptr;
    // A branch's administrator deletes no deal, and stores only deals of his branch.
    if (type == 1032)
        return kNotAuthority;
    WireReader r(packet, 5);
    if (type == 1034 && r.Byte() != 1)
        return nullptr; // a further block of a deal whose first message was taken
    if (type == 1034)
    {
        r.Byte(); // the block count
        r.Word(); // the body's length
    }
    const int32_t id = r.Int();
    r.Int(); // flag word
    const int32_t dealBranch = r.Int();
    const auto stored = m_deals.find(id);
    const bool theirs = stored != m_deals.end() && stored->second.branch != branch;
    return r.Bad() || dealBranch != branch || theirs ? kNotAuthority : nullptr;
}

bool OrderRole::MayActOnOrder(const FixtureUser& me, int32_t trader, int32_t account) const
{
    return m_store.MaySee(me.trader.traderId, account) &&
           (!IsPlainTrader(me) || trader == me.trader.traderId);
}

bool OrderRole::MayActForTrader(const FixtureUser& me, int32_t trader) const
{
    if (trader == me.trader.traderId)
        return true;
    const int32_t role = me.trader.flags & 0x30;
    const FixtureUser* other = m_store.FindUserById(trader);
    return role == trader_flag::kAdmin ||
           (role == trader_flag::kManager && other && other->trader.branch == me.trader.branch);
}

const char* OrderRole::OrderRefusal(const FixtureUser& me, uint8_t sub,
                                    std::span<const uint8_t> packet) const
{
    WireReader r(packet, 5);
    auto stored = [&](int32_t id) {
        auto it = m_orders.find(id);
        return it == m_orders.end() ? nullptr : &it->second;
    };
    if (sub == kOrderCancel)
    {
        // An order nobody has is answered by the cancel itself.
        const SimOrder* order = stored(r.Int());
        return r.Bad() || !order || MayActOnOrder(me, order->trader, order->account)
                   ? nullptr
                   : kNotYourOrder;
    }
    if (sub != kOrderNew && sub != kOrderReplace)
        return nullptr;
    SimOrder sent;
    DecodeRecord(r, sent);
    if (r.Bad())
        return nullptr;
    if (sub == kOrderReplace)
    {
        const SimOrder* order = stored(sent.orderId);
        if (order && !MayActOnOrder(me, order->trader, order->account))
            return kNotYourOrder;
    }
    // An order in another trader's name: a manager's or administrator's who may enter orders
    // for customers, for a trader who may trade the account.
    if (sent.trader == 0 || sent.trader == me.trader.traderId)
        return nullptr;
    if (IsPlainTrader(me))
        return kNotYourName;
    if (me.trader.flags & kViewOnlyFlag)
        return kViewOnly;
    return m_store.FindUserById(sent.trader) && m_store.MaySee(sent.trader, sent.account)
               ? nullptr
               : kNamedTraderNoAccess;
}

const char* OrderRole::TriggerOrderRefusal(const FixtureUser& me, uint8_t action,
                                           std::span<const uint8_t> packet) const
{
    WireReader r(packet, 5);
    if (action == kTriggerAccept)
    {
        // A trigger order waits on an order the trader may act on: "F=<order id>".
        SimTriggerOrder sent;
        DecodeRecord(r, sent);
        if (r.Bad() || sent.primary.rfind("F=", 0) != 0)
            return nullptr;
        // Only a primary that names an order whole ever fires, so only that one is checked.
        int32_t id = 0;
        const char* first = sent.primary.data() + 2;
        const char* last = sent.primary.data() + sent.primary.size();
        const auto [end, error] = std::from_chars(first, last, id);
        if (error != std::errc() || end != last)
            return nullptr;
        const auto order = m_orders.find(id);
        return order == m_orders.end() ||
                       MayActOnOrder(me, order->second.trader, order->second.account)
                   ? nullptr
                   : kNotYourOrder;
    }
    // Update and delete name a trigger order, the query its trader.
    const int32_t id = r.Int();
    if (r.Bad())
        return nullptr;
    if (action == kTriggerQuery)
        return MayActForTrader(me, id) ? nullptr : kNotYourTrigger;
    const auto trigger = m_extras.triggerOrders.find(id);
    return trigger == m_extras.triggerOrders.end() || MayActForTrader(me, trigger->second.trader)
               ? nullptr
               : kNotYourTrigger;
}

const char* OrderRole::ManualOrderRefusal(const FixtureUser& me, uint8_t sub,
                                          std::span<const uint8_t> packet) const
{
    WireReader r(packet, 5);
    if (sub == kManualNew)
    {
        SimManualOrder sent;
        DecodeRecord(r, sent);
        return r.Bad() || m_store.MaySee(me.trader.traderId, sent.account) ? nullptr
                                                                           : kNoAccountAccess;
    }
    int32_t id = 0;
    if (sub == kManualQuery)
    {
        // The wider scopes list what the asker may see; one record by its id is checked.
        if (r.Byte() != kScopeOne)
            return nullptr;
        r.Int();
        id = r.Int();
    }
    else if (sub == kManualCancel)
    {
        id = r.Int();
    }
    const auto manual = m_extras.manualOrders.find(id);
    if (r.Bad() || manual == m_extras.manualOrders.end())
        return nullptr;
    const bool admin = (me.trader.flags & 0x30) == trader_flag::kAdmin;
    return admin || manual->second.trader == me.trader.traderId ? nullptr : kNotYourManualOrder;
}

const char* OrderRole::MailRefusal(const FixtureUser& me, std::span<const uint8_t> packet) const
{
    // Mail to many traders: "ALL" from a manager or administrator; "ALL:<branch code>" from
    // one of the head office, or of that branch.
    WireReader r(packet, 4);
    SimMail sent;
    sent.Decode(r);
    const std::string to = MailAddress(sent.to);
    if (r.Bad() || !IsBroadcastMail(to))
        return nullptr;
    if (IsPlainTrader(me))
        return kNoMailToAll;
    if (to == "ALL" || me.trader.branch == 0)
        return nullptr;
    const auto own =
        std::find_if(m_store.branches.begin(), m_store.branches.end(),
                     [&](const SimBranch& b) { return b.branchId == me.trader.branch; });
    return own != m_store.branches.end() && to == "ALL:" + MailAddress(own->code) ? nullptr
                                                                                  : kNoMailToBranch;
}

void OrderRole::RefuseRequest(Session& session, int32_t asker, uint16_t type,
                              std::span<const uint8_t> packet, const char* reason)
{
    const FixtureUser* me = m_store.FindUserById(asker);
    std::fprintf(stderr, "simserver: order: refused %s from %s: %s\n",
                 Describe(type, packet).c_str(), me ? me->trader.login.c_str() : "?", reason);
    session.Send(Message(100, reason));
}

} // namespace simserver
