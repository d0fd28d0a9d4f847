/*
 * Drives a seeded market step by step and checks the rules its data must keep: the same seed gives
 * the same run, quotes never cross, and every book stays behind the quote. The Step calls change a
 * symbol and return the change, while Snapshot, SingleBook, SingleVenueBook and OptionBook return
 * the state those changes add up to, so the tests compare one with the other. Seed, number of
 * symbols, number of option chains and server time go in through the constructor. Calls on one
 * market build on each other, so each test makes its own.
 */
#include "Market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

namespace simserver {
namespace {

// A text dump of what a market does over a few hundred steps.
std::string DumpSteps(uint64_t seed)
{
    Market m(seed, 50, 3, 1797163200);
    std::ostringstream out;
    auto universe = m.Universe();
    for (int i = 0; i < 300; ++i)
    {
        // 7 and 50 share no factor, so fifty steps visit each of the 50 symbols once and the 300
        // steps visit each six times: 0, 7, 14 and so on, with step 8 wrapping to 56 % 50 = 6.
        const std::string& s = universe[static_cast<std::size_t>(i * 7) % universe.size()];
        SymbolQuote q;
        // The three steps are separate statements so that they run in a fixed order. Inside one
        // output expression an older language standard would leave their order open, and two equal
        // seeds could then give different texts.
        uint16_t mask = m.StepQuote(s, i, q);
        BookChange b = m.StepBook(s, i);
        TradePrint p = m.StepPrint(s, i);
        out << s << ' ' << mask << ' ' << q.bid << ' ' << q.ask << ' ' << q.bidSize << ' '
            << b.entry.mmid << ' ' << b.entry.price << ' ' << b.entry.size << ' ' << p.price << ' '
            << p.size << '\n';
    }
    for (const auto& o : m.Options())
        out << o.symbol << '\n';
    return out.str();
}

TEST(Market, IsDeterministicForASeed)
{
    EXPECT_EQ(DumpSteps(7), DumpSteps(7));
    // Without this line a market that ignored its seed would pass.
    EXPECT_NE(DumpSteps(7), DumpSteps(8));
}

TEST(Market, QuotesStayOrderedAndPrintsMoveTheLast)
{
    Market m(3, 10, 2);
    EXPECT_EQ(m.Universe().size(), 10u);
    EXPECT_EQ(m.Options().size(), 84u); // two chains: three expiries of seven strikes, both sides
    for (int i = 0; i < 1000; ++i)
    {
        SymbolQuote q;
        m.StepQuote("XAB", i, q);
        ASSERT_LT(q.bid, q.ask);
        ASSERT_GT(q.bid, 0.0);
    }
    TradePrint p = m.StepPrint("NEWSYM", 5);
    SymbolQuote after = m.Snapshot("NEWSYM", 5);
    // The print just made becomes the last price at once, and it sits at the back of the history,
    // so prints run from oldest to newest.
    EXPECT_EQ(after.last, p.price);
    EXPECT_EQ(after.prints.back().size, p.size);
    EXPECT_EQ(after.bids.size(), after.asks.size());
}

// A day stays within a few percent of where it began; the walk used to wander 15 % in twenty
// minutes of the demo.
TEST(Market, TheWalkStaysWithinItsReachOfWhereTheDayBegan)
{
    Market m(6, 8, 0);
    for (const std::string& symbol : m.Universe())
    {
        const SymbolQuote start = m.Snapshot(symbol, 1);
        // The limits are a share of the bid plus one cent. At a bid of 50.00 the previous close
        // may lie 1.01 away and the open 0.51.
        EXPECT_LE(std::abs(start.prevClose - start.bid), start.bid * 0.02 + 0.01) << symbol;
        EXPECT_LE(std::abs(start.open - start.bid), start.bid * 0.01 + 0.01) << symbol;
        // The reach is a percentage of the starting bid but at least five cents, so that a cheap
        // symbol still has room to move. Two more cents are allowed on top.
        const double reach = std::max(0.05, start.bid * Market::kWalkReachPercent / 100) + 0.02;
        double lowest = start.bid;
        double highest = start.bid;
        for (int i = 0; i < 5000; ++i)
        {
            SymbolQuote q;
            // Times go on from the snapshot's 1, so the symbol never sees time run backwards.
            m.StepQuote(symbol, 2 + i, q);
            lowest = std::min(lowest, q.bid);
            highest = std::max(highest, q.bid);
        }
        EXPECT_GE(lowest, start.bid - reach - 1e-9) << symbol;
        EXPECT_LE(highest, start.bid + reach + 1e-9) << symbol;
        // The bounds above would also hold for a bid that never moved, so the bid must have
        // covered more than four cents as well.
        EXPECT_GT(highest - lowest, 0.04) << symbol << " still walks";
    }
}

// Whatever moves a symbol, each of its books stays behind the quote (no bid above the quote's
// bid, no ask below its ask), so no book crosses itself or another; market makers' quotes,
// single-book and single-venue orders used to stay where the walk left them. The market
// makers' best quotes are the quote, with its sizes: level 2 trailed level 1 by a few cents.
TEST(Market, NoBookCrossesTheQuoteAndTheMakersBestIsTheQuoteWhateverMovesTheMarket)
{
    Market m(4, 10, 0);
    const std::string symbol = "XAB";
    // Both books are asked for before the first move, so the loop checks books that already held
    // orders when the quote moved away from them.
    m.SingleBook(symbol, 1);
    m.SingleVenueBook(symbol, 1);
    // With a quote of 10.00 / 10.02 an ask at 10.02 is behind and one at 10.01 is not. The 1e-9
    // absorbs the rounding of prices that come from dividing cents by 100.
    auto behind = [](bool ask, double price, double bid, double quoteAsk) {
        return ask ? price >= quoteAsk - 1e-9 : price <= bid + 1e-9;
    };
    for (int i = 1; i <= 3000; ++i)
    {
        SymbolQuote moved;
        SingleBookChange change;
        // Each kind of move takes its turn, so a book left behind by any one of them is caught by
        // the checks of that same step.
        switch (i % 4)
        {
        case 0:
            m.StepQuote(symbol, i, moved);
            break;
        case 1:
            m.StepBook(symbol, i);
            break;
        case 2:
            // The single-venue book is stepped here only when the single book reports no change.
            if (!m.StepSingleBook(symbol, i, change))
                m.StepSingleVenueBook(symbol, i);
            break;
        default:
            m.StepPrint(symbol, i);
            break;
        }
        // Happens at steps 500, 1500 and 2500: up a dollar twice, then down two, so both sides are
        // pushed and the price ends near its old range.
        if (i % 1000 == 500)
        {
            // A test's touch a dollar away: every book follows at once.
            const double bid = m.Snapshot(symbol, i).bid + (i < 2000 ? 1.0 : -2.0);
            m.SetTouch(symbol, bid, bid + 0.02);
        }
        const SymbolQuote q = m.Snapshot(symbol, i);
        ASSERT_LT(q.bid, q.ask) << "step " << i;
        for (bool ask : {false, true})
        {
            uint32_t atQuote = 0;
            for (const BookEntry& e : ask ? q.asks : q.bids)
            {
                // An entry of size 0 offers nothing, so its price is not held to the rule.
                ASSERT_TRUE(e.size == 0 || behind(ask, e.price, q.bid, q.ask))
                    << "step " << i << " " << e.mmid << " " << e.price;
                if (e.size != 0 && std::abs(e.price - (ask ? q.ask : q.bid)) < 1e-9)
                    atQuote += e.size;
            }
            // The quote's size is the sum over the makers at its price: 300 and 200 shares at the
            // best bid must give a bidSize of 500.
            ASSERT_EQ(atQuote, ask ? q.askSize : q.bidSize) << "step " << i << " ask " << ask;
        }
        for (const SingleBookOrder& o : m.SingleBook(symbol, i))
            ASSERT_TRUE(behind(o.ask, o.cents / 100.0, q.bid, q.ask)) << "step " << i;
        const VenueBook venue = m.SingleVenueBook(symbol, i);
        // Only the front order is compared, because it has the best price of its side and the
        // others are no closer to the quote. An empty side passes.
        ASSERT_TRUE(venue.bids.empty() || behind(false, venue.bids.front().Price(), q.bid, q.ask))
            << "step " << i;
        ASSERT_TRUE(venue.asks.empty() || behind(true, venue.asks.front().Price(), q.bid, q.ask))
            << "step " << i;
    }
}

// Every print counts, and a reader gets those it has not seen, oldest first.
TEST(Market, PrintsSinceGivesThePrintsAReaderHasNotSeen)
{
    Market m(2, 4, 0);
    uint64_t seen = 0;
    // The call moves seen forward past what it returns, which is why the same call repeated below
    // finds nothing.
    EXPECT_EQ(m.PrintsSince("XAA", seen, 1).size(), 10u) << "the seeded history";
    EXPECT_TRUE(m.PrintsSince("XAA", seen, 1).empty());
    const TradePrint first = m.StepPrint("XAA", 2);
    const TradePrint second = m.StepPrint("XAA", 3);
    const std::vector<TradePrint> fresh = m.PrintsSince("XAA", seen, 3);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].time, first.time);
    EXPECT_EQ(fresh[1].price, second.price);
    const SymbolQuote q = m.Snapshot("XAA", 3);
    // After reading everything, the reader's position equals the symbol's own count of prints. The
    // two would drift apart if a print were skipped or given twice.
    EXPECT_EQ(seen, q.printCount);
    EXPECT_EQ(q.last, second.price);
    EXPECT_LE(q.low, q.last);
    EXPECT_GE(q.high, q.last);
}

