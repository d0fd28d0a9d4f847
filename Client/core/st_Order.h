#pragma once

#include "CLockedIntMap.h"
#include "RecordFields.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct st_Account;
struct st_Trader;

// One order as the order server and the client know it. A plain 208-byte record that plug-ins
// receive whole, so its layout is fixed; field i answers to bit i of its 32-bit field mask.
// Stored orders are heap copies owned by OrderStore or PendingOrderStore.
struct st_Order : core::FieldRecord<st_Order>
{
    // Flag word (StatusBit) bits.
    static constexpr std::int32_t kOpen = 1 << 0;
    static constexpr std::int32_t kExecuted = 1 << 1;
    static constexpr std::int32_t kCanceled = 1 << 2;
    static constexpr std::int32_t kRejected = 1 << 3;
    static constexpr std::int32_t kAccepted = 1 << 4;
    static constexpr std::int32_t kTimedOut = 1 << 5;
    static constexpr std::int32_t kBuy = 1 << 6;
    static constexpr std::int32_t kShort = 1 << 7;
    static constexpr std::int32_t kCash = 1 << 8;
    static constexpr std::int32_t kMarket = 1 << 9;
    static constexpr std::int32_t kStop = 1 << 10;
    static constexpr std::int32_t kTrailing = 1 << 11;
    static constexpr std::int32_t kHidden = 1 << 14;
    static constexpr std::int32_t kSolicited = 1 << 15;
    static constexpr std::int32_t kNonProprietary = 1 << 16;
    static constexpr std::int32_t kCovered = 1 << 22; // the long position still exceeds the sells
    static constexpr std::int32_t kTriggered = 1 << 23;
    static constexpr std::int32_t kTraining = 1 << 24;
    static constexpr std::int32_t kNoBrokerSymbol = 1 << 25;
    static constexpr std::int32_t kRange = 1 << 26;
    // The bits that tell plain, trailing and range stops apart.
    static constexpr std::int32_t kStopTypeMask = kStop | kTrailing | kRange;

    // Option word (OrderOpts) bits.
    static constexpr std::int32_t kOptCancelSent = 1 << 0;
    static constexpr std::int32_t kOptReleased = 1 << 2; // clear: an order with leaves is on hold
    static constexpr std::int32_t kOptTypeP = 1 << 6;
    static constexpr std::int32_t kOptDoubleValue = 1 << 7;
    static constexpr std::int32_t kOptRouteSuffixP = 1 << 8;
    static constexpr std::int32_t kOptNHold = 1 << 12;

    // Time in force values (Tif); any other value is minutes.
    static constexpr std::uint16_t kTifDayPlus = 0xFFFF;
    static constexpr std::uint16_t kTifGtc = 0xFFFE;
    static constexpr std::uint16_t kTifOpen = 0xFFFD;
    static constexpr std::uint16_t kTifClose = 0xFFFC;
    static constexpr std::uint16_t kTifDay = 0xFFFB;
    static constexpr std::uint16_t kTifIoc = 0;

    // Every field; bit 31 has none.
    static constexpr std::uint32_t kFullMask = 0x7FFFFFFF;

    // Options of PreCheck and the side checks.
    // An empty price takes the bid for a buy and the ask for a sell (else the other way).
    static constexpr int kCheckBidForBuy = 0x1;
    // The trading setting that prices a short sale a cent above, passed on as it is.
    static constexpr int kCheckShortPlusCent = 0x2;
    // A sell the long position does not cover becomes a short sale.
    static constexpr int kCheckAutoShort = 0x4;
    // A sell may not exceed the long position less the open sells.
    static constexpr int kCheckSellPosition = 0x10;
    // A prepared order: its buying power is checked, not held.
    static constexpr int kCheckPrepared = 0x20;
    static constexpr int kCheckCoverFirst = 0x40;
    static constexpr int kCheckEnoughToCover = 0x80;
    // The order replaces the stored order of its OrderID: that order's leaves are not among the
    // open orders it is weighed against, and it needs only the buying power it adds.
    static constexpr int kCheckReplace = 0x100;
    // The trader confirmed the orders already: no confirmation question.
    static constexpr int kCheckConfirmed = 0x200;

