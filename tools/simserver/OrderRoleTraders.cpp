// The order server's answers to an administrator's trader and access changes (messages 1100
// and 1105 sub-code 2, message 1003 actions 2 and 3) and to trader and access queries.
#include "OrderRole.h"
#include "Scrambler.h"
#include "Session.h"
#include "SimServer.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

namespace {

constexpr uint32_t kPersonBit = 1u << 11;
constexpr uint32_t kAddress1Bit = 1u << 12;
constexpr uint32_t kAddress2Bit = 1u << 13;
constexpr uint32_t kRightsBit = 1u << 14;
constexpr uint32_t kMasterBit = 1u << 15;
// The rights and master bits stay out of this mask because in a 1105 change they also select
// fields of the record itself. A mask of 0x4801 decodes there as 0x4001, losing only the person
// bit, while a 1100 change keeps just 0x001.
constexpr uint32_t kPartBits = kPersonBit | kAddress1Bit | kAddress2Bit;

bool IsAdministrator(const FixtureUser* user)
{
    // Both role bits are compared together, so a role sharing one bit with the administrator's
    // does not pass. An unknown user counts as no administrator.
    return user && (user->trader.flags & 0x30) == trader_flag::kAdmin;
}

} // namespace

std::vector<uint8_t> OrderRole::TraderRecord(const SimTraderWide& trader, bool wide) const
{
    SimTraderWide copy = trader;
    if (wide)
    {
        WireWriter w(1005);
        EncodeRecord(w, copy, SimTraderWide::kAllFields);
        return w.Finish();
    }
    WireWriter w(1000);
    SimTrader narrow = copy;
    EncodeRecord(w, narrow, SimTrader::kAllFields);
    return w.Finish();
}

// Passing 0 as `only` sends every trader the asker may see: himself, his branch for a manager, all
// for an administrator. A nonzero id narrows that set but never widens it.
void OrderRole::SendTraders(Session& session, int32_t trader, uint16_t type, int32_t only)
{
    const FixtureUser* me = m_store.FindUserById(trader);
    if (!me)
        return;
    int32_t role = me->trader.flags & 0x30;
    for (const auto& u : m_store.users)
    {
        bool mine = u.trader.traderId == trader;
        bool see = mine || role == trader_flag::kAdmin ||
                   (role == trader_flag::kManager && u.trader.branch == me->trader.branch);
        if (!see || (only && u.trader.traderId != only))
            continue;
        session.Send(TraderRecord(u.trader, type == 1105));
    }
}

