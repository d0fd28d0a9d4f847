#include "Market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace simserver {
namespace {

// A text dump of what a market does over a few hundred steps.
std::string DumpSteps(uint64_t seed)
{
    Market m(seed);
    std::ostringstream out;
    auto universe = m.Universe();
    for (int i = 0; i < 300; ++i)
    {
        const std::string& s = universe[static_cast<std::size_t>(i * 7) % universe.size()];
        SymbolQuote q;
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
    EXPECT_NE(DumpSteps(7), DumpSteps(8));
}

TEST(Market, QuotesStayOrderedAndPrintsMoveTheLast)
{
    Market m(3, 10, 2);
    EXPECT_EQ(m.Universe().size(), 10u);
    EXPECT_EQ(m.Options().size(), 12u); // two chains of three strikes, calls and puts
    for (int i = 0; i < 1000; ++i)
    {
        SymbolQuote q;
        m.StepQuote("XAB", i, q);
        ASSERT_LT(q.bid, q.ask);
        ASSERT_GT(q.bid, 0.0);
    }
    TradePrint p = m.StepPrint("NEWSYM", 5);
    SymbolQuote after = m.Snapshot("NEWSYM", 5);
    EXPECT_EQ(after.last, p.price);
    EXPECT_EQ(after.prints.back().size, p.size);
    EXPECT_EQ(after.bids.size(), after.asks.size());
}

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
        auto at = std::find_if(side.begin(), side.end(), [&](const VenueOrder& o) {
            return change.order.side == 'B' ? o.priceCents < change.order.priceCents
                                            : o.priceCents > change.order.priceCents;
        });
        side.insert(at, change.order);
        return;
    }
    auto it = std::find_if(side.begin(), side.end(),
                           [&](const VenueOrder& o) { return o.ref == change.order.ref; });
    ASSERT_NE(it, side.end()) << "a change of an unknown order";
    if (change.order.shares == 0)
        side.erase(it);
    else
        it->shares = change.order.shares;
}

TEST(Market, TheSingleVenueBookChangesOnlyThroughItsPackets)
{
    Market m(5);
    VenueBook copy = m.SingleVenueBook("XAB", 1);
    EXPECT_GT(copy.bids.size(), 3u);
    int adds = 0;
    int removals = 0;
    int moves = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const std::vector<VenueChange> changes = m.StepSingleVenueBook("XAB", i);
        ASSERT_FALSE(changes.empty());
        moves += changes.size() == 2 ? 1 : 0;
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
    EXPECT_EQ(Dump(copy), Dump(m.SingleVenueBook("XAB", 0)));
    EXPECT_GT(adds, 500);
    EXPECT_GT(removals, 500);
    EXPECT_GT(moves, 100);
    int shared = 0;
    for (size_t i = 1; i < copy.bids.size(); ++i)
        shared += copy.bids[i].priceCents == copy.bids[i - 1].priceCents ? 1 : 0;
    EXPECT_GT(shared, 0) << "several orders at a price";

    Market again(5);
    again.SingleVenueBook("XAB", 1);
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
        ASSERT_EQ(item.direction, item.imbalance > 0 ? 'B' : item.imbalance < 0 ? 'S' : 'N');
    }
    const auto universe = m.Universe();
    EXPECT_EQ(symbols, std::set<std::string>(universe.begin(), universe.begin() + 5));
}

TEST(Market, ASymbolFirstAskedForWithoutATimeTakesTheFirstTimeGiven)
{
    Market m(3, 4, 0);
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
        const SymbolQuote before = m.Snapshot("XAA", i);
        const TradePrint p = m.StepPrint("XAA", i);
        const int place = p.flags & 0x0F;
        places.insert(place);
        const int expected = p.price > before.ask    ? 0x4
                             : p.price < before.bid  ? 0x8
                             : p.price == before.ask ? 0x1
                             : p.price == before.bid ? 0x2
                                                     : 0;
        ASSERT_EQ(place, expected) << p.price << " against " << before.bid << "/" << before.ask;
        EXPECT_EQ(p.flags & 0xF0, 0x60) << "the last and the volume";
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

} // namespace
} // namespace simserver
