/*
 * Checks how a log text becomes order and trade records and when those records may replace the
 * stores in memory. Read takes a stream and returns the records, the numbers of the bad lines and
 * whether the input was read to its end; Apply takes that result and either swaps the stores'
 * contents or refuses and leaves them alone. The parameterized cases cover Read on its own, while
 * the fixture further down fills the global stores first so that both outcomes of Apply can be
 * seen.
 */
#include "OrderLogReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// An order line with its price (the 19th field after the tag) set.
std::string OrderLine(const std::string& id, const std::string& price = "12.5")
{
    return "%O," + id + ",7,8,9,3,44,2,ARCA,BK,65,1,text,TOKEN,500,200,0,IBM,81," + price +
           ",0,0,12.75,12.25,RR1,0,0,0";
}

// The line stops after the 20th field, so the good trades here also show that a trade line may
// leave out its last fields.
std::string TradeLine(const std::string& id, const std::string& price = "9.5")
{
    return "%T," + id + ",1,2,3,4,5,6,101,7,NSDQ,BK,1,65,2,EXEC1,TOKEN,300," + price + ",MSFT,81";
}

struct ReadCase
{
    const char* name;
    std::string text;
    std::vector<int> orders; // ids stored, in order
    std::vector<int> trades;
    // Line numbers count from 1 and include the good and ignored lines.
    std::vector<int> badLines;
    bool usable;
};

class OrderLogReadTest : public ::testing::TestWithParam<ReadCase>
{
};

std::vector<ReadCase> Cases()
{
    using namespace std::string_literals;
    // This makes 6 + 1000 = 1006 characters, which is too long; the longest_line_kept case has 6 +
    // 994 = 1000 and must still be read.
    const std::string big = "%O,77," + std::string(1000, '1');
    // A line without a known tag is skipped silently, while a tagged line with an id that is
    // missing, not positive, not purely digits or beyond int is reported as bad. Texts with a NUL
    // inside need the s suffix, since a plain literal would end at the first NUL. The binary text
    // is split after \x7f because the hex escape would otherwise take in the E.
    return {
        {"lf", OrderLine("101") + "\n" + TradeLine("900") + "\n", {101}, {900}, {}, true},
        {"crlf", OrderLine("101") + "\r\n" + TradeLine("900") + "\r\n", {101}, {900}, {}, true},
        {"short_lines_and_long_tag", "%O,5\n%Order,6,1\n%T,7\n", {5, 6}, {7}, {}, true},
        {"other_lines_ignored", "header\n%X,1\nO,3\n%\n" + OrderLine("4"), {4}, {}, {}, true},
        {"bad_ids",
         "%O\n%O,,1\n%O,0,1\n%T,-3,1\n%O,12x,1\n%T, 5\n%O,99999999999\n" + OrderLine("8"),
         {8},
         {},
         {1, 2, 3, 4, 5, 6, 7},
         true},
        {"too_long", big + "\n" + OrderLine("9") + "\n", {9}, {}, {1}, true},
        {"longest_line_kept", "%O,10," + std::string(1000 - 6, '1') + "\n", {10}, {}, {}, true},
        {"not_finite",
         OrderLine("11", "inf") + "\n" + OrderLine("12", "nan") + "\n" + TradeLine("13", "-inf") +
             "\n" + TradeLine("14") + "\n",
         {},
         {14},
         {1, 2, 3},
         true},
        {"nul_inside", "%O,15,1\0,2\n"s, {}, {}, {1}, false},
        {"binary",
         "\x7f"
         "ELF\x02\x01\0\0\xff\xfe\n\x89PNG\r\n\x1a\n"s,
         {},
         {},
         {},
         false},
        {"empty", "", {}, {}, {}, false},
        {"no_order_lines", "12:00:01 logon\n12:00:02 logoff\n", {}, {}, {}, false},
        {"only_bad_lines", "%O,0\n%T,x\n", {}, {}, {1, 2}, false},
    };
}

} // namespace

