/*
 * Follows a new order from sending to filing, and turns an order's bit words into route, time in
 * force, display texts and the price its buying power is reckoned with. AddPendingOrder keeps a
 * copy under the client sequence, AnswerPendingOrder gives that copy the server's order id or
 * deletes it, and StoreOrder files decoded records by order id and deletes the copy once sequence
 * and id both match. A record may come before the answer; g_filedBeforeAnswer then links the two,
 * and PendingOrderStore's lock guards it. The Logon values are shared state that GetCheckPrice
 * reads at each call.
 */
#include "st_Order.h"

#include "CMarketInfo.h"
#include "FieldReader.h"
#include "RecordLogLine.h"
#include "RecordStore.h"
#include "TextHelpers.h"
#include "st_Account.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

namespace {

// The position in this array is the field's mask bit: StatusBit is entry 9, so bit 9 selects it.
// ParseLogLine reads through the same table, so moving an entry changes the meaning of masks and
// of log columns alike.
constexpr core::Field kOrderFields[] = {
    RECORD_FIELD(st_Order, OrderID),    RECORD_FIELD(st_Order, Trader),
    RECORD_FIELD(st_Order, Account),    RECORD_FIELD(st_Order, stentrid),
    RECORD_FIELD(st_Order, origoid),    RECORD_FIELD(st_Order, ClientSeq),
    RECORD_FIELD(st_Order, Branch),     RECORD_FIELD(st_Order, route),
    RECORD_FIELD(st_Order, bkrsym),     RECORD_FIELD(st_Order, StatusBit),
    RECORD_FIELD(st_Order, execnum),    RECORD_FIELD(st_Order, OrderText),
    RECORD_FIELD(st_Order, Cloid),      RECORD_FIELD(st_Order, qty),
    RECORD_FIELD(st_Order, lvsqty),     RECORD_FIELD(st_Order, TriggerTag),
    RECORD_FIELD(st_Order, symb),       RECORD_FIELD(st_Order, exchange),
    RECORD_FIELD(st_Order, price),      RECORD_FIELD(st_Order, stopprice),
    RECORD_FIELD(st_Order, trailprice), RECORD_FIELD(st_Order, askprice),
    RECORD_FIELD(st_Order, bidprice),   RECORD_FIELD(st_Order, rrno),
    RECORD_FIELD(st_Order, Tif),        RECORD_FIELD(st_Order, c_date),
    RECORD_FIELD(st_Order, m_date),     RECORD_FIELD(st_Order, OrderOpts),
    RECORD_FIELD(st_Order, ShowQty),    RECORD_FIELD(st_Order, OrderInt29),
    RECORD_FIELD(st_Order, OrderInt30),
};
// One entry for each bit set in kFullMask; a field added to the record needs both changed.
static_assert(std::size(kOrderFields) == 31);

constexpr core::RecordFields kOrderTable(kOrderFields, 32);

// Holds the last number given, not the next one. It is atomic, so concurrent callers get different
// numbers. It must not start at -1, since 0 means "no sequence yet" to AddPendingOrder.
std::atomic<std::int32_t> g_clientSeq{1};

// Client sequences of this run whose order record was filed before the server's answer, with
// that record's order id; under PendingOrderStore's lock. Sequences restart in every run and
// other terminals use the same numbers, so a stored order of the same sequence is a copy's own
// record only when it was first filed while the copy waited.
std::unordered_map<std::int32_t, std::int32_t> g_filedBeforeAnswer;

// Route names whose venue or type the last-letter rule would get wrong.
struct FixedRoute
{
    const char* name;
    const char* route;
    std::int32_t type; // kMarket, kStop or 0 for a limit order
};

// Searched by exact name before the last-letter rule. Without its row "STOP" would end in 'P' and
// become venue "STO" with the P type, and "MARKET" would stay a venue name with no market bit.
constexpr FixedRoute kFixedRoutes[] = {
    {"SMTGL", "SMTG", 0},
    {"SMTGM", "SMTG", st_Order::kMarket},
    {"SOESL", "SOES", 0},
    {"SOESM", "SOES", st_Order::kMarket},
    {"SNET", "SNET", 0},
    {"ISLD", "ISLD", 0},
    {"ISLDN", "ISLD", 0},
    {"DOTL", "DOT", 0},
    {"DOTM", "DOT", st_Order::kMarket},
    {"DOTS", "DOT", st_Order::kStop},
    {"ARCAL", "ARCA", 0},
    {"ARCAM", "ARCA", st_Order::kMarket},
    {"ARCAS", "ARCA", st_Order::kStop},
    {"BRUTL", "BRUT", 0},
    {"HRZGL", "HRZG", 0},
    {"HRZGM", "HRZG", st_Order::kMarket},
    {"HRZGS", "HRZG", st_Order::kStop},
    {"NITEL", "NITE", 0},
    {"NITEM", "NITE", st_Order::kMarket},
    {"GNETL", "GNET", 0},
    {"GNETM", "GNET", st_Order::kMarket},
    {"GNETS", "GNET", st_Order::kStop},
    {"BAMML", "BAMM", 0},
    {"BAMMM", "BAMM", st_Order::kMarket},
    {"ATTNL", "ATTN", 0},
    {"ATTNM", "ATTN", st_Order::kMarket},
    {"MARKET", "SMAT", st_Order::kMarket},
    {"LIMIT", "SMAT", 0},
    {"STOP", "SMAT", st_Order::kStop},
};

} // namespace