    std::int32_t OrderID;
    std::int32_t Trader;
    std::int32_t Account;
    std::int32_t stentrid;
    std::int32_t origoid;
    std::int32_t ClientSeq;
    std::int32_t Branch;
    char route[10];
    char bkrsym[5];
    std::int32_t StatusBit;
    std::uint8_t execnum;
    char OrderText[20];
    char Cloid[16];
    std::int32_t qty;
    std::int32_t lvsqty;
    std::int32_t TriggerTag;
    char symb[20];
    std::uint8_t exchange;
    double price;
    double stopprice;
    double trailprice;
    double askprice;
    double bidprice;
    char rrno[8];
    std::uint16_t Tif;
    std::int32_t c_date;
    std::int32_t m_date;
    std::int32_t OrderOpts;
    std::int32_t ShowQty;
    std::int32_t OrderInt29;
    std::int32_t OrderInt30;
    std::int32_t reserved; // belongs to no field

    static const core::RecordFields& Fields();
    // Fills the record from an order-manager log line ("%O,..."): fields in record order, from
    // the order id to display time; a short line leaves the rest zero. Returns -1.
    int ParseLogLine(const char* line);

    const char* GetStatusText() const;
    std::string GetSideText() const;
    // Copies name into route, at most 9 characters.
    void CopyRouteName(const char* name);
    // Takes a route name ("ARCAL", "ISLDN", "MARKET"): its venue into route and its order type
    // into the market, stop and trailing bits and the 'P' type letter, which are cleared first.
    // 0 for a null name (nothing changed) or a length outside 3-6 (type bits cleared).
    int SetRoute(const char* name);
    // "DAY+" (also an empty text), "GTC", "At Open", "At Close", "DAY", "IOC", or minutes
    // ("15", "5Min", "90SEC"), in any letter case; 0 and Tif unchanged for anything else.
    int SetTif(const char* text);
    // The text of Tif: "DAY+", "GTC", "At Open", "At Close", "DAY", else the number.
    std::string GetTifText() const;
    // "BUY XYZ 100 ARCA Limit 10.5": side, symbol, quantity, route and the price part.
    std::string Describe() const;
    void SetFlag(int bit, bool on);
    void SetCash(bool on) { SetFlag(8, on); }
    void SetTraining(bool on) { SetFlag(24, on); }
    bool IsOpen() const { return (StatusBit & kOpen) != 0; }
    bool IsBuy() const { return (StatusBit & kBuy) != 0; }
    bool IsShort() const { return (StatusBit & kShort) != 0; }
    bool IsCash() const { return (StatusBit & kCash) != 0; }
    bool IsMarket() const { return (StatusBit & kMarket) != 0; }
    // A plain stop: neither trailing nor range.
    bool IsStop() const { return (StatusBit & kStopTypeMask) == kStop; }
    bool IsTrailStop() const { return (StatusBit & kStopTypeMask) == (kStop | kTrailing); }
    bool IsRange() const { return (StatusBit & kStopTypeMask) == (kStop | kRange); }
    // The per-share price with which buying power values this order.
    double GetCheckPrice() const;

    // The gate every new order passes before it is sent: account, trader and authority, the
    // quote, the price band and price check, the account type, the side against the position
    // and open orders, the risk limits, stop prices and buying power, then the trader's
    // confirmation. Fills the order's derived fields and holds the buying power it needs.
    // reference: the symbol's last (else previous close); sellSwitch 0 leaves
    // kCheckSellPosition as given. 1 to send; 0 with the reason in message, empty when the
    // trader answered No. held, when given, gets the buying power added to the account's held
    // amount, which a caller whose send then fails takes back. May ask questions (Yes/No) and
    // open the stop-order dialog; GUI thread.
    int PreCheck(std::string& message, int options, double reference, int sellSwitch,
                 double* held = nullptr);
    // The options of PreCheck that the trading settings word ("DEFORDFLG"/"Global") asks for:
    // 0x20 kCheckBidForBuy, 0x200 kCheckShortPlusCent.
    static int SettingsCheckOptions(int tradingFlags);
    // The side checks: need gets the buying power the order needs (0 for a sell).
    int CheckBuy(std::string& message, double& need, int options);
    int CheckSell(std::string& message, double& need, int options);
    int CheckShort(std::string& message, double& need, int options);
    // The account's limits from the order server: trading period, symbols, total and
    // per-symbol positions, losses, outstanding shares and routes. 1 or 0 with the reason.
    int CheckRiskLimits(std::string& message, st_Account& account, const st_Trader& trader,
                        int options);
};

