#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>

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

// The client's own valuation of an account, between the balance updates of the server.
struct st_AccValuation
{
    std::uint32_t RefreshTime; // milliseconds of the last refresh of the fee and order block
    std::int32_t SharesBought;
    std::int32_t SharesSold;
    std::int32_t SharesAdded;
    double EcnFee;
    double SecFee;
    double NasdFee;
    std::int32_t OpenOrders;
    std::int32_t Shares;
    double PosBP;
    double OrdBP;
    double MarketValue;
    double OvernightLeft;
    std::int32_t LargePositions; // the large-position switch of the last recomputation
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
    static constexpr std::int32_t kDvp = 1 << 19; // deliver versus payment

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
    void Init();
    // Frees the risk limits and leaves the references null.
    void FreeTables();

    const char* GetStatusText() const;
    int SetStatusText(const char* text);
    // "Margin(Training)", "Margin", "Cash(Training)" or "Cash".
    const char* GetKindText() const;
    bool IsOpen() const { return (AccFlags & 3) == 1; }
    bool IsDeleted() const { return (AccFlags & 2) != 0; }
    bool IsDvp() const { return (AccFlags & kDvp) != 0; }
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
// As GetAccountName, but an account with a master account is written by the logged-on
// trader's display mode: 0 the master's name, 1 "master-own", others the own name. buffer
// holds at least 24 bytes.
int GetAccountDisplayName(std::int32_t accountId, char* buffer);

// 1 to 4 for "Cash", "Margin", "Short" and "Bullet"; 0 for any other text.
int PosTypeFromText(const char* text);
st_Position* GetPosition(std::int32_t accountId, const char* symbol, int posType);
// Files a decoded position: the stored one of its key takes the fields of mask, or a new one
// with the fields of mask and the key fields is stored. Fires the position channel with the
// stored position and mask; returns the stored position.
st_Position* StorePosition(const st_Position& decoded, std::uint32_t mask);

// Destroy every account object, or every position, and empty the store; 1.
int FreeAccountObjects();
int FreePositions();
