/*
 * Checks the profit and loss report that AccReport::Build computes from stored trades, positions
 * and quotes. The parameterized cases fill the stores through Setup, build the report for account
 * 1001 and compare its rows, flattened to text by Dump, with the expected lines. The account tests
 * look at the summary labels, the total row, the sum over accounts that id 0 asks for, and an id
 * without an account. A last group feeds plain numbers to Money and Count, which format the
 * figures.
 */
#include "AccReport.h"

#include "CSymbolData.h"
#include "RiskColumns.h"
#include "TradeWndFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tradewndtest::TradeWndFixture;

// A fill of ACC1001 at a time of the day.
struct Fill
{
    int id;
    const char* symbol;
    bool buy;
    int qty;
    double price;
    int time;
};

// A position held before the day's fills. Shares are given as a positive count and the type
// supplies the direction: 100 shares of type 3 come out as -100 overnight, while types 1 and 2
// give +100.
struct Overnight
{
    const char* symbol;
    int type;
    int shares;
    double cost;
};

// Market prices of a symbol. A net long is valued at the bid and a net short at the ask; with a
// bid of 0 a long uses the last price instead. With a bid of 10.5, an overnight 100 at 10 shows
// 100 * (10.5 - 10) = 50.00.
struct Quote
{
    const char* symbol;
    double bid;
    double ask;
    double last;
};

struct ReportCase
{
    const char* name;
    // Without a quote the latest fill sets the price, and at equal times the first one walked
    // does: 100 at 10 and 100 at 12, both at time 200, are valued at 10 against an average of 11,
    // which gives -200.00.
    std::vector<Fill> fills;
    std::vector<Overnight> positions;
    std::vector<Quote> quotes;
    // The rows' cells joined by "|", a line each.
    const char* rows;
};

class AccReportBuild : public TradeWndFixture, public ::testing::WithParamInterface<ReportCase>
{
protected:
    // Drops the quotes that Setup wrote, because cases share symbols and
    // EqualTimesKeepTheFirstWalked needs XAB to have no price.
    ~AccReportBuild() override { FreeSymbolStore(); }

    static void Setup(const ReportCase& c)
    {
        for (const Fill& f : c.fills)
        {
            st_Trade trade = Trade(f.id, f.symbol);
            // A sell has no bit of its own here; it is an open trade without kBuy.
            trade.StatusBit = st_Trade::kOpen | (f.buy ? st_Trade::kBuy : 0);
            trade.qty = f.qty;
            trade.price = f.price;
            trade.e_date = f.time;
            Store(trade);
        }
        for (const Overnight& o : c.positions)
        {
            st_Position position{};
            position.AccountId = 1001;
            std::strcpy(position.Symbol, o.symbol);
            position.PosType = static_cast<std::uint8_t>(o.type);
            position.InitShare = o.shares;
            position.Shares = o.shares;
            // The report reads the overnight cost per share from this field. Two positions of 100
            // at 10 and 12 average to 11.000.
            position.PosDouble5 = o.cost;
            StorePosition(position, 0xFFF);
        }
        for (const Quote& q : c.quotes)
        {
            CSymbolData* data = GetSymbol(q.symbol, 1);
            data->m_bid = q.bid;
            data->m_ask = q.ask;
            data->m_last = q.last;
        }
    }

    // Goes through Cells, so a case checks the rounded and grouped text of a row and not the raw
    // numbers: 10000 sold has to read 10,000.
    static std::string Dump(const AccReport& report)
    {
        std::string text;
        for (const AccReport::Row& row : report.rows)
        {
            const auto cells = AccReport::Cells(row);
            for (size_t i = 0; i < cells.size(); ++i)
                text += (i ? "|" : "") + cells[i];
            text += '\n';
        }
        return text;
    }
};

// Day P/L measures sold and remaining shares against the average cost, then takes off the fees. In
// TwoOvernightPositionsShareOneRow, 100 sold at 13 against 11 make 200, the 100 left are valued at
// 13 for another 200, and fees of 0.033 and 0.010 leave 399.96.
TEST_P(AccReportBuild, GivesTheRowsOfTheDay)
{
    Setup(GetParam());
    const AccReport report = AccReport::Build(1001);
    ASSERT_TRUE(report.valid);
    EXPECT_EQ(GetParam().rows, Dump(report));
}

