/*
 * Checks the lines margincalc::Calculate gives for an account short of margin: the requirement
 * figures, the cash needed, then for the positions how many shares to sell or cover instead. Each
 * row sets the balance of account 1001, stores its positions and quotes, and compares the joined
 * text as a whole. Balances, positions and quotes live in shared stores that Calculate reads by
 * account id, so they must be in place before the call.
 */
#include "MarginCalc.h"

#include "CSymbolData.h"
#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tradewndtest::TradeWndFixture;

// The type picks the wording: 1 and 2 give a "sell" line and 3 a "Cover" line. Type 4 appears in
// one row and gives no line.
struct Holding
{
    const char* symbol;
    int type;
    int shares;
    double price; // the bid and the ask; 0: no quote
};

struct CalcCase
{
    const char* name;
    double marginEquity;
    std::vector<Holding> positions;
    const char* lines; // one a line
};

// Derives from WithParamInterface and not TestWithParam, because the fixture already brings the
// Test base class and a second one would make it ambiguous.
class MarginCalcLines : public TradeWndFixture, public ::testing::WithParamInterface<CalcCase>
{
protected:
    // Quotes would otherwise stay for the next row, where XAA may have another price.
    ~MarginCalcLines() override { FreeSymbolStore(); }
};

// An unmarked position needs 25% of its value when of type 2 and 30% when of type 3; a marked one
// needs 40%. With an equity of 1000, 900 of each and 800 below the marginable price need 225 + 270
// + 800 = 1295, so 295 is missing. Selling type 2 frees a quarter of its value, so 295 / 0.25 =
// 1180, which is 118 shares at 10.
TEST_P(MarginCalcLines, FollowTheNeedAndEachPosition)
{
    const CalcCase& c = GetParam();
    st_Account& account = *GetAccount(1001);
    account.Balance.MarginEquity = c.marginEquity;
    // This field is shown as InitReq and MarginReq as CurrReq. Neither enters the need, which
    // follows from the margin equity and the positions.
    account.Balance.BalDouble5 = 1500;
    account.Balance.MarginReq = 2500.5;
    // The store lists an account's newest position first: the lines follow the table.
    for (auto it = c.positions.rbegin(); it != c.positions.rend(); ++it)
    {
        const Holding& h = *it;
        st_Position position{};
        position.AccountId = 1001;
        std::strcpy(position.Symbol, h.symbol);
        position.PosType = static_cast<std::uint8_t>(h.type);
        position.Shares = h.shares;
        StorePosition(position, 0xFFF);
        // A holding with price 0 gets no quote here, which is how the "no price for" line comes
        // about.
        if (h.price > 0)
        {
            CSymbolData* data = GetSymbol(h.symbol, 1);
            // With the three prices equal, the expected figures do not depend on which of them the
            // calculation takes.
            data->m_bid = data->m_ask = data->m_last = h.price;
        }
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(margincalc::Calculate(1001, lines));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    // Share counts are rounded up and the value is that of the rounded count. For a need of 1001,
    // a cash position at 20 gives 50.05, so 51 shares worth 1020. A marked one at 10 gives 1001 /
    // 0.4 / 10 = 250.25, so 251 shares worth 2510.
    EXPECT_EQ(std::string("InitReq:1500,CurrReq:2500.5\n") + c.lines, text);
}

// One position worth 10,000 is marked when the margin equity is at most that; a position under
// the marginable price of 5 needs its whole value with or without the 0.4 floor.
INSTANTIATE_TEST_SUITE_P(
    Needs, MarginCalcLines,
    ::testing::Values(
        CalcCase{"NeedAtMostZeroIsOk", 10000, {{"XAA", 2, 100, 20}}, "This account is OK!\n"},
        CalcCase{"CashAndMarkedMarginAboveB",
                 2999,
                 {{"XCC", 1, 100, 20}, {"XAA", 2, 1000, 10}},
                 "for CASH to put in: need---> 1001.00$\n"
                 "for sell XCC,type 1,need to sell 51 shares value 1020\n"
                 "for sell *XAA,type 2,need to sell 251 shares value 2510\n"},
        CalcCase{"MarkedShortAboveB",
                 2999,
                 {{"XAA", 3, 1000, 10}},
                 "for CASH to put in: need---> 1001.00$\n"
                 "for Cover *XAA,type 3 ,need to sell 251 shares value 2510\n"},
        CalcCase{"MarkedMarginCBelowA",
                 1000,
                 {{"XAA", 2, 1000, 10}, {"XBB", 2, 175, 4}},
                 "for CASH to put in: need---> 3700.00$\n"
                 "for sell *XAA,type 2,need to sell 900 shares value 9000, just switch to none "
                 "consern\n"
                 "for sell XBB,type 2,need to sell 925 shares value 3700\n"},
        CalcCase{"MarkedShortCBelowA",
                 1000,
                 {{"XAA", 3, 1000, 10}, {"XBB", 2, 160, 4}},
                 "for CASH to put in: need---> 3640.00$\n"
                 "for Cover *XAA,type 3,need to sell 900 shares value 9000, just switch to none "
                 "consern\n"
                 "for sell XBB,type 2,need to sell 910 shares value 3640\n"},
        CalcCase{"MarkedMarginOtherwise",
                 -1000,
                 {{"XAA", 2, 1000, 10}},
                 "for CASH to put in: need---> 5000.00$\n"
                 "for sell *XAA,type 2,need to sell 1400 shares value 14000, also switch to none "
                 "consern\n"},
        CalcCase{"MarkedShortOtherwise",
                 -1000,
                 {{"XAA", 3, 1000, 10}},
                 "for CASH to put in: need---> 5000.00$\n"
                 "for Cover *XAA,type 3,need to sell 1334 shares value 13340, also switch to none "
                 "consern\n"},
        // A position without a price used to divide by 0 and convert ceil(inf) to an int.
        CalcCase{"UnmarkedOtherTypesAndNoPrice",
                 1000,
                 {{"XAA", 2, 90, 10},
                  {"XBB", 3, 90, 10},
                  {"XCC", 2, 200, 4},
                  {"XDD", 4, 500, 10},
                  {"XEE", 2, 50, 0}},
                 "for CASH to put in: need---> 295.00$\n"
                 "for sell XAA,type 2,need to sell 118 shares value 1180\n"
                 "for Cover XBB,type 3,need to sell 99 shares value 990\n"
                 "for sell XCC,type 2,need to sell 74 shares value 296\n"
                 "no price for XEE\n"}),
    [](const auto& row) { return std::string(row.param.name); });

class MarginCalcAccount : public TradeWndFixture
{
};

TEST_F(MarginCalcAccount, UnknownGivesNoLines)
{
    // Starts with a line in it to show that the list is emptied even when the account is not
    // found.
    std::vector<std::string> lines{"old"};
    EXPECT_FALSE(margincalc::Calculate(4242, lines));
    EXPECT_TRUE(lines.empty());
}

} // namespace
