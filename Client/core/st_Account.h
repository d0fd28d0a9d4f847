#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct st_AccAccess;
struct st_AccRisk;
struct st_SymRisk;
struct st_RoutePerm;
template <class V> class CLockedStrMap;

// The balance block of an account as the order server sends it; field i answers to bit i of
// its 16-bit field mask. It has no received-field mask.
struct st_AccBalance : core::FieldRecord<st_AccBalance>
{
    std::int32_t AccountId;
    double StartBP;
    double BalDouble2;
    double StartEquity;
    double StartMarginEquity;
    double BalDouble5;
    double BuyingPower; // before the holds of open orders
    double StartOvernightBP;
    double HeldBP; // held by open orders
    double Equity;
    double MarginEquity;
    double MarginReq;
    double Commission; // of the day, venue fees included
    std::int32_t Tickets;
    double RealizedPL; // of the day
    std::int32_t BalInt15;

    static const core::RecordFields& Fields();
};

static_assert(std::is_standard_layout_v<st_AccBalance> &&
              std::is_trivially_copyable_v<st_AccBalance>);

// The fee and order sums of an account's day, refilled from the stores by
// st_Account::CalcValuation at most every 3,000 ms.
struct st_AccFees
{
    std::uint32_t RefreshTime; // CSystem::GetTickCount of the last refill
    std::int32_t SharesBought;
    std::int32_t SharesSold;
    std::int32_t SharesAdded; // that added liquidity
    double EcnFee;
    double SecFee;  // on sells, by value
    double NasdFee; // on sells, by shares
    std::int32_t OpenOrders;
    std::int32_t Shares; // of all the account's trades
    double PosBP;        // withheld by positions
    double OrdBP;        // value of open order leaves
};

// The client's own valuation of an account, between the balance updates of the server.
struct st_AccValuation
{
    st_AccFees Fees;
    double MarketValue;
    double OvernightLeft;        // of the start overnight buying power, after the positions
    std::int32_t LargePositions; // the large-position switch of the last recomputation
    std::uint32_t Generation;    // of the trading data when the fee block was refilled
};

// The sums of SumPositions.
struct st_PosSummary
{
    double Realized;
    double Unrealized;
    double Withheld;
    double DayUnrealized;
    double MarketValue;
    double Positions;
};

// The P/L detail of one position (st_Position::CalcPLDetail).
struct st_PLDetail
{
    double Unrealized;
    double MarketValue;
    double PrevClose;
    double DayUnrealized;
};

// An account object: the account record as the server sends it (field i answers to bit i of
// its 16-bit mask; bit 6 has no field), then the balance block, the valuation and the risk
// limits the server sent (st_AccRisk.h), which it owns. Stored objects are heap objects owned
// by AccountStore; GUI thread.
struct st_Account : core::FieldRecord<st_Account>
{
    // Flag word (AccFlags) bits; bits 0-1 are the status.
    static constexpr std::int32_t kMargin = 1 << 4;
    static constexpr std::int32_t kTraining = 1 << 5;
    static constexpr std::int32_t kProprietary = 1 << 6;
    static constexpr std::int32_t kDoubleCashBP = 1 << 16;
    static constexpr std::int32_t kDvp = 1 << 19;
    static constexpr std::int32_t kApiShort = 1 << 22;

    std::int32_t AccountId;
    char AccName[10];
    std::int32_t AccInt2;
    std::int32_t AccFlags;
    char rrno[8];
    std::int32_t MasterAcc; // 0 or negative: none
    std::int32_t AccInt7;
    std::int32_t AccInt8;
    std::int32_t AccInt9;
    std::int32_t AccInt10;
    std::int32_t AccInt11;
    char AccNote[256];
    std::int32_t AccLocal; // not on the wire; cleared with the record

    st_AccBalance Balance;
    st_AccValuation Valuation;
    // Null until the server sends them.
    st_AccRisk* Risk;
    CLockedStrMap<st_SymRisk*>* SymRisk;
    st_RoutePerm* RoutePerms;