int LogonPriceMult = kStartPriceMult;
int LogonOvernightMult = kStartOvernightMult;
double LogonMarketFactor = kStartMarketFactor;
double LogonLowPriceLimit = kStartLowPriceLimit;
double LogonOrderCharge = kStartOrderCharge;

void ResetLogonTradingParams()
{
    LogonPriceMult = kStartPriceMult;
    LogonOvernightMult = kStartOvernightMult;
    LogonMarketFactor = kStartMarketFactor;
    LogonLowPriceLimit = kStartLowPriceLimit;
    LogonOrderCharge = kStartOrderCharge;
}

// A day's orders or trades outgrow a session's first table many times over: the table grows
// fourfold whenever it holds as many records as buckets, so a lookup stays a step or two.
CLockedIntMap<st_Order*> OrderStore(CLockedIntMap<st_Order*>::Growth{1000, 4});
// Keyed by client sequence, and several copies may share a key, so code that looks for one
// particular copy has to walk on with FindNextSame.
CLockedIntMap<st_Order*> PendingOrderStore(1000);

const core::RecordFields& st_Order::Fields()
{
    return kOrderTable;
}

int st_Order::ParseLogLine(const char* line)
{
    core::ParseLogFields(kOrderTable, this, sizeof *this, line, 27);
    return -1;
}

// The first test that holds wins, so the order of the tests is the rule. An open order with 100
// leaves and the accepted bit reads "Hold" while kOptReleased is clear and "Accepted" once it is
// set.
const char* st_Order::GetStatusText() const
{
    // Leaves without the open bit mean the order is finished, whatever outcome bits it carries.
    if (lvsqty != 0 && !(StatusBit & kOpen))
        return "Closed";
    if (!(OrderOpts & kOptReleased) && lvsqty > 0)
        return "Hold";
    if (StatusBit & kCanceled)
        return "Canceled";
    if (StatusBit & kRejected)
        return "Rejected";
    if (StatusBit & kExecuted)
        return (StatusBit & kTriggered) ? "Triggered" : "Executed";
    if (StatusBit & kTimedOut)
        return "Time out";
    if (StatusBit & kAccepted)
        return "Accepted";
    // Open, but with no outcome bit so far.
    if (StatusBit & kOpen)
        return "Sending";
    return "Closed";
}

// Type letters come first in the fixed order T, S, M, C, then the side: a short sale by trailing
// stop at market reads "TSM Short Sell", an opening option purchase at market "M Buy Open".
std::string st_Order::GetSideText() const
{
    std::string text;
    if (StatusBit & kTrailing)
        text += 'T';
    if (StatusBit & kStop)
        text += 'S';
    if (StatusBit & kMarket)
        text += 'M';
    if (StatusBit & kCash)
        text += 'C';
    bool shortBit = (StatusBit & kShort) != 0;
    if (symb[0] == '+')
    {
        // Options: the short bit means "close" on a buy and "open" on a sell.
        if (!text.empty())
            text += ' ';
        if (IsBuy())
            text += shortBit ? "Buy Close" : "Buy Open";
        else
            text += shortBit ? "Sell Open" : "Sell Close";
        return text;
    }
    if (shortBit)
        text += text.empty() ? "Short" : " Short";
    if (!text.empty())
        text += ' ';
    text += IsBuy() ? "Buy" : "Sell";
    return text;
}

