#include "Market.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace simserver
