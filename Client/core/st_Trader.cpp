/*
 * Keeps the known traders in TraderStore by id and judges what an administrator may change in
 * them. A decoded record enters through StoreTrader, which finds or makes the stored one and
 * copies the masked fields into it, and into the logged-on trader's own record when the ids match.
 * Status and role texts are views of bits in TraderFlags, with no storage of their own.
 * CheckTraderChange only gives a verdict; applying the change is left to the caller.
 */
#include "st_Trader.h"

#include "CSystem.h"
#include "RecordStatus.h"
#include "RecordStore.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The three empty entries hold places 11 to 13, so that TraderRights, MasterTrader and ExpireDate
// keep bits 14, 15 and 16 as kRightsBit, kMasterBit and kExpireBit expect.
constexpr core::Field kTraderFields[] = {
    RECORD_FIELD(st_Trader, TraderId),
    RECORD_FIELD(st_Trader, LoginName),
    RECORD_FIELD(st_Trader, TraderPassword),
    RECORD_FIELD(st_Trader, BranchId),
    RECORD_FIELD(st_Trader, TraderFlags),
    RECORD_FIELD(st_Trader, PersonId),
    RECORD_FIELD(st_Trader, AddressId1),
    RECORD_FIELD(st_Trader, AddressId2),
    RECORD_FIELD(st_Trader, CreateTime),
    RECORD_FIELD(st_Trader, ModifyTime),
    RECORD_FIELD(st_Trader, TraderNote),
    core::NoField(),
    core::NoField(),
    core::NoField(),
    RECORD_FIELD(st_Trader, TraderRights),
    RECORD_FIELD(st_Trader, MasterTrader),
    RECORD_FIELD(st_Trader, ExpireDate),
};
static_assert(std::size(kTraderFields) == 17);
// The main wire form reaches bits 0 to 15; the alternate one bit 16 as well.
constexpr core::RecordFields kTraderTable(kTraderFields, 16);
constexpr core::RecordFields kTraderWideTable(kTraderFields, 32);

// Indexed by the role number of flag bits 4-5, so the order is fixed: 0x00, 0x10, 0x20.
constexpr const char* kRoleTexts[] = {"Trader", "Manager", "Admin"};

// Flag-word and first-rights-word bits that only an administrator with feed control may turn
// on for an open trader.
constexpr std::int32_t kFeedFlags = 0x40 | 0x100 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x100000 |
                                    0x200000 | 0x400000 | 0x800000 | 0x2000000 | 0x4000000 |
                                    0x8000000 | 0x10000000;
constexpr std::int32_t kFeedRights =
    0x10 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x400000;
// "Admin can change password" and "Admin can not change BP" in the first rights word.
constexpr std::int32_t kBranchAdminRights = 0xC000;
// The first-rights-word bit that shows other traders' names as "AT00".
constexpr std::int32_t kHideNames = 0x10000;

} // namespace

CLockedIntMap<st_Trader*> TraderStore(1000);

const core::RecordFields& st_Trader::Fields()
{
    return kTraderTable;
}

const core::RecordFields& st_Trader::WideFields()
{
    return kTraderWideTable;
}

void st_Trader::CopyFields(const st_Trader& other, std::uint32_t mask)
{
    kTraderTable.CopyFields(this, &other, mask);
    // RecvMask has no table entry and must be copied by hand. It is replaced, not merged, so the
    // all-ones mask set by NewTrader gives way to the decoded one here.
    if (mask & kMasterBit)
        RecvMask = other.RecvMask;
}

std::uint32_t st_Trader::Compare(const st_Trader& other) const
{
    if (TraderId != other.TraderId)
        return 1;
    // 0x300 takes out bits 8 and 9, CreateTime and ModifyTime, so records that differ only in
    // their time stamps compare as equal.
    return kTraderTable.Compare(this, &other) & ~0x300u;
}

const char* st_Trader::GetStatusText() const
{
    return core::StatusText(TraderFlags);
}

int st_Trader::SetStatusText(const char* text)
{
    return core::SetStatusText(TraderFlags, text);
}

const char* st_Trader::GetRoleText() const
{
    // Two bits can also hold 3, which has no text and yields "". Flags 0x24 give role 2, "Admin".
    int role = (TraderFlags & kRoleMask) >> 4;
    return role < 3 ? kRoleTexts[role] : "";
}

int st_Trader::SetRoleText(const char* text)
{
    for (int role = 0; role < 3; ++role)
    {
        if (std::strcmp(text, kRoleTexts[role]) != 0)
            continue;
        // Both old role bits are cleared before the new ones go in, and the other flags stay: 0x52
        // set to "Admin" becomes 0x62.
        std::int32_t next = (TraderFlags & ~kRoleMask) | (role << 4);
        if (next == TraderFlags)
            return 0;
        TraderFlags = next;
        return 1;
    }
    return 0;
}

