/*
 * Checks the searches that turn an account, trader, branch, symbol or symbol prefix into a list of
 * account names. The fixture gives the three accounts branches and positions, and the searches
 * read them from the shared stores. Two further tests need no stored data: the overnight message
 * and the comparison of two account lists.
 */
#include "RiskSearch.h"

#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class RiskSearchTest : public tradewndtest::TradeWndFixture
{
protected:
    RiskSearchTest()
    {
        GetAccount(1001)->AccInt2 = 1;
        GetAccount(1002)->AccInt2 = 2;
        GetAccount(2001)->AccInt2 = 2;
        Hold(1001, "XAA", 1, 100);
        Hold(1001, "XAA", 3, 50); // a short in the same symbol: a second position
        // No shares, so this flat position must not bring ACC1002 into the search for XAA.
        Hold(1002, "XAA", 1, 0);
        Hold(1002, "#ESZ6", 2, 1);
        Hold(2001, "+XAA 261218C00010000", 2, 5);
    }
    static void Hold(int account, const char* symbol, int type, int shares)
    {
        st_Position p{};
        p.AccountId = account;
        std::strcpy(p.Symbol, symbol);
        p.PosType = static_cast<std::uint8_t>(type);
        p.Shares = shares;
        StorePosition(p, 0xFFFF);
    }
    using Names = std::vector<std::string>;
};

TEST_F(RiskSearchTest, EachSearchListsItsAccounts)
{
    EXPECT_EQ(RiskSearch::ByAccount("ACC1002"), Names{"ACC1002"});
    EXPECT_EQ(RiskSearch::ByAccount("NOPE"), Names{});
    EXPECT_EQ(RiskSearch::ByAccount(""), Names{});
    // trader1's entry on ACC1002 lacks bit 8.
    EXPECT_EQ(RiskSearch::ByTrader("trader1"), Names{"ACC1001"});
    EXPECT_EQ(RiskSearch::ByTrader("nobody"), Names{});
    // Semicolon, comma and blank all separate codes, and the unknown XX adds nothing. Results
    // follow the order of the codes, but the order within EST is not promised, so its two accounts
    // are sorted before the comparison.
    Names branch = RiskSearch::ByBranch("EST;XX, HQ");
    std::sort(branch.begin() + 0, branch.begin() + 2);
    EXPECT_EQ(branch, (Names{"ACC1002", "ACC2001", "ACC1001"}));
    // One name per matching position, none for a flat one.
    EXPECT_EQ(RiskSearch::BySymbol("XAA"), (Names{"ACC1001", "ACC1001"}));
    // The symbol must match as a whole; a leading part finds nothing.
    EXPECT_EQ(RiskSearch::BySymbol("XA"), Names{});
    EXPECT_EQ(RiskSearch::ByPrefix('#'), Names{"ACC1002"});
    EXPECT_EQ(RiskSearch::ByPrefix('+'), Names{"ACC2001"});
}

TEST(RiskOvernight, OneLinePerAccountOrAllOk)
{
    EXPECT_EQ(RiskSearch::OvernightMessage({}), "All Accounts are OK.");
    EXPECT_EQ(RiskSearch::OvernightMessage({"ACC1", "ACC2"}),
              "Account ACC1 has exceeded Overnight Buying Power.\r\n"
              "Account ACC2 has exceeded Overnight Buying Power.");
}

// The first list is the old one and the second the new one: 0 marks a name in both, 1 a name only
// in the new list and -1 a name only in the old.
TEST(RiskFeedChanges, UnchangedAddedRemoved)
{
    using Changes = std::map<std::string, int>;
    EXPECT_EQ(RiskSearch::FeedChanges({"A", "B"}, {"A", "B"}), (Changes{{"A", 0}, {"B", 0}}));
    EXPECT_EQ(RiskSearch::FeedChanges({"A"}, {"A", "C"}), (Changes{{"A", 0}, {"C", 1}}));
    EXPECT_EQ(RiskSearch::FeedChanges({"A", "B"}, {"B"}), (Changes{{"A", -1}, {"B", 0}}));
    EXPECT_EQ(RiskSearch::FeedChanges({}, {}), Changes{});
}

} // namespace