// The packet is decoded twice: first into scratch objects, so a short or contradictory change is
// dropped before the store is touched, then over a copy of the stored trader.
void OrderRole::OnTraderChange(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    WireReader r(packet, 5);
    const bool wide = type == 1105;
    const uint32_t mask = wide ? static_cast<uint32_t>(r.Int()) : r.Word();
    SimTraderWide sent;
    // The older form carries the fields of bits 0-10 only; the newer one also the rights,
    // the master and the expiry date. Both then carry the parts and the rights and master.
    sent.Fields(detail::MaskRead{r, wide ? (mask & ~kPartBits) : (mask & 0x7FF)});
    SimPerson person;
    SimAddress address1, address2;
    // The parts sit back to back in the packet, so they must be read in this order; skipping a
    // flagged one would misplace all that follows.
    if (mask & kPersonBit)
        DecodeRecord(r, person);
    if (mask & kAddress1Bit)
        DecodeRecord(r, address1);
    if (mask & kAddress2Bit)
        DecodeRecord(r, address2);
    Ints3 rights = sent.rights;
    int32_t master = sent.int15;
    if (mask & kRightsBit)
        for (auto& word : rights)
            word = r.Int();
    if (mask & kMasterBit)
        master = r.Int();
    if (r.Bad())
        return;
    // A newer change whose two copies of the rights or master differ is refused.
    if (wide && (((mask & kRightsBit) && rights != sent.rights) ||
                 ((mask & kMasterBit) && master != sent.int15)))
        return;

    // An id of 0 matches nobody and so asks for a new trader; a nonzero id that matches nobody is
    // dropped below.
    auto it = std::find_if(m_store.users.begin(), m_store.users.end(), [&](const FixtureUser& u) {
        return sent.traderId != 0 && u.trader.traderId == sent.traderId;
    });
    if (it == m_store.users.end())
    {
        if (sent.traderId != 0)
            return;
        FixtureUser added;
        // New ids go one above the highest in use: with traders 3 and 7 the next is 8, and with
        // none it is 1.
        int32_t next = 1;
        for (const auto& u : m_store.users)
            next = std::max(next, u.trader.traderId + 1);
        added.trader.traderId = next;
        added.trader.ints[3] = Now(); // created
        added.quoteCredential = "QC" + std::to_string(next);
        m_store.users.push_back(added);
        // Appending can move the users, so the iterator is taken afresh, and `stored` is bound
        // only after this.
        it = m_store.users.end() - 1;
    }
    SimTraderWide& stored = it->trader;
    // The second pass starts after the sub-code again and steps over the mask, four bytes wide or
    // two, to reach the fields.
    WireReader again(packet, 5);
    wide ? again.Int() : again.Word();
    SimTraderWide changed = stored;
    changed.Fields(detail::MaskRead{again, wide ? (mask & ~kPartBits) : (mask & 0x7FF)});
    // A new trader's packet carries id 0, which the decode may have written over the id just
    // assigned.
    changed.traderId = stored.traderId;
    changed.rights = rights;
    changed.int15 = master;
    changed.ints[4] = Now(); // modified
    if (mask & 0x4)
        it->password = UnscramblePassword(changed.password);
    // A part sent without an owner takes the id already in the trader's slot, or else the trader
    // id plus 500000, so trader 12 gets 500012. The slots belong to `changed`, so this must run
    // before `changed` is stored.
    auto storePart = [&](auto& records, auto part, int32_t& slot) {
        if (part.owner == 0)
            part.owner = slot ? slot : changed.traderId + 500000;
        slot = part.owner;
        auto found = std::find_if(records.begin(), records.end(),
                                  [&](const auto& x) { return x.owner == part.owner; });
        if (found == records.end())
            records.push_back(part);
        else
            *found = part;
    };
    if (mask & kPersonBit)
        storePart(m_store.persons, person, changed.ints[0]);
    if (mask & kAddress1Bit)
        storePart(m_store.addresses, address1, changed.ints[1]);
    if (mask & kAddress2Bit)
        storePart(m_store.addresses, address2, changed.ints[2]);
    stored = changed;

    // The server's version picks the form of the answer, not the form the request came in.
    const bool newer = m_options.serverVersion >= 550;
    const std::vector<uint8_t> record = TraderRecord(stored, newer);
    for (auto& s : m_server->Sessions())
    {
        const int32_t t = TraderOf(*s);
        if (s.get() == &session || t == stored.traderId || IsAdministrator(m_store.FindUserById(t)))
            s->Send(record);
    }
}

void OrderRole::OnAccessChange(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    const uint8_t action = r.Byte();
    SimAccess e;
    e.Decode(r);
    if (r.Bad() || e.trader == 0 || e.account == 0)
        return;
    auto& entries = m_store.access;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const SimAccess& x) {
        return x.trader == e.trader && x.account == e.account;
    });
    // Any action other than 3 stores the entry, so a query must not be passed here.
    if (action == 3)
    {
        if (it == entries.end())
            return;
        // The echo describes the entry as it was stored, not as sent, and it has to be copied
        // before the erase destroys it.
        e = *it;
        entries.erase(it);
    }
    else
    {
        e.modified = Now();
        if (it == entries.end())
            entries.push_back(e);
        else
            *it = e;
    }
    WireWriter w(1003);
    w.Byte(action);
    e.Encode(w);
    w.Byte(0);
    const std::vector<uint8_t> echo = w.Finish();
    for (auto& s : m_server->Sessions())
    {
        const int32_t t = TraderOf(*s);
        // The store has already changed here, so the entry's trader is matched by id: a removal
        // may just have ended his sight of the account. A session with trader 0 is told only if it
        // made the request.
        if (s.get() == &session ||
            (t && (t == e.trader || IsAdministrator(m_store.FindUserById(t)) ||
                   m_store.MaySee(t, e.account))))
            s->Send(echo);
    }
}

// Branch 0 stands for all branches. An unknown asker or a plain trader gets an empty list, and the
// asker's own entries and those of unknown traders are left out.
std::vector<SimAccess> OrderRole::BranchAccess(int32_t asker, int32_t branch) const
{
    const FixtureUser* me = m_store.FindUserById(asker);
    const int32_t role = me ? me->trader.flags & 0x30 : 0;
    if (role != trader_flag::kAdmin && role != trader_flag::kManager)
        return {};
    std::vector<SimAccess> out;
    for (const SimAccess& e : m_store.access)
    {
        const FixtureUser* owner = m_store.FindUserById(e.trader);
        if (e.trader == asker || !owner)
            continue;
        if (branch == 0 || owner->trader.branch == branch)
            out.push_back(e);
    }
    return out;
}

} // namespace simserver
