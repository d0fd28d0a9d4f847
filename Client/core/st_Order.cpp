#include "st_Order.h"

#include "RecordLogLine.h"
#include "RecordStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

namespace {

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
static_assert(std::size(kOrderFields) == 31);

constexpr core::RecordFields kOrderTable(kOrderFields, 32);

std::atomic<std::int32_t> g_clientSeq{1};
std::atomic<core::SecInfoPriceFn> g_secInfoPrice{nullptr};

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

CLockedIntMap<st_Order*> OrderStore(1000);
CLockedIntMap<st_Order*> PendingOrderStore(1000);

void core::SetSecInfoPriceSource(SecInfoPriceFn source)
{
    g_secInfoPrice.store(source);
}

const core::RecordFields& st_Order::Fields()
{
    return kOrderTable;
}

int st_Order::ParseLogLine(const char* line)
{
    core::ParseLogFields(kOrderTable, this, sizeof *this, line, 27);
    return -1;
}

const char* st_Order::GetStatusText() const
{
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
    if (StatusBit & kOpen)
        return "Sending";
    return "Closed";
}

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
    std::size_t n = strnlen(name, sizeof route - 1);
    std::memcpy(route, name, n);
    route[n] = '\0';
}

void st_Order::SetFlag(int bit, bool on)
{
    auto flag = static_cast<std::uint32_t>(1) << (bit & 31);
    auto word = static_cast<std::uint32_t>(StatusBit);
    StatusBit = static_cast<std::int32_t>(on ? word | flag : word & ~flag);
}

double st_Order::GetCheckPrice() const
{
    bool doubled = (OrderOpts & kOptDoubleValue) != 0;
    if (symb[0] == '#')
    {
        double secPrice = 2000.0;
        if (core::SecInfoPriceFn source = g_secInfoPrice.load())
        {
            double known;
            if (source(symb, known))
                secPrice = known;
        }
        return secPrice * (doubled ? 2 : LogonPriceMult);
    }

    bool market = IsMarket();
    double sellLimit = std::max(price, bidprice);
    double x;
    switch (StatusBit & (kRange | kTrailing | kStop))
    {
    case kStop:
        x = market ? stopprice : (IsBuy() ? price : sellLimit);
        break;
    case kStop | kTrailing:
        x = askprice * 1.1;
        break;
    case kStop | kRange:
        x = std::max(price, stopprice);
        break;
    default:
        if (IsStop())
            x = IsBuy() ? price : sellLimit;
        else if (market)
            x = IsBuy() ? askprice : bidprice;
        else
            x = IsBuy() ? price : sellLimit;
        break;
    }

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

st_Order* GetOrder(std::int32_t orderId)
{
    auto* node = OrderStore.Find(orderId);
    return node ? node->value : nullptr;
}

std::int32_t NextClientSeq()
{
    return ++g_clientSeq;
}

st_Order* AddPendingOrder(st_Order& order)
{
    if (order.ClientSeq == 0)
        order.ClientSeq = NextClientSeq();
    order.lvsqty = order.qty;
    order.SetFlag(0, true);
    auto* copy = new st_Order(order);
    PendingOrderStore.Add(copy->ClientSeq, copy);
    return copy;
}

bool AnswerPendingOrder(std::int32_t clientSeq, std::int32_t orderId, bool accepted)
{
    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    auto* node = PendingOrderStore.Find(clientSeq);
    if (!node)
        return false;
    if (accepted)
    {
        node->value->OrderID = orderId;
        return true;
    }
    st_Order* copy = node->value;
    PendingOrderStore.RemovePair(clientSeq, copy);
    delete copy;
    return true;
}

st_Order* StoreOrder(const st_Order& decoded, std::uint32_t mask)
{
    st_Order* stored = core::UpsertRecord(OrderStore, decoded.OrderID, decoded, mask);

    ScopedLock<CLockedIntMap<st_Order*>> hold(PendingOrderStore);
    for (auto* node = PendingOrderStore.Find(decoded.ClientSeq); node;
         node = PendingOrderStore.FindNextSame(decoded.ClientSeq, node))
    {
        st_Order* pending = node->value;
        if (pending->OrderID == decoded.OrderID)
        {
            PendingOrderStore.RemovePair(decoded.ClientSeq, pending);
            delete pending;
            break;
        }
    }
    return stored;
}

int FreeOrders()
{
    FreeStoredOrders();
    core::FreeRecords(PendingOrderStore);
    return 1;
}

int FreeStoredOrders()
{
    core::FreeRecords(OrderStore);
    return 1;
}
