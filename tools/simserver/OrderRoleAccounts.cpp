// The order server's answers to an administrator's account changes (message 1101 sub-code 2)
// and the risk records it sends with an account.
#include "OrderRole.h"
#include "Session.h"
#include "WireReader.h"
#include "WireWriter.h"

#include <algorithm>

namespace simserver {

namespace {

// Part flags of an account change.
constexpr uint8_t kPartAccount = 0x1;
constexpr uint8_t kPartPerson = 0x2;
constexpr uint8_t kPartAddress1 = 0x4;
constexpr uint8_t kPartAddress2 = 0x8;
constexpr uint8_t kPartBalance = 0x10;

// The next free id of a person or an address: the two share one id space.
int32_t NextOwner(const FixtureBroker& store)
{
    int32_t next = 1;
    for (const auto& p : store.persons)
        next = std::max(next, p.owner + 1);
    for (const auto& a : store.addresses)
        next = std::max(next, a.owner + 1);
    return next;
}

// A person's or an address's id, for Upsert.
constexpr auto kOwnerId = [](auto& p) -> auto&
{
    return p.owner;
};

// The stored record of the same owner (found by id), or a new one of a fresh id when the
// record names none or one not stored: the fields of the packet go over it.
template <class Rec, class Id>
Rec& Upsert(std::vector<Rec>& records, std::span<const uint8_t> packet, WireReader& r, Id id,
            int32_t& fresh, bool* added = nullptr)
{
    const std::size_t at = r.Position();
    Rec scratch;
    DecodeRecord(r, scratch);
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const Rec& x) { return id(x) == id(scratch) && id(x) != 0; });
    if (it == records.end())
    {
        if (id(scratch) == 0)
            id(scratch) = fresh;
        if (added)
            *added = true;
        fresh = std::max(fresh, id(scratch)) + 1;
        records.push_back(scratch);
        return records.back();
    }
    WireReader again(packet, at);
    DecodeRecord(again, *it);
    return *it;
}

} // namespace

void OrderRole::OnAccountChange(Session& session, std::span<const uint8_t> packet)
{
    WireReader r(packet, 5);
    const uint8_t parts = r.Byte();
    if (r.Bad())
        return;
    if (!(parts & kPartAccount))
    {
        // The equity dialog sends the balance block alone.
        if (parts & kPartBalance)
            OnBalanceChange(session, r);
        return;
    }
    int32_t nextAccount = 1;
    for (const auto& a : m_store.accounts)
        nextAccount = std::max(nextAccount, a.accountId + 1);
    int32_t nextOwner = NextOwner(m_store);
    nextOwner = std::max(nextOwner, nextAccount + 100000);

    // Decode everything first: a packet cut short changes nothing.
    std::vector<SimAccount> accounts = m_store.accounts;
    std::vector<SimPerson> persons = m_store.persons;
    std::vector<SimAddress> addresses = m_store.addresses;
    auto accountId = [](auto& a) -> auto&
    {
        return a.accountId;
    };
    bool added = false;
    SimAccount account = Upsert(accounts, packet, r, accountId, nextAccount, &added);
    std::vector<SimPerson> changedPersons;
    std::vector<SimAddress> changedAddresses;
    if (parts & kPartPerson)
    {
        SimPerson& person = Upsert(persons, packet, r, kOwnerId, nextOwner);
        if (account.int7 == 0)
            account.int7 = person.owner;
        changedPersons.push_back(person);
    }
    for (uint8_t part : {kPartAddress1, kPartAddress2})
    {
        if (!(parts & part))
            continue;
        SimAddress& address = Upsert(addresses, packet, r, kOwnerId, nextOwner);
        int32_t& slot = part == kPartAddress1 ? account.int8 : account.int9;
        if (slot == 0)
            slot = address.owner;
        changedAddresses.push_back(address);
    }
    SimBalance balance;
    uint32_t balanceMask = 0;
    if (parts & kPartBalance)
        balanceMask = DecodeRecord(r, balance);
    if (r.Bad())
        return;

    account.int11 = Now();
    if (added)
        account.int10 = account.int11;
    *std::find_if(accounts.begin(), accounts.end(),
                  [&](const SimAccount& a) { return a.accountId == account.accountId; }) = account;
    m_store.accounts = std::move(accounts);
    m_store.persons = std::move(persons);
    m_store.addresses = std::move(addresses);
    SimBalance* stored = BalanceFor(account.accountId);
    StoreAmounts(*stored, balance, balanceMask);
    if (added)
    {
        // Administrators see a new account as they see every other.
        SimAccess entry;
        entry.account = account.accountId;
        entry.deal = 1;
        m_store.access.push_back(entry);
    }

    for (const SimPerson& person : changedPersons)
    {
        WireWriter w(1010);
        SimPerson copy = person;
        EncodeRecord(w, copy, SimPerson::kAllFields);
        Broadcast(account.accountId, w.Finish(), &session);
    }
    if (!changedAddresses.empty())
    {
        WireWriter w(1011);
        for (SimAddress copy : changedAddresses)
            EncodeRecord(w, copy, SimAddress::kAllFields);
        w.Word(0);
        Broadcast(account.accountId, w.Finish(), &session);
    }
    AnnounceAccount(session, account, *stored);
}

