#include "Market.h"

#include <algorithm>
#include <cmath>

namespace simserver {

namespace {

const char* const kMarketMakers[] = {"NSDQ", "ARCX", "EDGX", "BATZ",
                                     "NYSE", "MMA1", "MMB2", "MMC3"};
constexpr int kMakers = 8;

uint64_t HashName(const std::string& s)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : s)
    {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string UniverseName(int i)
{
    // XAA, XAB ... for the first symbols, then four letters: short and long symbols both
    // occur, as the quote servers treat them apart.
    std::string s = "X";
    s += static_cast<char>('A' + (i / 26) % 26);
    s += static_cast<char>('A' + i % 26);
    if (i % 2 == 1)
        s += 'C';
    return s;
}

double Cents(int64_t c)
{
    return static_cast<double>(c) / 100.0;
}

} // namespace

Market::Market(uint64_t seed, int symbols, int optionChains) : m_seed(seed)
{
    for (int i = 0; i < symbols; ++i)
        m_universe.push_back(UniverseName(i));
    for (int i = 0; i < optionChains && i < symbols; ++i)
    {
        const std::string& under = m_universe[static_cast<std::size_t>(i)];
        State& s = Get(under, 0);
        double base = std::floor(Cents(s.midCents));
        for (int k = -1; k <= 1; ++k)
        {
            for (bool call : {true, false})
            {
                OptionContract o;
                o.underlying = under;
                o.strike = base + k;
                o.call = call;
                o.expiry = 1767225600; // a fixed expiry keeps the chain deterministic
                // The system's option code: '+', the root, '^' for a call or '*' for a put,
                // the expiry's year (2010 + a base-36 digit), month and day, and the strike.
                o.symbol = "+" + under + (call ? "^" : "*") + "G11" +
                           std::to_string(static_cast<int>(o.strike));
                m_options.push_back(o);
            }
        }
    }
}

uint64_t Market::Next(uint64_t& rng)
{
    // splitmix64: the same sequence on every platform, unlike the standard distributions.
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Market::Uniform(uint64_t& rng, int lo, int hi)
{
    return lo + static_cast<int>(Next(rng) % static_cast<uint64_t>(hi - lo + 1));
}

std::vector<std::string> Market::Universe() const
{
    return m_universe;
}

std::vector<OptionContract> Market::Options() const
{
    return m_options;
}

const OptionContract* Market::FindOption(const std::string& symbol) const
{
    auto it = std::find_if(m_options.begin(), m_options.end(),
                           [&](const OptionContract& o) { return o.symbol == symbol; });
    return it == m_options.end() ? nullptr : &*it;
}

void Market::SetQuoteFromMid(State& s, int32_t now)
{
    SymbolQuote& q = s.quote;
    int spread = Uniform(s.rng, 1, 3);
    q.bid = Cents(s.midCents);
    q.ask = Cents(s.midCents + spread);
    q.bidSize = static_cast<uint32_t>(Uniform(s.rng, 1, 20) * 100);
    q.askSize = static_cast<uint32_t>(Uniform(s.rng, 1, 20) * 100);
    q.time = now;
}

Market::State& Market::Get(const std::string& symbol, int32_t now)
{
    auto it = m_states.find(symbol);
    if (it != m_states.end())
        return it->second;
    State& s = m_states[symbol];
    s.rng = m_seed * 0x2545F4914F6CDD1Dull ^ HashName(symbol);
    s.midCents = Uniform(s.rng, 500, 15000);
    SymbolQuote& q = s.quote;
    q.symbol = symbol;
    SetQuoteFromMid(s, now);
    q.prevClose = Cents(s.midCents + Uniform(s.rng, -100, 100));
    q.open = Cents(s.midCents + Uniform(s.rng, -50, 50));
    q.last = q.bid;
    q.high = std::max({q.open, q.ask, q.prevClose});
    q.low = std::min({q.open, q.bid, q.prevClose});
    q.volume = static_cast<uint32_t>(Uniform(s.rng, 1, 500) * 100);
    s.anchorCents = s.midCents;
    s.closeCents = std::llround(q.prevClose * 100.0);
    for (int m = 0; m < kMakers; ++m)
    {
        BookEntry b{kMarketMakers[m], Cents(s.midCents - Uniform(s.rng, 0, 5)),
                    static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100), now};
        BookEntry a{kMarketMakers[m], Cents(s.midCents + Uniform(s.rng, 1, 6)),
                    static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100), now};
        q.bids.push_back(b);
        q.asks.push_back(a);
    }
    for (int p = 0; p < 10; ++p)
        q.prints.push_back(TradePrint{Cents(s.midCents + Uniform(s.rng, -3, 3)),
                                      static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100), now,
                                      ' '});
    return s;
}

