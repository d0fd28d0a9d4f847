#pragma once

#include "CLockedIntMap.h"

#include <cstdint>
#include <type_traits>

// Which trader may act on which account, and how. Copied whole (no field mask). Stored entries
// are heap records owned by AccAccessStore, several per account id.
struct st_AccAccess
{
    // Permission flag word (AccFlags): bit 0 'E', bits 1-2 the access type, 3 'T', 4 'F', 5 'S'.
    static constexpr std::int32_t kTypeMask = 0x6;
    static constexpr std::int32_t kOwner = 0;
    static constexpr std::int32_t kLta = 2;
    static constexpr std::int32_t kDiscretion = 4;

    std::int32_t TraderId;
    std::int32_t AccountId;
    std::int32_t AccFlags;
    std::int32_t DealId; // the commission deal of this trader on this account
    std::int32_t AccInt4;
    std::int32_t AccInt5;
    std::int32_t m_date; // modification time

    // Zeroes all but the two carried ints.
    void Clear();
    void Copy(const st_AccAccess& other) { *this = other; }
    // When the entries agree on trader, account, flags, deal and the first carried int, takes
    // the other's second carried int; 1 when that is not 0.
    int TakeIfSame(const st_AccAccess& other);
    // The permission letters: 'E', the type letter ('O', 'L', 'D', none for type 6), 'T',
    // 'F', 'S'. buffer holds at least 6 bytes.
    void GetLetters(char* buffer) const;
    // "Owner", "LTA", "Discretion" or "".
    const char* GetTypeText() const;
};

static_assert(sizeof(st_AccAccess) == 28 && std::is_trivially_copyable_v<st_AccAccess>);

extern CLockedIntMap<st_AccAccess*> AccAccessStore;

// The entry of that trader on that account; null when either id is 0 or none matches.
st_AccAccess* GetAccAccess(std::int32_t traderId, std::int32_t accountId);
// Stores a heap copy under its account id and returns it.
st_AccAccess* AddAccAccess(const st_AccAccess& entry);
// 1 when the entry of that trader on that account was removed.
int RemoveAccAccess(std::int32_t traderId, std::int32_t accountId);
// Files an access change from the server: action 2 overwrites the entry of the same trader
// and account or adds it, 3 removes it. Returns the stored entry for action 2, else null.
st_AccAccess* StoreAccAccess(const st_AccAccess& entry, int action);

// Deletes every entry and empties the store, then has the access-rights view refill its grid
// and the trade panels clear their account lists. 1 when the access view was open, else 0.
int FreeAccAccess();