// Writes the book as text, bids before the bar and asks after it, an order reading like
// B17@1005x300. The orders keep their sequence, so two books that differ only in who stands first
// at a price give different texts.
std::string Dump(const VenueBook& book)
{
    std::ostringstream out;
    for (const auto* side : {&book.bids, &book.asks})
    {
        for (const VenueOrder& o : *side)
            out << o.side << o.ref << '@' << o.priceCents << 'x' << o.shares << ' ';
        out << '|';
    }
    return out.str();
}

// Applies a change as a client does: a new order after those of its price, new shares, or
// (0 shares) the order's removal.
void Apply(VenueBook& book, const VenueChange& change)
{
    auto& side = change.order.side == 'B' ? book.bids : book.asks;
    if (change.add)
    {
        // Finds the first order with a strictly worse price, so an equal price is passed over and
        // the new order queues last there. A bid of 1005 added to 1005, 1005, 1003 goes in before
        // the 1003.
        auto at = std::find_if(side.begin(), side.end(), [&](const VenueOrder& o) {
            return change.order.side == 'B' ? o.priceCents < change.order.priceCents
                                            : o.priceCents > change.order.priceCents;
        });
        side.insert(at, change.order);
        return;
    }
    auto it = std::find_if(side.begin(), side.end(),
                           [&](const VenueOrder& o) { return o.ref == change.order.ref; });
    // Stops before the end iterator is used. A fatal assertion leaves only this function, so the
    // caller has to wrap the call to stop its own test too.
    ASSERT_NE(it, side.end()) << "a change of an unknown order";
    if (change.order.shares == 0)
        side.erase(it);
    else
        it->shares = change.order.shares;
}

