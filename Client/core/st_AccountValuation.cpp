// The client's own valuation of an account between the server's balance updates: positions
// marked to the quotes, margin, the day's fees and P/L, overnight buying power.
#include "CMarketInfo.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "TextHelpers.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Option.h"
#include "st_Order.h"
#include "st_Trade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr std::uint8_t kCash = 1;
constexpr std::uint8_t kMarginPos = 2;
constexpr std::uint8_t kShortPos = 3;
constexpr std::uint32_t kRefreshMs = 3000;

bool IsLong(const st_Position& p)
{
    return p.PosType == kCash || p.PosType == kMarginPos;
}

// The level 1 that values a symbol: an option's own record for '+' symbols, else the symbol
// store's. False when there is none.
struct Level1
{
    double bid = 0, ask = 0, last = 0, close = 0;
};

bool Level1Of(const char* symbol, Level1& quote)
{
    if (symbol[0] == '+')
    {
        const st_Option* option = GetOption(symbol, 0);
        if (!option)
            return false;
        quote = {option->bid, option->ask, option->last, option->prevClose};
        return true;
    }
    const CSymbolData* data = GetSymbol(symbol, 0);
    if (!data)
        return false;
    quote = {data->m_bid, data->m_ask, data->m_last, data->m_prevClose};
    return true;
}

// The previous close of a symbol; 0 when it has none.
double PrevCloseOf(const char* symbol)
{
    Level1 quote;
    return Level1Of(symbol, quote) && quote.close > 0.00001 ? quote.close : 0;
}

template <class Visit> void ForPositions(std::int32_t accountId, Visit visit)
{
    for (auto* node = PositionStore.FindFirst(accountId); node;
         node = PositionStore.FindNextSame(accountId, node))
        visit(*node->value);
}

template <class Visit> void ForTrades(std::int32_t accountId, Visit visit)
{
    ScopedLock<CLockedIntMap<st_Trade*>> hold(TradeStore);
    for (auto* node = TradeStore.GetFirst(); node; node = TradeStore.GetNext(node))
    {
        if (node->value->Account == accountId)
            visit(*node->value);
    }
}

// The price that values a position's unrealized P/L, its symbol's previous close and the
// multiplier of both.
struct PLQuote
{
    double price = 0;
    double close = 0;
    double multiplier = 1;
};

// False when the quote record (or a '#' instrument's security information) is missing.
bool QuoteOf(const st_Position& p, PLQuote& quote)
{
    Level1 level1;
    if (!Level1Of(p.Symbol, level1))
        return false;
    if (p.Symbol[0] == '#' &&
        !(MarketInfoStore && MarketInfoStore->GetSecInfo(p.Symbol) != nullptr))
        return false;
    quote.close = level1.close;
    quote.multiplier = CSystem::GetSymbolMultiplier(p.Symbol);
    if (GetSystem().GetSettings().unrealizedFlag == 1)
        quote.price = level1.last < 1e-7 ? quote.close : level1.last;
    else
        quote.price = IsLong(p) ? level1.bid : level1.ask;
    // A record without a price yet (an option subscribed a moment ago) is no quote: the
    // position is not worth 0.
    return quote.price > 1e-7;
}

// The price the day's change of a symbol is counted from: its previous close, or without
// one the start-of-day cost of the account's overnight position in it (its cost when it
// has none), so that a position whose close is unknown is not counted at its whole value.
// Trades and positions of the symbol take the same price, so it cancels out of whatever was
// bought and sold today.
double DayReference(std::int32_t accountId, const char* symbol)
{
    const double close = PrevCloseOf(symbol);
    if (close > 0)
        return close;
    double reference = 0;
    for (auto* node = PositionStore.FindFirst(accountId); node && reference == 0;
         node = PositionStore.FindNextSame(accountId, node))
    {
        const st_Position& p = *node->value;
        if (p.InitShare == 0 || std::strncmp(p.Symbol, symbol, sizeof p.Symbol) != 0)
            continue;
        reference = p.PosDouble5 > 0.00001 ? p.PosDouble5 : p.Avgcost;
    }
    return std::isfinite(reference) ? reference : 0;
}

