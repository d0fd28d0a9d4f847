#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>

// The commission ticket of one execution; field i answers to bit i of its 32-bit field mask.
// Stored tickets are pool records owned by TicketStore.
struct st_Ticket : core::FieldRecord<st_Ticket>
{
    // Flag word bits (the order flag word's places).
    static constexpr std::int32_t kBuy = 1 << 6;
    static constexpr std::int32_t kShort = 1 << 7;
    static constexpr std::int32_t kMarket = 1 << 9;
    static constexpr std::int32_t kCover = 1 << 22;

    static constexpr std::uint32_t kFullMask = 0x000FFFFF;

    std::int32_t TicketID;
    std::int32_t Trader;
    std::int32_t Account;
    std::int32_t Trader2;
    std::int32_t TradeID;
    std::int32_t TicketInt5;
    std::int32_t Branch;
    char route[10];
    char bkrsym[5];
    std::int32_t StatusBit;
    std::uint8_t TicketByte10;
    std::int32_t qty;
    double price;
    char symb[20];
    std::uint8_t TicketByte14;
    char rrno[8];
    double commission;
    double RouteFee;
    std::int32_t time;
    std::int32_t TicketInt19;

    static const core::RecordFields& Fields();

    // The stored ticket of this id takes the fields of mask, or a copy of this record is stored;
    // null only when no memory is left for the copy.
    st_Ticket* Upsert(std::uint32_t mask) const;

    // "B", "BC" (a buy with the cover bit), "S" (a sell with it) or "SS" (a short sale).
    const char* GetSideText() const;
};

static_assert(sizeof(st_Ticket) == 120);
static_assert(std::is_standard_layout_v<st_Ticket> && std::is_trivially_copyable_v<st_Ticket>);

extern CLockedIntMap<st_Ticket*> TicketStore;

st_Ticket* GetTicket(std::int32_t ticketId);
// Deletes every ticket under the store's lock (before a new ticket query).
void ClearTicketStore();
int FreeTickets();