TEST(Market, TheSingleVenueBookChangesOnlyThroughItsPackets)
{
    Market m(5);
    // From here on the copy is changed only by the returned packets. A change the market made
    // without reporting it would show up in the comparison after the loop.
    VenueBook copy = m.SingleVenueBook("XAB", 1);
    EXPECT_GT(copy.bids.size(), 3u);
    int adds = 0;
    int removals = 0;
    int moves = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const std::vector<VenueChange> changes = m.StepSingleVenueBook("XAB", i);
        ASSERT_FALSE(changes.empty());
        // A step of two changes counts as a move; its two prices have to differ.
        moves += changes.size() == 2 ? 1 : 0;
        // A move to the price it left would go unseen by a stream that sends what changed.
        ASSERT_TRUE(changes.size() == 1 ||
                    changes.front().order.priceCents != changes.back().order.priceCents);
        for (const VenueChange& change : changes)
        {
            adds += change.add ? 1 : 0;
            removals += !change.add && change.order.shares == 0 ? 1 : 0;
            ASSERT_NO_FATAL_FAILURE(Apply(copy, change));
        }
        const VenueBook book = m.SingleVenueBook("XAB", i);
        ASSERT_FALSE(book.bids.empty() || book.asks.empty());
        ASSERT_LT(book.bids.front().priceCents, book.asks.front().priceCents) << "never crossed";
        ASSERT_LE(book.bids.size(), 40u);
    }
    // The texts match only if price, shares, reference and place in the queue agree for every
    // order.
    EXPECT_EQ(Dump(copy), Dump(m.SingleVenueBook("XAB", 0)));
    EXPECT_GT(adds, 500);
    EXPECT_GT(removals, 500);
    EXPECT_GT(moves, 100);
    int shared = 0;
    // Orders at one price are neighbours in a sorted book, so comparing each with the one before
    // it is enough.
    for (size_t i = 1; i < copy.bids.size(); ++i)
        shared += copy.bids[i].priceCents == copy.bids[i - 1].priceCents ? 1 : 0;
    EXPECT_GT(shared, 0) << "several orders at a price";

    Market again(5);
    again.SingleVenueBook("XAB", 1);
    // The first market had its book read after each step and this one does not. Equal results show
    // that reading the book does not disturb the random sequence.
    for (int i = 0; i < 3000; ++i)
        again.StepSingleVenueBook("XAB", i);
    EXPECT_EQ(Dump(again.SingleVenueBook("XAB", 0)), Dump(copy)) << "the seed decides";
}

