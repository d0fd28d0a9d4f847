// The order server's commission deals: queries (1033 and 1034 action 2), changes from an
// administrator (1033 action 1, 1034 action 1 with its blocks) and deletions (1032 action 3),
// each change announced to every logged-on session.
#include "OrderRole.h"
#include "Session.h"
#include "SimServer.h"

namespace simserver {

namespace {

// Server versions from which clients read deals with all their paths in 1034 messages.
constexpr uint16_t kVersionDealPaths = 547;

// Costs are placed by position from cost[0], and places past the end of the list keep their
// defaults, so the list must not be longer than the cost array.
SimDealPath Path(const char* name, int32_t flag, std::initializer_list<double> costs)
{
    SimDealPath p;
    p.name = name;
    p.flag = flag;
    int type = 0;
    for (double c : costs)
        p.cost[type++] = c;
    return p;
}

} // namespace

// Each map key equals the deal's own id, which changes and deletions rely on. The chain runs 4 to
// 3 to 2 through the parent field.
std::map<int32_t, SimDeal> OrderRole::SeedDeals()
{
    std::map<int32_t, SimDeal> deals;
    // The standard deal every fixture access entry names.
    SimDeal standard;
    standard.id = 1;
    standard.flag = 0x02 | 0x20;
    standard.name = "STD";
    standard.parent = -1;
    standard.shareadj = 0.005;
    standard.basecharge = 1.0;
    standard.note = "standard deal";
    deals[1] = standard;
    // A chain: the child sets its own adjustment and two paths, and inherits the rest from
    // its parent and grandparent.
    SimDeal grand;
    grand.id = 2;
    grand.name = "GRAND";
    grand.flag = 0x1 | 0x2;
    grand.sharelmt = 500;
    grand.shareadj = 0.003;
    grand.paths = {Path("ARCA", 0x3 | 0x80, {1, 0.5}), Path("NSDQ", 0x1, {2})};
    deals[2] = grand;
    SimDeal parent;
    parent.id = 3;
    parent.name = "PARENT";
    parent.parent = 2;
    parent.flag = 0x20;
    parent.basecharge = 4.95;
    // A cost can only be reached by position, so two -1 entries stand ahead of 0.002 to bring it
    // to cost[2].
    parent.paths = {Path("ARCA", 0x4, {-1, -1, 0.002})};
    deals[3] = parent;
    SimDeal child;
    child.id = 4;
    child.name = "CHILD";
    child.parent = 3;
    child.flag = 0x2;
    child.shareadj = 0.002;
    child.paths = {Path("BATS", 0x1, {0.25}), Path("ARCA", 0x2, {-1, 0.3})};
    deals[4] = child;
    return deals;
}

// The map walks in ascending id, so the fixture's parents go out before their children. One deal
// may take several 1034 messages but only one 1033.
void OrderRole::SendDeal(Session& session, uint16_t type)
{
    for (const auto& [id, deal] : m_deals)
    {
        if (type == 1034)
            for (auto& message : deal.Messages1034())
                session.Send(std::move(message));
        else
            session.Send(deal.Message1033());
    }
}

// A null deal means a deletion, and only then is deletedId used. The message type follows the
// server version, not the type of the request: 546 announces with 1033, 547 with 1034.
void OrderRole::AnnounceDeal(const SimDeal* deal, int32_t deletedId)
{
    const uint16_t type = m_options.serverVersion >= kVersionDealPaths ? 1034 : 1033;
    std::vector<std::vector<uint8_t>> messages;
    if (deal == nullptr)
        messages.push_back(WireWriter(type).Byte(3).Int(deletedId).Finish());
    else if (type == 1034)
        messages = deal->Messages1034();
    else
        messages.push_back(deal->Message1033());
    for (auto& s : m_server->Sessions())
    {
        if (TraderOf(*s) == 0)
            continue;
        for (const auto& message : messages)
            s->Send(message);
    }
}

void OrderRole::OnDealRequest(Session& session, uint16_t type, std::span<const uint8_t> packet)
{
    WireReader r(packet, 4);
    const uint8_t action = r.Byte();
    if (r.Bad())
        return;
    if (action == 2)
    {
        if (type != 1032)
            SendDeal(session, type);
        return;
    }
    if (action == 3)
    {
        const int32_t id = r.Int();
        // Erasing an unknown id returns 0, so nothing is announced for it.
        if (!r.Bad() && m_deals.erase(id) != 0)
            AnnounceDeal(nullptr, id);
        return;
    }
    if (action != 1 || type == 1032)
        return;
    SimDeal deal;
    if (type == 1033)
    {
        deal.DecodeBody(r);
        if (!deal.DecodePaths1033(r))
            return;
    }
    else
    {
        const uint8_t part = r.Byte();
        if (part == 2)
        {
            auto it = m_dealsInBlocks.find(&session);
            // The order of the tests matters: the iterator is checked before it is used, and the
            // id is read before the entries. Any mismatch drops the whole pending deal, so the
            // sender must start again from the first block.
            if (it == m_dealsInBlocks.end() || r.Int() != it->second.first.id ||
                !it->second.first.DecodeEntries(r))
            {
                if (it != m_dealsInBlocks.end())
                    m_dealsInBlocks.erase(it);
                return;
            }
            // The counter holds the blocks still to come: a deal of three is parked with 2, the
            // second block leaves 1 and returns, the third leaves 0 and goes on to be stored.
            if (--it->second.second > 0)
                return;
            deal = std::move(it->second.first);
            m_dealsInBlocks.erase(it);
        }
        else
        {
            const int blocks = r.Byte();
            const std::size_t lengthAt = r.Position();
            // The body carries its own length, counted from after the length word: with the word
            // at 7 and a length of 40, the entries start at 49, even if DecodeBody stops earlier.
            const std::size_t bodyEnd = lengthAt + 2 + r.Word();
            deal.DecodeBody(r);
            if (r.Bad() || r.Position() > bodyEnd)
                return;
            WireReader entries(packet, bodyEnd);
            if (!deal.DecodeEntries(entries))
                return;
            if (blocks > 1)
            {
                // Parked per session, so a new first block replaces a deal the same session left
                // incomplete.
                m_dealsInBlocks[&session] = {std::move(deal), blocks - 1};
                return;
            }
        }
    }
    // The id is copied first because the deal is moved from on the next line.
    const int32_t id = deal.id;
    m_deals[id] = std::move(deal);
    AnnounceDeal(&m_deals[id], id);
}

} // namespace simserver