// Columns: symbol, trades, bought, buy average, sold, sell average, net, price, day P/L,
// overnight, overnight cost, ECN, SEC, NASDAQ.
const ReportCase kReportCases[] = {
    {"OvernightLongOnly",
     {},
     {{"XAA", 2, 100, 10.0}},
     {{"XAA", 10.5, 10.6, 10.55}},
     "XAA|0|0|10.000|0|0.000|100|10.500|50.00|100|10.000|0.000|0.000|0.000\n"},
    {"NoQuoteTakesTheLatestTrade",
     {{1, "XAB", true, 100, 10.0, 200}, {2, "XAB", true, 100, 11.0, 300}},
     {},
     {},
     "XAB|2|200|10.500|0|0.000|200|11.000|100.00|0|0.000|0.000|0.000|0.000\n"},
    {"BidZeroFallsBackToTheLast",
     {{1, "XAB", true, 100, 10.0, 200}},
     {},
     {{"XAB", 0, 12, 11}},
     "XAB|1|100|10.000|0|0.000|100|11.000|100.00|0|0.000|0.000|0.000|0.000\n"},
    {"EqualTimesKeepTheFirstWalked",
     {{1, "XAB", true, 100, 10.0, 200}, {2, "XAB", true, 100, 12.0, 200}},
     {},
     {},
     "XAB|2|200|11.000|0|0.000|200|10.000|-200.00|0|0.000|0.000|0.000|0.000\n"},
    {"SellsPayFeesAndSortBySymbol",
     {{1, "XAC", false, 10000, 20.0, 200}, {2, "XAB", true, 100, 10.0, 100}},
     {},
     {{"XAB", 9, 9.5, 9.2}},
     "XAB|1|100|10.000|0|0.000|100|9.000|-100.00|0|0.000|0.000|0.000|0.000\n"
     "XAC|1|0|0.000|10,000|20.000|-10,000|20.000|-6.14|0|0.000|0.000|5.140|1.000\n"},
    // Regression: a second overnight position of one symbol made a second row.
    {"TwoOvernightPositionsShareOneRow",
     {{1, "XAA", false, 100, 13.0, 100}},
     {{"XAA", 1, 100, 10.0}, {"XAA", 2, 100, 12.0}},
     {{"XAA", 13, 13.1, 13}},
     "XAA|1|0|11.000|100|13.000|100|13.000|399.96|200|11.000|0.000|0.033|0.010\n"},
    {"OvernightShortAddsToTheSold",
     {},
     {{"XAA", 3, 100, 12.0}},
     {{"XAA", 11, 11.5, 11.2}},
     "XAA|0|0|0.000|0|12.000|-100|11.500|50.00|-100|12.000|0.000|0.000|0.000\n"},
    // Regression: a position without quote or trade was valued at price 0.
    {"NoPriceKeepsTheOvernightCost",
     {},
     {{"XAA", 2, 100, 10.0}},
     {},
     "XAA|0|0|10.000|0|0.000|100|10.000|0.00|100|10.000|0.000|0.000|0.000\n"},
};

// The case name becomes part of the test name, so gtest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AccReportBuild, ::testing::ValuesIn(kReportCases),
                         [](const auto& row) { return std::string(row.param.name); });

class AccReportAccounts : public TradeWndFixture
{
};

TEST_F(AccReportAccounts, SummaryLabelsAndTotalComeFromTheAccount)
{
    st_Account* account = GetAccount(1001);
    account->Balance.StartEquity = 1234567.891;
    account->Balance.BuyingPower = 50000;
    // Held buying power is taken off the label: 50000 - 1000 = 49,000.00.
    account->Balance.HeldBP = 1000;
    account->Balance.Tickets = 1234;
    // This amount includes the ECN fee of the sell below, so the commission label shows 12.5 - 0.5
    // = 12.00 and the ECN label the other 0.50.
    account->Balance.Commission = 12.5;
    account->Balance.RealizedPL = -20;
    st_Trade sell = Trade(1, "XAB");
    sell.StatusBit = st_Trade::kOpen;
    sell.SetEcnFee(0.5);
    sell.price = 10;
    Store(sell);
    st_Trade allocated = Trade(2, "XAC");
    // An allocated trade is left out of the report: the 200 shares and 2 symbols come from XAB and
    // XAD alone.
    allocated.StatusBit |= st_Trade::kAllocated;
    Store(allocated);
    Store(Trade(3, "XAD"));

    const AccReport report = AccReport::Build(1001);
    EXPECT_EQ("P/L report for ACC1001", report.title);
    // guards an equity label that was whatever another window had last recomputed: the
    // report's equity is the risk window's, after the day's charges
    const std::string equity = AccReport::Money(RiskFigures::Collect(*account).equity, 2);
    // Net P/L is the realized amount less the charges: -20 - 12 - 0.50 - 0.01 - 0.03 = -32.54. The
    // vectors are compared in order, so the sequence of the labels counts too.
    const std::vector<std::pair<int, std::string>> labels = {
        {AccReport::IDC_ACCOUNT, "ACC1001"}, {AccReport::IDC_EQUITY, equity},
        {AccReport::IDC_BP, "49,000.00"},    {AccReport::IDC_TICKETS, "1,234"},
        {AccReport::IDC_SHARES, "200"},      {AccReport::IDC_COMMISSION, "12.00"},
        {AccReport::IDC_ECN, "0.50"},        {AccReport::IDC_NASD, "0.01"},
        {AccReport::IDC_SEC, "0.03"},        {AccReport::IDC_SYMBOLS, "2"},
        {AccReport::IDC_TRADE_PL, "-20.00"}, {AccReport::IDC_NET_PL, "-32.54"},
    };
    EXPECT_EQ(labels, report.Labels());
    const auto total = report.TotalCells();
    EXPECT_EQ("TOTAL|2|100|100", total[0] + "|" + total[1] + "|" + total[2] + "|" + total[4]);
    EXPECT_EQ(AccReport::Money(report.rows[0].dayPL + report.rows[1].dayPL, 2),
              total[AccReport::kPLColumn]);
}

