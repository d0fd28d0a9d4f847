/*
 * Keeps manual orders in a map by ID, with the records themselves in blocks of a pool, and turns
 * their flags and fields into display texts. StoreManualOrder either overwrites the record of a
 * known ID in place or adds a pool copy, so pointers from GetManualOrder stay good across updates.
 * They end with FreeManualOrders, which gives the blocks back.
 */
#include "st_ManualOrder.h"

#include "RecordStore.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Decode and Encode both work from this table, so a change to its rows changes the wire form in
// both directions.
constexpr core::Field kManualOrderFields[] = {
    RECORD_FIELD(st_ManualOrder, ID),          RECORD_FIELD(st_ManualOrder, Trader),
    RECORD_FIELD(st_ManualOrder, Account),     RECORD_FIELD(st_ManualOrder, Kind),
    RECORD_FIELD(st_ManualOrder, ManualInt4),  RECORD_FIELD(st_ManualOrder, Flag),
    RECORD_FIELD(st_ManualOrder, SecType),     RECORD_FIELD(st_ManualOrder, Exchange),
    RECORD_FIELD(st_ManualOrder, Shares),      RECORD_FIELD(st_ManualOrder, LeftShares),
    RECORD_FIELD(st_ManualOrder, PriceText),   RECORD_FIELD(st_ManualOrder, Symbol),
    RECORD_FIELD(st_ManualOrder, Currency),    RECORD_FIELD(st_ManualOrder, Note),
    RECORD_FIELD(st_ManualOrder, ManualInt14), RECORD_FIELD(st_ManualOrder, ManualInt15),
    RECORD_FIELD(st_ManualOrder, ManualInt16),
};

constexpr core::RecordFields kManualOrderTable(kManualOrderFields, 32);

} // namespace

// The pool is defined before the store so that it is built first and torn down last.
CBlockPool ManualOrderPool(sizeof(st_ManualOrder), 2020);
CLockedIntMap<st_ManualOrder*> ManualOrderStore(100);

const core::RecordFields& st_ManualOrder::Fields()
{
    return kManualOrderTable;
}

// Several flag bits can be set at once and the first match wins: 0x13 (sending, executed,
// accepted) gives "Executed", and with 0x800000 added "Triggered". The triggered bit without the
// executed one has no effect here.
const char* st_ManualOrder::GetStatusText() const
{
    if (Flag & kCanceled)
        return "Canceled";
    if (Flag & kRejected)
        return "Rejected";
    if (Flag & kExecuted)
        return (Flag & kTriggered) ? "Triggered" : "Executed";
    if (Flag & kTimedOut)
        return "Time out";
    if (Flag & kAccepted)
        return "Accepted";
    if (Flag & kSending)
        return "Sending";
    return "Closed";
}

const char* st_ManualOrder::GetKindText() const
{
    switch (Kind)
    {
    case kKindOrder:
        return "Order";
    case kKindCancel:
        return "Cancel";
    case kKindExe:
        return "Exe";
    default:
        return "";
    }
}

std::string st_ManualOrder::Describe() const
{
    char text[400];
    // The precisions bound the reads, since the char fields may fill up without a terminator.
    std::snprintf(text, sizeof text, "%s %.*s %d %.*s %.*s", (Flag & kBuy) ? "Buy" : "Sell",
                  static_cast<int>(sizeof Symbol), Symbol, Shares,
                  static_cast<int>(sizeof PriceText), PriceText, static_cast<int>(sizeof Exchange),
                  Exchange);
    return text;
}

st_ManualOrder* GetManualOrder(std::int32_t id)
{
    auto* node = ManualOrderStore.Find(id);
    return node ? node->value : nullptr;
}

st_ManualOrder* StoreManualOrder(const st_ManualOrder& decoded)
{
    // Held from the lookup to the insert, so that two threads storing the same new ID cannot both
    // add a record.
    ScopedLock<CLockedIntMap<st_ManualOrder*>> hold(ManualOrderStore);
    if (auto* node = ManualOrderStore.Find(decoded.ID))
    {
        node->value->Assign(decoded);
        return node->value;
    }
    void* block = ManualOrderPool.Alloc();
    if (!block)
        return nullptr;
    // The pool hands out raw memory, so the record is constructed in place. Being trivially
    // copyable, it needs no destructor call before its block is freed.
    auto* stored = ::new (block) st_ManualOrder(decoded);
    ManualOrderStore.Add(decoded.ID, stored);
    return stored;
}

int FreeManualOrders()
{
    core::FreeRecords(ManualOrderStore,
                      [](st_ManualOrder* record) { ManualOrderPool.Free(record); });
    return 1;
}