void st_Order::CopyRouteName(const char* name)
{
    // The bounded length leaves room for the terminator: route has 10 bytes, so at most 9 are
    // copied.
    std::size_t n = strnlen(name, sizeof route - 1);
    std::memcpy(route, name, n);
    route[n] = '\0';
}

int st_Order::SetRoute(const char* name)
{
    if (name == nullptr)
        return 0;
    // Cleared before the length check, so a name refused for its length still leaves the order
    // without its former type.
    StatusBit &= ~(kMarket | kStop | kTrailing);
    OrderOpts &= ~kOptTypeP;
    const std::size_t length = std::strlen(name);
    // The upper limit also protects base below: 6 letters less the last one fit its 8 bytes with
    // the terminator.
    if (length < 3 || length > 6)
        return 0;
    for (const FixedRoute& fixed : kFixedRoutes)
    {
        if (std::strcmp(name, fixed.name) != 0)
            continue;
        CopyRouteName(fixed.route);
        // Type 0 adds no bit, and as the type bits were cleared above the order becomes a limit
        // order. For plain "ISLD" name[4] is the terminator, so the flag is switched off there
        // rather than left from an earlier route.
        StatusBit |= fixed.type;
        // ISLD's 'N' variant travels as a flag, not in the venue.
        if (std::strcmp(fixed.route, "ISLD") == 0)
            SetFlag(14, name[4] == 'N');
        return 1;
    }
    char base[8];
    std::memcpy(base, name, length - 1);
    base[length - 1] = '\0';
    switch (name[length - 1])
    {
    case 'L':
        CopyRouteName(base);
        break;
    case 'M':
        CopyRouteName(base);
        StatusBit |= kMarket;
        break;
    case 'S':
        CopyRouteName(base);
        StatusBit |= kStop;
        break;
    // This type lives in OrderOpts, not in StatusBit, so IsMarket and IsStop both stay false for
    // it.
    case 'P':
        CopyRouteName(base);
        OrderOpts |= kOptTypeP;
        break;
    default:
        // The last letter is part of the venue here: "ARCA" stays "ARCA", a limit order.
        CopyRouteName(name);
        break;
    }
    return 1;
}

int st_Order::SetTif(const char* text)
{
    if (text == nullptr)
        return 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    // Trimming comes before the comparison, so a text of blanks only matches the empty entry and
    // means DAY+.
    char* upper = TrimStr(buffer);
    for (char* c = upper; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    struct Named
    {
        const char* text;
        std::uint16_t code;
    };
    static constexpr Named kNamed[] = {
        {"DAY+", kTifDayPlus},  {"", kTifDayPlus},    {"GTC", kTifGtc},
        {"AT OPEN", kTifOpen},  {"ATOPEN", kTifOpen}, {"AT CLOSE", kTifClose},
        {"ATCLOSE", kTifClose}, {"DAY", kTifDay},
    };
    for (const Named& named : kNamed)
    {
        if (std::strcmp(upper, named.text) == 0)
        {
            Tif = named.code;
            return 1;
        }
    }
    const bool ioc = std::strcmp(upper, "IOC") == 0;
    bool seconds = false;
    const std::size_t length = std::strlen(upper);
    // Needs at least one character before the unit, so a bare "MIN" is kept whole and then fails
    // as a number. "5 MIN" is cut to "5 " and trimmed again before it is read.
    if (length > 3)
    {
        const char* unit = upper + length - 3;
        if (std::strcmp(unit, "MIN") == 0 || std::strcmp(unit, "SEC") == 0)
        {
            seconds = unit[0] == 'S';
            upper[length - 3] = '\0';
        }
    }
    if (ioc)
    {
        Tif = kTifIoc;
        return 1;
    }
    // The rest is wholly a number other than 0: "12x" is no time in force.
    long long value = 0;
    if (!core::ReadWhole(TrimStr(upper), std::numeric_limits<long long>::min(),
                         std::numeric_limits<long long>::max(), value) ||
        value == 0)
        return 0;
    // Whole minutes, the remainder dropped: "150SEC" gives 2.
    const long long minutes = seconds ? value / 60 : value;
    // The upper limit keeps minutes clear of the named codes, which start at 0xFFFB (65531).
    if (minutes < 0 || minutes > 32767)
        return 0;
    Tif = static_cast<std::uint16_t>(minutes);
    return 1;
}

std::string st_Order::GetTifText() const
{
    switch (Tif)
    {
    case kTifDayPlus:
        return "DAY+";
    case kTifGtc:
        return "GTC";
    case kTifOpen:
        return "At Open";
    case kTifClose:
        return "At Close";
    case kTifDay:
        return "DAY";
    // Minutes come out as a bare number without a unit, and kTifIoc as "0".
    default:
        return std::to_string(Tif);
    }
}

std::string st_Order::Describe() const
{
    const char* side = IsBuy() ? "BUY" : IsShort() ? "SHORT" : "SELL";
    char text[160];
    // symb and route are fixed arrays, so the precision given by strnlen stops the read at their
    // end even when no terminator is present.
    int n = std::snprintf(text, sizeof text, "%s %.*s %d %.*s", side,
                          static_cast<int>(strnlen(symb, sizeof symb)), symb, qty,
                          static_cast<int>(strnlen(route, sizeof route)), route);
    // snprintf returns the length it wanted, which may exceed the buffer, or a negative value on
    // error; the clamp keeps the string within what was written.
    std::string out(text, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof text} - 1)));
    if (!(StatusBit & kStop))
    {
        if (IsMarket())
            out += " Mkt";
        else
        {
            std::snprintf(text, sizeof text, " Limit %g", price);
            out += text;
        }
        return out;
    }
    // The three stop kinds exclude one another. With the trailing and range bits both set none
    // matches, and the text ends after the route.
    if (IsStop())
    {
        if (IsMarket())
            std::snprintf(text, sizeof text, " STOP Mkt %g", stopprice);
        else
            std::snprintf(text, sizeof text, " STOP Limit %g at %g", price, stopprice);
        out += text;
    }
    else if (IsTrailStop())
    {
        std::snprintf(text, sizeof text, " Trailer %g", trailprice);
        out += text;
    }
    else if (IsRange())
    {
        std::snprintf(text, sizeof text, " Range %g %g", stopprice, price);
        out += text;
    }
    return out;
}