void OrderRole::OnBalanceChange(Session& session, WireReader& r)
{
    SimBalance balance;
    const uint32_t mask = DecodeRecord(r, balance);
    if (r.Bad())
        return;
    auto account =
        std::find_if(m_store.accounts.begin(), m_store.accounts.end(),
                     [&](const SimAccount& a) { return a.accountId == balance.accountId; });
    if (account == m_store.accounts.end())
        return;
    SimBalance* stored = BalanceFor(account->accountId);
    StoreAmounts(*stored, balance, mask);
    AnnounceAccount(session, *account, *stored);
}

void OrderRole::StoreAmounts(SimBalance& stored, const SimBalance& balance, uint32_t mask)
{
    auto& amounts = stored.amounts;
    // An opening figure changed without its current ones moves them by as much, as the
    // broker's books do: daily and overnight buying power, and equity with its margin
    // equity and requirements.
    struct Follower
    {
        std::size_t open, current;
        double sign;
    };
    constexpr Follower kFollowers[] = {{1, 6, 1},  {2, 7, 1},  {3, 4, 1},  {3, 9, 1},
                                       {3, 10, 1}, {3, 5, -1}, {3, 11, -1}};
    for (const Follower& f : kFollowers)
    {
        if ((mask & (1u << f.open)) && !(mask & (1u << f.current)))
            amounts[f.current] += f.sign * (balance.amounts[f.open] - amounts[f.open]);
    }
    for (std::size_t i = 1; i <= 12; ++i)
    {
        if (mask & (1u << i))
            amounts[i] = balance.amounts[i];
    }
}

void OrderRole::AnnounceAccount(Session& session, const SimAccount& account,
                                const SimBalance& balance)
{
    WireWriter w(1001);
    w.Byte(0x11);
    SimAccount accountCopy = account;
    SimBalance balanceCopy = balance;
    EncodeRecord(w, accountCopy, SimAccount::kAllFields);
    EncodeRecord(w, balanceCopy, SimBalance::kAllFields);
    w.Byte(0);
    Broadcast(account.accountId, w.Finish(), &session);
}

void OrderRole::SendRisk(Session& session, int32_t account)
{
    if (auto it = m_extras.risk.find(account); it != m_extras.risk.end())
    {
        WireWriter w(1040);
        w.Byte(2);
        it->second.Encode(w);
        session.Send(w.Finish());
    }
    if (auto it = m_extras.symbolLimits.find(account); it != m_extras.symbolLimits.end())
    {
        WireWriter w(1040);
        w.Byte(3).Int(account);
        for (const auto& l : it->second)
            w.Str(l.symbol).Byte(7).Int(l.maxPosition).Double(l.maxLoss).Int(l.maxOutstanding);
        session.Send(w.Finish());
    }
    if (auto it = m_extras.routeLimits.find(account); it != m_extras.routeLimits.end())
    {
        WireWriter w(1040);
        w.Byte(5).Int(account);
        for (const auto& [route, flags] : it->second)
            w.Str(route).Int(flags);
        session.Send(w.Finish());
    }
}

const SimBalance* OrderRole::Balance(int32_t account) const
{
    auto it = std::find_if(m_balances.begin(), m_balances.end(),
                           [&](const SimBalance& b) { return b.accountId == account; });
    return it == m_balances.end() ? nullptr : &*it;
}

void OrderRole::OnBranchChange(std::span<const uint8_t> packet)
{
    constexpr uint16_t kWithPerson = 0x200;
    constexpr uint16_t kWithAddress = 0x400;
    WireReader r(packet, 5);
    const uint16_t mask = WireReader(packet, 5).Word();
    int32_t nextBranch = 1;
    for (const auto& b : m_store.branches)
        nextBranch = std::max(nextBranch, b.branchId + 1);
    int32_t nextOwner = NextOwner(m_store);

    // Decode everything first: a packet cut short changes nothing.
    std::vector<SimBranch> branches = m_store.branches;
    std::vector<SimPerson> persons = m_store.persons;
    std::vector<SimAddress> addresses = m_store.addresses;
    auto branchId = [](auto& b) -> auto&
    {
        return b.branchId;
    };
    bool added = false;
    SimBranch& branch = Upsert(branches, packet, r, branchId, nextBranch, &added);
    // The branch's person or address: stored under the branch, linked from its slot when the
    // branch named none yet; a copy is what gets announced.
    auto linked = [&](auto& records, int32_t& slot) {
        auto& record = Upsert(records, packet, r, kOwnerId, nextOwner);
        record.int1 = branch.branchId;
        if (slot == 0)
            slot = record.owner;
        return record;
    };
    std::vector<std::vector<uint8_t>> announced;
    if (mask & kWithPerson)
    {
        WireWriter w(1010);
        SimPerson person = linked(persons, branch.ints[0]);
        EncodeRecord(w, person, SimPerson::kAllFields);
        announced.push_back(w.Finish());
    }
    if (mask & kWithAddress)
    {
        WireWriter w(1011);
        SimAddress address = linked(addresses, branch.ints[1]);
        EncodeRecord(w, address, SimAddress::kAllFields);
        w.Word(0);
        announced.push_back(w.Finish());
    }
    if (r.Bad())
        return;
    branch.ints[3] = Now();
    if (added)
        branch.ints[2] = branch.ints[3];
    WireWriter w(1004);
    SimBranch copy = branch;
    EncodeRecord(w, copy, SimBranch::kAllFields);
    m_store.branches = std::move(branches);
    m_store.persons = std::move(persons);
    m_store.addresses = std::move(addresses);
    // The person and address first, so the branch's row shows their texts.
    for (const auto& packetOut : announced)
        SendToEveryone(packetOut);
    SendToEveryone(w.Finish());
}

} // namespace simserver
