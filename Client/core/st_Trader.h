#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>

// A trader (a user of the system) with role and rights. Field i answers to bit i of its field
// mask: 16 bits on the main wire form, 32 bits on the alternate one, which also carries the
// expiry date as bit 16; bits 11 to 13 have no field. Stored traders are heap records owned
// by TraderStore; GUI thread.
struct st_Trader : core::FieldRecord<st_Trader>
{
    // Flag word (TraderFlags) bits; bits 0-1 are the status, bits 2-3 the account name
    // display mode, bits 4-5 the role.
    static constexpr std::int32_t kRoleMask = 0x30;
    static constexpr std::int32_t kManager = 0x10;
    static constexpr std::int32_t kAdmin = 0x20;
    static constexpr std::int32_t kFeedControl = 1 << 6;
    static constexpr std::int32_t kSmtgRoute = 1 << 9;
    static constexpr std::int32_t kCheckSellPosition = 1 << 17;
    static constexpr std::int32_t kCheckBuyingPower = 1 << 18;
    static constexpr std::int32_t kViewOnly = 1 << 19;
    // A sell beyond the long position leaves as a sell of the position and a short sale.
    static constexpr std::int32_t kSplitSell = static_cast<std::int32_t>(0x80000000u);

    // Mask bits of the fields that Compare and CopyFields treat apart.
    static constexpr std::uint32_t kRightsBit = 1u << 14;
    static constexpr std::uint32_t kMasterBit = 1u << 15;
    static constexpr std::uint32_t kExpireBit = 1u << 16;

    std::int32_t TraderId;
    char LoginName[10];
    char TraderPassword[20]; // scrambled
    std::int32_t BranchId;   // 0: head office
    std::int32_t TraderFlags;
    std::int32_t PersonId;
    std::int32_t AddressId1;
    std::int32_t AddressId2;
    std::int32_t CreateTime;
    std::int32_t ModifyTime;
    char TraderNote[256];
    std::int32_t TraderRights[3];
    std::int32_t MasterTrader;
    std::int32_t ExpireDate; // not on the main wire form
    std::uint32_t RecvMask;  // the fields the server has sent

    static const core::RecordFields& Fields();

    // With kMasterBit also the received-field mask.
    void CopyFields(const st_Trader& other, std::uint32_t mask);
    // 1 alone when the ids differ; fields 8 and 9 are not compared.
    std::uint32_t Compare(const st_Trader& other) const;
    // Reads the 16-bit mask and its fields; 0 (and nothing read) for a zero mask. The mask
    // is added to the received-field mask. 0 as well when the packet ran short.
    template <class Packet> std::uint32_t Decode(Packet& pkt) { return DecodeWith(pkt, Fields()); }
    // Writes the mask as given with bit 0 set, then the id and the fields of bits 1 to 10:
    // the sender appends what bits 11 to 15 announce.
    template <class Packet> int Encode(Packet& pkt, std::uint32_t mask) const
    {
        mask |= 1;
        pkt.PutWord(static_cast<int>(mask & 0xFFFF));
        Fields().EncodeFields(this, pkt, mask & 0x7FF);
        return 1;
    }
    // The alternate form: the 32-bit mask with bit 0 set, then the fields of its bits.
    template <class Packet> int EncodeChanges(Packet& pkt, std::uint32_t mask) const
    {
        WideFields().Encode(this, pkt, mask | 1);
        return 0;
    }
    template <class Packet> std::uint32_t DecodeAlt(Packet& pkt)
    {
        return DecodeWith(pkt, WideFields());
    }

    const char* GetStatusText() const;
    int SetStatusText(const char* text);
    const char* GetRoleText() const;
    // 1 when the role changed; 0 when it was already so or the text names no role.
    int SetRoleText(const char* text);
    bool IsDeleted() const { return (TraderFlags & 2) != 0; }
    bool IsAdmin() const { return (TraderFlags & kAdmin) != 0; }
    int GetDisplayMode() const { return (TraderFlags >> 2) & 3; }

private:
    static const core::RecordFields& WideFields();
    template <class Packet> std::uint32_t DecodeWith(Packet& pkt, const core::RecordFields& table)
    {
        std::uint32_t mask = 0;
        if (!table.Decode(this, pkt, mask))
            return 0;
        RecvMask |= mask;
        return mask;
    }
};

static_assert(std::is_standard_layout_v<st_Trader> && std::is_trivially_copyable_v<st_Trader>);

extern CLockedIntMap<st_Trader*> TraderStore;

st_Trader* GetTrader(std::int32_t traderId);
// The first trader that is not deleted with that log-on name.
st_Trader* GetTraderByName(const char* name);
// A cleared trader with the id and every field marked received, stored (replacing any other
// of that id, which is deleted).
st_Trader* NewTrader(std::int32_t traderId);
// Writes the log-on name and returns 1, or the id as a number and 0. When the logged-on
// trader's first rights word has 0x10000, names not beginning with "AT" are written "AT00".
// buffer holds at least 12 bytes.
int GetTraderName(std::int32_t traderId, char* buffer);
// Files a decoded trader: nothing for a zero mask; else the stored trader (made with
// NewTrader when missing) takes the fields of mask, and so does the logged-on trader's
// record when it is that trader. Returns the stored trader or null.
st_Trader* StoreTrader(const st_Trader& decoded, std::uint32_t mask);
int FreeTraders();

namespace core {
// Refusals of an administrator's work, each naming the right the logged-on trader lacks.
inline constexpr char kNoAuthorityAdmin[] = "No Authority! This needs the Admin role.";
inline constexpr char kNoAuthorityOpen[] = "No Authority! Opening a trader needs \"Feed Control\".";
inline constexpr char kNoAuthorityFeed[] =
    "No Authority to turn on Feed! This needs \"Feed Control\".";
inline constexpr char kNoAuthorityBranchRights[] =
    "No Authority! A branch administrator may not change the password or BP rights.";
inline constexpr char kNoAuthorityDeal[] =
    "No Authority! This needs the Admin role and \"Deal Control\".";
// The position editor's and the position check's own wording, with the right after it.
inline constexpr char kNoPositionAuthority[] = "No authority! This needs the Admin role.";
inline constexpr char kNoPositionCheckAuthority[] =
    "No authority! This needs the Admin role of the head office (no branch).";
// The size of CheckTraderChange's text.
inline constexpr std::size_t kTraderChangeTextSize = 96;
} // namespace core

// Whether administrator admin may change trader current into requested. 1 allowed; 0 refused
// with the reason in text (core::kTraderChangeTextSize bytes).
int CheckTraderChange(const st_Trader& admin, const st_Trader& current, const st_Trader& requested,
                      char* text);