TEST(Market, ImbalanceItemsCoverTheFirstHalfOfTheUniverse)
{
    Market m(2, 10, 0);
    std::set<std::string> symbols;
    for (int i = 0; i < 500; ++i)
    {
        const NoiiItem item = m.StepNoii(i);
        symbols.insert(item.symbol);
        ASSERT_GT(item.reference, 0.0);
        ASSERT_LE(std::abs(item.nearPrice - item.reference), 0.1 + 1e-9);
        // The direction follows the sign of the imbalance: B above zero, S below zero and N for
        // exactly zero.
        ASSERT_EQ(item.direction, item.imbalance > 0 ? 'B' : item.imbalance < 0 ? 'S' : 'N');
    }
    const auto universe = m.Universe();
    // Equality works both ways: the 500 items must reach all five of the first symbols and none of
    // the other five.
    EXPECT_EQ(symbols, std::set<std::string>(universe.begin(), universe.begin() + 5));
}

TEST(Market, ASymbolFirstAskedForWithoutATimeTakesTheFirstTimeGiven)
{
    Market m(3, 4, 0);
    // Time 0 stands for no time given. The history is made with empty stamps, and the first call
    // that brings a real time fills them in, here 36000.
    EXPECT_EQ(m.Snapshot("XAB", 0).prints.front().time, 0);
    const SymbolQuote q = m.Snapshot("XAB", 36000);
    EXPECT_EQ(q.time, 36000);
    EXPECT_EQ(q.bids.front().time, 36000);
    EXPECT_EQ(q.asks.back().time, 36000);
    for (const TradePrint& p : q.prints)
        EXPECT_EQ(p.time, 36000) << "the history's prints";
    EXPECT_EQ(m.Snapshot("XAB", 40000).prints.front().time, 36000) << "stamped once";
}

