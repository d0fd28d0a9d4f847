/*
 * Keeps accounts and positions as heap objects in two stores keyed by account id, with the field
 * tables used to copy and compare records. Decoded positions enter through StorePosition, which
 * copies the masked fields into the stored object or adds a new one, then fires EvPosition.
 * GetPosition answers from a hash index beside the store, rebuilt when the store's change count
 * shows an unseen change; the position store's lock guards both. Pointers handed out stay owned by
 * the stores and end with FreeAccountObjects or FreePositions, whereas CopyPositions gives
 * independent copies.
 */
#include "st_Account.h"

#include "CSystem.h"
#include "EventBuses.h"
#include "RecordStatus.h"
#include "RecordStore.h"
#include "st_AccRisk.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {

constexpr core::Field kBalanceFields[] = {
    RECORD_FIELD(st_AccBalance, AccountId),
    RECORD_FIELD(st_AccBalance, StartBP),
    RECORD_FIELD(st_AccBalance, BalDouble2),
    RECORD_FIELD(st_AccBalance, StartEquity),
    RECORD_FIELD(st_AccBalance, StartMarginEquity),
    RECORD_FIELD(st_AccBalance, BalDouble5),
    RECORD_FIELD(st_AccBalance, BuyingPower),
    RECORD_FIELD(st_AccBalance, StartOvernightBP),
    RECORD_FIELD(st_AccBalance, HeldBP),
    RECORD_FIELD(st_AccBalance, Equity),
    RECORD_FIELD(st_AccBalance, MarginEquity),
    RECORD_FIELD(st_AccBalance, MarginReq),
    RECORD_FIELD(st_AccBalance, Commission),
    RECORD_FIELD(st_AccBalance, Tickets),
    RECORD_FIELD(st_AccBalance, RealizedPL),
    RECORD_FIELD(st_AccBalance, BalInt15),
};
static_assert(std::size(kBalanceFields) == 16);
constexpr core::RecordFields kBalanceTable(kBalanceFields, 16);

// The order matters: NoField holds position 6 so that the fields after it keep their places,
// AccInt7 at 7 and so on.
constexpr core::Field kAccountFields[] = {
    RECORD_FIELD(st_Account, AccountId),
    RECORD_FIELD(st_Account, AccName),
    RECORD_FIELD(st_Account, AccInt2),
    RECORD_FIELD(st_Account, AccFlags),
    RECORD_FIELD(st_Account, rrno),
    RECORD_FIELD(st_Account, MasterAcc),
    core::NoField(),
    RECORD_FIELD(st_Account, AccInt7),
    RECORD_FIELD(st_Account, AccInt8),
    RECORD_FIELD(st_Account, AccInt9),
    RECORD_FIELD(st_Account, AccInt10),
    RECORD_FIELD(st_Account, AccInt11),
    RECORD_FIELD(st_Account, AccNote),
};
static_assert(std::size(kAccountFields) == 13);
constexpr core::RecordFields kAccountTable(kAccountFields, 16);

constexpr core::Field kPositionFields[] = {
    RECORD_FIELD(st_Position, AccountId),  RECORD_FIELD(st_Position, Symbol),
    RECORD_FIELD(st_Position, PosType),    RECORD_FIELD(st_Position, PosInt3),
    RECORD_FIELD(st_Position, InitShare),  RECORD_FIELD(st_Position, PosDouble5),
    RECORD_FIELD(st_Position, Shares),     RECORD_FIELD(st_Position, Avgcost),
    RECORD_FIELD(st_Position, WithholdBP), RECORD_FIELD(st_Position, Realized),
    RECORD_FIELD(st_Position, PosInt10),   RECORD_FIELD(st_Position, PosInt11),
};
static_assert(std::size(kPositionFields) == 12);
constexpr core::RecordFields kPositionTable(kPositionFields, 16);

// The record part of an account object: everything before the balance block.
constexpr std::size_t kAccountRecordSize = offsetof(st_Account, Balance);

