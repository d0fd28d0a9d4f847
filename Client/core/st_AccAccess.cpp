/*
 * Keeps heap copies of access entries in a store keyed by account id, where one id can carry the
 * entries of several traders. GetAccAccess walks the entries of an id until the trader matches.
 * StoreAccAccess looks before it adds, while AddAccAccess adds without checking for an entry of
 * the same trader. A returned pointer stays owned by the store and ends when its entry is removed
 * or the store is freed.
 */
#include "st_AccAccess.h"

#include "RecordStore.h"
#include "WindowHooks.h"

CLockedIntMap<st_AccAccess*> AccAccessStore(1000);

void st_AccAccess::Clear()
{
    TraderId = 0;
    AccountId = 0;
    AccFlags = 0;
    DealId = 0;
    m_date = 0;
}

int st_AccAccess::TakeIfSame(const st_AccAccess& other)
{
    // The result 0 also covers entries that differ, in which case nothing is taken; m_date plays
    // no part.
    if (TraderId != other.TraderId || AccountId != other.AccountId || AccFlags != other.AccFlags ||
        DealId != other.DealId || AccInt4 != other.AccInt4)
        return 0;
    AccInt5 = other.AccInt5;
    return AccInt5 != 0 ? 1 : 0;
}

void st_AccAccess::GetLetters(char* buffer) const
{
    char* at = buffer;
    if (AccFlags & 0x1)
        *at++ = 'E';
    // Bits 1 and 2 are read as one number, so an owner has neither set. Flags 0x2B give "ELTS".
    switch (AccFlags & kTypeMask)
    {
    case kOwner:
        *at++ = 'O';
        break;
    case kLta:
        *at++ = 'L';
        break;
    case kDiscretion:
        *at++ = 'D';
        break;
    default:
        break;
    }
    if (AccFlags & 0x8)
        *at++ = 'T';
    if (AccFlags & 0x10)
        *at++ = 'F';
    if (AccFlags & 0x20)
        *at++ = 'S';
    *at = '\0';
}

const char* st_AccAccess::GetTypeText() const
{
    switch (AccFlags & kTypeMask)
    {
    case kOwner:
        return "Owner";
    case kLta:
        return "LTA";
    case kDiscretion:
        return "Discretion";
    default:
        return "";
    }
}

st_AccAccess* GetAccAccess(std::int32_t traderId, std::int32_t accountId)
{
    if (traderId == 0 || accountId == 0)
        return nullptr;
    for (auto* node = AccAccessStore.FindFirst(accountId); node;
         node = AccAccessStore.FindNextSame(accountId, node))
    {
        if (node->value->TraderId == traderId)
            return node->value;
    }
    return nullptr;
}

st_AccAccess* AddAccAccess(const st_AccAccess& entry)
{
    auto* copy = new st_AccAccess(entry);
    AccAccessStore.Add(copy->AccountId, copy);
    return copy;
}

int RemoveAccAccess(std::int32_t traderId, std::int32_t accountId)
{
    // Held from the search to the removal, so the entry found cannot be removed by another thread
    // in between.
    ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
    st_AccAccess* entry = GetAccAccess(traderId, accountId);
    if (!entry)
        return 0;
    // Takes out this one entry and leaves those of other traders under the same id.
    AccAccessStore.RemovePair(accountId, entry);
    delete entry;
    return 1;
}

st_AccAccess* StoreAccAccess(const st_AccAccess& entry, int action)
{
    if (action == 2)
    {
        if (st_AccAccess* stored = GetAccAccess(entry.TraderId, entry.AccountId))
        {
            // Overwriting in place keeps earlier pointers to the entry valid, and the store key
            // does not change.
            stored->Copy(entry);
            return stored;
        }
        return AddAccAccess(entry);
    }
    if (action == 3)
        RemoveAccAccess(entry.TraderId, entry.AccountId);
    return nullptr;
}

int FreeAccAccess()
{
    core::FreeRecords(AccAccessStore);
    // The views are told after the store is empty, so a refill finds no old entries.
    int shown = GetAdminHooks().RefillAccessView();
    GetMontageHooks().ClearAccountLists();
    return shown;
}
