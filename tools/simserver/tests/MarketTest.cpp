#include "Market.h"

#include <gtest/gtest.h>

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