constexpr const char* kPosTypeTexts[] = {"Cash", "Margin", "Short", "Bullet"};

} // namespace

CLockedIntMap<st_Account*> AccountStore(1000);
CLockedIntMap<st_Position*> PositionStore(1000);

const core::RecordFields& st_AccBalance::Fields()
{
    return kBalanceTable;
}

const core::RecordFields& st_Account::Fields()
{
    return kAccountTable;
}

void st_Account::Clear()
{
    // Stops short of Balance, so the balance block and what follows it keep their values.
    std::memset(static_cast<void*>(this), 0, kAccountRecordSize);
}

void st_Account::Assign(const st_Account& other)
{
    // Copies up to Balance only; from there on this object keeps its own contents.
    std::memcpy(static_cast<void*>(this), &other, kAccountRecordSize);
}

std::uint32_t st_Account::Compare(const st_Account& other) const
{
    // 0xC00 is bits 10 and 11, the positions of AccInt10 and AccInt11 in the table, so these are
    // masked out of the result.
    return kAccountTable.Compare(this, &other) & ~0xC00u;
}

void st_Account::ResetObject()
{
    // Zeroes the table pointers as well without freeing them, so an object that holds tables needs
    // FreeTables first.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

const char* st_Account::GetStatusText() const
{
    return core::StatusText(AccFlags);
}

int st_Account::SetStatusText(const char* text)
{
    return core::SetStatusText(AccFlags, text);
}

const char* st_Account::GetKindText() const
{
    if (AccFlags & kMargin)
        return (AccFlags & kTraining) ? "Margin(Training)" : "Margin";
    return (AccFlags & kTraining) ? "Cash(Training)" : "Cash";
}

const core::RecordFields& st_Position::Fields()
{
    return kPositionTable;
}

void st_Position::Reset(int withKey)
{
    if (withKey)
    {
        std::memset(static_cast<void*>(this), 0, sizeof *this);
        return;
    }
    // Whatever lies before PosInt3 survives, which lets Refresh clear a position that is no longer
    // stored and still keep its key.
    auto* from = reinterpret_cast<char*>(this) + offsetof(st_Position, PosInt3);
    std::memset(from, 0, sizeof *this - offsetof(st_Position, PosInt3));
}

int st_Position::Refresh()
{
    if (const st_Position* stored = GetPosition(AccountId, Symbol, PosType))
    {
        // Only the fields of kAmountMask are taken; the key already matches, as it was used for
        // the lookup.
        CopyFields(*stored, kAmountMask);
        return 1;
    }
    Reset(0);
    return 0;
}

const char* st_Position::GetTypeText() const
{
    // Types count from 1 and the texts from 0: type 3 reads entry 2, "Short".
    if (PosType >= 1 && PosType <= 4)
        return kPosTypeTexts[PosType - 1];
    return "Error";
}

int PosTypeFromText(const char* text)
{
    for (int type = 1; type <= 4; ++type)
        if (std::strcmp(text, kPosTypeTexts[type - 1]) == 0)
            return type;
    // 0 is no valid type, so it can report an unknown text; the comparison is exact, including
    // case.
    return 0;
}

st_Account* GetAccount(std::int32_t accountId)
{
    if (accountId == 0)
        return nullptr;
    auto* node = AccountStore.Find(accountId);
    return node ? node->value : nullptr;
}

st_Account* GetAccountByName(const char* name)
{
    for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
    {
        st_Account* account = node->value;
        // Deleted accounts are passed over, so a live account with the same name is still found.
        // The bound covers a name that fills its array.
        if (!account->IsDeleted() &&
            std::strncmp(account->AccName, name, sizeof account->AccName) == 0)
            return account;
    }
    return nullptr;
}

int GetAccountName(std::int32_t accountId, char* buffer)
{
    if (const st_Account* account = GetAccount(accountId))
    {
        std::snprintf(buffer, sizeof account->AccName, "%s", account->AccName);
        return 1;
    }
    // 12 bytes fit the longest id: -2147483648 has 11 characters, plus the terminator.
    std::snprintf(buffer, 12, "%d", accountId);
    return 0;
}

int NextAccountName(void** position, char* buffer)
{
    using Node = st_MapNode<st_Account*, std::int32_t>;
    // The caller's position is the node returned last. Null starts the walk, and it is null again
    // after the last account, so another call would start over. The node must still be in the
    // store at the next call.
    auto* node = static_cast<Node*>(*position);
    node = node ? AccountStore.GetNext(node) : AccountStore.GetFirst();
    *position = node;
    if (node == nullptr)
        return 0;
    const char* name = node->value->AccName;
    // The precision stops the read at the end of the array when the name has no terminator.
    std::snprintf(buffer, sizeof node->value->AccName, "%.*s",
                  static_cast<int>(strnlen(name, sizeof node->value->AccName)), name);
    return 1;
}

int GetAccountDisplayName(std::int32_t accountId, char* buffer)
{
    const st_Account* account = GetAccount(accountId);
    if (!account)
    {
        std::snprintf(buffer, 12, "%d", accountId);
        return 0;
    }
    // The buffer must hold twice this size, the bound used when two names are joined: up to 9 + 1
    // + 9 characters and the terminator.
    constexpr int kOwn = static_cast<int>(sizeof account->AccName);
    // Bits 2 and 3 of the flags as a number from 0 to 3: flags 0x4 give mode 1. Mode 0 shows the
    // master's name, 1 master and own name, 2 and 3 the own name.
    int mode = (GetSystem().GetLogonTrader().TraderFlags >> 2) & 3;
    if (account->MasterAcc <= 0 || mode > 1)
    {
        std::snprintf(buffer, kOwn, "%.9s", account->AccName);
        return 1;
    }
    const st_Account* master = GetAccount(account->MasterAcc);
    // A master id that is not in the store falls back to the own name in mode 0 and to a hyphen
    // and the own name in mode 1.
    if (mode == 0)
        std::snprintf(buffer, kOwn, "%.9s", master ? master->AccName : account->AccName);
    else if (master)
        std::snprintf(buffer, 2 * kOwn, "%.9s-%.9s", master->AccName, account->AccName);
    else
        std::snprintf(buffer, 2 * kOwn, "-%.9s", account->AccName);
    return 1;
}

std::vector<st_Position> CopyPositions(std::int32_t accountId)
{
    std::vector<st_Position> positions;
    // Held while copying, so the caller can use the result without the lock.
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
        positions.push_back(*node->value);
    return positions;
}

namespace {

// A position's key as bytes: the account id, the type and the symbol up to its terminator,
// zero-filled, so that equal keys are equal bytes.
using PositionKey = std::array<char, sizeof(std::int32_t) + 1 + sizeof st_Position::Symbol>;

PositionKey KeyOf(std::int32_t accountId, const char* symbol, std::uint8_t posType)
{
    PositionKey key{};
    std::memcpy(key.data(), &accountId, sizeof accountId);
    key[sizeof accountId] = static_cast<char>(posType);
    std::memcpy(key.data() + sizeof accountId + 1, symbol,
                strnlen(symbol, sizeof st_Position::Symbol));
    return key;
}

struct PositionKeyHash
{
    std::size_t operator()(const PositionKey& key) const
    {
        // The explicit length makes the hash cover the whole array, zero bytes included, where a
        // plain C string would end at the first zero.
        return std::hash<std::string_view>()(std::string_view(key.data(), key.size()));
    }
};

// The stored positions by key, so that finding one does not walk every position of its
// account. It answers for the store as it was at m_changes: any other change of the store
// (positions freed, or added past StorePosition) has it read the store again. Guarded by the
// store's lock.
class PositionIndex
{
public:
    st_Position* Find(std::int32_t accountId, const char* symbol, int posType)
    {
        Sync();
        const auto found =
            m_positions.find(KeyOf(accountId, symbol, static_cast<std::uint8_t>(posType)));
        return found == m_positions.end() ? nullptr : found->second;
    }

    // Keeps a position just added to the store, when the index was up to date before it.
    void Added(std::uint64_t changesBefore, st_Position* position)
    {
        // The index already lagged behind before this add. Taking over the new count would hide
        // the missed change: with the index at 5 and the store going from 6 to 7, storing 7 would
        // lose change 6. Left alone, the next lookup rebuilds.
        if (changesBefore != m_changes)
            return;
        m_positions.try_emplace(KeyOf(position->AccountId, position->Symbol, position->PosType),
                                position);
        m_changes = PositionStore.GetChanges();
    }

private:
    void Sync()
    {
        const std::uint64_t changes = PositionStore.GetChanges();
        if (changes == m_changes)
            return;
        // Old entries may point to freed positions, so the map is emptied rather than patched.
        m_positions.clear();
        // Chains run newest first: where a key repeats, the newest is the one found.
        for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
        {
            const st_Position* position = node->value;
            m_positions.try_emplace(KeyOf(position->AccountId, position->Symbol, position->PosType),
                                    node->value);
        }
        // Recorded last, once the map matches the store; the lock held by the caller keeps the
        // count from moving meanwhile.
        m_changes = changes;
    }

    std::unordered_map<PositionKey, st_Position*, PositionKeyHash> m_positions;
    std::uint64_t m_changes = 0;
};

PositionIndex& Positions()
{
    // One index for the program, made at first use and to be reached only with the store's lock
    // held.
    static PositionIndex index;
    return index;
}

} // namespace

st_Position* GetPosition(std::int32_t accountId, const char* symbol, int posType)
{
    // The key keeps one byte of the type: 257 would be cut to 1 and find a Cash position, so such
    // values are turned away here.
    if (symbol == nullptr || posType < 0 || posType > 0xFF)
        return nullptr;
    // StorePosition calls in with this lock already held, so the lock has to let its own thread
    // enter again.
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    return Positions().Find(accountId, symbol, posType);
}

st_Position* StorePosition(const st_Position& decoded, std::uint32_t mask)
{
    st_Position* stored = nullptr;
    {
        // Search and add are one step under the lock; otherwise two threads could both miss the
        // same key and add it twice.
        ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
        stored = GetPosition(decoded.AccountId, decoded.Symbol, decoded.PosType);
        if (stored)
        {
            stored->CopyFields(decoded, mask);
        }
        else
        {
            stored = new st_Position{};
            // A new object starts as zeros, so the low four bits are forced in whatever the mask
            // says: the key must be filled before Add and Added read it.
            stored->CopyFields(decoded, mask | 0x0F);
            // Read before Add, since Added needs the earlier count to tell whether the index was
            // up to date.
            const std::uint64_t before = PositionStore.GetChanges();
            PositionStore.Add(stored->AccountId, stored);
            Positions().Added(before, stored);
        }
    }
    core::TouchTradingData();
    // Sent after the lock taken above is released, so this function does not hold up the store
    // while handlers run. They get the low 16 bits of the mask.
    FireEvent(EvPosition, stored, static_cast<int>(mask & 0xFFFF));
    return stored;
}

void st_Account::FreeTables()
{
    delete Risk;
    // With each pointer left null, a second call finds nothing to free.
    Risk = nullptr;
    SetSymRisk(*this, nullptr);
    SetRoutePerms(*this, nullptr);
}

int FreeAccountObjects()
{
    core::FreeRecords(AccountStore, [](st_Account* account) {
        // The tables go first, while the account that points to them still exists.
        account->FreeTables();
        delete account;
    });
    return 1;
}

int FreePositions()
{
    // The index still holds the old pointers here; the changed count makes the next lookup discard
    // them unread.
    core::FreeRecords(PositionStore);
    core::TouchTradingData();
    return 1;
}