    static const core::RecordFields& Fields();

    // The record alone: the balance block and the valuation stay.
    void Clear();
    void Assign(const st_Account& other);
    // Fields 10 and 11 are not compared.
    std::uint32_t Compare(const st_Account& other) const;
    // Clears the whole object: record, balance block, valuation and the risk references (it
    // frees none: see FreeTables).
    void ResetObject();
    // Frees the risk limits and leaves the references null.
    void FreeTables();

    const char* GetStatusText() const;
    int SetStatusText(const char* text);
    // "Margin(Training)", "Margin", "Cash(Training)" or "Cash".
    const char* GetKindText() const;
    bool IsOpen() const { return (AccFlags & 3) == 1; }
    bool IsDeleted() const { return (AccFlags & 2) != 0; }
    bool IsMargin() const { return (AccFlags & kMargin) != 0; }
    bool IsTraining() const { return (AccFlags & kTraining) != 0; }
    bool IsProprietary() const { return (AccFlags & kProprietary) != 0; }
    bool IsDoubleCashBP() const { return (AccFlags & kDoubleCashBP) != 0; }
    // Deliver vs payment: sells never become shorts and no buying power is held.
    bool IsDvp() const { return (AccFlags & kDvp) != 0; }
    // Sells keep the side they were entered with.
    bool IsApiShort() const { return (AccFlags & kApiShort) != 0; }

    // ---- valuation (GUI thread; walks the stores) ----

    // Equity, margin equity, margin requirement and market value from the start equity, the
    // day's trades and the positions marked to the quotes. Returns the account.
    st_Account* Recalc();
    // The maintenance margin of the margin and short positions (rates raised to 0.4 with
    // floor).
    double CalcMarginNeed(int floor);
    // Marks the non-cash positions worth at least the margin equity; their count.
    int MarkLargePositions();
    // 1 when the withheld buying power of the positions (weighted by the logon ratios where
    // the overnight rate applies) exceeds the start overnight buying power; keeps what is left
    // (negative when over) in Valuation.OvernightLeft.
    int CheckOvernightBP();
    // Refills block (the account's own when null) from the order, trade and position stores;
    // 1.
    int CalcValuation(st_AccFees* block);
    // CalcValuation when more than 3,000 ms passed since the last; 0.
    int RefreshValues();
    // The day's net P/L: realized less commissions and the sell fees (refreshed as above).
    double GetNetPL();
    // Over the trades that count for P/L: the shares that added liquidity, the venue fees and
    // the two sell fees into the outputs given; returns their total shares.
    int SumTrades(int* addedShares, double* ecnFee, double* secFee, double* nasdFee);
    // The realized P/L of the day, and over the positions (of symbol only, any letter case,
    // when given) the unrealized P/L and the withheld buying power; 1.
    int GetOpenPL(double* realized, double* unrealized, double* withheld,
                  const char* symbol = nullptr);
    int SumPositions(st_PosSummary& summary);
    // The spoken summary of flags 0x1 name, 0x2 realized, 0x4 unrealized, 0x8 buying power,
    // 0x10 net P/L; "" when no part is chosen.
    std::string FormatSummary(int flags);
};

static_assert(std::is_standard_layout_v<st_Account> && std::is_trivially_copyable_v<st_Account>);

// One position of an account in one symbol and position type; field i answers to bit i of
// its 16-bit field mask. Stored positions are heap records owned by PositionStore.
struct st_Position : core::FieldRecord<st_Position>
{
    // Fields 4 to 11: what Refresh takes from the stored position.
    static constexpr std::uint32_t kAmountMask = 0xFF0;

