#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>

// One execution of an order as the order server reports it; field i answers to bit i of its
// 32-bit field mask. Stored trades are heap copies owned by TradeStore.
struct st_Trade : core::FieldRecord<st_Trade>
{
    // Flag word (StatusBit) bits.
    static constexpr std::int32_t kOpen = 1 << 0;
    static constexpr std::int32_t kSubAllocated = 1 << 1;
    static constexpr std::int32_t kAllocated = 1 << 2;
    static constexpr std::int32_t kBuy = 1 << 6;
    static constexpr std::int32_t kShort = 1 << 7;
    static constexpr std::int32_t kCash = 1 << 8;
    static constexpr std::int32_t kMarket = 1 << 9;
    static constexpr std::int32_t kSolicited = 1 << 15;
    static constexpr std::int32_t kAddedLiquidity = 1 << 20;
    static constexpr std::int32_t kTraining = 1 << 24;
    static constexpr std::int32_t kRouteOut = 1 << 27;
    static constexpr std::int32_t kBoxPosition = 1 << 29;

    static constexpr std::uint32_t kFullMask = 0x07FFFFFF;

    std::int32_t TradeID;
    std::int32_t Trader;
    std::int32_t Account;
    std::int32_t stentrid;
    std::int32_t storigacc;
    std::int32_t storigtrid;
    std::int32_t origoid;
    std::int32_t OrderID;
    std::int32_t Branch;
    char route[10];
    char bkrsym[5];
    std::uint8_t TradeByte11;
    std::int32_t StatusBit;
    std::uint8_t execnum;
    char TradeText[20];
    char Cloid[16];
    std::int32_t qty;
    double price;
    char symb[20];
    std::uint8_t exchange;
    double askprice;
    double bidprice;
    char rrno[8];
    double Commision;
    std::int32_t e_date;
    std::int32_t c_date;
    std::int32_t TradeInt26;

    static const core::RecordFields& Fields();
    // Fills the record from an order-manager log line ("%T,..."): fields in record order, from
    // the every field; a short line leaves the rest zero. Returns -1.
    int ParseLogLine(const char* line);

    // The stored trade of this id takes the fields of mask, or a copy of this record is stored.
    st_Trade* Upsert(std::uint32_t mask) const;

    const char* GetSideCode() const;
    const char* GetAllocText() const;
    bool IsBuy() const { return (StatusBit & kBuy) != 0; }
    bool IsAddLiquidity() const { return (StatusBit & kAddedLiquidity) != 0; }
    // Routed on by the venue that first took the order.
    bool IsRouteOut() const { return (StatusBit & kRouteOut) != 0; }
    bool IsTraining() const { return (StatusBit & kTraining) != 0; }
    // Open and not allocated: the trades that count for the day's P/L.
    bool IsOpenUnallocated() const { return (StatusBit & (kOpen | kAllocated)) == kOpen; }
    // The venue fee of the execution (field 20), negative for a rebate. The field keeps the
    // name of its place in the record; read and write it through these.
    double GetEcnFee() const { return askprice; }
    void SetEcnFee(double fee) { askprice = fee; }
    // The P/L the execution realized (field 21).
    double GetRealizedPL() const { return bidprice; }
    void SetRealizedPL(double pl) { bidprice = pl; }
    // The previous close of the trade's symbol; 0 when the symbol is not in the symbol store
    // or has no previous close above 0.00001.
    double GetPrevClose() const;
};

static_assert(sizeof(st_Trade) == 184);
static_assert(std::is_standard_layout_v<st_Trade> && std::is_trivially_copyable_v<st_Trade>);

extern CLockedIntMap<st_Trade*> TradeStore;

st_Trade* GetTrade(std::int32_t tradeId);
int FreeTrades();