// Adds one trade to the day's sums: every trade to the traded shares, the trades that count
// for P/L to the rest.
void AddTrade(const st_Trade& trade, st_AccFees& fees)
{
    fees.Shares += trade.qty;
    if (!trade.IsOpenUnallocated())
        return;
    if (trade.IsAddLiquidity())
        fees.SharesAdded += trade.qty;
    fees.EcnFee += trade.GetEcnFee();
    if (trade.IsBuy())
    {
        fees.SharesBought += trade.qty;
        return;
    }
    fees.SharesSold += trade.qty;
    fees.SecFee += trade.qty * trade.price * GetSystem().GetValueFeeRate() / 1000000;
    fees.NasdFee += trade.qty / 10000.0;
}

// "%.2f" without trailing zeros or a trailing point.
std::string Amount(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

} // namespace

double st_Trade::GetPrevClose() const
{
    return PrevCloseOf(symb);
}

double st_Position::GetMarkPrice() const
{
    if (PosType != kCash && PosType != kMarginPos && PosType != kShortPos)
        return 0;
    // Without a quote, its own price; a position opened today has none but its cost.
    const double own = PosDouble5 >= 1e-6 ? PosDouble5 : Avgcost;
    Level1 quote;
    if (!Level1Of(Symbol, quote))
        return own;
    double mark = PosType == kShortPos ? quote.ask : quote.bid;
    if (mark < 1e-6)
    {
        for (double fallback : {quote.last, quote.close, own})
        {
            if (fallback >= 1e-6)
                return fallback;
        }
    }
    return mark;
}

double st_Position::GetRefPrice() const
{
    return PrevCloseOf(Symbol);
}

double st_Position::GetMarginRate(double floor) const
{
    double rate = 0;
    if (PosType == kMarginPos || PosType == kShortPos)
        rate = GetMarkPrice() < GetSystem().GetMarginablePrice()
                   ? 1
                   : CSystem::GetMaintRate(Symbol, PosType);
    return std::max(rate, floor);
}

int st_Position::CalcOpenPL(double* unrealized, double* marketValue) const
{
    PLQuote quote;
    const bool valued = (IsLong(*this) || PosType == kShortPos) && QuoteOf(*this, quote);
    double pl = 0;
    double value = 0;
    // A flat position has no P/L, whatever its cost reads.
    if (valued && Shares != 0)
    {
        const double perShare = IsLong(*this) ? quote.price - Avgcost : Avgcost - quote.price;
        pl = perShare * Shares * quote.multiplier;
        value = quote.price * Shares * quote.multiplier;
    }
    if (unrealized)
        *unrealized = pl;
    if (marketValue)
        *marketValue = value;
    // Bullets and other types are worth nothing but are no missing record.
    return valued || (!IsLong(*this) && PosType != kShortPos) ? 1 : 0;
}

int st_Position::CalcPLDetail(st_PLDetail& detail) const
{
    detail = {};
    if (PosType == 4)
        return 1;
    if (!CalcOpenPL(&detail.Unrealized, &detail.MarketValue))
        return 0;
    PLQuote quote;
    if (!QuoteOf(*this, quote))
        return 1;
    detail.PrevClose = quote.close;
    if (quote.close > 1e-9)
    {
        const double perShare =
            IsLong(*this) ? quote.price - quote.close : quote.close - quote.price;
        detail.DayUnrealized = perShare * Shares * quote.multiplier;
    }
    return 1;
}