    std::int32_t AccountId;
    char Symbol[20];
    std::uint8_t PosType; // 1 Cash, 2 Margin, 3 Short, 4 Bullet
    std::int32_t PosInt3;
    std::int32_t InitShare;
    double PosDouble5;
    std::int32_t Shares;
    double Avgcost;
    double WithholdBP;
    double Realized;
    std::int32_t PosInt10;
    std::int32_t PosInt11;
    std::int32_t PosLocal; // not on the wire; cleared with the amounts

    static const core::RecordFields& Fields();

    // Zeroes the amounts (fields 3 to 11 and the local word); withKey also the key fields.
    void Reset(int withKey);
    // Takes fields 4 to 11 of the stored position of this key and returns 1; else zeroes the
    // amounts and returns 0.
    int Refresh();
    const char* GetTypeText() const;
    // The shares as the windows show them: negative for a short position.
    std::int32_t GetSignedShares() const { return PosType == 3 ? -Shares : Shares; }

    // The price that marks the position: the bid for longs, the ask for shorts, else the last,
    // the previous close or its own price (PosDouble5); 0 for bullets.
    double GetMarkPrice() const;
    // The symbol's previous close; 0 when unknown.
    double GetRefPrice() const;
    // The maintenance rate of a margin or short position (1 below 5.0), at least floor.
    double GetMarginRate(double floor) const;
    // Unrealized P/L and market value at the unrealized price; 0 (outputs 0) when the quote
    // record is missing, else 1.
    int CalcOpenPL(double* unrealized, double* marketValue) const;
    int CalcPLDetail(st_PLDetail& detail) const;
};

static_assert(sizeof(st_Position) == 96);
static_assert(std::is_standard_layout_v<st_Position> && std::is_trivially_copyable_v<st_Position>);

extern CLockedIntMap<st_Account*> AccountStore;
// Several positions per account id.
extern CLockedIntMap<st_Position*> PositionStore;

st_Account* GetAccount(std::int32_t accountId);
// The first account that is not deleted with that name (case-sensitive).
st_Account* GetAccountByName(const char* name);
// Writes the account's name (at most 9 characters and a terminator) and returns 1; an
// unknown id is written as a number and gives 0. buffer holds at least 12 bytes.
int GetAccountName(std::int32_t accountId, char* buffer);
// One step of a walk over AccountStore: from a null position, the first account; writes the
// account's name into buffer (at least 10 bytes) and returns 1, or returns 0 and leaves a
// null position after the last. GUI thread.
int NextAccountName(void** position, char* buffer);
// As GetAccountName, but an account with a master account is written by the logged-on
// trader's display mode: 0 the master's name, 1 "master-own", others the own name. buffer
// holds at least 24 bytes.
int GetAccountDisplayName(std::int32_t accountId, char* buffer);

// 1 to 4 for "Cash", "Margin", "Short" and "Bullet"; 0 for any other text.
int PosTypeFromText(const char* text);
st_Position* GetPosition(std::int32_t accountId, const char* symbol, int posType);
// Copies of the account's positions, taken under the store's lock, in the store's order.
std::vector<st_Position> CopyPositions(std::int32_t accountId);
// Files a decoded position: the stored one of its key takes the fields of mask, or a new one
// with the fields of mask and the key fields is stored. Fires the position channel with the
// stored position and mask; returns the stored position.
st_Position* StorePosition(const st_Position& decoded, std::uint32_t mask);

// Adds the id of every account holding a position of positive shares in the symbol (exact
// text); 1.
int FindPositionAccounts(const char* symbol, std::set<std::int32_t>& accounts);
// Adds every access entry of the trader (0: the logged-on one) by account id; 1.
int ListTraderAccounts(std::map<std::int32_t, const st_AccAccess*>& table, std::int32_t traderId);

namespace core {
// Counts the changes of the order, trade and position stores, so that a valuation can tell
// whether what it summed is still what the stores hold. Never 0. GUI thread.
std::uint32_t TradingDataGeneration();
void TouchTradingData();
} // namespace core

// Destroy every account object, or every position, and empty the store; 1.
int FreeAccountObjects();
int FreePositions();
