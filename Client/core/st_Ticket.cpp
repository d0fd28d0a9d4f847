#include "st_Ticket.h"

#include "CBlockPool.h"
#include "RecordStore.h"

#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr core::Field kTicketFields[] = {
    RECORD_FIELD(st_Ticket, TicketID),     RECORD_FIELD(st_Ticket, Trader),
    RECORD_FIELD(st_Ticket, Account),      RECORD_FIELD(st_Ticket, Trader2),
    RECORD_FIELD(st_Ticket, TradeID),      RECORD_FIELD(st_Ticket, TicketInt5),
    RECORD_FIELD(st_Ticket, Branch),       RECORD_FIELD(st_Ticket, route),
    RECORD_FIELD(st_Ticket, bkrsym),       RECORD_FIELD(st_Ticket, StatusBit),
    RECORD_FIELD(st_Ticket, TicketByte10), RECORD_FIELD(st_Ticket, qty),
    RECORD_FIELD(st_Ticket, price),        RECORD_FIELD(st_Ticket, symb),
    RECORD_FIELD(st_Ticket, TicketByte14), RECORD_FIELD(st_Ticket, rrno),
    RECORD_FIELD(st_Ticket, commission),   RECORD_FIELD(st_Ticket, RouteFee),
    RECORD_FIELD(st_Ticket, time),         RECORD_FIELD(st_Ticket, TicketInt19),
};
static_assert(std::size(kTicketFields) == 20);

constexpr core::RecordFields kTicketTable(kTicketFields, 32);

// Ticket records come from their own pool: a query of a whole branch stores them by the
// ten thousand, and the general allocator is the slowest part of that. Every call to the pool
// is made with TicketStore locked (Upsert makes records inside its locked section, and the
// store's clear takes them back under its lock), so the pool takes no lock of its own.
CBlockPool& TicketPool()
{
    static CBlockPool* pool =
        new CBlockPool(sizeof(st_Ticket), 64 * 1024, CBlockPool::Guard::Owner);
    return *pool;
}

} // namespace

// A branch-wide ticket query brings tens of thousands of tickets into one store, so the table
// grows with its content to keep each upsert's lookup short.
CLockedIntMap<st_Ticket*> TicketStore(CLockedIntMap<st_Ticket*>::Growth{64, 2});

const core::RecordFields& st_Ticket::Fields()
{
    return kTicketTable;
}

st_Ticket* st_Ticket::Upsert(std::uint32_t mask) const
{
    return core::UpsertRecord(TicketStore, TicketID, *this, mask, [](const st_Ticket& decoded) {
        void* block = TicketPool().Alloc();
        if (!block)
            return static_cast<st_Ticket*>(nullptr);
        return ::new (block) st_Ticket(decoded);
    });
}

const char* st_Ticket::GetSideText() const
{
    bool cover = (StatusBit & kCover) != 0;
    if (StatusBit & kBuy)
        return cover ? "BC" : "B";
    return cover ? "S" : "SS";
}

st_Ticket* GetTicket(std::int32_t ticketId)
{
    auto* node = TicketStore.Find(ticketId);
    return node ? node->value : nullptr;
}

void ClearTicketStore()
{
    // Every ticket of the pool is in the store, so the pool takes them all back in one step
    // rather than one by one through a walk of a store that may hold a whole branch. The next
    // query refills the store, so it keeps its nodes for it.
    ScopedLock<CLockedIntMap<st_Ticket*>> hold(TicketStore);
    TicketStore.RemoveAllKeepingNodes();
    TicketPool().Recycle();
}

int FreeTickets()
{
    ScopedLock<CLockedIntMap<st_Ticket*>> hold(TicketStore);
    ClearTicketStore();
    // The nodes kept for a next query go too, and the table a large query grew: the next
    // query grows its own from the start.
    TicketStore.InitHashTable(0);
    TicketStore.RemoveAll();
    return 1;
}
