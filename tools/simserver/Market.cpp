/*
 * Makes up a market from a seed: quotes that walk in whole cents, makers' books, prints, bars,
 * single-order books, option chains and imbalance items. Get builds a symbol's state on first use
 * from a generator seeded with its name, whichever symbols came before. Calls such as StepQuote
 * and Snapshot lock m_mutex, then use helpers such as Get, Trade and JoinQuote, which take no lock
 * themselves. A quote step sets bid and ask, clears resting orders out of their way, puts a maker
 * at the touch and may then print a trade. Adding or reordering draws changes whatever the same
 * generator yields afterwards.
 */
#include "Market.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <iterator>

namespace simserver {

namespace {

// The order counts: JoinQuote picks among the first kOpenMakers names, so the last one is left out
// there. StepBook and the first fill of the books use the whole list.
const char* const kMarketMakers[] = {"NSDQ", "ARCX", "EDGX", "BATZ",
                                     "NYSE", "MMA1", "MMB2", "MMC3"};
// Must match the number of names above, as it bounds both the loops over them and the random
// indexes into a side of the book.
constexpr int kMakers = 8;
// The last maker's quotes are closed: it never makes the quote alone.
constexpr int kOpenMakers = kMakers - 1;

int64_t CentsOf(double price)
{
    // Rounds instead of truncating: 0.29 * 100.0 comes out just below 29 as a double, and a plain
    // cast would give 28.
    return std::llround(price * 100.0);
}

// The makers standing at price on a side, and their shares.
std::pair<int, uint32_t> AtPrice(const std::vector<BookEntry>& side, int64_t cents)
{
    std::pair<int, uint32_t> at{0, 0};
    for (const BookEntry& e : side)
    {
        // A size of 0 marks a maker that has left this side. Its entry keeps its place in the
        // vector and its old price, so it has to be skipped here.
        if (e.size != 0 && CentsOf(e.price) == cents)
        {
            ++at.first;
            at.second += e.size;
        }
    }
    return at;
}

uint64_t HashName(const std::string& s)
{
    // Written out rather than taken from std::hash, whose values differ between libraries, so that
    // a seed gives the same market everywhere. The cast to uint8_t keeps the result independent of
    // whether char is signed.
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
    // Odd indexes get the fourth letter: 0 gives XAA, 1 gives XABC, 2 gives XAC and 27 gives XBBC.
    // TopList splits its lists by this length. Names are distinct for indexes below 676, where
    // both letters have run through.
    if (i % 2 == 1)
        s += 'C';
    return s;
}

double Cents(int64_t c)
{
    // The same cents give the same double each time, which is what lets PlaceOf and Level1Changes
    // compare prices with plain equality.
    return static_cast<double>(c) / 100.0;
}

// Exchange letters of prints: mostly the nine the clients filter by, a few others.
constexpr char kExchangeLetters[] = {'t', 't', 'n', 'n', 'p', 'a', 'c', 'd',
                                     'x', 'b', 'w', 'B', 'y', 'j', 'k'};
// Trade picks one of these for four of its sixteen draws and '@' for the other twelve.
constexpr char kConditions[] = {'F', 'T', 'I', 'R'};

// Where a price trades against the quote, as the low byte of a print's flag word.
uint16_t PlaceOf(double price, const SymbolQuote& q)
{
    // The through-the-quote tests come first, then the ask before the bid, so with bid and ask
    // equal a print at that price counts as at the ask. A price strictly between the two gives 0.
    if (price > q.ask)
        return 0x4;
    if (price < q.bid)
        return 0x8;
    if (price == q.ask)
        return 0x1;
    return price == q.bid ? 0x2 : 0;
}

} // namespace

uint16_t Level1Changes(const SymbolQuote& was, const SymbolQuote& now)
{
    // The position in this list is the bit number in the mask, so entries must not be reordered or
    // inserted. A change of bid and bid size alone sets bits 3 and 4, which is 0x18.
    const bool differs[] = {was.time != now.time,
                            was.ask != now.ask,
                            was.askSize != now.askSize,
                            was.bid != now.bid,
                            was.bidSize != now.bidSize,
                            was.volume != now.volume,
                            was.last != now.last,
                            was.high != now.high,
                            was.low != now.low,
                            was.open != now.open,
                            was.prevClose != now.prevClose,
                            was.typeLetter != now.typeLetter};
    uint16_t mask = 0;
    for (std::size_t bit = 0; bit < std::size(differs); ++bit)
        mask |= differs[bit] ? static_cast<uint16_t>(1u << bit) : 0;
    return mask;
}

namespace {

// The strike steps of a chain: finer for cheaper underlyings.
double StrikeStep(double price)
{
    // The limits belong to the coarser step: exactly 25 gets 2.5 and exactly 100 gets 5.
    return price < 25 ? 1.0 : price < 100 ? 2.5 : 5.0;
}

// Local midnight of the month's third Friday.
int32_t ThirdFriday(int year, int month)
{
    std::tm first{};
    first.tm_year = year - 1900;
    first.tm_mon = month - 1;
    first.tm_mday = 1;
    // Noon keeps a daylight saving shift from moving the date, and tm_isdst of -1 leaves it to
    // mktime to find out whether that time applies.
    first.tm_hour = 12;
    first.tm_isdst = -1;
    std::mktime(&first); // fills the weekday
    std::tm friday{};
    friday.tm_year = year - 1900;
    friday.tm_mon = month - 1;
    // Days from the 1st to the first Friday (weekday 5), plus two weeks. A month that starts on a
    // Wednesday (3) gives 1 + 2 + 14 = 17; one that starts on a Saturday (6) gives 1 + 6 + 14 =
    // 21, the latest possible.
    friday.tm_mday = 1 + (5 - first.tm_wday + 7) % 7 + 14;
    friday.tm_isdst = -1;
    return static_cast<int32_t>(std::mktime(&friday));
}

// One character of a code's date: digits, then 'A' for 10 onwards.
char DateChar(int value)
{
    // Holds one character for values 0 to 35, 'Z' being 35. BuildChain limits the years to 2010 to
    // 2045 for this reason.
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

std::string StrikeText(double strike)
{
    char text[32];
    // Without a precision to_chars writes the shortest text that reads back as the same number,
    // regardless of locale: 22.5 gives "22.5" and 20.0 gives "20".
    auto end = std::to_chars(text, text + sizeof text, strike, std::chars_format::general).ptr;
    return std::string(text, end);
}

// The order matters: ValuesOf lets the first exchange win among equal prices, and GetOptionBook
// draws the figures in this order.
constexpr char kOptionExchanges[] = {'A', 'C', 'I', 'P', 'X'};

} // namespace

// The imbalance items get a generator of their own, so stepping them does not shift the draws of a
// symbol's quote.
Market::Market(uint64_t seed, int symbols, int optionChains, int32_t serverTime)
    : m_seed(seed), m_noiiRng(seed * 0x9E3779B97F4A7C15ull ^ 0x4E4F4949ull)
{
    for (int i = 0; i < symbols; ++i)
        m_universe.push_back(UniverseName(i));
    // A time of 0 means the current clock. It only decides which expiries the chains start with;
    // the quotes made along the way stay without a time until a caller passes one.
    if (serverTime == 0)
        serverTime = static_cast<int32_t>(std::time(nullptr));
    // Chains go to the first symbols of the universe, and their number is capped by its size.
    for (int i = 0; i < optionChains && i < symbols; ++i)
        BuildChain(m_universe[static_cast<std::size_t>(i)], serverTime);
}

void Market::BuildChain(const std::string& underlying, int32_t serverTime)
{
    // Time 0 creates the underlying's state untimed, and Get stamps it at the first call with a
    // real time. The strikes are fixed around this first price and do not follow the quote later.
    const double price = Cents(Get(underlying, 0).midCents);
    const double step = StrikeStep(price);
    // The strike nearest the price: 43.10 has a step of 2.5, 43.10 / 2.5 rounds to 17 and the
    // centre is 42.5, so the seven strikes run from 35 to 50. The lowest start price, 5.00, gives
    // strikes 2 to 8, still above zero.
    const double center = std::round(price / step) * step;
    const std::time_t today = serverTime;
    std::tm date{};
    localtime_r(&today, &date);
    int year = date.tm_year + 1900;
    int month = date.tm_mon + 1;
    int expiries = 0;
    // The month moves on before the year is looked at: after December it becomes 1, and the
    // comparison then adds one to the year. Looking at 12 months bounds the loop when the years
    // fall outside the range below.
    for (int k = 0; expiries < 3 && k < 12; ++k, month = month % 12 + 1, year += month == 1)
    {
        const int32_t expiry = ThirdFriday(year, month);
        // Skips the current month once its third Friday has begun, and years that DateChar could
        // not write as one character.
        if (expiry <= serverTime || year < 2010 || year > 2045)
            continue;
        ++expiries;
        for (int s = -3; s <= 3; ++s)
        {
            for (bool call : {true, false})
            {
                OptionContract o;
                o.underlying = underlying;
                o.root = underlying;
                o.strike = center + s * step;
                o.call = call;
                o.year = year;
                o.month = month;
                o.day = 1;
                o.expiry = expiry;
                // An XAA call for March 2025 at 42.5 becomes "+XAA^F3142.5": F for year 15 after
                // 2010, 3 for the month, 1 for the day, then the strike. A put has '*' in place of
                // '^'.
                o.symbol = "+" + o.root + (call ? "^" : "*") + DateChar(year - 2010) +
                           DateChar(month) + DateChar(o.day) + StrikeText(o.strike);
                // Seeded by the contract's code, so its open interest does not depend on the other
                // contracts. The figure is a multiple of 10 from 10 to 5000.
                uint64_t rng = m_seed * 0xA24BAED4963EE407ull ^ HashName(o.symbol);
                o.openInterest = static_cast<uint32_t>(Uniform(rng, 1, 500) * 10);
                // The contracts of one underlying are appended in one run, and NextChainOption
                // relies on them standing next to each other.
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
    // Both ends are included: for -2 and 2 the remainder by 5 is 0 to 4, which gives -2 to 2. hi
    // must not be below lo, since hi = lo - 1 would divide by zero. Exactly one value is taken
    // from the generator per call.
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

std::vector<OptionContract> Market::Chain(const std::string& underlying) const
{
    std::vector<OptionContract> chain;
    for (const OptionContract& o : m_options)
    {
        if (o.underlying == underlying)
            chain.push_back(o);
    }
    return chain;
}

const OptionContract* Market::FindOption(const std::string& symbol) const
{
    // Takes no lock of its own, because Touch calls it with m_mutex already held. The result
    // points into m_options and is valid as long as that vector is not changed.
    auto it = std::find_if(m_options.begin(), m_options.end(),
                           [&](const OptionContract& o) { return o.symbol == symbol; });
    return it == m_options.end() ? nullptr : &*it;
}

const OptionContract* Market::NextChainOption(const std::string& underlying)
{
    std::lock_guard lock(m_mutex);
    auto first = std::find_if(m_options.begin(), m_options.end(),
                              [&](const OptionContract& o) { return o.underlying == underlying; });
    if (first == m_options.end())
        return nullptr;
    // The end of the underlying's run is the first contract of another underlying, or the end of
    // the list.
    auto last = std::find_if(first, m_options.end(),
                             [&](const OptionContract& o) { return o.underlying != underlying; });
    // A new underlying starts at cursor 0. The remainder is taken before use, so a chain of 42
    // contracts returns index 41 on the 42nd call and index 0 on the 43rd.
    std::size_t& cursor = m_chainCursors[underlying];
    cursor %= static_cast<std::size_t>(last - first);
    return &*(first + static_cast<std::ptrdiff_t>(cursor++));
}

void Market::SetQuoteFromMid(State& s, int32_t now)
{
    SymbolQuote& q = s.quote;
    // Despite its name midCents is the bid, and the ask lies 1 to 3 cents above it: 2000 with a
    // spread of 2 gives 20.00 and 20.02. The quote therefore cannot be locked or crossed here.
    int spread = Uniform(s.rng, 1, 3);
    q.bid = Cents(s.midCents);
    q.ask = Cents(s.midCents + spread);
    // Provisional sizes of 100 to 2,000 shares. JoinQuote gives them to a maker when nobody stands
    // at the price; otherwise the sum of the makers there replaces them.
    q.bidSize = static_cast<uint32_t>(Uniform(s.rng, 1, 20) * 100);
    q.askSize = static_cast<uint32_t>(Uniform(s.rng, 1, 20) * 100);
    q.time = now;
}

Market::State& Market::Get(const std::string& symbol, int32_t now)
{
    // Expects m_mutex to be held, except during construction. A state made with time 0 is stamped
    // by the first call that brings a real time, and its prices stay as they were.
    auto it = m_states.find(symbol);
    if (it != m_states.end())
    {
        if (!it->second.timed && now > 0)
            Stamp(it->second, now);
        return it->second;
    }
    State& s = m_states[symbol];
    s.timed = now > 0;
    s.rng = m_seed * 0x2545F4914F6CDD1Dull ^ HashName(symbol);
    // A start price between 5.00 and 150.00. The centre stays at this value while midCents walks,
    // until SetTouch moves both.
    s.midCents = Uniform(s.rng, 500, 15000);
    s.centreCents = s.midCents;
    SymbolQuote& q = s.quote;
    q.symbol = symbol;
    SetQuoteFromMid(s, now);
    // The previous close within 2 % of the price, the open within 1 %.
    q.prevClose = Cents(s.midCents + Uniform(s.rng, -100, 100) * s.midCents / 5000);
    q.open = Cents(s.midCents + Uniform(s.rng, -50, 50) * s.midCents / 5000);
    q.volume = static_cast<uint32_t>(Uniform(s.rng, 1, 500) * 100);
    // Kept apart from the walking price, so the history that Anchor builds later ends at the start
    // price and the first previous close, however far the quote has moved by then.
    s.anchorCents = s.midCents;
    s.closeCents = std::llround(q.prevClose * 100.0);
    const int64_t askCents = std::llround(q.ask * 100.0);
    for (int m = 0; m < kMakers; ++m)
    {
        // Braces evaluate their values from left to right, so the price is drawn before the size
        // with any compiler. Bids start 0 to 5 cents below the bid.
        BookEntry b{kMarketMakers[m],
                    Cents(std::max<int64_t>(1, s.midCents - Uniform(s.rng, 0, 5))),
                    static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100), now};
        // Drawing 1 to 6 and taking one off puts the ask 0 to 5 cents above the quote's ask.
        BookEntry a{kMarketMakers[m], Cents(askCents + Uniform(s.rng, 1, 6) - 1),
                    static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100), now};
        q.bids.push_back(b);
        q.asks.push_back(a);
    }
    // The random offsets may leave nobody at the bid or the ask. This puts a maker there and sets
    // the quote's sizes to what the books show.
    JoinQuote(s, true);
    q.high = std::max({q.open, q.ask, q.prevClose});
    q.low = std::min({q.open, q.bid, q.prevClose});
    for (int p = 0; p < 10; ++p)
    {
        // These ten prints give the quote a last price and a past. They widen the high and low but
        // add nothing to the volume and to the minute bars.
        TradePrint print;
        print.price = Cents(std::max<int64_t>(1, s.midCents + Uniform(s.rng, -3, 3)));
        print.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
        print.time = now;
        const uint16_t place = PlaceOf(print.price, q);
        // The sale letter goes in the high byte and the place in the low bits: '@' is 0x40, so a
        // print at the ask gets 0x4061.
        print.flags = static_cast<uint16_t>('@' << 8 | 0x60 | place);
        q.prints.push_back(print);
        q.high = std::max(q.high, print.price);
        q.low = std::min(q.low, print.price);
    }
    q.printCount = q.prints.size();
    q.last = q.prints.back().price;
    return s;
}

void Market::Stamp(State& s, int32_t now)
{
    SymbolQuote& q = s.quote;
    q.time = now;
    // Only entries still at 0 get the time, so a time already set is kept.
    for (BookEntry& e : q.bids)
        e.time = e.time == 0 ? now : e.time;
    for (BookEntry& e : q.asks)
        e.time = e.time == 0 ? now : e.time;
    for (TradePrint& p : q.prints)
        p.time = p.time == 0 ? now : p.time;
    s.timed = true;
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
    // A copy, taken before anything moves, because the mask at the end compares the whole step
    // with it, including a trade made on the way.
    const SymbolQuote before = s.quote;
    int step = Uniform(s.rng, -2, 2);
    // A step away from the centre turns back the more often the further the walk strayed, and
    // always once it is past the reach.
    const int64_t away = s.midCents - s.centreCents;
    // The turn is drawn from 0 to reach: with a reach of 9 and the price 3 cents away, the draws
    // 0, 1 and 2 turn the step back, 3 cases in 10, and from 10 cents away every draw does. The
    // least reach of 5 leaves cheap symbols some room, where the percentage would round to almost
    // nothing.
    const int64_t reach = std::max<int64_t>(5, s.centreCents * kWalkReachPercent / 100);
    if (step != 0 && away != 0 && (step > 0) == (away > 0) &&
        Uniform(s.rng, 0, static_cast<int>(std::min<int64_t>(reach, 1 << 30))) < std::llabs(away))
        step = -step;
    s.midCents = std::max<int64_t>(1, s.midCents + step);
    SetQuoteFromMid(s, now);
    // Runs before JoinQuote, since a maker pulled back may land exactly on the new quote, and then
    // nobody else has to be moved there.
    KeepBooksBehindQuote(s, symbol);
    JoinQuote(s, true);
    // On average one step in kTradeEvery also prints a trade, against the new quote.
    if (Uniform(s.rng, 1, kTradeEvery) == 1)
        Trade(s, symbol, now);
    uint16_t mask = Level1Changes(before, s.quote);
    // A step can leave everything as it was, for instance within the same second. The bid size bit
    // is set then, so that the update is not empty.
    if (mask == 0)
        mask = 0x0010; // always carry something
    after = s.quote;
    return mask;
}

void Market::JoinQuote(State& s, bool sizesFromBooks)
{
    SymbolQuote& q = s.quote;
    for (bool ask : {false, true})
    {
        auto& side = ask ? q.asks : q.bids;
        uint32_t& size = ask ? q.askSize : q.bidSize;
        const int64_t inside = CentsOf(ask ? q.ask : q.bid);
        // Draws and moves a maker only when no entry with shares stands at the quote. The one
        // chosen takes over the quote's size, and one that had left the side comes back this way.
        if (AtPrice(side, inside).first == 0)
        {
            BookEntry& e = side[static_cast<std::size_t>(Uniform(s.rng, 0, kOpenMakers - 1))];
            e.price = Cents(inside);
            e.size = size;
            e.time = q.time;
        }
        // Two makers at the bid with 300 and 500 shares make a bid size of 800. SetTouch passes
        // false to keep the sizes it was given.
        if (sizesFromBooks)
            size = AtPrice(side, inside).second;
    }
}

void Market::KeepBooksBehindQuote(State& s, const std::string& symbol)
{
    const SymbolQuote& q = s.quote;
    const int64_t bid = std::llround(q.bid * 100.0);
    const int64_t ask = std::llround(q.ask * 100.0);
    // A quote the walk passed goes back to the quote or up to five cents behind it, as a new
    // one would, so the makers do not all pile up at one price.
    for (BookEntry& e : s.quote.bids)
    {
        // Only quotes better than the new bid are moved; those at it or behind it keep their price
        // and time.
        if (e.size != 0 && std::llround(e.price * 100.0) > bid)
        {
            e.price = Cents(std::max<int64_t>(1, bid - Uniform(s.rng, 0, 5)));
            e.time = q.time;
        }
    }
    for (BookEntry& e : s.quote.asks)
    {
        if (e.size != 0 && std::llround(e.price * 100.0) < ask)
        {
            e.price = Cents(ask + Uniform(s.rng, 0, 5));
            e.time = q.time;
        }
    }
    if (auto single = m_singleBooks.find(symbol); single != m_singleBooks.end())
    {
        for (SingleBookOrder& o : single->second.orders)
        {
            // The order keeps its slot with 0 shares: SingleBook leaves it out, and StepSingleBook
            // can later fill the slot again under a new reference.
            if (o.ask ? o.cents < ask : o.cents > bid)
                o.shares = 0;
        }
    }
    if (s.hasVenueBook)
    {
        // Each side is best first: what lies through the quote is at its front.
        auto& bids = s.venueBook.bids;
        auto& asks = s.venueBook.asks;
        // With bids at 2003, 2002 and 2000 and a new bid of 2001, the search stops at 2000 and the
        // first two go. If none is low enough the side ends up empty, a case StepSingleVenueBook
        // allows for.
        bids.erase(bids.begin(), std::find_if(bids.begin(), bids.end(), [&](const VenueOrder& o) {
                       return o.priceCents <= bid;
                   }));
        asks.erase(asks.begin(), std::find_if(asks.begin(), asks.end(), [&](const VenueOrder& o) {
                       return o.priceCents >= ask;
                   }));
    }
}

BookChange Market::StepBook(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    BookChange c;
    c.ask = Uniform(s.rng, 0, 1) == 1;
    auto& side = c.ask ? s.quote.asks : s.quote.bids;
    BookEntry& e = side[static_cast<std::size_t>(Uniform(s.rng, 0, kMakers - 1))];
    const int64_t inside = CentsOf(c.ask ? s.quote.ask : s.quote.bid);
    // Without this case the last maker at the quote could leave or step back, and the quote would
    // stand at a price with no shares behind it.
    if (e.size != 0 && CentsOf(e.price) == inside && AtPrice(side, inside).first == 1)
    {
        // The only maker at the quote stays there: the quote moves with the walk alone.
        e.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
    }
    else if (e.size != 0 && Uniform(s.rng, 0, 9) == 0)
    {
        // One pick in ten of a maker that is present. The entry stays with size 0, and a later
        // pick of it goes to the branch below, which brings it back.
        e.size = 0; // the market maker leaves this side
    }
    else
    {
        // At the quote or up to five cents behind it.
        int away = Uniform(s.rng, 0, 5);
        e.price = c.ask ? Cents(std::llround(s.quote.ask * 100.0) + away)
                        : Cents(std::max<int64_t>(1, std::llround(s.quote.bid * 100.0) - away));
        e.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
    }
    // The maker may have joined or left the quote's price, so the size there is summed again. It
    // cannot become 0, as the branches above keep at least one maker at the quote.
    e.time = now;
    (c.ask ? s.quote.askSize : s.quote.bidSize) = AtPrice(side, inside).second;
    c.entry = e;
    return c;
}

void Market::Anchor(State& s, const std::string& symbol, int32_t now)
{
    // Runs once per symbol, at the first call with a real time. Later calls leave the history as
    // it is.
    if (s.anchorMinute >= 0 || now <= 0)
        return;
    s.anchorMinute = now / 60;
    // The history walks back from the anchor on a generator of its own, so it does not
    // depend on how far the quote was stepped before.
    uint64_t rng = (m_seed * 0x2545F4914F6CDD1Dull ^ HashName(symbol)) + 0xC4A27ull;
    s.minuteHistory.resize(kHistoryMinutes);
    int64_t close = s.anchorCents;
    // Built from the newest bar backwards, each bar's open becoming the close of the bar before:
    // from 20.00 with a draw of 3, the last bar opens at 19.97, and the one before it closes
    // there.
    for (int k = kHistoryMinutes - 1; k >= 0; --k)
    {
        const int64_t open = std::max<int64_t>(1, close - Uniform(rng, -4, 4));
        SimBar& bar = s.minuteHistory[static_cast<std::size_t>(k)];
        // The last bar is the minute before the anchor. The live bars begin at the anchor's own
        // minute, so the two lists do not overlap.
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
    // The newest daily bar closes at the previous close. Skipped weekend days leave this value
    // alone, so on a Monday it goes to Friday's bar.
    close = s.closeCents;
    for (int32_t day = today - 1; day > today - kHistoryDays; --day)
    {
        // Day 0 of the epoch, 1 January 1970, was a Thursday, hence the 4.
        const int weekday = (day + 4) % 7; // 0 Sunday
        if (weekday == 0 || weekday == 6)
            continue;
        // About 2 % of the price, 100 cents for a close of 50.00, and at least one cent.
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
    // The loop filled the list from the newest day to the oldest; callers get the bars in rising
    // time.
    std::reverse(s.dailyHistory.begin(), s.dailyHistory.end());
}

std::vector<SimBar> Market::MinuteBars(const std::string& symbol, int32_t from, int32_t to,
                                       int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, now);
    Anchor(s, symbol, now);
    std::vector<SimBar> out;
    // History first, then live bars, which keeps the result in rising time. Both ends of the range
    // are included and compared with the start of a bar. A live minute without a print has no bar.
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
    // The start of the day in UTC, like the times of the daily history, not local midnight.
    today.time = now / 86400 * 86400;
    today.open = q.open;
    // SetDay can replace the last price without touching high and low, so the bar is widened here
    // to contain its own open and close.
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
    return Trade(Get(symbol, now), symbol, now);
}

std::vector<TradePrint> Market::PrintsSince(const std::string& symbol, uint64_t& seen, int32_t now)
{
    std::lock_guard lock(m_mutex);
    const SymbolQuote& q = Get(symbol, now).quote;
    // seen holds the total number of prints a caller knows of. The smaller value is subtracted so
    // that a count ahead of this symbol's gives 0 instead of wrapping round.
    const uint64_t made = q.printCount - std::min(seen, q.printCount);
    // With 25 prints made and 22 seen, the last 3 are returned. A caller too far behind gets only
    // the prints still kept; the older ones have been dropped.
    const auto fresh = static_cast<std::ptrdiff_t>(std::min<uint64_t>(made, q.prints.size()));
    seen = q.printCount;
    return std::vector<TradePrint>(q.prints.end() - fresh, q.prints.end());
}

TradePrint Market::Trade(State& s, const std::string& symbol, int32_t now)
{
    // Fixes the anchor minute before the print is booked, as the minute bar below is compared with
    // it.
    Anchor(s, symbol, now);
    SymbolQuote& q = s.quote;
    TradePrint p;
    // At the bid, at the ask, inside, through the ask, through the bid.
    const int64_t bidCents = std::llround(q.bid * 100);
    const int64_t askCents = std::llround(q.ask * 100);
    // Of eight equal cases two print at the bid, two at the ask, one a cent above the ask, one a
    // cent below the bid and two inside.
    switch (Uniform(s.rng, 0, 7))
    {
    case 0:
    case 1:
        p.price = q.bid;
        break;
    case 2:
    case 3:
        p.price = q.ask;
        break;
    case 4:
        p.price = Cents(askCents + 1);
        break;
    case 5:
        p.price = Cents(std::max<int64_t>(1, bidCents - 1));
        break;
    default:
        // A one-cent spread has no price inside it, so the print falls back to the bid. With a
        // wider one it goes one cent above the bid.
        p.price = askCents - bidCents >= 2 ? Cents(bidCents + 1) : q.bid;
        break;
    }
    const uint16_t place = PlaceOf(p.price, q);
    p.size = static_cast<uint32_t>(Uniform(s.rng, 1, 10) * 100);
    p.time = now;
    const int condition = Uniform(s.rng, 0, 15);
    const char sale = condition < 4 ? kConditions[condition] : '@';
    // The letter fills the high byte: 'F' (0x46) at the ask gives 0x4661. The cast to an unsigned
    // byte keeps a sign from spreading into the upper bits.
    p.flags = static_cast<uint16_t>(static_cast<uint8_t>(sale) << 8 | 0x60 | place);
    p.exchange =
        kExchangeLetters[Uniform(s.rng, 0, static_cast<int>(std::size(kExchangeLetters)) - 1)];
    p.venue = static_cast<uint8_t>(Uniform(s.rng, 1, 5));
    // The first bit marks prints at the ask or above it (0x1 and 0x4 of the place). The second is
    // set at random for one print in four.
    p.venueFlags =
        static_cast<uint8_t>((place & 0x5 ? 0x1 : 0) | (Uniform(s.rng, 0, 3) == 0 ? 0x2 : 0));
    q.last = p.price;
    q.high = std::max(q.high, p.price);
    q.low = std::min(q.low, p.price);
    q.volume += p.size;
    q.prints.push_back(p);
    // Goes on counting when old prints are dropped below, since PrintsSince measures a caller's
    // position by it.
    ++q.printCount;
    if (q.prints.size() > kMaxPrints)
        q.prints.pop_front();
    // The minute's bar, built from the prints as they stream.
    const int32_t minute = now / 60;
    // A print from before the anchor minute makes no bar, as the history already covers that time.
    if (now > 0 && minute >= s.anchorMinute)
    {
        // A new bar starts only when the minute moves forward; a print with an earlier clock joins
        // the newest bar. The bar starts with volume 0 because the print's size is added below.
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

namespace {

constexpr int kSingleOrdersPerMaker = 3;
constexpr int kSingleBookReach = 12; // cents behind the quote, at most

// A single-book price `away` (1 to kSingleBookReach) cents into the side's book from the quote.
int64_t SingleBookCents(const SymbolQuote& q, bool ask, int away)
{
    // A distance of 1 is the quote itself: with an ask of 20.02, 1 gives 20.02 and 12 gives 20.13.
    // Bids go down the same way, but not below one cent.
    return ask ? std::llround(q.ask * 100.0) + away - 1
               : std::max<int64_t>(1, std::llround(q.bid * 100.0) - (away - 1));
}

bool SingleBookBefore(const SingleBookOrder& a, const SingleBookOrder& b)
{
    // Bids before asks, and each side best price first. Orders at one price compare as equal, so
    // the stable sort leaves them in slot order.
    if (a.ask != b.ask)
        return !a.ask;
    return a.ask ? a.cents < b.cents : a.cents > b.cents;
}

} // namespace

Market::SingleBookState& Market::GetSingleBook(const std::string& symbol, int32_t now)
{
    auto it = m_singleBooks.find(symbol);
    if (it != m_singleBooks.end())
        return it->second;
    // Expects m_mutex to be held. The quote is read once for the first prices; afterwards
    // KeepBooksBehindQuote empties the slots that a moving quote passes.
    const SymbolQuote& q = Get(symbol, now).quote;
    SingleBookState& book = m_singleBooks[symbol];
    // Its own generator: the other streams of the symbol go on as they would without it.
    book.rng = (m_seed * 0x9E3779B97F4A7C15ull) ^ HashName(symbol) ^ 0x51B0;
    for (int side = 0; side < 2; ++side)
    {
        for (int m = 0; m < kMakers; ++m)
        {
            for (int k = 0; k < kSingleOrdersPerMaker; ++k)
            {
                SingleBookOrder o;
                // One counter serves the books of all symbols, so a reference stands for one order
                // across them.
                o.ref = m_nextSingleRef++;
                o.mmid = kMarketMakers[m];
                o.ask = side == 1;
                o.cents = SingleBookCents(q, o.ask, Uniform(book.rng, 1, kSingleBookReach));
                o.shares = static_cast<uint32_t>(Uniform(book.rng, 1, 20) * 100);
                book.orders.push_back(o);
            }
        }
    }
    return book;
}

std::vector<SingleBookOrder> Market::SingleBook(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    std::vector<SingleBookOrder> orders;
    for (const SingleBookOrder& o : GetSingleBook(symbol, now).orders)
    {
        if (o.shares != 0)
            orders.push_back(o);
    }
    std::stable_sort(orders.begin(), orders.end(), SingleBookBefore);
    return orders;
}

bool Market::StepSingleBook(const std::string& symbol, int32_t now, SingleBookChange& change)
{
    std::lock_guard lock(m_mutex);
    SingleBookState& book = GetSingleBook(symbol, now);
    // Every other call does nothing and returns false, leaving change as the caller passed it.
    book.orderTurn = !book.orderTurn;
    if (!book.orderTurn)
        return false;
    // The index runs over all 48 slots, three per maker and side, emptied ones included, which is
    // how these come back into the book.
    const int index = Uniform(book.rng, 0, static_cast<int>(book.orders.size()) - 1);
    SingleBookOrder& o = book.orders[static_cast<std::size_t>(index)];
    change.added = false;
    if (o.shares == 0)
    {
        // Back in the book under a new reference and price.
        o.ref = m_nextSingleRef++;
        o.cents =
            SingleBookCents(Get(symbol, now).quote, o.ask, Uniform(book.rng, 1, kSingleBookReach));
        o.shares = static_cast<uint32_t>(Uniform(book.rng, 1, 20) * 100);
        change.added = true;
    }
    else if (Uniform(book.rng, 0, 7) == 0)
    {
        // One pick in eight takes the order out. The caller sees the same reference with 0 shares
        // and added false; a mere change of size looks the same except for the shares.
        o.shares = 0;
    }
    else
    {
        o.shares = static_cast<uint32_t>(Uniform(book.rng, 1, 20) * 100);
    }
    change.order = o;
    return true;
}

void Market::Touch(const std::string& symbol, double& bid, double& ask, uint32_t& bidSize,
                   uint32_t& askSize)
{
    std::lock_guard lock(m_mutex);
    // Options are looked up first, since Get would make a stock state for any name it does not
    // know, a contract's code included.
    if (const OptionContract* option = FindOption(symbol))
    {
        const OptionDay day = ValuesOf(*option);
        bid = day.bid;
        ask = day.ask;
        bidSize = day.bidSize;
        askSize = day.askSize;
        return;
    }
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
    // Both move to the given bid, so later steps wander round this price instead of being drawn
    // back to the old one.
    s.midCents = std::llround(bid * 100.0);
    s.centreCents = s.midCents;
    s.quote.bid = bid;
    s.quote.ask = ask;
    s.quote.bidSize = bidSize;
    s.quote.askSize = askSize;
    KeepBooksBehindQuote(s, symbol);
    // The touch's sizes are one maker's on each side: the others at it step a cent back.
    for (bool asks : {false, true})
    {
        const int64_t inside = CentsOf(asks ? ask : bid);
        for (BookEntry& e : asks ? s.quote.asks : s.quote.bids)
        {
            // Makers at the touch step back, including any that KeepBooksBehindQuote has just put
            // there, so that JoinQuote finds the place free and fills it with one maker of the
            // given size.
            if (e.size != 0 && CentsOf(e.price) == inside)
                e.price = Cents(asks ? inside + 1 : std::max<int64_t>(1, inside - 1));
        }
    }
    JoinQuote(s, false);
}

namespace {

// An option's value in cents at an underlying price: what it is in the money, plus time value.
int64_t OptionCents(const OptionContract& option, double underlying)
{
    if (underlying <= 0)
        return 0;
    const int64_t under = std::llround(underlying * 100.0);
    const int64_t strike = std::llround(option.strike * 100.0);
    // A call with strike 20 is worth 150 + 35 = 185 cents with the underlying at 21.50, the put
    // only the 35. With a positive underlying the value is thus at least 35.
    return std::max<int64_t>(0, option.call ? under - strike : strike - under) + 35;
}

// The value's bid-ask spread, before each exchange's own distance.
constexpr int64_t kOptionSpreadCents = 5;
// Not above the spread, so that even a value of 0, from an underlying without a price, gives a bid
// of 0.05 and an ask no lower than that.
constexpr int64_t kMinOptionBidCents = 5;

} // namespace

Market::OptionBookState& Market::GetOptionBook(const OptionContract& option)
{
    auto it = m_optionBooks.find(option.symbol);
    if (it != m_optionBooks.end())
        return it->second;
    OptionBookState& book = m_optionBooks[option.symbol];
    // The exchanges keep distances from the value rather than prices, so the book follows the
    // underlying without being stepped itself.
    book.rng = m_seed * 0xD6E8FEB86659FD93ull ^ HashName(option.symbol);
    for (char letter : kOptionExchanges)
    {
        OptionBookState::Exchange e;
        e.letter = letter;
        e.bidOff = Uniform(book.rng, 0, 4);
        e.askOff = Uniform(book.rng, 0, 4);
        e.bidSize = static_cast<uint32_t>(Uniform(book.rng, 1, 50) * 10);
        e.askSize = static_cast<uint32_t>(Uniform(book.rng, 1, 50) * 10);
        book.exchanges.push_back(e);
    }
    return book;
}

std::vector<OptionExchangeQuote> Market::BookOf(const OptionContract& option)
{
    const SymbolQuote& q = Get(option.underlying, 0).quote;
    const int64_t value = OptionCents(option, (q.bid + q.ask) / 2);
    std::vector<OptionExchangeQuote> book;
    for (const auto& e : GetOptionBook(option).exchanges)
    {
        OptionExchangeQuote quote;
        quote.exchange = e.letter;
        // For a value of 185 and distances of 2 and 1, the exchange bids 1.83 and asks 185 + 5 +
        // 1, which is 1.91.
        quote.bid = Cents(std::max(kMinOptionBidCents, value - e.bidOff));
        quote.ask = Cents(value + kOptionSpreadCents + e.askOff);
        quote.bidSize = e.bidSize;
        quote.askSize = e.askSize;
        book.push_back(quote);
    }
    return book;
}

void Market::SetDay(const std::string& symbol, double last, double prevClose)
{
    std::lock_guard lock(m_mutex);
    State& s = Get(symbol, 0);
    // Changes these two figures alone. The daily history keeps the previous close the symbol
    // started with.
    s.quote.last = last;
    s.quote.prevClose = prevClose;
}

void Market::SetOptionDay(const std::string& symbol, const OptionDay& day)
{
    std::lock_guard lock(m_mutex);
    // From now on ValuesOf returns this day for the contract instead of computing one, and Touch,
    // OptionQuote and OptionValues get it from there. The book by exchange is still computed.
    m_fixedOptionDays[symbol] = day;
}

OptionDay Market::ValuesOf(const OptionContract& option)
{
    // Expects m_mutex to be held, as BookOf and Get read and may create state.
    if (auto fixed = m_fixedOptionDays.find(option.symbol); fixed != m_fixedOptionDays.end())
        return fixed->second;
    OptionDay day;
    // The best bid and ask; of equal prices the first exchange's.
    for (const OptionExchangeQuote& e : BookOf(option))
    {
        if (e.bid > day.bid)
        {
            day.bid = e.bid;
            day.bidSize = e.bidSize;
            day.bidExchange = e.exchange;
        }
        // No exchange letter yet means no ask yet, so the first one is taken whatever its price.
        // After that only a strictly lower ask replaces it.
        if (day.askExchange == 0 || e.ask < day.ask)
        {
            day.ask = e.ask;
            day.askSize = e.askSize;
            day.askExchange = e.exchange;
        }
    }
    const SymbolQuote& q = Get(option.underlying, 0).quote;
    day.last = Cents(OptionCents(option, q.last));
    // A call is worth most at the underlying's high, a put at its low.
    day.high = std::max(day.last, Cents(OptionCents(option, option.call ? q.high : q.low)));
    // The underlying's extremes swap roles for a put. Taking the last into both comparisons keeps
    // it between low and high even after SetDay has put the underlying's last outside its range.
    day.low = std::min(day.last, Cents(OptionCents(option, option.call ? q.low : q.high)));
    day.open = Cents(OptionCents(option, q.open));
    day.prevClose = Cents(OptionCents(option, q.prevClose));
    day.volume = q.volume / 100;
    day.openInterest = option.openInterest;
    return day;
}

void Market::OptionQuote(const OptionContract& option, double& bid, double& ask)
{
    std::lock_guard lock(m_mutex);
    const OptionDay day = ValuesOf(option);
    bid = day.bid;
    ask = day.ask;
}

OptionDay Market::OptionValues(const OptionContract& option)
{
    std::lock_guard lock(m_mutex);
    return ValuesOf(option);
}

std::vector<OptionExchangeQuote> Market::OptionBook(const OptionContract& option)
{
    std::lock_guard lock(m_mutex);
    return BookOf(option);
}

std::vector<OptionExchangeQuote> Market::StepOptionBook(const OptionContract& option)
{
    std::lock_guard lock(m_mutex);
    OptionBookState& book = GetOptionBook(option);
    auto& e = book.exchanges[static_cast<std::size_t>(
        Uniform(book.rng, 0, static_cast<int>(book.exchanges.size()) - 1))];
    // Only one exchange gets new distances and sizes, but the whole book is returned, valued at
    // the underlying's present quote.
    e.bidOff = Uniform(book.rng, 0, 4);
    e.askOff = Uniform(book.rng, 0, 4);
    e.bidSize = static_cast<uint32_t>(Uniform(book.rng, 1, 50) * 10);
    e.askSize = static_cast<uint32_t>(Uniform(book.rng, 1, 50) * 10);
    return BookOf(option);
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
    // Lists count from 1, the first three for symbols of four letters and more, the next three for
    // shorter ones. List 5 gives (5 - 1) % 3 = 1, the gainers among the short symbols.
    const int kind = (list - 1) % 3; // 0 actives, 1 gainers, 2 losers
    for (const std::string& symbol : m_universe)
    {
        if ((symbol.size() >= 4) != nasdaq)
            continue;
        const SymbolQuote& q = Get(symbol, now).quote;
        const double change = q.prevClose > 0 ? (q.last - q.prevClose) / q.prevClose : 0;
        // Losers get the negated change, so that one descending sort serves all three kinds. Equal
        // keys stay in the order of the universe.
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

namespace {

constexpr std::size_t kVenueSideMin = 3;
constexpr std::size_t kVenueSideMax = 40;

// Bids best (highest) first, asks lowest first; an order goes after those of its price.
void InsertVenueOrder(VenueBook& book, const VenueOrder& order)
{
    auto& side = order.side == 'B' ? book.bids : book.asks;
    auto at = std::find_if(side.begin(), side.end(), [&](const VenueOrder& o) {
        return order.side == 'B' ? o.priceCents < order.priceCents
                                 : o.priceCents > order.priceCents;
    });
    // KeepBooksBehindQuote trims a side from its front and depends on this order, so new orders
    // must come in through here.
    side.insert(at, order);
}

} // namespace

Market::State& Market::GetVenueBook(const std::string& symbol, int32_t now)
{
    State& s = Get(symbol, now);
    if (s.hasVenueBook)
        return s;
    s.hasVenueBook = true;
    // A generator apart from the one of the quote, so that asking for this book does not alter the
    // symbol's walk.
    s.venueRng = m_seed * 0xD1B54A32D192ED03ull ^ HashName(symbol);
    const int64_t bid = std::llround(s.quote.bid * 100.0);
    const int64_t ask = std::llround(s.quote.ask * 100.0);
    for (int level = 0; level < 4; ++level)
    {
        // Drawn once per price level: one to three orders on each side at the quote and 1, 2 and 3
        // cents behind it, so a side starts with 4 to 12 orders.
        for (int n = Uniform(s.venueRng, 1, 3); n > 0; --n)
        {
            for (char side : {'B', 'S'})
            {
                VenueOrder o;
                o.ref = s.nextRef++;
                o.side = side;
                o.priceCents = side == 'B' ? std::max<int64_t>(1, bid - level) : ask + level;
                o.shares = static_cast<uint32_t>(Uniform(s.venueRng, 1, 9) * 100);
                o.time = now;
                InsertVenueOrder(s.venueBook, o);
            }
        }
    }
    return s;
}

VenueBook Market::SingleVenueBook(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    return GetVenueBook(symbol, now).venueBook;
}

std::vector<VenueChange> Market::StepSingleVenueBook(const std::string& symbol, int32_t now)
{
    std::lock_guard lock(m_mutex);
    State& s = GetVenueBook(symbol, now);
    VenueBook& book = s.venueBook;
    const char sideLetter = Uniform(s.venueRng, 0, 1) == 0 ? 'B' : 'S';
    auto& side = sideLetter == 'B' ? book.bids : book.asks;
    // A bid stays at or below the quote's bid and an ask at or above its ask.
    const int64_t touch = std::llround((sideLetter == 'B' ? s.quote.bid : s.quote.ask) * 100.0);
    auto priceNear = [&](int64_t from) {
        // The draw of -1 to 4 lets a bid from 1998 land anywhere from 1999 down to 1994. The next
        // line then holds it at the touch.
        int64_t price = sideLetter == 'B' ? from - Uniform(s.venueRng, -1, 4)
                                          : from + Uniform(s.venueRng, -1, 4);
        price = sideLetter == 'B' ? std::min(price, touch) : std::max(price, touch);
        return std::max<int64_t>(1, price);
    };
    auto removeAt = [&](std::size_t i) {
        // Copied before the erase, which destroys the element. With its reference kept and 0
        // shares, the copy tells the receiver which order is gone.
        VenueOrder gone = side[i];
        side.erase(side.begin() + static_cast<std::ptrdiff_t>(i));
        gone.shares = 0;
        gone.time = now;
        return VenueChange{false, gone};
    };

    // Out of 100: 35 add an order, 25 change a size, 25 remove one and 15 move one.
    int action = Uniform(s.venueRng, 0, 99);
    // A side of three orders or fewer only grows, and a full one does not. An empty side is
    // therefore sent to the adding branch, and side[pick] below is not reached without an element.
    if (side.size() <= kVenueSideMin && action >= 35)
        action = 0;
    if (side.size() >= kVenueSideMax && action < 35)
        action = 60;
    const std::size_t pick =
        side.empty()
            ? 0
            : static_cast<std::size_t>(Uniform(s.venueRng, 0, static_cast<int>(side.size()) - 1));
    if (action < 35)
    {
        VenueOrder o;
        o.ref = s.nextRef++;
        o.side = sideLetter;
        o.priceCents = priceNear(touch);
        o.shares = static_cast<uint32_t>(Uniform(s.venueRng, 1, 9) * 100);
        o.time = now;
        InsertVenueOrder(book, o);
        return {VenueChange{true, o}};
    }
    if (action < 60)
    {
        VenueOrder& o = side[pick];
        o.shares = static_cast<uint32_t>(Uniform(s.venueRng, 1, 15) * 100);
        o.time = now;
        return {VenueChange{false, o}};
    }
    if (action < 85)
        return {removeAt(pick)};
    // The order moves: it leaves its price and comes back at another one, a cent further from
    // the quote when the step would keep it where it was.
    VenueOrder moved = side[pick];
    // The copy in moved was taken first because removeAt erases the original. Removal and return
    // are reported in that order, with the same reference and shares.
    std::vector<VenueChange> changes{removeAt(pick)};
    const int64_t from = moved.priceCents;
    moved.priceCents = priceNear(from);
    if (moved.priceCents == from)
        moved.priceCents = sideLetter == 'B' ? std::max<int64_t>(1, from - 1) : from + 1;
    moved.time = now;
    InsertVenueOrder(book, moved);
    changes.push_back(VenueChange{true, moved});
    return changes;
}

NoiiItem Market::StepNoii(int32_t now)
{
    std::lock_guard lock(m_mutex);
    // Only the first half of the universe gets items, rounded down but at least one symbol. An
    // empty universe returns the item with its defaults.
    const std::size_t half = std::max<std::size_t>(1, m_universe.size() / 2);
    NoiiItem item;
    if (m_universe.empty())
        return item;
    item.symbol =
        m_universe[static_cast<std::size_t>(Uniform(m_noiiRng, 0, static_cast<int>(half) - 1))];
    const SymbolQuote& q = Get(item.symbol, now).quote;
    // The middle of the quote in cents: half of the sum times 100, so 20.00 and 20.02 give 2001.
    const int64_t reference = std::llround((q.bid + q.ask) * 50.0);
    const int64_t nearCents = std::max<int64_t>(1, reference + Uniform(m_noiiRng, -10, 10));
    item.reference = Cents(reference);
    item.nearPrice = Cents(nearCents);
    item.farPrice = Cents(std::max<int64_t>(1, nearCents + Uniform(m_noiiRng, -20, 20)));
    item.paired = static_cast<int64_t>(Uniform(m_noiiRng, 10, 5000)) * 100;
    item.imbalance = static_cast<int64_t>(Uniform(m_noiiRng, -2000, 2000)) * 100;
    // The letter follows the sign of the imbalance, which runs from -200,000 to 200,000 shares in
    // steps of 100, and is 'N' at exactly 0.
    item.direction = item.imbalance > 0 ? 'B' : item.imbalance < 0 ? 'S' : 'N';
    static const char kCrosses[] = {'O', 'C', 'H'};
    item.crossType = kCrosses[Uniform(m_noiiRng, 0, 2)];
    static const char kVariations[] = {' ', 'L', 'A', 'B', 'C'};
    item.variation = kVariations[Uniform(m_noiiRng, 0, 4)];
    return item;
}

} // namespace simserver