TEST_P(OrderLogReadTest, ReadsGoodLinesAndReportsBadOnes)
{
    const ReadCase& c = GetParam();
    std::istringstream in(c.text);
    core::OrderLogRead read = core::OrderLogReader::Read(in);
    std::vector<int> orders, trades;
    for (const st_Order& order : read.orders)
        orders.push_back(order.OrderID);
    for (const st_Trade& trade : read.trades)
        trades.push_back(trade.TradeID);
    EXPECT_EQ(orders, c.orders);
    EXPECT_EQ(trades, c.trades);
    EXPECT_EQ(read.badLines, c.badLines);
    // Bad lines do not make a read incomplete; that is left to errors of the stream, as with
    // FailingBuf below.
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.Usable(), c.usable);
}

INSTANTIATE_TEST_SUITE_P(Lines, OrderLogReadTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.name); });

namespace {

// A stream that hands out text and then fails as a broken disk would.
class FailingBuf : public std::streambuf
{
public:
    explicit FailingBuf(std::string text) : m_text(std::move(text))
    {
        // The get area points into m_text, so the buffer must stay where it is while a stream
        // reads from it.
        setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
    }

protected:
    // Called once the text is used up. The istream catches the exception and sets its badbit,
    // which is how a reader can tell this from a normal end.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_text;
};

class OrderLogApplyTest : public ::testing::Test
{
protected:
    // Each store gets one record with an id that the log texts below do not use, so a leftover and
    // a newly read record cannot be confused.
    OrderLogApplyTest()
    {
        st_Order kept{};
        kept.OrderID = 500;
        StoreOrder(kept, st_Order::kFullMask);
        st_Trade trade{};
        trade.TradeID = 600;
        trade.Upsert(st_Trade::kFullMask);
        auto* pending = new st_Order{};
        pending->OrderID = 700;
        PendingOrderStore.Add(3, pending);
    }
    // The stores are global and would otherwise carry these records into the next test.
    ~OrderLogApplyTest() override
    {
        FreeOrders();
        FreeTrades();
    }

    bool StoresAsBefore()
    {
        return OrderStore.GetCount() == 1 && GetOrder(500) && TradeStore.GetCount() == 1 &&
               GetTrade(600) && PendingOrderStore.GetCount() == 1;
    }
};

} // namespace

TEST_F(OrderLogApplyTest, UnusableReadsLeaveTheStoresAlone)
{
    // The texts stand for an empty file, a file of another kind and a log in which each record
    // line is bad.
    for (const std::string text : {"", "not a log\n", "%O,0\n%T,-1\n"})
    {
        std::istringstream in(text);
        EXPECT_FALSE(core::OrderLogReader::Apply(core::OrderLogReader::Read(in))) << text;
        EXPECT_TRUE(StoresAsBefore()) << text;
    }

    // The second line has no line end, so the reader has to ask for more input and meets the
    // error. Order 101 was complete by then and must still not be applied.
    FailingBuf buf(OrderLine("101") + "\n" + OrderLine("102"));
    std::istream in(&buf);
    core::OrderLogRead read = core::OrderLogReader::Read(in);
    EXPECT_FALSE(read.complete) << "a read error is not the end of the file";
    EXPECT_FALSE(core::OrderLogReader::Apply(read));
    EXPECT_TRUE(StoresAsBefore());
}

TEST_F(OrderLogApplyTest, UsableReadReplacesAllThreeStores)
{
    // Both order lines have id 101, with prices 12.5 and 13, so one order remains.
    std::istringstream in(OrderLine("101") + "\n" + OrderLine("101", "13") + "\n" +
                          TradeLine("900") + "\n");
    ASSERT_TRUE(core::OrderLogReader::Apply(core::OrderLogReader::Read(in)));
    EXPECT_EQ(OrderStore.GetCount(), 1);
    ASSERT_NE(GetOrder(101), nullptr);
    EXPECT_EQ(GetOrder(101)->price, 13) << "a later line with the same id wins";
    EXPECT_EQ(GetTrade(600), nullptr);
    ASSERT_NE(GetTrade(900), nullptr);
    EXPECT_EQ(GetTrade(900)->price, 9.5);
    EXPECT_EQ(PendingOrderStore.GetCount(), 0);
}