void st_Order::SetFlag(int bit, bool on)
{
    // The shift is done unsigned so that bit 31 is well defined, and the mask keeps the count
    // within 0 to 31.
    auto flag = static_cast<std::uint32_t>(1) << (bit & 31);
    auto word = static_cast<std::uint32_t>(StatusBit);
    StatusBit = static_cast<std::int32_t>(on ? word | flag : word & ~flag);
}

// Picks a base price by order type, then scales it by the logon parameters. With the start values
// a limit buy at 8 is valued at 8, one at 5 (below the limit of 6) at 10, and a cash market buy
// with an ask of 20 at 20 x 2 x 1.1 = 44.
double st_Order::GetCheckPrice() const
{
    bool doubled = (OrderOpts & kOptDoubleValue) != 0;
    // Symbols with '#' are valued from their security information, not from the order's prices.
    // The default price stands in when the store or the record is absent, and the market factor is
    // not applied.
    if (symb[0] == '#')
    {
        double secPrice = st_SecInfo::kDefaultPrice;
        if (MarketInfoStore)
        {
            if (const st_SecInfo* info = MarketInfoStore->GetSecInfo(symb))
                secPrice = info->GetValuationPrice();
        }
        return secPrice * (doubled ? 2 : LogonPriceMult);
    }

    bool market = IsMarket();
    // A sell limited below the bid can fill at the bid, so the higher one counts: limit 10 with
    // bid 10.5 gives 10.5.
    double sellLimit = std::max(price, bidprice);
    double x;
    switch (StatusBit & (kRange | kTrailing | kStop))
    {
    case kStop:
        x = market ? stopprice : (IsBuy() ? price : sellLimit);
        break;
    case kStop | kTrailing:
        // A trailing stop is valued a tenth above the ask, without looking at its trail: ask 20
        // gives about 22.
        x = askprice * 1.1;
        break;
    case kStop | kRange:
        x = std::max(price, stopprice);
        break;
    default:
        if (StatusBit & kStop)
            x = IsBuy() ? price : sellLimit;
        else if (market)
            x = IsBuy() ? askprice : bidprice;
        else
            x = IsBuy() ? price : sellLimit;
        break;
    }

    // Cash orders take the multiplier at any price and return here, so kOptDoubleValue and the
    // low-price limit play no part for them.
    if (IsCash())
    {
        x *= LogonPriceMult;
        if (market)
            x *= LogonMarketFactor;
        return x;
    }
    if (price < LogonLowPriceLimit)
        x *= doubled ? 2 : LogonPriceMult;
    if (market)
        x *= LogonMarketFactor;
    return x;
}