st_Trader* GetTrader(std::int32_t traderId)
{
    if (traderId == 0)
        return nullptr;
    auto* node = TraderStore.Find(traderId);
    return node ? node->value : nullptr;
}

st_Trader* GetTraderByName(const char* name)
{
    // The store is keyed by id, so a name needs a walk over the records. Deleted traders are
    // passed over, which lets a live trader with the same name be found.
    for (auto* node = TraderStore.GetFirst(); node; node = TraderStore.GetNext(node))
    {
        st_Trader* trader = node->value;
        if (!trader->IsDeleted() &&
            std::strncmp(trader->LoginName, name, sizeof trader->LoginName) == 0)
            return trader;
    }
    return nullptr;
}

st_Trader* NewTrader(std::int32_t traderId)
{
    auto* trader = new st_Trader{};
    trader->TraderId = traderId;
    trader->RecvMask = 0xFFFFFFFF;
    // The search and the change after it share one hold of the lock, so no second record of this
    // id can be added in between.
    ScopedLock<CLockedIntMap<st_Trader*>> hold(TraderStore);
    if (auto* node = TraderStore.Find(traderId))
    {
        // SetAt would drop the old record without freeing it.
        delete node->value;
        // The node stays and only its record is swapped; pointers to the old record are dead from
        // here on. StoreTrader therefore updates in place when GetTrader finds the trader.
        node->value = trader;
        return trader;
    }
    TraderStore.Add(traderId, trader);
    return trader;
}

int GetTraderName(std::int32_t traderId, char* buffer)
{
    const st_Trader* trader = GetTrader(traderId);
    if (!trader)
    {
        // Twelve bytes fit the longest id, "-2147483648", with its terminator.
        std::snprintf(buffer, 12, "%d", traderId);
        return 0;
    }
    // The right tested belongs to the logged-on trader, not to the one being named.
    if ((GetSystem().GetLogonTrader().TraderRights[0] & kHideNames) &&
        std::strncmp(trader->LoginName, "AT", 2) != 0)
        std::snprintf(buffer, 12, "AT00");
    else
        std::snprintf(buffer, sizeof trader->LoginName, "%s", trader->LoginName);
    return 1;
}

st_Trader* StoreTrader(const st_Trader& decoded, std::uint32_t mask)
{
    if (mask == 0)
        return nullptr;
    st_Trader* stored = GetTrader(decoded.TraderId);
    if (!stored)
        stored = NewTrader(decoded.TraderId);
    stored->CopyFields(decoded, mask);
    st_Trader& logon = GetSystem().GetLogonTrader();
    // The logged-on trader's record is separate from the stored one and is what GetTraderName
    // reads its rights from, so it needs the same fields. An id of 0 there matches nobody.
    if (logon.TraderId != 0 && logon.TraderId == decoded.TraderId)
        logon.CopyFields(decoded, mask);
    return stored;
}

int FreeTraders()
{
    core::FreeRecords(TraderStore);
    return 1;
}

int CheckTraderChange(const st_Trader& admin, const st_Trader& current, const st_Trader& requested,
                      char* text)
{
    // refuse copies without a bound, so the two longest of its four texts are measured at build
    // time.
    static_assert(sizeof core::kNoAuthorityBranchRights <= core::kTraderChangeTextSize);
    static_assert(sizeof core::kNoAuthorityFeed <= core::kTraderChangeTextSize);
    auto refuse = [text](const char* why) {
        std::strcpy(text, why);
        return 0;
    };
    // An allowed change thus leaves an empty text instead of an earlier refusal.
    text[0] = '\0';
    if (!(admin.TraderFlags & st_Trader::kAdmin))
        return refuse(core::kNoAuthorityAdmin);
    bool feedControl = (admin.TraderFlags & st_Trader::kFeedControl) != 0;
    if (core::IsOpenStatus(requested.TraderFlags) && !feedControl)
    {
        if (!core::IsOpenStatus(current.TraderFlags))
            return refuse(core::kNoAuthorityOpen);
        // Only bits being turned on count: from 0x40 to 0x140 adds 0x100 and is refused, while
        // dropping 0x40 adds nothing and passes.
        std::int32_t addedFlags = requested.TraderFlags & ~current.TraderFlags;
        std::int32_t addedRights = requested.TraderRights[0] & ~current.TraderRights[0];
        if ((addedFlags & kFeedFlags) || (addedRights & kFeedRights))
            return refuse(core::kNoAuthorityFeed);
    }
    // The exclusive-or catches a change in either direction, so turning one of these rights off is
    // refused as well. Branch 0, the head office, is exempt.
    if (admin.BranchId != 0 &&
        ((current.TraderRights[0] ^ requested.TraderRights[0]) & kBranchAdminRights) != 0)
        return refuse(core::kNoAuthorityBranchRights);
    return 1;
}
