#pragma once

#include "CBlockPool.h"
#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <string>

// An order a trader enters for an administrator to handle by hand. Travels whole: its wire
// form carries a mask but always every field. Stored records come from ManualOrderPool and
// are owned by ManualOrderStore.
struct st_ManualOrder : core::FieldRecord<st_ManualOrder>
{
    // Kind values.
    static constexpr std::int32_t kKindOrder = 0;
    static constexpr std::int32_t kKindCancel = 3;
    static constexpr std::int32_t kKindExe = 6;

    // Flag word bits.
    static constexpr std::int32_t kSending = 0x1;
    static constexpr std::int32_t kExecuted = 0x2;
    static constexpr std::int32_t kCanceled = 0x4;
    static constexpr std::int32_t kRejected = 0x8;
    static constexpr std::int32_t kAccepted = 0x10;
    static constexpr std::int32_t kTimedOut = 0x20;
    static constexpr std::int32_t kBuy = 0x40;
    static constexpr std::int32_t kMarket = 0x200;
    static constexpr std::int32_t kStop = 0x400;
    static constexpr std::int32_t kTriggered = 0x800000;

    static constexpr std::uint32_t kFullMask = 0x7FFFFFFF;

    std::int32_t ID;
    std::int32_t Trader; // the entering trader
    std::int32_t Account;
    std::int32_t Kind;
    std::int32_t ManualInt4;
    std::int32_t Flag;
    char SecType[12];
    char Exchange[12];
    std::int32_t Shares;
    std::int32_t LeftShares;
    char PriceText[12];
    char Symbol[12]; // symbol or CUSIP
    char Currency[8];
    char Note[256];
    std::int32_t ManualInt14;
    std::int32_t ManualInt15;
    std::int32_t ManualInt16;

    static const core::RecordFields& Fields();

    // Reads the mask (through mask) and then every field; 1, or 0 when the packet ran short.
    template <class Packet> int Decode(Packet& pkt, std::uint32_t& mask)
    {
        mask = static_cast<std::uint32_t>(pkt.GetInt());
        return Fields().DecodeFields(this, pkt, Fields().FullMask()) ? 1 : 0;
    }
    // Writes the mask and then every field.
    template <class Packet> int Encode(Packet& pkt, std::uint32_t mask) const
    {
        pkt.PutInt(static_cast<std::int32_t>(mask));
        Fields().EncodeFields(this, pkt, Fields().FullMask());
        return 1;
    }

    const char* GetStatusText() const;
    const char* GetKindText() const;
    // "<Buy|Sell> <symbol> <shares> <price text> <exchange>".
    std::string Describe() const;
    bool IsAccepted() const { return (Flag & kAccepted) != 0; }
};

static_assert(sizeof(st_ManualOrder) == 356);
static_assert(std::is_standard_layout_v<st_ManualOrder> &&
              std::is_trivially_copyable_v<st_ManualOrder>);

extern CBlockPool ManualOrderPool;
extern CLockedIntMap<st_ManualOrder*> ManualOrderStore;

st_ManualOrder* GetManualOrder(std::int32_t id);
// A decoded manual order replaces the stored one of its id whole, or a pool record takes a
// copy and is stored. Returns the stored record, or null when the pool cannot grow.
st_ManualOrder* StoreManualOrder(const st_ManualOrder& decoded);
// Returns every stored record to the pool.
int FreeManualOrders();