// The store keeps ownership, so the pointer is good only until the record is deleted, as
// FreeStoredOrders does. Null for an unknown id.
st_Order* GetOrder(std::int32_t orderId)
{
    auto* node = OrderStore.Find(orderId);
    return node ? node->value : nullptr;
}

std::int32_t NextClientSeq()
{
    return ++g_clientSeq;
}

// Changes the caller's order as well, so the order that is sent and the kept copy carry the same
// client sequence.
st_Order* AddPendingOrder(st_Order& order)
{
    if (order.ClientSeq == 0)
        order.ClientSeq = NextClientSeq();
    order.lvsqty = order.qty;
    order.SetFlag(0, true);
    // Copied after the changes above so that it holds them. The store owns it: a refusal, a
    // matching record or FreeOrders deletes it, and the returned pointer is dead from then on.
    auto* copy = new st_Order(order);
    PendingOrderStore.Add(copy->ClientSeq, copy);
    return copy;
}

bool AnswerPendingOrder(std::int32_t clientSeq, std::int32_t orderId, bool accepted)
{
    // Held to the end, because the node, the copy and g_filedBeforeAnswer must not change between
    // the lookup and the delete.
    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    auto* node = PendingOrderStore.Find(clientSeq);
    if (!node)
        return false;
    // The answer settles the matter either way, so the provisional link is no longer needed.
    g_filedBeforeAnswer.erase(clientSeq);
    if (accepted)
    {
        // The copy stays in the store; StoreOrder removes it on the next record with this sequence
        // and id.
        node->value->OrderID = orderId;
        return true;
    }
    st_Order* copy = node->value;
    // Unlinked before the delete, so the store does not point to freed memory.
    PendingOrderStore.RemovePair(clientSeq, copy);
    delete copy;
    return true;
}

// Example of a record that comes first: a copy waits with sequence 7 and id 0, and new record 5001
// with sequence 7 is filed, linking 7 to 5001. FiledOrderOf now returns 5001. The accepting answer
// writes 5001 into the copy and drops the link, and the next record of 5001 deletes the copy.
st_Order* StoreOrder(const st_Order& decoded, std::uint32_t mask)
{
    // Has to be read before the upsert, after which the id is present in any case.
    const bool known = OrderStore.Find(decoded.OrderID) != nullptr;
    st_Order* stored = core::UpsertRecord(OrderStore, decoded.OrderID, decoded, mask);
    core::TouchTradingData();

    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    // Other terminals use the same sequence numbers, so a matching sequence alone proves nothing;
    // each copy under it is weighed by its order id.
    for (auto* node = PendingOrderStore.Find(decoded.ClientSeq); node;
         node = PendingOrderStore.FindNextSame(decoded.ClientSeq, node))
    {
        st_Order* pending = node->value;
        if (pending->OrderID == decoded.OrderID)
        {
            g_filedBeforeAnswer.erase(decoded.ClientSeq);
            // Removes this very copy, leaving others with the same sequence. The loop must then
            // stop, since its node is gone.
            PendingOrderStore.RemovePair(decoded.ClientSeq, pending);
            delete pending;
            break;
        }
        // The record came before the answer: it is the copy's when it is new and names the
        // copy's account, symbol and side.
        if (!known && pending->OrderID == 0 && stored->Account == pending->Account &&
            std::strncmp(stored->symb, pending->symb, sizeof stored->symb) == 0 &&
            stored->IsBuy() == pending->IsBuy())
            g_filedBeforeAnswer[decoded.ClientSeq] = decoded.OrderID;
    }
    return stored;
}

std::int32_t FiledOrderOf(const st_Order& pending)
{
    // The server's id takes precedence over the provisional link.
    if (pending.OrderID != 0)
        return pending.OrderID;
    const auto found = g_filedBeforeAnswer.find(pending.ClientSeq);
    return found == g_filedBeforeAnswer.end() ? 0 : found->second;
}

int FreeOrders()
{
    FreeStoredOrders();
    core::TouchTradingData();
    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    core::FreeRecords(PendingOrderStore);
    // Links without their copies would be meaningless. The sequence counter is not reset, so later
    // orders of this run do not reuse the old numbers.
    g_filedBeforeAnswer.clear();
    return 1;
}

// Pointers obtained from GetOrder or StoreOrder are invalid after this call.
int FreeStoredOrders()
{
    core::FreeRecords(OrderStore);
    return 1;
}
