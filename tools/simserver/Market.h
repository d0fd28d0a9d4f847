#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simserver {

struct BookEntry
{
    std::string mmid; // four characters
    double price = 0;
    uint32_t size = 0; // 0: the market maker has no quote on this side
    int32_t time = 0;
};

// A print: its flag word (low byte where it traded against the quote: 0x1 at the ask, 0x2 at
// the bid, 0x4 above the ask, 0x8 below the bid; 0x20 it sets the last, 0x40 it adds to the
// volume; high byte the sale-condition character), its exchange letter, and the venue book
// (1-5) and side flags (0x1 ask side, 0x2 hidden) its venue execution reports.
struct TradePrint
{
    double price = 0;
    uint32_t size = 0;
    int32_t time = 0;
    char exchange = 't';
    uint16_t flags = '@' << 8 | 0x60;
    uint8_t venue = 1;
    uint8_t venueFlags = 0;
};

struct SymbolQuote
{
    std::string symbol;
    int32_t time = 0;
    double bid = 0, ask = 0, last = 0, high = 0, low = 0, open = 0, prevClose = 0;
    uint32_t bidSize = 0, askSize = 0, volume = 0;
    char typeLetter = 'Q';
    std::vector<BookEntry> bids, asks; // one entry per market maker, same order on both sides
    std::deque<TradePrint> prints;     // oldest first
    uint64_t printCount = 0;           // every print the symbol made; the newest are kept above
};

// The level-1 fields, by their mask bits (0x0001 time, 0x0002 ask, 0x0004 ask size, 0x0008 bid,
// 0x0010 bid size, 0x0020 volume, 0x0040 last, 0x0080 high, 0x0100 low, 0x0200 open, 0x0400
// previous close, 0x0800 type letter), in which two states of a quote differ.
uint16_t Level1Changes(const SymbolQuote& was, const SymbolQuote& now);

// One change of a level-2 entry.
struct BookChange
{
    bool ask = false;
    BookEntry entry;
};

// An order of a symbol's single-venue book; prices in cents, so the book compares exactly.
struct VenueOrder
{
    int32_t ref = 0;
    char side = 'B'; // 'B' bid, 'S' ask
    int64_t priceCents = 0;
    uint32_t shares = 0;
    int32_t time = 0;

    double Price() const { return static_cast<double>(priceCents) / 100.0; }
};

// A symbol's single-venue book: each side best price first, orders of one price in the order
// they came.
struct VenueBook
{
    std::vector<VenueOrder> bids, asks;
};

// One change of a single-venue book: a new order, or an order's new shares (0 removes it).
struct VenueChange
{
    bool add = false;
    VenueOrder order;
};

// A net order imbalance item of the opening or closing cross.
struct NoiiItem
{
    std::string symbol;
    double farPrice = 0, nearPrice = 0, reference = 0;
    int64_t paired = 0, imbalance = 0;
    char direction = 'N', crossType = 'C', variation = ' ';
};

// One order of a symbol's single book: its reference, market maker, side, price and shares (0
// while it is out of the book, until it comes back under a new reference).
struct SingleBookOrder
{
    int32_t ref = 0;
    std::string mmid;
    bool ask = false;
    int64_t cents = 0;
    uint32_t shares = 0;
};

// One change of the single book: an order's new shares (0: it left), or an order added.
struct SingleBookChange
{
    bool added = false;
    SingleBookOrder order;
};

// One bar of chart history: prices, volume, and the epoch second it starts.
struct SimBar
{
    double open = 0, high = 0, low = 0, close = 0;
    uint32_t volume = 0;
    int32_t time = 0;
};

// An option contract of a chain. Its symbol is the system's option code: '+', the root, '^'
// for a call or '*' for a put, one character each for the year (2010 + a base-36 digit), the
// month (1-9, A-C) and the day (1-9, A-V), then the strike. The code's date is the first of
// the expiry month, and a contract expires at local midnight of the third Friday counted from
// its code's date: the month's third Friday.
struct OptionContract
{
    std::string symbol;
    std::string underlying;
    std::string root;
    double strike = 0;
    bool call = true;
    int year = 0, month = 0, day = 1; // the code's date
    int32_t expiry = 0;
    uint32_t contractSize = 100;
    uint32_t openInterest = 0;
};

// One exchange's quote of an option.
struct OptionExchangeQuote
{
    char exchange = 'C';
    double bid = 0, ask = 0;
    uint32_t bidSize = 0, askSize = 0;
};

// An option's quote (the best of its exchanges) and its day, valued from its underlying's.
struct OptionDay
{
    double bid = 0, ask = 0, last = 0, high = 0, low = 0, open = 0, todayClose = 0, prevClose = 0;
    uint32_t bidSize = 0, askSize = 0, volume = 0, openInterest = 0;
    char bidExchange = 0, askExchange = 0;
};