static_assert(sizeof(st_Order) == 208);
static_assert(offsetof(st_Order, OrderInt30) == 200);
static_assert(std::is_standard_layout_v<st_Order> && std::is_trivially_copyable_v<st_Order>);

// Trading parameters from the order server's logon reply, and the values they hold until a
// reply carries them.
constexpr int kStartPriceMult = 2;
constexpr int kStartOvernightMult = 2;
constexpr double kStartMarketFactor = 1.1;
constexpr double kStartLowPriceLimit = 6.0;
constexpr double kStartOrderCharge = 100.0;
extern int LogonPriceMult;
extern int LogonOvernightMult;
extern double LogonMarketFactor;
extern double LogonLowPriceLimit;
// Added to the buying power an order needs.
extern double LogonOrderCharge;
// Back to the start values: a logon reply without the block keeps nothing of an earlier one.
void ResetLogonTradingParams();

// Orders known to the client by order id, and new orders sent and not yet confirmed by client
// sequence. Values are heap records owned by the store.
extern CLockedIntMap<st_Order*> OrderStore;
extern CLockedIntMap<st_Order*> PendingOrderStore;

st_Order* GetOrder(std::int32_t orderId);
// The next client sequence number of this run (the first one given is 2).
std::int32_t NextClientSeq();
// A new order about to be sent: gives it a client sequence when it has none, opens it with
// all its shares left, and keeps a copy in PendingOrderStore. Returns the kept copy.
st_Order* AddPendingOrder(st_Order& order);
// The server's answer to a new order: accepted gives the pending copy the order id, refused
// removes and deletes it. False when no copy has that client sequence.
bool AnswerPendingOrder(std::int32_t clientSeq, std::int32_t orderId, bool accepted);
// A decoded order record: the stored order of its id takes the fields of mask, or a copy is
// stored as a new order; the pending copy it confirms (same client sequence and order id) is
// removed. Returns the stored order.
st_Order* StoreOrder(const st_Order& decoded, std::uint32_t mask);
// The order id under which the order store files a pending copy's order: the id of the
// server's answer, or before the answer that of a new record of the copy's client sequence,
// account, symbol and side filed while the copy waited; 0 while there is none. Under
// PendingOrderStore's lock.
std::int32_t FiledOrderOf(const st_Order& pending);
// Deletes every order of both stores.
int FreeOrders();

// The leaves of the account's open sell and short orders in the symbol, over the order store
// and the pending copies not yet filed there (a copy counts until the order store holds its
// order, FiledOrderOf). marketable, when given, gets the part that is a market order or
// limited at most 0.010000001 above reference. leaveOut, when not 0, is the id of an order
// being replaced, which is not counted.
int GetOpenSellShares(std::int32_t accountId, const char* symbol, double reference,
                      int* marketable = nullptr, std::int32_t leaveOut = 0);
// The leaves of the account's open buy orders in the symbol, counted as GetOpenSellShares.
int GetOpenBuyShares(std::int32_t accountId, const char* symbol, std::int32_t leaveOut = 0);
// The account's open orders in the symbol (exact text) in the order store only, but for the
// order of id leaveOut: their count, each added to orders when given, and their quantities
// (not leaves) summed by side into the sums given (shorts are sells).
int GetOpenOrderShares(std::int32_t accountId, const char* symbol,
                       std::vector<st_Order*>* orders = nullptr, int* buyShares = nullptr,
                       int* sellShares = nullptr, std::int32_t leaveOut = 0);
// The account's shares in the symbol (any letter case) over its positions, short negative.
int GetNetPosition(std::int32_t accountId, const char* symbol);
// Deletes every order of OrderStore; the pending copies stay.
int FreeStoredOrders();
