/*
 * Tests reading basket files into orders, applying those orders to the manager, and writing the
 * grid's table out again. Reading only produces lines: it asks about unknown baskets through
 * callbacks, which Asker answers from a queue, and Apply then creates the orders and groups. Most
 * results are compared as one text per line, built by Dump from the grid's own cell texts. The
 * template tests close the circle from orders to table, bytes, lines and orders again; the last
 * test covers symbols sent over from the market viewer.
 */
#include "BasketFile.h"

#include "BasketGrid.h"
#include "CPerDefOrderManager.h"
#include "EventBuses.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The file cases below use this string while they are being constructed, so it has to stay defined
// above them in this file. Price_RT is absent here, though a written template has it as a
// fourteenth column.
const std::string kHeader = "OrderId,Action,Symbol,Share,Price_Def,Status,Route,Account,BasketId,"
                            "Triggers,OrderType,StopPrice,TIF\n";

// The reader's questions about the manager's baskets, answered from a queue (OK when it is
// empty), with the names asked about and the trigger notices counted.
struct Asker
{
    // The callbacks capture this, so the Asker must outlive the questions it hands out. The
    // fixture keeps it as a member for that reason.
    BasketFile::Questions Questions()
    {
        BasketFile::Questions questions;
        // This asks the real manager, where a basket accepted during reading does not exist yet.
        // The reader therefore has to remember by itself which names it has already asked about.
        questions.hasBasket = [this](const std::string& name) {
            return BasketFile::FindGroup(*CPerDefOrderManager::GetInstance(), name) != 0;
        };
        questions.createBasket = [this](const std::string& name) {
            asked.push_back(name);
            if (answers.empty())
                return true;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
        questions.triggersIgnored = [this] { ++triggers; };
        return questions;
    }

    // Taken from the front, one for each question; false stands for Cancel.
    std::deque<bool> answers;
    Strings asked;
    int triggers = 0;
};

// "line: name|side|symbol|shares|price|status|route|account|type|stop price|tif|basket",
// the texts the grid would show; "line: stop <text>" for a stop.
std::string Dump(const BasketFileLine& line)
{
    std::string text = std::to_string(line.number) + ": ";
    if (line.result == BasketFileLine::kStop)
        return text + "stop " + line.error;
    // Columns 9 and 10, the basket and the triggers, are left out. The order is not in a group
    // until Apply runs, so the basket name comes from the line itself, with "+" when the basket is
    // still to be made: "Tech" exists already, while an accepted new name would read "New+".
    for (int column : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13})
        text += BasketGrid::CellText(line.order, column) + "|";
    return text + line.basket + (line.createBasket ? "+" : "");
}

Strings DumpAll(const std::vector<BasketFileLine>& lines)
{
    Strings texts;
    for (const BasketFileLine& line : lines)
        texts.push_back(Dump(line));
    return texts;
}

class BasketFileRead : public TriggerRig
{
protected:
    // "Tech" exists before any file is read, so lines naming it raise no question.
    BasketFileRead()
    {
        Start();
        AddGroup(5, "Tech");
    }

    Strings Read(const std::string& bytes)
    {
        return DumpAll(BasketFile::Read(bytes, asker.Questions()));
    }

    Asker asker;
};

struct FileCase
{
    const char* name;
    std::string bytes;
    Strings expected;
};

// The fixture is already a googletest Test through its base, so the parameter comes in by
// WithParamInterface; TestWithParam would bring in a second Test base.
class BasketFileLines : public BasketFileRead, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(BasketFileLines, ReadAsTheColumnsSay)
{
    EXPECT_EQ(Read(GetParam().bytes), GetParam().expected);
}

// Gives exactly size characters, the "n" included. The size must be at least 1, since size - 1 is
// unsigned and would wrap at 0.
std::string Long(size_t size)
{
    return "n" + std::string(size - 1, 'x');
}