st_Account* st_Account::Recalc()
{
    // The day's charges are paid out of the equity.
    RefreshValues();
    double equity =
        Balance.StartEquity - Balance.Commission - Valuation.Fees.SecFee - Valuation.Fees.NasdFee;
    ForTrades(AccountId, [&](const st_Trade& trade) {
        const double close = DayReference(AccountId, trade.symb);
        const double perShare = trade.IsBuy() ? close - trade.price : trade.price - close;
        equity += perShare * trade.qty * CSystem::GetSymbolMultiplier(trade.symb);
    });
    const int floor = MarkLargePositions() > 0 ? 1 : 0;
    Valuation.LargePositions = floor;

    double marketValue = 0;
    double cashValue = 0;
    ForPositions(AccountId, [&](const st_Position& p) {
        if (!IsLong(p) && p.PosType != kShortPos)
            return;
        const double mark = p.GetMarkPrice();
        const double multiplier = CSystem::GetSymbolMultiplier(p.Symbol);
        const double value = mark * p.Shares * multiplier;
        const double ref = DayReference(AccountId, p.Symbol);
        marketValue += value;
        equity += (IsLong(p) ? mark - ref : ref - mark) * p.Shares * multiplier;
        if (p.PosType == kCash)
            cashValue += value;
    });
    Valuation.MarketValue = marketValue;
    Balance.MarginReq = CalcMarginNeed(floor);
    Balance.Equity = equity;
    Balance.MarginEquity = equity - cashValue;
    return this;
}

int st_Account::MarkLargePositions()
{
    int count = 0;
    ForPositions(AccountId, [&](st_Position& p) {
        p.PosLocal &= ~1;
        if (p.PosType != kCash && std::fabs(p.Shares * p.GetMarkPrice()) >= Balance.MarginEquity)
        {
            p.PosLocal |= 1;
            ++count;
        }
    });
    return count;
}

double st_Account::CalcMarginNeed(int floor)
{
    double need = 0;
    ForPositions(AccountId, [&](const st_Position& p) {
        if (p.PosType != kMarginPos && p.PosType != kShortPos)
            return;
        // A requirement is never negative, whatever sign a position's shares arrived with.
        const int shares = std::abs(p.Shares);
        const double mark = p.GetMarkPrice();
        const double value = mark * shares;
        if (mark >= GetSystem().GetMarginablePrice())
        {
            double rate = CSystem::GetMaintRate(p.Symbol, p.PosType);
            if (floor && rate < 0.4)
                rate = 0.4;
            need += value * rate;
        }
        else
        {
            need += p.PosType == kMarginPos ? value : std::max(2.5 * shares, value);
        }
    });
    return need;
}

int st_Account::CheckOvernightBP()
{
    // A logon reply may carry a ratio of 0; it counts as 1.
    const double ratio = (LogonPriceMult != 0 ? LogonPriceMult : 1);
    double withheld = 0;
    ForPositions(AccountId, [&](const st_Position& p) {
        const bool weighted = p.Symbol[0] == '#' || p.Symbol[0] == '+' || p.PosType == kCash ||
                              p.Avgcost < GetSystem().GetMarginablePrice();
        withheld += weighted ? p.WithholdBP / ratio * LogonOvernightMult : p.WithholdBP;
    });
    Valuation.OvernightLeft = Balance.StartOvernightBP - withheld;
    return withheld > Balance.StartOvernightBP ? 1 : 0;
}

int st_Account::CalcValuation(st_AccFees* block)
{
    st_AccFees& fees = block ? *block : Valuation.Fees;
    fees = {};
    fees.RefreshTime = CSystem::GetTickCount();
    {
        ScopedLock<CLockedIntMap<st_Order*>> hold(OrderStore);
        for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
        {
            const st_Order& order = *node->value;
            if (order.Account != AccountId)
                continue;
            if (order.IsOpen())
                ++fees.OpenOrders;
            fees.OrdBP += order.lvsqty * order.price;
        }
    }
    ForTrades(AccountId, [&](const st_Trade& trade) { AddTrade(trade, fees); });
    ForPositions(AccountId, [&](const st_Position& p) { fees.PosBP += p.WithholdBP; });
    return 1;
}

int st_Account::RefreshValues()
{
    // A change of the orders, trades or positions is seen at once, so that every window shows
    // the same fees; between changes the block is refilled at most every 3,000 ms.
    const std::uint32_t generation = core::TradingDataGeneration();
    if (Valuation.Generation != generation ||
        CSystem::GetTickCount() - Valuation.Fees.RefreshTime > kRefreshMs)
    {
        CalcValuation(nullptr);
        Valuation.Generation = generation;
    }
    return 0;
}

double st_Account::GetNetPL()
{
    RefreshValues();
    const st_AccFees& fees = Valuation.Fees;
    return Balance.RealizedPL - Balance.Commission - fees.SecFee - fees.NasdFee;
}