// The simulated market: a seeded random walk per symbol over a universe of symbols with
// level-1 quotes, market-maker books and prints, and option chains on the first symbols of the
// universe, expiring in the months after the server date. Every symbol has
// its own generator seeded from the market seed and its name, so what a symbol does
// depends only on the seed and how often it was stepped. The walk leans back toward where the
// symbol's day began, so a day stays within a few percent; every book of a symbol stays
// behind its quote (no bid above the quote's bid, no ask below its ask), so no book crosses
// itself or another, and the market makers' best quotes are the quote itself. Symbols outside the
// universe are made on first use. Shared by the servers' threads: every call takes the market's
// lock.
class Market
{
public:
    // As many as the client keeps, so a test can compare the whole history.
    static constexpr std::size_t kMaxPrints = 200;

    // The chains expire in the three months after serverTime (seconds since 1970; 0 takes the
    // real clock's date).
    explicit Market(uint64_t seed = 1, int symbols = 50, int optionChains = 3,
                    int32_t serverTime = 0);

    std::vector<std::string> Universe() const;
    // Every contract: by underlying, then expiry, strike, the call before the put.
    std::vector<OptionContract> Options() const;
    // The contracts of one underlying, in the same order; empty for a symbol without a chain.
    std::vector<OptionContract> Chain(const std::string& underlying) const;
    // The contract of an option symbol ('+' first), or null.
    const OptionContract* FindOption(const std::string& symbol) const;
    // The chain's contracts in turn, one a call, so a chain's stream visits them all.
    const OptionContract* NextChainOption(const std::string& underlying);
    SymbolQuote Snapshot(const std::string& symbol, int32_t now);

    // How far the walk strays from the price its day began at, at most: a percentage of it.
    static constexpr int kWalkReachPercent = 3;
    // One quote move in this many trades at the new quote.
    static constexpr int kTradeEvery = 3;

    // Moves the quote, and now and then trades at it; returns the level-1 mask of the fields
    // that changed (time, ask, ask size, bid, bid size; volume, last, high and low with a
    // trade) and the state after the move. Books the new quote passes through step back to
    // it.
    uint16_t StepQuote(const std::string& symbol, int32_t now, SymbolQuote& after);
    BookChange StepBook(const std::string& symbol, int32_t now);
    // A print at the bid, at the ask, inside, or a cent through either side, flagged against
    // the quote of its moment on one of the exchanges; last, high, low and volume follow it.
    TradePrint StepPrint(const std::string& symbol, int32_t now);
    // The prints made after the first `seen` of the symbol (of those still kept), oldest
    // first; seen becomes the count of prints made.
    std::vector<TradePrint> PrintsSince(const std::string& symbol, uint64_t& seen, int32_t now);
    // The symbol's single book: several orders a market maker on each side, within a few
    // cents behind the quote. Each side best first; orders out of the book are left out.
    std::vector<SingleBookOrder> SingleBook(const std::string& symbol, int32_t now);
    // Every other call changes one order of the single book (its shares, its leaving, or its
    // return under a new reference); the calls between leave the stream to the single-venue
    // side book and return false.
    bool StepSingleBook(const std::string& symbol, int32_t now, SingleBookChange& change);

    // The symbol's single-venue book, made on first use around its quote.
    VenueBook SingleVenueBook(const std::string& symbol, int32_t now);
    // The book's next changes: an order added, resized or removed, or (two changes) an order
    // that moves to another price, removed and added again.
    std::vector<VenueChange> StepSingleVenueBook(const std::string& symbol, int32_t now);
    // The next imbalance item, of a symbol of the first half of the universe.
    NoiiItem StepNoii(int32_t now);
    // Chart history. A symbol's history ends where its market first had a time, and depends
    // only on the seed, the symbol and that minute; the minutes after it are built from the
    // prints streamed since. Minute bars start on their minute; daily bars (weekdays, a year
    // back) start at midnight UTC, today's from the day's quote. Bars between from and to.
    std::vector<SimBar> MinuteBars(const std::string& symbol, int32_t from, int32_t to,
                                   int32_t now);
    std::vector<SimBar> DailyBars(const std::string& symbol, int32_t from, int32_t to, int32_t now);
    static constexpr int kHistoryMinutes = 10 * 1440;
    static constexpr int kHistoryDays = 400;