SymbolQuote Market::Snapshot(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    return Get(symbol, now).quote;
}

uint16_t Market::StepQuote(const std::string& symbol, int32_t now, SymbolQuote& after)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    SymbolQuote before = s.quote;
    s.midCents = std::max<int64_t>(1, s.midCents + Uniform(s.rng, -2, 2));
    SetQuoteFromMid(s, now);
    const SymbolQuote& q = s.quote;
    uint16_t mask = 0;
    if (q.time != before.time)
        mask |= 0x0001;
    if (q.ask != before.ask)
        mask |= 0x0002;
    if (q.askSize != before.askSize)
        mask |= 0x0004;
    if (q.bid != before.bid)
        mask |= 0x0008;
    if (q.bidSize != before.bidSize)
        mask |= 0x0010;
    if (mask == 0)
        mask = 0x0010; // always carry something
    after = q;
    return mask;
}

BookChange Market::StepBook(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    BookChange c;
    c.ask = Uniform(s.rng, 0, 1) == 1;
    auto& side = c.ask ? s.quote.asks : s.quote.bids;
    BookEntry& e = side[static_cast<std::size_t>(Uniform(s.rng, 0, kMakers - 1))];
    if (e.size != 0 && Uniform(s.rng, 0, 9) == 0)
    {
        e.size = 0; // the market maker leaves this side
    }
    else
    {
        int away = Uniform(s.rng, 0, 5);
        e.price =
            c.ask ? Cents(s.midCents + 1 + away) : Cents(std::max<int64_t>(1, s.midCents - away));
        e.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
    }
    e.time = now;
    c.entry = e;
    return c;
}

void Market::Anchor(State& s, const std::string& symbol, int32_t now)
{
    if (s.anchorMinute >= 0 || now <= 0)
        return;
    s.anchorMinute = now / 60;
    // The history walks back from the anchor on a generator of its own, so it does not
    // depend on how far the quote was stepped before.
    uint64_t rng = (m_seed * 0x2545F4914F6CDD1Dull ^ HashName(symbol)) + 0xC4A27ull;
    s.minuteHistory.resize(kHistoryMinutes);
    int64_t close = s.anchorCents;
    for (int k = kHistoryMinutes - 1; k >= 0; --k)
    {
        const int64_t open = std::max<int64_t>(1, close - Uniform(rng, -4, 4));
        SimBar& bar = s.minuteHistory[static_cast<std::size_t>(k)];
        bar.time = (s.anchorMinute - (kHistoryMinutes - k)) * 60;
        bar.open = Cents(open);
        bar.close = Cents(close);
        bar.high = Cents(std::max(open, close) + Uniform(rng, 0, 3));
        bar.low = Cents(std::max<int64_t>(1, std::min(open, close) - Uniform(rng, 0, 3)));
        bar.volume = static_cast<uint32_t>(Uniform(rng, 1, 40) * 100);
        close = open;
    }
    // Daily bars on the weekdays before the anchor's day.
    const int32_t today = s.anchorMinute / 1440;
    s.dailyHistory.clear();
    close = s.closeCents;
    for (int32_t day = today - 1; day > today - kHistoryDays; --day)
    {
        const int weekday = (day + 4) % 7; // 0 Sunday
        if (weekday == 0 || weekday == 6)
            continue;
        const int swing = std::max(1, static_cast<int>(close / 50));
        const int64_t open = std::max<int64_t>(1, close - Uniform(rng, -swing, swing));
        SimBar bar;
        bar.time = day * 86400;
        bar.open = Cents(open);
        bar.close = Cents(close);
        bar.high = Cents(std::max(open, close) + Uniform(rng, 0, swing / 2 + 1));
        bar.low =
            Cents(std::max<int64_t>(1, std::min(open, close) - Uniform(rng, 0, swing / 2 + 1)));
        bar.volume = static_cast<uint32_t>(Uniform(rng, 50, 5000) * 100);
        s.dailyHistory.push_back(bar);
        close = open;
    }
    std::reverse(s.dailyHistory.begin(), s.dailyHistory.end());
}

std::vector<SimBar> Market::MinuteBars(const std::string& symbol, int32_t from, int32_t to,
                                       int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    Anchor(s, symbol, now);
    std::vector<SimBar> out;
    for (const auto* list : {&s.minuteHistory, &s.liveMinutes})
    {
        for (const SimBar& bar : *list)
        {
            if (bar.time >= from && bar.time <= to)
                out.push_back(bar);
        }
    }
    return out;
}

