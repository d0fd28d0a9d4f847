/*
 * Checks the filter that picks orders and trades for display, first how text commands set its
 * criteria and then which records pass. The DoCommand cases run statements on a new filter and
 * compare all criteria, written as one line by Criteria, with the cleared line plus the expected
 * changes. The Match cases set one criterion, adjust a default order and trade, and ask for both
 * answers. A record has to meet the criterion and also pass a visibility rule based on its account
 * and the trader who entered it.
 */
#include "COrderTradeFilter.h"

#include "TradeWndFixture.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using tradewndtest::TradeWndFixture;

// The criteria in one line, for comparing whole filters.
std::string Criteria(const COrderTradeFilter& f)
{
    // The form matters: name=value, parted by single spaces. The DoCommand test cuts its expected
    // line by it, so a value with a space in it could not be compared.
    std::ostringstream out;
    out << "status=" << f.GetStatus() << " symbol=" << f.GetSymbol() << " route=" << f.GetRoute()
        << " token=" << f.GetToken() << " branch=" << f.GetBranchId()
        << " trader=" << f.GetTraderId() << " account=" << f.GetAccountId()
        << " category=" << f.GetCategory() << " side=" << f.GetSide();
    return out.str();
}

// Taken from a new filter, so the cases name just what a statement changes and follow along when a
// default does.
const std::string kCleared = Criteria(COrderTradeFilter());

struct CommandCase
{
    const char* name;
    std::vector<const char*> statements;
    // One answer per statement. SetFilter with a field answers 1 even if the field is unknown;
    // SetFilter alone answers 0, and so does ClearFilter although it does its work.
    std::vector<int> results;
    // The criteria that differ from a cleared filter, or "" for none.
    const char* changed;
};

class DoCommand : public TradeWndFixture, public ::testing::WithParamInterface<CommandCase>
{
};

// A case's statements run on the same filter, so a second one shows whether it keeps or clears
// what the first one set.
TEST_P(DoCommand, SetsTheNamedCriterionAndAnswersWhetherItWasASetFilter)
{
    const CommandCase& c = GetParam();
    COrderTradeFilter filter;
    std::vector<int> results;
    for (const char* statement : c.statements)
        results.push_back(filter.DoCommand(statement));
    EXPECT_EQ(results, c.results);
    std::string expected = kCleared;
    // Each changed criterion is given as "name=value".
    std::istringstream changes(c.changed);
    for (std::string change; changes >> change;)
    {
        // For symbol=XAB the name is "symbol=", and the text from there up to the next space is
        // replaced. The side stands last, so its value runs to the end of the line.
        const std::string name = change.substr(0, change.find('=') + 1);
        const size_t at = expected.find(name);
        const size_t end = expected.find(' ', at);
        expected.replace(at, (end == std::string::npos ? expected.size() : end) - at, change);
    }
    EXPECT_EQ(Criteria(filter), expected);
}