TEST(Market, PrintsArePlacedAgainstTheirQuoteOnVariedExchangesAndVenues)
{
    Market m(5, 4, 0);
    std::set<int> places;
    std::set<char> exchanges;
    std::set<int> venues;
    std::set<int> venueFlags;
    int atSigns = 0;
    for (int i = 0; i < 400; ++i)
    {
        // The quote is taken before the print, because the place in the flags is judged against
        // the market the print met.
        const SymbolQuote before = m.Snapshot("XAA", i);
        const TradePrint p = m.StepPrint("XAA", i);
        const int place = p.flags & 0x0F;
        places.insert(place);
        // The low four bits name the place. Against 10.00 / 10.02 a print at 10.03 gives 4, 10.02
        // gives 1, 10.01 gives 0, 10.00 gives 2 and 9.99 gives 8.
        const int expected = p.price > before.ask    ? 0x4
                             : p.price < before.bid  ? 0x8
                             : p.price == before.ask ? 0x1
                             : p.price == before.bid ? 0x2
                                                     : 0;
        ASSERT_EQ(place, expected) << p.price << " against " << before.bid << "/" << before.ask;
        EXPECT_EQ(p.flags & 0xF0, 0x60) << "the last and the volume";
        // The bits above the low byte hold a character. The limits after the loop want '@' on more
        // than 250 of the 400 prints but not on all.
        atSigns += (p.flags >> 8) == '@' ? 1 : 0;
        exchanges.insert(p.exchange);
        venues.insert(p.venue);
        venueFlags.insert(p.venueFlags);
    }
    EXPECT_EQ(places, (std::set<int>{0, 1, 2, 4, 8}));
    EXPECT_GT(atSigns, 250);
    EXPECT_LT(atSigns, 400);
    EXPECT_GE(exchanges.size(), 10u);
    EXPECT_EQ(venues, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(venueFlags, (std::set<int>{0, 1, 2, 3}));
}

// The parts of an option code, read apart from the system's own parser.
struct OptionCodeParts
{
    std::string root;
    bool call = false;
    int year = 0, month = 0, day = 0;
    double strike = 0;
};

// Reads one character as a number up to 35: digits stand for themselves and letters go on from 10,
// so C is 12 and G is 16.
int DateValue(char c)
{
    return c >= 'A' ? c - 'A' + 10 : c - '0';
}

OptionCodeParts ReadOptionCode(const std::string& code)
{
    OptionCodeParts parts;
    const std::size_t side = code.find_first_of("^*");
    // A code needs a leading plus, a side mark and three date characters after it. Anything else
    // returns the empty defaults, whose root then fails the caller's comparison.
    if (code.empty() || code[0] != '+' || side == std::string::npos || side + 4 > code.size())
        return parts;
    // +XAA^GC150 gives root XAA, a call, year 2010 + 16 = 2026, month 12, day 1 and strike 50.
    parts.root = code.substr(1, side - 1);
    parts.call = code[side] == '^';
    parts.year = 2010 + DateValue(code[side + 1]);
    parts.month = DateValue(code[side + 2]);
    parts.day = DateValue(code[side + 3]);
    parts.strike = std::stod(code.substr(side + 4));
    return parts;
}

struct ChainRow
{
    // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int32_t serverTime; // noon UTC, the same date in every time zone of the hours -11 to +11
    std::vector<std::string> months; // year and month characters of the three expiries
};

class MarketChain : public testing::TestWithParam<ChainRow>
{
};

TEST_P(MarketChain, ExpiresOnTheThirdFridaysAfterTheServerDateThatItsCodesName)
{
    const int32_t now = GetParam().serverTime;
    Market m(1, 50, 3, now);
    for (const std::string underlying : {"XAA", "XABC", "XAC"})
    {
        const std::vector<OptionContract> chain = m.Chain(underlying);
        // Three expiries of seven strikes, each with a call and a put: 3 * 7 * 2 = 42.
        ASSERT_EQ(chain.size(), 42u) << underlying;
        const double price = m.Snapshot(underlying, 0).bid;
        std::vector<std::string> months;
        // A set, because the call and the put of a strike share it: 14 contracts leave seven
        // strikes for an expiry.
        std::map<int32_t, std::set<double>> strikes;
        for (std::size_t i = 0; i < chain.size(); ++i)
        {
            const OptionContract& o = chain[i];
            SCOPED_TRACE(o.symbol);
            const OptionContract* found = m.FindOption(o.symbol);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->expiry, o.expiry);
            const OptionCodeParts code = ReadOptionCode(o.symbol);
            EXPECT_EQ(code.root, underlying);
            EXPECT_EQ(code.call, o.call);
            EXPECT_EQ(o.call, i % 2 == 0) << "the call before the put";
            EXPECT_DOUBLE_EQ(code.strike, o.strike);
            EXPECT_LE(o.symbol.size(), 19u);
            // Expiry: local midnight of the third Friday counted from the code's date.
            std::tm t{};
            const std::time_t expiry = o.expiry;
            localtime_r(&expiry, &t);
            EXPECT_GT(o.expiry, now);
            EXPECT_EQ(t.tm_wday, 5);
            EXPECT_EQ(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec, 0);
            EXPECT_EQ(t.tm_year + 1900, code.year);
            EXPECT_EQ(t.tm_mon + 1, code.month);
            // The code carries day 1 whatever the expiry's real day is. The third Friday itself
            // lies from the 15th to the 21st, since the first Friday falls on the 1st to the 7th.
            EXPECT_EQ(code.day, 1);
            EXPECT_GE(t.tm_mday, 15) << "the third Friday";
            EXPECT_LE(t.tm_mday, 21);
            const std::size_t side = o.symbol.find_first_of("^*");
            const std::string month = o.symbol.substr(side + 1, 2);
            // A month is noted whenever it differs from the one before. Contracts out of expiry
            // order would note a month twice and fail the comparison below.
            if (months.empty() || months.back() != month)
                months.push_back(month);
            strikes[o.expiry].insert(o.strike);
        }
        EXPECT_EQ(months, GetParam().months) << underlying;
        for (const auto& [expiry, set] : strikes)
        {
            EXPECT_EQ(set.size(), 7u);
            EXPECT_LT(*set.begin(), price);
            EXPECT_GT(*set.rbegin(), price);
        }
    }
    // The market was made with three chains, so a symbol beyond those three has none.
    EXPECT_TRUE(m.Chain("XAD").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dates, MarketChain,
    testing::Values(ChainRow{"BeforeTheMonthsThirdFriday", 1797163200, {"GC", "H1", "H2"}},
                    ChainRow{"AfterItTheNextYearsMonths", 1797681600, {"H1", "H2", "H3"}},
                    ChainRow{"OnTheExpiryDayTheMonthIsGone", 1774008000, {"G4", "G5", "G6"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Market, AnOptionsQuoteIsTheBestOfItsExchangesAndItsTouch)
{
    Market m(1, 50, 3, 1797163200);
    for (const OptionContract& o : m.Chain("XAA"))
    {
        SCOPED_TRACE(o.symbol);
        for (int step = 0; step < 20; ++step)
        {
            // The first round checks the book as it starts, the other nineteen check it after a
            // change.
            const std::vector<OptionExchangeQuote> book =
                step == 0 ? m.OptionBook(o) : m.StepOptionBook(o);
            ASSERT_EQ(book.size(), 5u);
            const OptionDay day = m.OptionValues(o);
            double bestBid = 0, bestAsk = 1e9;
            std::set<char> exchanges;
            for (const OptionExchangeQuote& e : book)
            {
                EXPECT_GT(e.bid, 0.0);
                EXPECT_LT(e.bid, e.ask);
                EXPECT_GT(e.bidSize, 0u);
                bestBid = std::max(bestBid, e.bid);
                bestAsk = std::min(bestAsk, e.ask);
                exchanges.insert(e.exchange);
                // The named exchange must really show the best price. Others may show the same
                // price, so the test does not ask that it be the only one.
                if (e.exchange == day.bidExchange)
                {
                    EXPECT_EQ(e.bid, day.bid);
                }
                if (e.exchange == day.askExchange)
                {
                    EXPECT_EQ(e.ask, day.ask);
                }
            }
            EXPECT_EQ(exchanges.size(), 5u);
            EXPECT_EQ(day.bid, bestBid);
            EXPECT_EQ(day.ask, bestAsk);
            EXPECT_LT(day.bid, day.ask);
            EXPECT_GE(day.high, day.low);
            EXPECT_EQ(day.openInterest, o.openInterest);
            // Orders in the option fill at its quote, not at a stock's.
            double bid = 0, ask = 0;
            uint32_t bidSize = 0, askSize = 0;
            m.Touch(o.symbol, bid, ask, bidSize, askSize);
            EXPECT_EQ(bid, day.bid);
            EXPECT_EQ(ask, day.ask);
            EXPECT_EQ(bidSize, day.bidSize);
            EXPECT_EQ(askSize, day.askSize);
        }
    }
    // In the money by the distance to the strike, plus time value.
    const OptionContract deepCall = m.Chain("XAA").front();
    const OptionDay day = m.OptionValues(deepCall);
    const SymbolQuote q = m.Snapshot("XAA", 0);
    // The bid is the stock's middle price less the strike, plus 0.35. With a middle of 50.01 and a
    // strike of 47 it must lie from 3.30 to 3.42.
    EXPECT_NEAR(day.bid, (q.bid + q.ask) / 2 - deepCall.strike + 0.35, 0.06);
}

} // namespace
} // namespace simserver