int st_Account::SumTrades(int* addedShares, double* ecnFee, double* secFee, double* nasdFee)
{
    st_AccFees sums{};
    ForTrades(AccountId, [&](const st_Trade& trade) {
        if (trade.IsOpenUnallocated())
            AddTrade(trade, sums);
    });
    if (addedShares)
        *addedShares = sums.SharesAdded;
    if (ecnFee)
        *ecnFee = sums.EcnFee;
    if (secFee)
        *secFee = sums.SecFee;
    if (nasdFee)
        *nasdFee = sums.NasdFee;
    return sums.Shares;
}

int st_Account::GetOpenPL(double* realized, double* unrealized, double* withheld,
                          const char* symbol)
{
    double pl = 0, held = 0;
    ForPositions(AccountId, [&](const st_Position& p) {
        if (symbol && strncasecmp(p.Symbol, symbol, sizeof p.Symbol) != 0)
            return;
        double one = 0;
        p.CalcOpenPL(&one, nullptr);
        pl += one;
        held += p.WithholdBP;
    });
    if (realized)
        *realized = Balance.RealizedPL;
    if (unrealized)
        *unrealized = pl;
    if (withheld)
        *withheld = held;
    return 1;
}

int st_Account::SumPositions(st_PosSummary& summary)
{
    summary = {};
    ForPositions(AccountId, [&](const st_Position& p) {
        summary.Realized += p.Realized;
        summary.Withheld += p.WithholdBP;
        st_PLDetail detail;
        p.CalcPLDetail(detail);
        summary.Unrealized += detail.Unrealized;
        summary.DayUnrealized += detail.DayUnrealized;
        summary.MarketValue += detail.MarketValue;
        summary.Positions += 1;
    });
    return 1;
}

std::string st_Account::FormatSummary(int flags)
{
    std::string line;
    if (flags & 0x1)
    {
        char spelled[2 * sizeof AccName + 1];
        char name[sizeof AccName + 1];
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof AccName), AccName);
        // A blank after every letter, the last one too.
        line += std::string("Account ") + SpreadChars(name, spelled) + (name[0] ? " " : "") + " ";
    }
    if (flags & 0x2)
        line += "Real " + Amount(Balance.RealizedPL) + "$ ";
    if (flags & 0x4)
    {
        double unrealized = 0;
        GetOpenPL(nullptr, &unrealized, nullptr);
        line += "Unreal " + Amount(unrealized) + "$ ";
    }
    if (flags & 0x8)
        line += "BP " + Amount(Balance.BuyingPower - Balance.HeldBP) + "$ ";
    if (flags & 0x10)
    {
        const double net = GetNetPL();
        if (net > 0.01)
            line += "Made " + Amount(net) + "$ ";
        else if (net >= -0.01)
            line += "Net 0$";
        else
            line += "Lost " + Amount(-net) + "$ ";
    }
    return line;
}

namespace core {

namespace {
std::uint32_t g_tradingGeneration = 1;
}

std::uint32_t TradingDataGeneration()
{
    return g_tradingGeneration;
}

void TouchTradingData()
{
    if (++g_tradingGeneration == 0)
        g_tradingGeneration = 1;
}

} // namespace core

int FindPositionAccounts(const char* symbol, std::set<std::int32_t>& accounts)
{
    ScopedLock<CLockedIntMap<st_Position*>> hold(PositionStore);
    for (auto* node = PositionStore.GetFirst(); node; node = PositionStore.GetNext(node))
    {
        const st_Position& p = *node->value;
        if (p.Shares > 0 && std::strncmp(p.Symbol, symbol, sizeof p.Symbol) == 0)
            accounts.insert(p.AccountId);
    }
    return 1;
}

int ListTraderAccounts(std::map<std::int32_t, const st_AccAccess*>& table, std::int32_t traderId)
{
    if (traderId == 0)
        traderId = GetSystem().GetTraderID();
    ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        if (node->value->TraderId == traderId)
            table[node->value->AccountId] = node->value;
    }
    return 1;
}