// Values that cannot be resolved are treated differently by field: an unknown branch becomes 0 and
// an unknown account -2, which let nothing pass, while an unknown trader keeps the previous one.
// Leaving the value out clears the branch, trader or side. Command and field words match in any
// case, but category letters do not: "t" leaves R in place.
INSTANTIATE_TEST_SUITE_P(
    COrderTradeFilter, DoCommand,
    ::testing::Values(
        CommandCase{"Empty", {""}, {0}, ""}, CommandCase{"OtherCommand", {"DoFilter"}, {0}, ""},
        CommandCase{"SetFilterAlone", {"SetFilter"}, {0}, ""},
        CommandCase{"UnknownField", {"SetFilter Colour Red"}, {1}, ""},
        CommandCase{"WordsInAnyCase", {"setfilter SYMBOL XAB"}, {1}, "symbol=XAB"},
        CommandCase{"SymbolCutTo19",
                    {"SetFilter Symbol ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                    {1},
                    "symbol=ABCDEFGHIJKLMNOPQRS"},
        CommandCase{"OptionSymbolGivesThePlusAlone", {"SetFilter Symbol +XAA^C"}, {1}, "symbol=+"},
        CommandCase{"Status", {"SetFilter Status Open"}, {1}, "status=Open"},
        CommandCase{"RouteCutTo9", {"SetFilter Route ABCDEFGHIJK"}, {1}, "route=ABCDEFGHI"},
        CommandCase{"Token", {"SetFilter Token C77"}, {1}, "token=C77"},
        CommandCase{"Branch", {"SetFilter Branch EST"}, {1}, "branch=2"},
        CommandCase{"UnknownBranchLetsNoBranchPass", {"SetFilter Branch XYZ"}, {1}, "branch=0"},
        CommandCase{"BranchWithoutValue", {"SetFilter Branch EST", "SetFilter Branch"}, {1, 1}, ""},
        CommandCase{"Account", {"SetFilter Account ACC1002"}, {1}, "account=1002"},
        CommandCase{
            "UnknownAccountLetsNoAccountPass", {"SetFilter Account NOSUCH"}, {1}, "account=-2"},
        CommandCase{"Trader", {"SetFilter Trader trader2"}, {1}, "trader=102"},
        CommandCase{"UnknownTraderKeepsThePrevious",
                    {"SetFilter Trader trader2", "SetFilter Trader nobody"},
                    {1, 1},
                    "trader=102"},
        CommandCase{
            "TraderWithoutValue", {"SetFilter Trader trader2", "SetFilter Trader"}, {1, 1}, ""},
        CommandCase{"CategoryT", {"SetFilter Category T"}, {1}, "category=1"},
        CommandCase{"CategoryR", {"SetFilter Category Real"}, {1}, "category=2"},
        CommandCase{"LowerCaseCategoryKeepsIt",
                    {"SetFilter Category R", "SetFilter Category t"},
                    {1, 1},
                    "category=2"},
        CommandCase{"SideBuy", {"SetFilter Side B"}, {1}, "side=1"},
        CommandCase{"SideSell", {"SetFilter Side Sell"}, {1}, "side=2"},
        CommandCase{
            "OtherSideLetterKeepsIt", {"SetFilter Side S", "SetFilter Side X"}, {1, 1}, "side=2"},
        CommandCase{"SideWithoutValueClearsIt", {"SetFilter Side S", "SetFilter Side"}, {1, 1}, ""},
        CommandCase{"ClearFilterAnswersZero",
                    {"SetFilter Symbol XAB", "SetFilter Side B", "clearfilter"},
                    {1, 1, 0},
                    ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The change function edits the default records before they are matched, and nullptr leaves them
// as built. The order and trade fields are the expected answers, 1 for a record that passes and 0
// for one that does not.
struct MatchCase
{
    const char* name;
    const char* statement;
    void (*change)(st_Order& order, st_Trade& trade);
    int order;
    int trade;
};

class Match : public TradeWndFixture, public ::testing::WithParamInterface<MatchCase>
{
};

// The unchanged pair passes a cleared filter, so a 0 in a case comes from its statement or its
// change. The cases show these defaults to be open buys of branch HQ outside the training
// category.
TEST_P(Match, RecordsPassEveryCriterionAndTheVisibilityRule)
{
    const MatchCase& c = GetParam();
    COrderTradeFilter filter;
    filter.DoCommand(c.statement);
    st_Order order = Order(9001);
    st_Trade trade = Trade(7001);
    if (c.change)
        c.change(order, trade);
    EXPECT_EQ(filter.MatchOrder(&order), c.order);
    EXPECT_EQ(filter.MatchTrade(&trade), c.trade);
}

// The status bit that marks a training record. With it set, an order or trade no longer passes
// category T; without it, category R drops both.
constexpr int kTraining = 1 << 24;

INSTANTIATE_TEST_SUITE_P(
    COrderTradeFilter, Match,
    ::testing::Values(
        MatchCase{"Cleared", "ClearFilter", nullptr, 1, 1},
        MatchCase{"CategoryTKeepsRealRecords", "SetFilter Category T", nullptr, 1, 1},
        MatchCase{"CategoryTDropsTraining", "SetFilter Category T",
                  [](st_Order& order, st_Trade& trade) {
                      order.StatusBit |= kTraining;
                      trade.StatusBit |= kTraining;
                  },
                  0, 0},
        MatchCase{"CategoryRKeepsOnlyTraining", "SetFilter Category R", nullptr, 0, 0},
        MatchCase{"SideSellDropsBuys", "SetFilter Side S", nullptr, 0, 0},
        MatchCase{"SideSellKeepsShorts", "SetFilter Side S",
                  [](st_Order& order, st_Trade& trade) {
                      // Swaps the 0x40 bit for 0x80 and leaves the others alone. Both records then
                      // pass the sell filter that drops the unchanged pair in the case before.
                      order.StatusBit = (order.StatusBit & ~0x40) | 0x80;
                      trade.StatusBit = (trade.StatusBit & ~0x40) | 0x80;
                  },
                  1, 1},
        MatchCase{"StatusOpenTakesAnyOpenOrder", "SetFilter Status Open", nullptr, 1, 1},
        MatchCase{"StatusOpenDropsClosedRecords", "SetFilter Status Open",
                  [](st_Order& order, st_Trade& trade) {
                      // The assignment replaces all status bits of the order, and lvsqty goes to 0
                      // as well, so nothing marks it as open. The trade just loses kOpen.
                      order.StatusBit = st_Order::kExecuted;
                      order.lvsqty = 0;
                      trade.StatusBit &= ~st_Trade::kOpen;
                  },
                  0, 0},
        MatchCase{"StatusTextOfTheOrder", "SetFilter Status Accepted", nullptr, 1, 0},
        MatchCase{"CanceledTradesAreTheClosedOnes", "SetFilter Status Canceled",
                  [](st_Order&, st_Trade& trade) { trade.StatusBit &= ~st_Trade::kOpen; }, 0, 1},
        MatchCase{"UnknownBranchCode", "SetFilter Branch XYZ", nullptr, 0, 0},
        MatchCase{"Branch", "SetFilter Branch HQ", nullptr, 1, 1},
        MatchCase{"UnknownAccountName", "SetFilter Account NOSUCH", nullptr, 0, 0},
        MatchCase{"Token", "SetFilter Token C9001", nullptr, 1, 0},
        MatchCase{"Trader", "SetFilter Trader trader2", nullptr, 0, 0},
        MatchCase{"AccountWithoutAccess", "ClearFilter",
                  [](st_Order& order, st_Trade& trade) {
                      // Account and entering trader both have to change. The last case moves the
                      // records to account 2001 alone, and they still pass because the trader
                      // entered them.
                      order.Account = trade.Account = 2001;
                      order.stentrid = trade.stentrid = 102;
                  },
                  0, 0},
        MatchCase{"EnteredByTheTraderOnAnyAccount", "ClearFilter",
                  [](st_Order& order, st_Trade& trade) { order.Account = trade.Account = 2001; }, 1, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Uses the same foreign account and trader as AccountWithoutAccess, where both records were
// dropped. SetAllAccounts lifts the rule for trades only, so a list of orders stays limited to
// what the trader may see.
TEST_F(TradeWndFixture, AllAccountsLetsEveryTradeButNoOrderPassTheVisibilityRule)
{
    COrderTradeFilter filter;
    filter.SetAllAccounts(1);
    st_Order order = Order(9001);
    order.Account = 2001;
    order.stentrid = 102;
    st_Trade trade = Trade(7001);
    trade.Account = 2001;
    trade.stentrid = 102;
    EXPECT_EQ(filter.MatchTrade(&trade), 1);
    EXPECT_EQ(filter.MatchOrder(&order), 0);
    // A null record is answered with 0 and not dereferenced.
    EXPECT_EQ(filter.MatchOrder(nullptr), 0);
    EXPECT_EQ(filter.MatchTrade(nullptr), 0);
}

} // namespace