// The XAB trades of both accounts merge into one row of 200 bought, while the overnight XAA, which
// would have a row in the report of 1001 alone, gets none.
TEST_F(AccReportAccounts, AllAccountsSumEveryAccountWithoutPositions)
{
    GetAccount(1001)->Balance.StartEquity = 100;
    GetAccount(2001)->Balance.StartEquity = 50;
    Store(Trade(1, "XAB"));
    st_Trade other = Trade(2, "XAB");
    other.Account = 2001;
    Store(other);
    st_Position position{};
    position.AccountId = 1001;
    std::strcpy(position.Symbol, "XAA");
    position.PosType = 2;
    position.InitShare = 100;
    StorePosition(position, 0xFFF);

    const AccReport report = AccReport::Build(0);
    EXPECT_EQ("All Accounts", report.title);
    EXPECT_EQ("--All--", report.accountText);
    double equity = 0;
    // Adds up the whole account store and not just the two amounts set above, so an account the
    // fixture brought along is counted as well.
    for (auto* node = AccountStore.GetFirst(); node; node = AccountStore.GetNext(node))
        equity += RiskFigures::Collect(*node->value).equity;
    EXPECT_DOUBLE_EQ(equity, report.summary.equity);
    ASSERT_EQ(1u, report.rows.size());
    EXPECT_EQ("XAB", report.rows[0].symbol);
    EXPECT_EQ(200, report.rows[0].bought);
}

// Build still returns a report for such an id, so valid is what tells it from an account without
// trades.
TEST_F(AccReportAccounts, UnknownAccountIsInvalid)
{
    const AccReport report = AccReport::Build(4242);
    EXPECT_FALSE(report.valid);
    EXPECT_EQ("Invalid Trader", report.title);
    EXPECT_TRUE(report.rows.empty());
}

struct ThousandsCase
{
    const char* name;
    double value;
    int decimals; // -1: a count
    const char* text;
};

class AccReportThousands : public ::testing::TestWithParam<ThousandsCase>
{
};

// Rounding comes before grouping: 999.995 becomes 1000.00 and so needs a comma. A value that
// rounds to zero loses its sign, as -0.0004 does at three digits.
TEST_P(AccReportThousands, GroupsTheIntegerPart)
{
    const ThousandsCase& c = GetParam();
    const std::string text = c.decimals < 0 ? AccReport::Count(static_cast<long>(c.value))
                                            : AccReport::Money(c.value, c.decimals);
    EXPECT_EQ(c.text, text);
}

const ThousandsCase kThousandsCases[] = {
    {"Millions", 1234567.891, 2, "1,234,567.89"},
    {"NegativeCount", -123456, -1, "-123,456"},
    {"NegativeMoney", -1234.5, 2, "-1,234.50"},
    {"RoundsUpIntoAGroup", 999.995, 2, "1,000.00"},
    {"Zero", 0, 2, "0.00"},
    {"NegativeRoundingToZero", -0.0004, 3, "0.000"},
    {"ZeroCount", 0, -1, "0"},
    {"Quadrillion", 1e15, 2, "1,000,000,000,000,000.00"},
    {"ThreeDigits", 123, -1, "123"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AccReportThousands, ::testing::ValuesIn(kThousandsCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