std::vector<SimBar> Market::DailyBars(const std::string& symbol, int32_t from, int32_t to,
                                      int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    Anchor(s, symbol, now);
    std::vector<SimBar> out;
    for (const SimBar& bar : s.dailyHistory)
    {
        if (bar.time >= from && bar.time <= to)
            out.push_back(bar);
    }
    const SymbolQuote& q = s.quote;
    SimBar today;
    today.time = now / 86400 * 86400;
    today.open = q.open;
    today.high = std::max({q.high, q.open, q.last});
    today.low = std::min({q.low, q.open, q.last});
    today.close = q.last;
    today.volume = q.volume;
    if (now > 0 && today.time >= from && today.time <= to)
        out.push_back(today);
    return out;
}

TradePrint Market::StepPrint(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    Anchor(s, symbol, now);
    SymbolQuote& q = s.quote;
    TradePrint p;
    int where = Uniform(s.rng, 0, 2);
    p.price = where == 0 ? q.bid : where == 1 ? q.ask : Cents(s.midCents);
    p.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
    p.time = now;
    q.last = p.price;
    q.high = std::max(q.high, p.price);
    q.low = std::min(q.low, p.price);
    q.volume += p.size;
    q.prints.push_back(p);
    if (q.prints.size() > kMaxPrints)
        q.prints.pop_front();
    // The minute's bar, built from the prints as they stream.
    const int32_t minute = now / 60;
    if (now > 0 && minute >= s.anchorMinute)
    {
        if (s.liveMinutes.empty() || s.liveMinutes.back().time < minute * 60)
            s.liveMinutes.push_back(SimBar{p.price, p.price, p.price, p.price, 0, minute * 60});
        SimBar& bar = s.liveMinutes.back();
        bar.high = std::max(bar.high, p.price);
        bar.low = std::min(bar.low, p.price);
        bar.close = p.price;
        bar.volume += p.size;
    }
    return p;
}

void Market::Touch(const std::string& symbol, double& bid, double& ask, uint32_t& bidSize,
                   uint32_t& askSize)
{
    std::lock_guard lock(m_mutex);
    const SymbolQuote& q = Get(symbol, 0).quote;
    bid = q.bid;
    ask = q.ask;
    bidSize = q.bidSize;
    askSize = q.askSize;
}

void Market::SetTouch(const std::string& symbol, double bid, double ask, uint32_t bidSize,
                      uint32_t askSize)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, 0);
    s.midCents = std::llround(bid * 100.0);
    s.quote.bid = bid;
    s.quote.ask = ask;
    s.quote.bidSize = bidSize;
    s.quote.askSize = askSize;
}

namespace {

// An option's value at an underlying price: what it is in the money, plus time value.
double OptionValue(const OptionContract& option, double underlying)
{
    if (underlying <= 0)
        return 0;
    const double intrinsic = option.call ? underlying - option.strike : option.strike - underlying;
    return std::round((std::max(0.0, intrinsic) + 0.35) * 100.0) / 100.0;
}

} // namespace

void Market::OptionQuote(const OptionContract& option, double& bid, double& ask)
{
    std::lock_guard lock(m_mutex);
    const SymbolQuote& q = Get(option.underlying, 0).quote;
    bid = OptionValue(option, q.last);
    ask = bid + 0.05;
}

OptionDay Market::OptionValues(const OptionContract& option)
{
    std::lock_guard lock(m_mutex);
    const SymbolQuote& q = Get(option.underlying, 0).quote;
    OptionDay day;
    day.bid = OptionValue(option, q.last);
    day.ask = day.bid + 0.05;
    day.last = day.bid;
    // A call is worth most at the underlying's high, a put at its low.
    day.high = OptionValue(option, option.call ? q.high : q.low);
    day.low = OptionValue(option, option.call ? q.low : q.high);
    day.open = OptionValue(option, q.open);
    day.prevClose = OptionValue(option, q.prevClose);
    day.volume = q.volume / 100;
    return day;
}

std::vector<std::string> Market::TopList(int list, int32_t now, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    struct Ranked
    {
        double key;
        const std::string* symbol;
    };
    std::vector<Ranked> ranked;
    const bool nasdaq = list <= 3;
    const int kind = (list - 1) % 3; // 0 actives, 1 gainers, 2 losers
    for (const std::string& symbol : m_universe)
    {
        if ((symbol.size() >= 4) != nasdaq)
            continue;
        const SymbolQuote& q = Get(symbol, now).quote;
        const double change = q.prevClose > 0 ? (q.last - q.prevClose) / q.prevClose : 0;
        const double key = kind == 0 ? q.volume : kind == 1 ? change : -change;
        ranked.push_back({key, &symbol});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i)
        symbols.push_back(*ranked[i].symbol);
    return symbols;
}

} // namespace simserver
