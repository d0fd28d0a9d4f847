#pragma once
// The risk limits the order server keeps for an account and sends with message 1040: the
// account-wide settings, the per-symbol limits and the route permissions. The account object
// owns them (st_Account::FreeTables); GUI thread.

#include "CLockedStrMap.h"

#include <cstdint>
#include <type_traits>

struct st_Account;

// The account-wide risk settings: 13 fields, at most one record per account.
struct st_AccRisk
{
    static constexpr int kFieldCount = 13;

    std::int32_t AccountId;
    std::int32_t Flags; // 0x2: routes outside the permission list are allowed
    std::int32_t RiskInt2;
    double MaxNetLoss;
    std::int32_t MaxDayShares;
    std::int32_t MaxTotalPos;
    std::int32_t MaxSymbolPos;
    std::int32_t MaxSymbols;
    double MaxUnrealized;
    std::int32_t StartTime; // seconds after the start of the server's day; 0 = none
    std::int32_t EndTime;
    std::int32_t MaxMktOrder;
    std::int32_t MaxLmtOrder;
};

static_assert(std::is_trivially_copyable_v<st_AccRisk>);

// The limits of one symbol (a 32-byte entry of the account's per-symbol map).
struct st_SymRisk
{
    char Symbol[12];
    std::int32_t MaxPos; // 0 = none
    double MaxLoss;      // active above 0.001
    std::int32_t MaxOutstanding;
};

static_assert(sizeof(st_SymRisk) == 32 && std::is_trivially_copyable_v<st_SymRisk>);

using SymRiskMap = CLockedStrMap<st_SymRisk*>;

// One route the account may use, with the exchanges it may reach by it; a singly linked
// list, newest first.
struct st_RoutePerm
{
    char Route[9];      // up to 8 characters and the terminator
    std::int32_t Flags; // exchange bits
    st_RoutePerm* next;

    // 'N' 0x1, 'A' 0x2, 'Q' 0x4, 'U' 0x8, 'u' 0x10, 'O' 0x20, 'F' 0x40; any other letter is
    // allowed.
    bool AllowsExchange(char letter) const;
};

// The branch list of a trader as message 1040 sub-code 12 carries it (not stored): the trader
// id, then up to ten branch ids (0 ends the list early) and their values.
struct st_TraderBranches
{
    static constexpr int kMaxBranches = 10;

    std::int32_t TraderId;
    std::int32_t BranchIds[kMaxBranches];
    std::int32_t Values[kMaxBranches];
};

// The account's tables, replaced whole. Each setter takes ownership of what it is given and
// frees what the account held before; a null or empty table leaves the account without one.
void SetAccRisk(st_Account& account, const st_AccRisk& risk);
void SetSymRisk(st_Account& account, SymRiskMap* symbols);
void SetRoutePerms(st_Account& account, st_RoutePerm* routes);
// The account's entry for symbol; null when it has no map or no entry.
st_SymRisk* FindSymRisk(const st_Account& account, const char* symbol);
