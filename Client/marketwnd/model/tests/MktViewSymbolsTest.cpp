/*
 * Checks how viewers share quote subscriptions. An MktViewSymbols object counts the rows per
 * symbol, subscribing with the first and unsubscribing with the last, by Release, Keep or its
 * destructor. The set of watched symbols and its cap span all viewers, so tests with two objects
 * affect each other through it.
 */
#include "MktViewSymbols.h"

#include "MktViewModelFixture.h"

#include <memory>

namespace {

using mktviewtest::ModelFixture;

class ViewerSymbols : public ModelFixture
{
};

TEST_F(ViewerSymbols, SubscribeOnTheFirstRowAndReleaseWithTheLast)
{
    MktViewSymbols rows;
    EXPECT_TRUE(rows.Hold("IBM"));
    EXPECT_TRUE(rows.Hold("IBM"));
    EXPECT_EQ(rows.Count("IBM"), 2);
    rows.Release("IBM");
    EXPECT_EQ(quotes.Take(), "+IBM/0");
    rows.Release("IBM");
    // One release more than there were holds: it must neither send a second "-IBM/0" nor push the
    // count below zero.
    rows.Release("IBM");
    EXPECT_EQ(quotes.Take(), "-IBM/0");
    EXPECT_EQ(rows.Count("IBM"), 0);
}

TEST_F(ViewerSymbols, KeepFollowsTheRowsAndReleasesWhatNoRowShows)
{
    MktViewSymbols rows;
    for (const char* s : {"A", "A", "A", "B", "C"})
        rows.Hold(s);
    quotes.Take();
    // Keep sets the counts to the rows listed: A falls from three to one and C rises from one to
    // two. One Release is then enough to unsubscribe A.
    rows.Keep({"A", "C", "C"});
    EXPECT_EQ(quotes.Take(), "-B/0");
    EXPECT_EQ(rows.Count("A"), 1);
    EXPECT_EQ(rows.Count("C"), 2);
    rows.Release("A");
    EXPECT_EQ(quotes.Take(), "-A/0");
}

TEST_F(ViewerSymbols, EachViewerSubscribesOnceAndGoingReleasesAll)
{
    auto first = std::make_unique<MktViewSymbols>();
    MktViewSymbols second;
    first->Hold("X");
    first->Hold("Y");
    second.Hold("X");
    // X is held by both viewers but counts once.
    EXPECT_EQ(MktViewSymbols::CountWatched(), 2);
    first.reset();
    EXPECT_EQ(quotes.Take(), "+X/0 +Y/0 +X/0 -X/0 -Y/0");
    EXPECT_TRUE(MktViewSymbols::IsWatched("X"));
    EXPECT_FALSE(MktViewSymbols::IsWatched("Y"));
}

// 201 distinct symbols watched: one more new symbol is refused, one already watched (by this
// viewer or another) is not, and a place freed by a release is taken again.
TEST_F(ViewerSymbols, TheCapRefusesOnlySymbolsNoViewerWatches)
{
    MktViewSymbols first;
    MktViewSymbols second;
    for (int i = 0; i <= MktViewSymbols::kMaxWatched; ++i)
        ASSERT_TRUE(first.Hold("S" + std::to_string(i)));
    quotes.Take();
    EXPECT_FALSE(second.Hold("NEW"));
    EXPECT_TRUE(second.Hold("S7"));
    EXPECT_TRUE(first.Hold("S8"));
    EXPECT_EQ(quotes.Take(), "+S7/0");
    // S0 was held by this viewer alone, so its release really frees a place. Releasing S7 would
    // not, as the second viewer still holds it.
    first.Release("S0");
    EXPECT_TRUE(second.Hold("NEW"));
    EXPECT_EQ(MktViewSymbols::CountWatched(), MktViewSymbols::kMaxWatched + 1);
}

} // namespace