    // The inside market for fills; tests may set it, and the walk then goes on around it. An
    // option's is its quote.
    void Touch(const std::string& symbol, double& bid, double& ask, uint32_t& bidSize,
               uint32_t& askSize);
    void SetTouch(const std::string& symbol, double bid, double ask, uint32_t bidSize = 500,
                  uint32_t askSize = 500);
    // A symbol's last sale and previous close, as a test fixes its day.
    void SetDay(const std::string& symbol, double last, double prevClose);
    // An option's quote and day as a test fixes them, in place of those valued from its
    // exchanges and its underlying.
    void SetOptionDay(const std::string& symbol, const OptionDay& day);
    // Bid and ask of an option: the best of its exchanges.
    void OptionQuote(const OptionContract& option, double& bid, double& ask);
    // The option's quote and day from its exchanges and its underlying's day.
    OptionDay OptionValues(const OptionContract& option);
    // The option's quote on each exchange, around its value at the underlying's midpoint.
    std::vector<OptionExchangeQuote> OptionBook(const OptionContract& option);
    // Moves one exchange's quote of the option; returns the whole book after the move.
    std::vector<OptionExchangeQuote> StepOptionBook(const OptionContract& option);
    // The symbols of one exchange ranked for a top list: 1 or 4 by volume, 2 or 5 by gain,
    // 3 or 6 by loss against the previous close (1-3 symbols of four or more letters, 4-6
    // the shorter ones); at most count.
    std::vector<std::string> TopList(int list, int32_t now, std::size_t count);

private:
    struct State
    {
        SymbolQuote quote;
        uint64_t rng = 0;
        int64_t midCents = 0;
        // Where the walk leans back to: the price the day began at, or the one a test set.
        int64_t centreCents = 0;
        // The single-venue book keeps a generator of its own, so the quote's walk is the same
        // whether or not the book is watched.
        bool hasVenueBook = false;
        VenueBook venueBook;
        uint64_t venueRng = 0;
        int32_t nextRef = 1;
        // Chart history: anchored at the first minute with a time, at the seeded prices.
        int64_t anchorCents = 0;
        int64_t closeCents = 0;
        int32_t anchorMinute = -1;
        std::vector<SimBar> minuteHistory; // oldest first, up to the anchor minute
        std::vector<SimBar> dailyHistory;  // oldest first, up to the anchor's day
        std::vector<SimBar> liveMinutes;   // from the streamed prints
        // A symbol first asked for without a time gets its seeded quote, book and prints
        // stamped by the first call that has one.
        bool timed = false;
    };

    // An option's exchanges: how many cents each quotes below its value and above its
    // value's ask, and its sizes. Its own generator, so the underlying walks as it would.
    struct OptionBookState
    {
        struct Exchange
        {
            char letter;
            int bidOff, askOff;
            uint32_t bidSize, askSize;
        };
        std::vector<Exchange> exchanges;
        uint64_t rng = 0;
    };

    struct SingleBookState
    {
        std::vector<SingleBookOrder> orders;
        uint64_t rng = 0;
        bool orderTurn = false;
    };

    std::map<std::string, OptionDay> m_fixedOptionDays;

    State& Get(const std::string& symbol, int32_t now);
    State& GetVenueBook(const std::string& symbol, int32_t now);
    SingleBookState& GetSingleBook(const std::string& symbol, int32_t now);
    OptionBookState& GetOptionBook(const OptionContract& option);
    std::vector<OptionExchangeQuote> BookOf(const OptionContract& option);
    OptionDay ValuesOf(const OptionContract& option);
    void BuildChain(const std::string& underlying, int32_t serverTime);
    static uint64_t Next(uint64_t& rng);
    static int Uniform(uint64_t& rng, int lo, int hi);
    void SetQuoteFromMid(State& s, int32_t now);
    // A print against the symbol's quote; last, high, low, volume and the minute bar follow it.
    TradePrint Trade(State& s, const std::string& symbol, int32_t now);
    // Every book of the symbol back behind its quote: market makers' quotes through it join
    // it, single-book orders through it leave, single-venue orders through it go.
    void KeepBooksBehindQuote(State& s, const std::string& symbol);
    // The quote is the best of the market makers' quotes: where no maker stands at the quote
    // on a side, one (never the closed one) joins it with the quote's size. With
    // sizesFromBooks the quote's sizes then become the sums of the makers' at it.
    static void JoinQuote(State& s, bool sizesFromBooks);
    static void Stamp(State& s, int32_t now);
    void Anchor(State& s, const std::string& symbol, int32_t now);

    mutable std::mutex m_mutex;
    uint64_t m_seed;
    std::vector<std::string> m_universe;
    std::vector<OptionContract> m_options; // fixed after construction
    std::map<std::string, OptionBookState> m_optionBooks;
    std::map<std::string, std::size_t> m_chainCursors;
    std::map<std::string, State> m_states;
    uint64_t m_noiiRng;
    std::map<std::string, SingleBookState> m_singleBooks;
    // Single-book references are unique over every symbol, as the client indexes them.
    int32_t m_nextSingleRef = 5000000;
};

} // namespace simserver
