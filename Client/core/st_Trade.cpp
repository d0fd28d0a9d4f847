/*
 * Keeps executions in TradeStore under their trade id and turns their flag word into short display
 * texts. One field table serves both the log line parser and the masked field access. Upsert files
 * a record, GetTrade finds it again and FreeTrades empties the store; the two that change the
 * store also call core::TouchTradingData.
 */
#include "st_Trade.h"

#include "RecordLogLine.h"
#include "RecordStore.h"
#include "st_Account.h"

#include <cstring>
#include <iterator>

namespace {

// The position of an entry is its mask bit, so the order must not change: StatusBit stands at 12
// and answers to 0x1000.
constexpr core::Field kTradeFields[] = {
    RECORD_FIELD(st_Trade, TradeID),    RECORD_FIELD(st_Trade, Trader),
    RECORD_FIELD(st_Trade, Account),    RECORD_FIELD(st_Trade, stentrid),
    RECORD_FIELD(st_Trade, storigacc),  RECORD_FIELD(st_Trade, storigtrid),
    RECORD_FIELD(st_Trade, origoid),    RECORD_FIELD(st_Trade, OrderID),
    RECORD_FIELD(st_Trade, Branch),     RECORD_FIELD(st_Trade, route),
    RECORD_FIELD(st_Trade, bkrsym),     RECORD_FIELD(st_Trade, TradeByte11),
    RECORD_FIELD(st_Trade, StatusBit),  RECORD_FIELD(st_Trade, execnum),
    RECORD_FIELD(st_Trade, TradeText),  RECORD_FIELD(st_Trade, Cloid),
    RECORD_FIELD(st_Trade, qty),        RECORD_FIELD(st_Trade, price),
    RECORD_FIELD(st_Trade, symb),       RECORD_FIELD(st_Trade, exchange),
    RECORD_FIELD(st_Trade, askprice),   RECORD_FIELD(st_Trade, bidprice),
    RECORD_FIELD(st_Trade, rrno),       RECORD_FIELD(st_Trade, Commision),
    RECORD_FIELD(st_Trade, e_date),     RECORD_FIELD(st_Trade, c_date),
    RECORD_FIELD(st_Trade, TradeInt26),
};
// 27 entries fill bits 0 to 26, which is kFullMask 0x07FFFFFF; the count passed in ParseLogLine
// has to follow too.
static_assert(std::size(kTradeFields) == 27);

constexpr core::RecordFields kTradeTable(kTradeFields, 32);

} // namespace

// A day's orders or trades outgrow a session's first table many times over: the table grows
// fourfold whenever it holds as many records as buckets, so a lookup stays a step or two.
CLockedIntMap<st_Trade*> TradeStore(CLockedIntMap<st_Trade*>::Growth{1000, 4});

const core::RecordFields& st_Trade::Fields()
{
    return kTradeTable;
}

int st_Trade::ParseLogLine(const char* line)
{
    core::ParseLogFields(kTradeTable, this, sizeof *this, line, 27);
    return -1;
}

st_Trade* st_Trade::Upsert(std::uint32_t mask) const
{
    core::TouchTradingData();
    return core::UpsertRecord(TradeStore, TradeID, *this, mask);
}

const char* st_Trade::GetSideCode() const
{
    // Buy is tested first, so the short bit matters for sells alone: 0x80 gives "SS", 0xC0 gives
    // "B".
    if (StatusBit & kBuy)
        return "B";
    return (StatusBit & kShort) ? "SS" : "S";
}

const char* st_Trade::GetAllocText() const
{
    // A clear open bit outranks the allocation bits: 0x6 is "Closed", 0x7 "SubAlloc" and 0x5
    // "Alloced".
    if (!(StatusBit & kOpen))
        return "Closed";
    if (StatusBit & kSubAllocated)
        return "SubAlloc";
    if (StatusBit & kAllocated)
        return "Alloced";
    return "Open";
}

st_Trade* GetTrade(std::int32_t tradeId)
{
    auto* node = TradeStore.Find(tradeId);
    return node ? node->value : nullptr;
}

int FreeTrades()
{
    core::FreeRecords(TradeStore);
    core::TouchTradingData();
    return 1;
}