const FileCase kFileCases[] = {
    {"NoActionColumnGivesEnabledSellsOfTheDay",
     "OrderId,Symbol,Share,Route,Account\nn1,XAA,100,ARCA,ACC2001\n",
     {"2: n1|SELL|XAA|100|0|Enable|ARCA|ACC2001|LIMIT||DAY+|"}},
    {"ActionsReadBuyShortAndSell",
     "OrderId,Action\na,BUY\nb,SHORT\nc,SELLSHORT\nd,HOLD\n",
     {"2: a|BUY||0|0|Enable|||LIMIT||DAY+|", "3: b|SHORT||0|0|Enable|||LIMIT||DAY+|",
      "4: c|SELL||0|0|Enable|||LIMIT||DAY+|", "5: d|SELL||0|0|Enable|||LIMIT||DAY+|"}},
    // The grid shows "*" for the position: a template reads it back.
    {"PositionAndStarAreThePositionAndZeroStops",
     "OrderId,Share\na,Position\nb,*\nc,25\nd,0\ne,5\n",
     {"2: a|SELL||*|0|Enable|||LIMIT||DAY+|", "3: b|SELL||*|0|Enable|||LIMIT||DAY+|",
      "4: c|SELL||25|0|Enable|||LIMIT||DAY+|", "5: stop Invalid share!\nLine 5"}},
    {"TifTextsAndWholeMinutes",
     "OrderId,TIF\na,30Min\nb,At Open\nc,AtOpen\nd,DAY+\ne,GTC\nf,IOC\ng,DAY\nh,At Close\n"
     "i,1092Min\nj,Soon\n",
     {"2: a|SELL||0|0|Enable|||LIMIT||30Min|", "3: b|SELL||0|0|Enable|||LIMIT||At Open|",
      "4: c|SELL||0|0|Enable|||LIMIT||At Open|", "5: d|SELL||0|0|Enable|||LIMIT||DAY+|",
      "6: e|SELL||0|0|Enable|||LIMIT||GTC|", "7: f|SELL||0|0|Enable|||LIMIT||IOC|",
      "8: g|SELL||0|0|Enable|||LIMIT||DAY+|", "9: h|SELL||0|0|Enable|||LIMIT||At Close|",
      "10: i|SELL||0|0|Enable|||LIMIT||1092Min|", "11: j|SELL||0|0|Enable|||LIMIT||DAY+|"}},
    // Minutes the 16-bit field cannot hold used to wrap or read as 0.
    {"ZeroMinutesStop",
     "OrderId,TIF\na,5Min\nb,0Min\nc,5Min\n",
     {"2: a|SELL||0|0|Enable|||LIMIT||5Min|", "3: stop Invalid TIF!\nLine 3"}},
    {"WordMinutesStop", "OrderId,TIF\nb,xMin\n", {"2: stop Invalid TIF!\nLine 2"}},
    {"TooManyMinutesStop", "OrderId,TIF\nb,1100Min\n", {"2: stop Invalid TIF!\nLine 2"}},
    // A percentage used to load as dollars and a fixed price as 0.
    {"PriceDefinitionsKeepBasePercentAndFixedPrice",
     "OrderId,Price_Def\na,Last-0.1\nb,Bid+0.05\nc,Bid+5%\nd,12.5\ne,0.5\nf,Ask\ng,0\n",
     {"2: a|SELL||0|Last-0.1|Enable|||LIMIT||DAY+|", "3: b|SELL||0|Bid+0.05|Enable|||LIMIT||DAY+|",
      "4: c|SELL||0|Bid+5%|Enable|||LIMIT||DAY+|", "5: d|SELL||0|12.5|Enable|||LIMIT||DAY+|",
      "6: e|SELL||0|0.5|Enable|||LIMIT||DAY+|", "7: f|SELL||0|Ask+0|Enable|||LIMIT||DAY+|",
      "8: g|SELL||0|0|Enable|||LIMIT||DAY+|"}},
    // Without the column the name was read as the price: "Bidder" became a bid offset.
    {"WithoutPriceDefTheNameIsNoPrice",
     "OrderId,Symbol\nBidder,XAA\n",
     {"2: Bidder|SELL|XAA|0|0|Enable|||LIMIT||DAY+|"}},
    {"StopPriceForms",
     "OrderId,StopPrice\na,lo:Bid-0.1;hi:Ask+0.2\nb,tr:Lst-0.5\nc,tr:Bid-0.1;lmt:Ask+0.1\n"
     "d,tl:0.25\ne,lo:-1;hi:2\nf,tr:-1;lmt:2\ng,tr:5\n",
     {"2: a|SELL||0|0.2|Enable|||STOP-Range|lo:Bid-0.1;hi:Ask+0.2|DAY+|",
      "3: b|SELL Mkt||0|0|Enable|||STOP-Mkt|tr:Lst-0.5|DAY+|",
      "4: c|SELL||0|Ask+0.1|Enable|||STOP-Lmt|tr:Bid-0.1;lmt:Ask+0.1|DAY+|",
      "5: d|SELL||0|0|Enable|||STOP-Trail|tl:0.25|DAY+|",
      "6: e|SELL||0|2|Enable|||STOP-Range|lo:-1;hi:2|DAY+|",
      "7: f|SELL||0|2|Enable|||STOP-Lmt|tr:-1;lmt:2|DAY+|",
      "8: g|SELL Mkt||0|0|Enable|||STOP-Mkt|tr:5|DAY+|"}},
    {"BareStopPartsReadZero",
     "OrderId,StopPrice\nd,tr:\ne,lo:;hi:\n",
     {"2: d|SELL Mkt||0|0|Enable|||STOP-Mkt|tr:0|DAY+|",
      "3: e|SELL||0|0|Enable|||STOP-Range|lo:0;hi:0|DAY+|"}},
    {"OrderTypesAndRoutes",
     "OrderId,Route,OrderType\na,ARCAM,\nb,ARCAM,LIMIT\nc,ARCA,MKT\nd,ARCA,STOP-Lmt\ne,ARCAS,\n"
     "f,ARCA,Other\ng,X,\n",
     {"2: a|SELL Mkt||0|0|Enable|ARCAM||MKT||DAY+|", "3: b|SELL||0|0|Enable|ARCAM||LIMIT||DAY+|",
      "4: c|SELL Mkt||0|0|Enable|ARCA||MKT||DAY+|",
      "5: d|SELL||0|0|Enable|ARCA||STOP-Lmt|tr:0;lmt:0|DAY+|",
      "6: e|SELL||0|0|Enable|ARCAS||STOP-Lmt|tr:0;lmt:0|DAY+|",
      "7: f|SELL||0|0|Enable|ARCA||LIMIT||DAY+|", "8: stop Invalid Route!"}},
    {"UnknownAccountStops",
     "OrderId,Account,Status\na,ACC2001,Disable\nb,NOPE,\n",
     {"2: a|SELL||0|0|Disable||ACC2001|LIMIT||DAY+|", "3: stop Invaliad Account Name: NOPE!\n"}},
    {"UnknownNamesTakeNoPositionAndExtraFieldsAreIgnored",
     "OrderId,,Foo,Symbol\na,b,c\n",
     {"2: a|SELL|b|0|0|Enable|||LIMIT||DAY+|"}},
    {"ATemplateHeaderWithPriceRtLoads",
     kHeader.substr(0, kHeader.size() - 1) + ",Price_RT\n" +
         "t1,BUY,XAA,100,Bid-0.02,Enable,ARCA,ACC2001,Tech,,LIMIT,,GTC,10.48\n",
     {"2: t1|BUY|XAA|100|Bid-0.02|Enable|ARCA|ACC2001|LIMIT||GTC|Tech"}},
    {"ALineWithoutTrailingFieldsSetsOnlyItsOwn",
     kHeader + "a,BUY\n",
     {"2: a|BUY||0|0|Enable|||LIMIT||DAY+|"}},
    // Blanks go wherever they stand, CR included; blank lines used to make empty orders.
    // A name keeps its inner blanks; every other field loses them all.
    {"CrLfBlanksAndBlankLines",
     "Order Id,Sym bol\r\n a b , X A A \r\n \t \r\n\r\nc,XAB\r\n\r\n",
     {"2: a b|SELL|XAA|0|0|Enable|||LIMIT||DAY+|", "5: c|SELL|XAB|0|0|Enable|||LIMIT||DAY+|"}},
    // Blank-free copies of the price and of the fields after it all stand until the line's
    // price is read.
    {"BlanksInThePriceAndTheFieldsAfterIt",
     "OrderId,Price_Def,Status,Route,TIF\na, Bid - 0.05 , Dis able , AR CA , G T C\n",
     {"2: a|SELL||0|Bid-0.05|Disable|ARCA||LIMIT||GTC|"}},
    {"Latin1BytesStayBytes",
     "OrderId,Symbol\n\xe9t\xe9,XAA",
     {"2: \xe9t\xe9|SELL|XAA|0|0|Enable|||LIMIT||DAY+|"}},
    // A line over 499 characters used to split, its tail a phantom order.
    {"ALongLineStopsTheLoadNamingIt",
     "OrderId\n" + Long(499) + "\r\n" + Long(500) + "\nb\n",
     {"2: nxxxxxxxxxxxxxxxxxx|SELL||0|0|Enable|||LIMIT||DAY+|",
      "3: stop Line 3 is longer than 499 characters."}},
    {"AnEmptyFileLoadsNothing", "", {}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, BasketFileLines, ::testing::ValuesIn(kFileCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Guards the readers that took a number's prefix ("Bid" and junk read as an offset of 0, "10x"
// as 10, "abc" as no price): a field that is not wholly what its column takes stops the load,
// naming the column and the line.
TEST_F(BasketFileRead, AFieldThatIsNotWhollyItsColumnStopsTheLoadAtItsLine)
{
    const std::pair<const char*, std::vector<const char*>> columns[] = {
        {"Share", {"abc", "12x", "2.5", "99999999999", "-5", "0", "1e999"}},
        {"Price_Def",
         {"abc", "10x", "Bidx", "Bid+1x", "Ask1e999", "Lastnan", "Bid+5%%", "-3", "inf"}},
        {"StopPrice",
         {"t", "tr:Bid-0.1x", "lo:Bi;hi:A", "hi:Ask+1;lo:Bid-1", "tr:Bid-1;lmt:Ask+1;x", "tl:abc",
          "xtl:1", "lmt:"}},
    };
    for (const auto& [column, texts] : columns)
    {
        // The message writes "share" in lower case, while the other columns are named as in the
        // header.
        const std::string name = std::string(column) == "Share" ? "share" : column;
        for (const char* text : texts)
            EXPECT_EQ(Read(std::string("OrderId,") + column + "\na,\nb," + text + "\n"),
                      (Strings{"2: a|SELL||0|0|Enable|||LIMIT||DAY+|",
                               "3: stop Invalid " + name + "!\nLine 3"}))
                << column << " " << text;
    }
}

TEST_F(BasketFileRead, TriggersAreToldOfAndTheLineStillLoads)
{
    EXPECT_EQ(
        Read("OrderId,Triggers\na,x;y;\nb,plain\n"),
        (Strings{"2: a|SELL||0|0|Enable|||LIMIT||DAY+|", "3: b|SELL||0|0|Enable|||LIMIT||DAY+|"}));
    // One notice covers the whole file, although both lines fill the Triggers column.
    EXPECT_EQ(asker.triggers, 1);
}

TEST_F(BasketFileRead, UnknownBasketsAreAskedOnceAndCancelStops)
{
    const std::string longName(30, 'L');
    // The three answers go to "New", the shortened long name and "Other". The false for "Other"
    // stops the load at line f, so line g is never read: five orders and one stop make the six
    // lines checked below.
    asker.answers = {true, true, false};
    const std::vector<BasketFileLine> lines =
        BasketFile::Read("OrderId,BasketId\na,New\nb,New\nc,Tech\nd," + longName + "\ne," +
                             longName + "\nf,Other\ng,New\n",
                         asker.Questions());
    // A name longer than a group's is asked about as the group would hold it, once.
    const std::string stored = longName.substr(0, 19);
    EXPECT_EQ(asker.asked, (Strings{"New", stored, "Other"}));
    ASSERT_EQ(lines.size(), 6u);
    // Cancel is the trader's own choice, so the stop carries an empty text instead of an error to
    // show.
    EXPECT_EQ(lines[5].result, BasketFileLine::kStop);
    EXPECT_EQ(lines[5].error, "");

    // Applied in turn, each new basket is made once and the earlier lines stay loaded.
    int groupsMade = 0;
    // The stop line goes through Apply as well; the count of 5 below shows that it adds no order.
    for (const BasketFileLine& line : lines)
    {
        // Reset for each line, because groupsMade must count a basket only on the line that
        // created it: "New" on line a and the long name on line d.
        bool made = false;
        const int id = BasketFile::Apply(line, *orders, &made);
        groupsMade += made ? 1 : 0;
        if (line.result == BasketFileLine::kOrder)
        {
            EXPECT_TRUE(HasSection("PDO" + std::to_string(id)));
        }
    }
    EXPECT_EQ(groupsMade, 2);
    EXPECT_EQ(orders->m_orders.GetCount(), 5);
    const int made = BasketFile::FindGroup(*orders, "New");
    ASSERT_GT(made, 0);
    EXPECT_STREQ(GetSystem().ReadCfgStr(("PDOGP" + std::to_string(made)).c_str(), "PDOGPNAME"),
                 "New");
    EXPECT_EQ(orders->GetOrder(1)->groupId, made);
    EXPECT_EQ(orders->GetOrder(2)->groupId, made);
    // Orders 4 and 5 came from lines d and e. Both carry the shortened name, so the second finds
    // the group made for the first.
    EXPECT_EQ(orders->GetOrder(4)->groupId, orders->GetOrder(5)->groupId);
}

class BasketTemplate : public BasketFileRead
{
protected:
    // Returns the manager's own order, so the tests go on setting its fields after the call. The
    // tif given here is a common start that several orders replace with their own, to cover
    // different TIF texts.
    st_PerDefOrder& Add(int id, const char* name, int flags)
    {
        st_PerDefOrder& order = AddOrder(id, flags);
        std::snprintf(order.name, sizeof order.name, "%s", name);
        order.groupId = 5;
        order.tif = 0xFFFF;
        return order;
    }
};

// Regression: names lost their blanks ("My Tech" loaded as a new basket "MyTech") and prices
// their digits past the sixth (10234.25 loaded as 10234.2).
TEST_F(BasketTemplate, WritesCrLfLinesThatLoadBackAsTheSameRows)
{
    using P = st_PerDefOrder;
    std::snprintf(orders->GetGroup(5)->name, sizeof st_PerDefOrderGroup::name, "My Tech");
    orders->GetGroup(5)->SaveCfg();
    // Two blanks in a row and fifteen digits: a writer that squeezes blanks or prints six digits
    // would change this order on the way back.
    Add(1, "Buy  XAA", P::kEnabled | P::kBuy | P::kPriceBid).price = 0.333333333333333;
    st_PerDefOrder& percent = Add(2, "percent", P::kEnabled | P::kShort | P::kPriceAsk);
    percent.price = 5;
    percent.percent = 1;
    st_PerDefOrder& fixed = Add(3, "fixed", 0);
    fixed.price = 10234.25;
    fixed.tif = 0xFFFE;
    st_PerDefOrder& position = Add(4, "position", P::kEnabled | P::kMarket | P::kPositionShares);
    position.price = 0;
    position.shares = 0;
    position.tif = 300;
    st_PerDefOrder& stopMarket =
        Add(5, "stopmkt", P::kEnabled | P::kStop | P::kMarket | P::kStopLast);
    // A stop keeps its trigger offset in thirdPrice, and price is left for the limit. The trailing
    // stop below uses secondPrice for its distance, and the range takes thirdPrice as its low end
    // and price as its high end.
    stopMarket.thirdPrice = -0.5;
    stopMarket.price = 0;
    st_PerDefOrder& stopLimit =
        Add(6, "stoplmt", P::kEnabled | P::kBuy | P::kStop | P::kStopBid | P::kPriceAsk);
    stopLimit.thirdPrice = 0.1;
    stopLimit.price = 0.2;
    st_PerDefOrder& trail = Add(7, "trail", P::kEnabled | P::kStop | P::kTrailing);
    trail.secondPrice = 0.25;
    trail.price = 0;
    trail.tif = 0xFFFC;
    st_PerDefOrder& range =
        Add(8, "range", P::kEnabled | P::kStop | P::kRange | P::kStopBid | P::kHighAsk);
    range.thirdPrice = -0.1;
    range.price = 0.2;
    range.tif = 0;
    // The fields above were set in memory after the orders had been added, so each order is
    // written to its section here.
    for (auto* node = orders->m_orders.GetFirst(); node; node = orders->m_orders.GetNext(node))
        node->value->SaveCfg();

    BasketGrid grid;
    grid.LoadColumns();
    ASSERT_TRUE(grid.Build());
    const auto before = grid.Table();
    // One heading row and eight orders.
    ASSERT_EQ(before.size(), 9u);
    const std::string bytes = BasketFile::Write(before);
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1),
              "OrderId,Action,Symbol,Share,Price_Def,Status,Route,Account,BasketId,Triggers,"
              "OrderType,StopPrice,TIF,Price_RT\r\n");

    // Clear also drops the basket it has emptied. Without that the reader would find "My Tech" in
    // the manager and ask nothing.
    grid.Clear();
    ASSERT_EQ(orders->m_orders.GetCount(), 0);
    // The whole text is read before the first Apply, so "My Tech" is missing for all eight lines
    // and must still be asked about only once.
    for (const BasketFileLine& line : BasketFile::Read(bytes, asker.Questions()))
    {
        ASSERT_EQ(line.result, BasketFileLine::kOrder) << line.error;
        BasketFile::Apply(line, *orders);
    }
    EXPECT_EQ(asker.asked, Strings{"My Tech"}) << "Clear dropped the emptied basket";
    ASSERT_TRUE(grid.Build());
    EXPECT_EQ(grid.Table(), before);
    // Equal tables prove only equal texts: digits lost while making the text would be missing from
    // both sides. The numbers themselves are therefore compared too, the first and the third order
    // in list order.
    std::vector<double> prices;
    for (auto* node = orders->m_orders.GetFirst(); node; node = orders->m_orders.GetNext(node))
        prices.push_back(node->value->price);
    EXPECT_EQ(prices.at(0), 0.333333333333333);
    EXPECT_EQ(prices.at(2), 10234.25);
    // Looked up through the grid's rows, as the loaded orders need not have their former ids.
    EXPECT_STREQ(orders->GetOrder(grid.rows.at(0))->name, "Buy  XAA");
}

TEST_F(BasketFileRead, MarketViewerSymbolsJoinTheViewersBasketAlone)
{
    // The listener has to convert to a plain function pointer, so it cannot capture a local
    // counter. A static keeps its value between runs in one process, hence the reset.
    static int fired;
    fired = 0;
    auto count = [](int, void*, void*, int) {
        ++fired;
        return 0;
    };
    AddEventListener(EvPerDefOrder, &fired, count);
    BasketGrid grid;
    // This filter would hide both new orders: neither is XAA, and both are buys. Adding must clear
    // it and select the viewer's basket instead, as the checks at the end show.
    grid.filter.symbol = "XAA";
    grid.filter.side = 'S';
    bool made = false;
    const int first = grid.AddFromMktViewer("XAB", 3, &made);
    EXPECT_TRUE(made);
    // The order's name ends in the tick count, so 1000 becomes 1005 here; without the step both
    // orders would get the same name.
    clock.AdvanceTicks(5);
    const int second = grid.AddFromMktViewer("XAC", 3, &made);
    EXPECT_FALSE(made);
    RemoveEventListener(EvPerDefOrder, &fired, count);
    EXPECT_EQ(fired, 2);

    const int group = BasketFile::FindGroup(*orders, "MktViewer_3");
    ASSERT_GT(group, 0);
    // "Tech" from the fixture and the viewer's basket; the second symbol made no third one.
    EXPECT_EQ(orders->m_groups.GetCount(), 2);
    const st_PerDefOrder* order = orders->GetOrder(first);
    ASSERT_NE(order, nullptr);
    std::string row;
    // All thirteen columns this time, because the order is already in its group and column 9 can
    // show the basket's name.
    for (int column = 1; column <= 13; ++column)
        row += BasketGrid::CellText(*order, column) + "|";
    EXPECT_EQ(row,
              "MktView_1000|BUY|XAB|100|Last+0|Enable|LIMIT|ACC2001|MktViewer_3||LIMIT||DAY+|");
    EXPECT_STREQ(orders->GetOrder(second)->name, "MktView_1005");
    EXPECT_TRUE(HasSection("PDO" + std::to_string(second)));
    EXPECT_EQ(grid.filter.basketId, group);
    EXPECT_EQ(grid.filter.side, 0);
    EXPECT_EQ(grid.filter.symbol, "");
    ASSERT_TRUE(grid.Build());
    EXPECT_EQ(grid.rows, (std::vector<int>{first, second}));
}

} // namespace
