/*
 * Drives the trigger order form without a window: tests set the boxes, call the handlers a user's
 * action would reach, and read back the text, the enabled marks and the message. The main path
 * runs from the boxes through BuildOrderText to an order text, and back through SetTrigger and
 * FillFromTrigger to the boxes. Others cover script statements that write to a box, the server's
 * answers and the packets sent. A form must be opened before use, and setting a box does not run
 * its handler, so tests call that themselves. The rig's link, prompts and stored order 9001 are
 * shared state.
 */
#include "TriggerOrderForm.h"

#include "CSymbolData.h"
#include "TriggerRig.h"
#include "st_Account.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The part of the text that does not depend on the order type. Rows append price, stop, TIF and
// BAP to it in the order the form writes them.
constexpr const char* kBase = "NEWORDER ACC:ACC2001 ACT:SELL SYM:XAA EXH:Q QTY:100 RT:ARCAL";

// kBase with one part replaced.
std::string With(const char* from, const char* to)
{
    // The part to replace must occur in kBase: otherwise find gives npos and replace throws
    // std::out_of_range.
    std::string text = kBase;
    return text.replace(text.find(from), std::strlen(from), to);
}

// trader1's open limit buy of 100 XAA on ARCA at 10.5, DAY, stored as order 9001.
st_Order Primary()
{
    // Starts from zero, so fields not set here are known to be 0. Being a buy, it makes the form
    // propose the opposite side, a sell.
    st_Order order{};
    order.OrderID = 9001;
    order.Trader = 101;
    order.Account = 2001;
    order.StatusBit = st_Order::kOpen | st_Order::kBuy;
    std::strcpy(order.symb, "XAA");
    std::strcpy(order.route, "ARCA");
    order.qty = order.lvsqty = 100;
    order.price = 10.5;
    order.Tif = st_Order::kTifDay;
    return order;
}

// Keeps the selected index in step with the text. Rows that imitate typed text set the two by
// hand, with an index of -1.
void Set(FormCombo& combo, const std::string& text)
{
    combo.text = text;
    combo.selected = combo.FindExact(text);
}

// The stop route with the stop type chosen.
void Stop(TriggerOrderForm& form, const char* type)
{
    // The route goes first because its handler is what enables the stop type list. Each handler is
    // called explicitly after its box is set.
    Set(form.route, "STOP");
    form.OnRouteChange();
    Set(form.stopType, type);
    form.OnStopTypeChange();
}

class TriggerOrderFormTest : public TriggerRig
{
protected:
    TriggerOrderFormTest()
    {
        // Bid and ask differ so that BAP tells which one was taken: 10.0000 for a sell, 10.1000
        // for a buy.
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_bid = 10;
        xaa->m_ask = 10.1;
        link.version = 548;
        // The order is also stored in the rig, because Send looks at the stored order to see
        // whether the primary is still open; the form's own copy does not decide that.
        StoreOrder(Primary(), st_Order::kFullMask);
    }
    ~TriggerOrderFormTest() override { FreeTriggerOrders(); }

    // The opened form over the primary order, with the shares and TIF of a plain sell.
    TriggerOrderForm Opened(const st_Order& primary = Primary())
    {
        // Returned by value, so each test edits a form of its own.
        TriggerOrderForm form(primary);
        form.Open(548, TriggerOrderForm::RouteList(), TriggerOrderForm::AccountList());
        form.shares.text = "100";
        // Marks the share count as typed text, not a pick from the list.
        form.shares.selected = -1;
        return form;
    }
    static std::string Built(TriggerOrderForm& form)
    {
        // Gives success and failure as one string, so a table needs a single expected column. The
        // "! " prefix keeps a message from being taken for an order text.
        st_TriggerOrder record{};
        return form.BuildOrderText(record) ? record.OrderText : "! " + form.message;
    }
};

struct BuildRow
{
    const char* name;
    // Works on a form that would already build a plain limit sell, so a row states just what
    // differs from that.
    std::function<void(TriggerOrderForm&)> edit;
    std::string expected; // the order text, or "! " and the message
};

class TriggerOrderTextTest : public TriggerOrderFormTest,
                             public ::testing::WithParamInterface<BuildRow>
{
};

TEST_P(TriggerOrderTextTest, BuildsTheTextOrNamesTheFirstFault)
{
    TriggerOrderForm form = Opened();
    GetParam().edit(form);
    EXPECT_EQ(Built(form), GetParam().expected);
}

using F = TriggerOrderForm;
// The price is passed on as it stands in the box, while BAP is written with four decimals: a bid
// of 10 becomes 10.0000.
const std::string kLimit = std::string(kBase) + " PX:10.5 TIF:DAY BAP:10.0000";

// A share count relative to the position is not worked out here: Pos+100 goes into the text as
// typed, to be resolved later. Pos/5 is refused, so the operator matters as well as the form. In
// the fault rows the expected string is the message, and each message names the box at fault.
INSTANTIATE_TEST_SUITE_P(
    Rows, TriggerOrderTextTest,
    ::testing::Values(
        BuildRow{"PlainLimitSell", [](F&) {}, kLimit},
        BuildRow{"BuyTakesTheAsk", [](F& f) { f.action.Select(0); },
                 "NEWORDER ACC:ACC2001 ACT:BUY SYM:XAA EXH:Q QTY:100 RT:ARCAL PX:10.5 TIF:DAY "
                 "BAP:10.1000"},
        BuildRow{"NoAccount", [](F& f) { f.account.Clear(); }, "! Please choose an account!"},
        BuildRow{"UnknownAccount",
                 [](F& f) {
                     // A typed account that is not in the list is quoted in the message, which
                     // differs from the one for an empty box.
                     f.account.text = "ACC9";
                     f.account.selected = -1;
                 },
                 "! ACC9 is not a valid account"},
        BuildRow{"NoAction",
                 [](F& f) {
                     // Index and text are both emptied; with either one left, the box would still
                     // hold a choice.
                     f.action.selected = -1;
                     f.action.text.clear();
                 },
                 "! Please choose an action!"},
        BuildRow{"WrongAction",
                 [](F& f) {
                     // Text is present but is no known action, which gives another message than an
                     // empty box does.
                     f.action.selected = -1;
                     f.action.text = "COVER";
                 },
                 "! Wrong action!"},
        BuildRow{"NoSymbol", [](F& f) { f.symbol.clear(); }, "! Please input a symbol!"},
        BuildRow{"NoQuote", [](F& f) { f.symbol = "QQQZ"; }, "! No Quote for this symbol!"},
        BuildRow{"ZeroShares", [](F& f) { f.shares.text = "0"; },
                 "! Please input a valid share number!"},
        BuildRow{"PositionPlus", [](F& f) { f.shares.text = "Pos+100"; },
                 With("QTY:100", "QTY:Pos+100") + " PX:10.5 TIF:DAY BAP:10.0000"},
        BuildRow{"PositionDivided", [](F& f) { f.shares.text = "Pos/5"; },
                 "! Unsupported Position format!"},
        BuildRow{"NoRoute",
                 [](F& f) {
                     f.route.selected = -1;
                     f.route.text.clear();
                 },
                 "! Please choose an route!"},
        BuildRow{"BadRoute",
                 [](F& f) {
                     f.route.selected = -1;
                     f.route.text = "AB";
                 },
                 "! Invalid Route!"},
        BuildRow{"ZeroPrice", [](F& f) { f.price = "0"; }, "! Please input a valid price!"},
        BuildRow{"StopMarket",
                 [](F& f) {
                     // A market stop leaves out PX, although the price box still holds 10.5 from
                     // the primary order.
                     Stop(f, "Market");
                     f.stopPrice = "9.5";
                 },
                 With("RT:ARCAL", "RT:STOP") +
                     " StopType:Market StopPrice:9.5 TIF:DAY BAP:10.0000"},
        BuildRow{"StopMarketWithoutPrice", [](F& f) { Stop(f, "Market"); },
                 "! Stop price is invalid"},
        BuildRow{"StopLimit",
                 [](F& f) {
                     // A stop limit needs both prices: PX from the price box and StopPrice from
                     // the stop box.
                     Stop(f, "Limit");
                     f.stopPrice = "9.5";
                 },
                 With("RT:ARCAL", "RT:STOP") +
                     " PX:10.5 StopType:Limit StopPrice:9.5 TIF:DAY BAP:10.0000"},
        BuildRow{"TrailingPercent",
                 [](F& f) {
                     // The trail box is sent under the StopPrice key, and the percent sign stays
                     // in the text.
                     Stop(f, "Trailing");
                     f.trailPrice = "12%";
                 },
                 With("RT:ARCAL", "RT:STOP") +
                     " StopType:Trailing StopPrice:12% TIF:DAY BAP:10.0000"},
        BuildRow{"TrailingZero",
                 [](F& f) {
                     // The number in front of the percent sign is checked too, so 0% is refused
                     // like a plain 0.
                     Stop(f, "Trailing");
                     f.trailPrice = "0%";
                 },
                 "! Trail price is invalid"},
        BuildRow{"RangeSell",
                 [](F& f) {
                     // A range reuses two boxes: the stop box holds the low end and the trail box
                     // the high end.
                     Stop(f, "Range");
                     f.stopPrice = "9";
                     f.trailPrice = "11";
                 },
                 With("RT:ARCAL", "RT:STOP") +
                     " StopType:Range LowPrice:9 HighPrice:11 TIF:DAY BAP:10.0000"},
        BuildRow{"RangeEqualEnds",
                 [](F& f) {
                     // The high end must be strictly above the low one: 9 and 9 is refused.
                     Stop(f, "Range");
                     f.stopPrice = "9";
                     f.trailPrice = "9";
                 },
                 "! Hi range less than low range"},
        BuildRow{"RangeWithoutHigh",
                 [](F& f) {
                     // The trail box stays empty, so the message names the high end and not the
                     // low.
                     Stop(f, "Range");
                     f.stopPrice = "9";
                 },
                 "! Hi Range price is invalid"},
        BuildRow{"UnknownStopType",
                 [](F& f) {
                     Stop(f, "Fancy");
                     f.price = "10.5";
                 },
                 "! Invalid Stop order type"},
        BuildRow{"NoTif",
                 [](F& f) {
                     f.tif.selected = -1;
                     f.tif.text.clear();
                 },
                 "! Please choose TIF!"},
        BuildRow{"BadTif",
                 [](F& f) {
                     f.tif.selected = -1;
                     f.tif.text = "SOON";
                 },
                 "! Invalid TIF!"},
        // Guard the keywords a box could carry into the order text: "1.5 RT:OTHER" once
        // passed the price check and sent another route.
        BuildRow{"PriceCarriesAKeyword", [](F& f) { f.price = "10.5 RT:OTHER"; },
                 "! Please input a valid price!"},
        BuildRow{"PriceWithTrailingText", [](F& f) { f.price = "10.5x"; },
                 "! Please input a valid price!"},
        BuildRow{"SharesCarryAKeyword", [](F& f) { f.shares.text = "100 TIF:GTC"; },
                 "! Please input a valid share number!"},
        BuildRow{"TifCarriesAKeyword",
                 [](F& f) {
                     // Begins with a valid TIF, so a check of the first word alone would pass it
                     // and carry a second ACC into the text.
                     f.tif.selected = -1;
                     f.tif.text = "DAY ACC:OTHER";
                 },
                 "! Invalid TIF!"},
        BuildRow{"RouteWithAColon",
                 [](F& f) {
                     // A colon separates key and value in the order text, so a route may not
                     // contain one.
                     f.route.selected = -1;
                     f.route.text = "AR:CA";
                 },
                 "! Invalid Route!"},
        BuildRow{"PercentOnAPlainStop",
                 [](F& f) {
                     // A percentage is accepted for a trailing stop, but not as the price of a
                     // plain one.
                     Stop(f, "Market");
                     f.stopPrice = "9%";
                 },
                 "! Stop price is invalid"},
        BuildRow{"TrailWithAKeyword",
                 [](F& f) {
                     Stop(f, "Trailing");
                     f.trailPrice = "1 PX:0.01";
                 },
                 "! Trail price is invalid"}),
    [](const auto& row) { return std::string(row.param.name); });

// Guards the buying power a pre-check held for an order that is not sent now.
TEST_F(TriggerOrderFormTest, BuildingHoldsNoBuyingPower)
{
    TriggerOrderForm form = Opened();
    // A buy, the side for which a pre-check would hold buying power.
    form.action.Select(0);
    // A search with rfind from position 0 matches at the very start or not at all. It makes sure
    // that an order text was built, since a refused form would hold no buying power either.
    ASSERT_NE(Built(form).rfind("NEWORDER", 0), std::string::npos);
    EXPECT_EQ(GetAccount(2001)->Balance.HeldBP, 0);
}

TEST_F(TriggerOrderFormTest, FillsFromThePrimaryOrder)
{
    TriggerOrderForm form = Opened();
    // The primary buy on ARCA at 10.5 comes up as a sell on ARCAL with the same price and TIF.
    // Delete is off because no trigger order exists yet.
    EXPECT_EQ(form.account.Chosen(), "ACC2001");
    EXPECT_EQ(form.action.Chosen(), "SELL");
    EXPECT_EQ(form.route.Chosen(), "ARCAL");
    EXPECT_EQ(form.price, "10.5");
    EXPECT_EQ(form.tif.Chosen(), "DAY");
    EXPECT_EQ(form.sendText, "Send Order");
    EXPECT_FALSE(form.deleteEnabled);
    form.OnPosition();
    EXPECT_EQ(form.shares.Chosen(), std::to_string(GetNetPosition(2001, "XAA")));

    st_Order market = Primary();
    std::strcpy(market.route, "SMAT");
    // Assigned as a whole, which drops the buy bit. A short is answered with a buy, and a market
    // order gets the market route with the price box empty and disabled.
    market.StatusBit = st_Order::kOpen | st_Order::kMarket | st_Order::kShort;
    TriggerOrderForm smat = Opened(market);
    EXPECT_EQ(smat.action.Chosen(), "BUY");
    EXPECT_EQ(smat.route.Chosen(), "MARKET");
    EXPECT_FALSE(smat.priceEnabled);
    EXPECT_EQ(smat.price, "");

    // High values stand for named durations, 0 for immediate-or-cancel, and a small number is a
    // count of minutes: 15 is shown as 15Min. 0xFFFB is 65531, the DAY value of the primary order.
    const std::pair<std::uint16_t, const char*> tifs[] = {
        {0xFFFF, "DAY+"},    {0xFFFB, "DAY"}, {0xFFFE, "GTC"}, {0xFFFD, "AtOpen"},
        {0xFFFC, "AtClose"}, {15, "15Min"},   {0, "IOC"}};
    for (const auto& [code, text] : tifs)
    {
        st_Order primary = Primary();
        primary.Tif = code;
        EXPECT_EQ(Opened(primary).tif.Chosen(), text) << code;
    }
}

TEST_F(TriggerOrderFormTest, FillsFromATriggerOrderText)
{
    struct Case
    {
        const char* text;
        bool filled;
        const char* dump; // account|action|symbol|shares|route|price|tif|type|stop|trail
        int boxes;        // message boxes shown
    };
    // Keys absent from the text leave their boxes empty, even though the opened form had them
    // filled. In the last row the refused route ends the filling early: PX:3 is not taken, and DAY
    // is what the form held before. The unsupported stop type also fails, but later and with a
    // message box, and its type remains on show.
    const Case cases[] = {
        {"NEWORDER RT:ARCAL", true, "||||ARCAL|||||", 0},
        {"NEWORDER ACC:ACC2001 RT:STOP StopType:Trailing StopPrice:2% TIF:GTC", true,
         "ACC2001||||STOP||GTC|Trailing||2%", 0},
        {"NEWORDER RT:STOP StopType:Range LowPrice:9 HighPrice:11", true, "||||STOP|||Range|9|11",
         0},
        {"NEWORDER RT:STOP StopType:Sideways StopPrice:3", false, "||||STOP|||Sideways||", 1},
        {"NEWORDER ACC:ACC2001 RT:AB PX:3", false, "ACC2001||||AB||DAY|||", 0},
    };
    for (const Case& c : cases)
    {
        TriggerOrderForm form = Opened();
        st_TriggerOrder record{};
        record.ID = 5;
        std::strcpy(record.OrderText, c.text);
        form.SetTrigger(record);
        // Clears what Opened put there, so a price in the dump can come from the filling alone.
        form.price = form.stopPrice = form.trailPrice = "";
        // The rig collects messages over the whole test, so each case counts from where it began.
        const std::size_t before = prompts.Messages().size();
        EXPECT_EQ(form.FillFromTrigger(), c.filled) << c.text;
        const std::string dump = form.account.Chosen() + "|" + form.action.Chosen() + "|" +
                                 form.symbol + "|" + form.shares.Chosen() + "|" +
                                 form.route.Chosen() + "|" + form.price + "|" + form.tif.Chosen() +
                                 "|" + form.stopType.Chosen() + "|" + form.stopPrice + "|" +
                                 form.trailPrice;
        EXPECT_EQ(dump, c.dump) << c.text;
        EXPECT_EQ(prompts.Messages().size() - before, static_cast<std::size_t>(c.boxes));
        // The condition groups as (filled || boxes) ? ... : ..., so the button keeps its first
        // caption just for the row that fails without a message box.
        EXPECT_EQ(form.sendText, c.filled || c.boxes ? "Modify Order" : "Send Order") << c.text;
    }
    EXPECT_EQ(prompts.Messages().back(), "Unsupported stop type!");
}

TEST_F(TriggerOrderFormTest, BuiltTextsFillTheFormTheyCameFrom)
{
    // One edit per shape of text: plain limit, position-based shares, stop limit, trailing and
    // range.
    const std::function<void(F&)> edits[] = {
        [](F&) {},
        [](F& f) { f.shares.text = "Pos*2"; },
        [](F& f) {
            Stop(f, "Limit");
            f.stopPrice = "9.5";
        },
        [](F& f) {
            Stop(f, "Trailing");
            f.trailPrice = "0.25";
        },
        [](F& f) {
            Stop(f, "Range");
            f.stopPrice = "9";
            f.trailPrice = "11";
        },
    };
    for (const auto& edit : edits)
    {
        TriggerOrderForm form = Opened();
        edit(form);
        st_TriggerOrder record{};
        ASSERT_TRUE(form.BuildOrderText(record)) << form.message;
        record.ID = 3;
        // A fresh form holding the plain limit sell, so whatever the edit changed can reach it
        // through the text alone. The rebuilt text must be identical, BAP included, because the
        // quote has not moved.
        TriggerOrderForm again = Opened();
        again.SetTrigger(record);
        ASSERT_TRUE(again.FillFromTrigger());
        EXPECT_EQ(Built(again), record.OrderText);
    }
}

TEST_F(TriggerOrderFormTest, RouteAndStopTypeEnableTheBoxes)
{
    struct Case
    {
        const char* route;
        const char* type;
        const char* expected; // price stop trail list | labels
    };
    // Digits stand for price, stop, trail and type list: 1101 for a stop limit means that all but
    // the trail box are open. Trailing closes the stop box and blanks its label, while Range opens
    // both boxes and relabels them as the two ends.
    const Case cases[] = {
        {"ARCAL", "", "1000|Trigger Price/"},
        {"ARCAM", "", "0000|Trigger Price/"},
        {"STOP", "Market", "0101|Trigger Price/"},
        {"STOP", "Limit", "1101|Trigger Price/"},
        {"STOP", "Trailing", "0011|/Trailer Price"},
        {"STOP", "Range", "0111|Lo Range/Hi Range"},
        {"STOP", "", "1001|/"},
    };
    for (const Case& c : cases)
    {
        TriggerOrderForm form = Opened();
        // The stop type is set before the route and its handler is not called, so the route
        // handler has to take account of a type that is already chosen.
        Set(form.stopType, c.type);
        Set(form.route, c.route);
        form.OnRouteChange();
        const std::string state =
            std::to_string(form.priceEnabled) + std::to_string(form.stopEnabled) +
            std::to_string(form.trailEnabled) + std::to_string(form.stopType.enabled) + "|" +
            form.triggerLabel + "/" + form.trailerLabel;
        EXPECT_EQ(state, c.expected) << c.route << " " << c.type;
    }
    // A route the order refuses changes nothing.
    TriggerOrderForm form = Opened();
    // Leaves the trail box enabled. If the refused route AB were treated like an ordinary one,
    // that box would be closed.
    Stop(form, "Trailing");
    Set(form.route, "AB");
    form.OnRouteChange();
    EXPECT_TRUE(form.trailEnabled);
}

struct ScriptRow
{
    const char* name;
    const char* statement;
    // The box the user is in. A price statement writes there, and a share statement writes when
    // the share box has the focus.
    TriggerOrderForm::Focus focus;
    const char* before; // the focused box (the share box for FSHARE)
    const char* after;
    // Message boxes expected: one for a bad operator or a division by zero, otherwise none.
    int boxes;
};

class TriggerOrderScriptTest : public TriggerOrderFormTest,
                               public ::testing::WithParamInterface<ScriptRow>
{
};

TEST_P(TriggerOrderScriptTest, WritesTheFocusedBox)
{
    const ScriptRow& row = GetParam();
    TriggerOrderForm form = Opened();
    using Focus = TriggerOrderForm::Focus;
    // With the focus on the shares this falls back to the price box, which lets the FocusElsewhere
    // row prove that the price was left alone.
    std::string* box = row.focus == Focus::Stop    ? &form.stopPrice
                       : row.focus == Focus::Trail ? &form.trailPrice
                                                   : &form.price;
    // The comparison is case sensitive. That suits the table, where the one lower-case statement
    // is a price statement and belongs in the other branch.
    if (std::strncmp(row.statement, "FSHARE", 6) == 0)
    {
        Set(form.shares, row.before);
        // The result 1 means that the statement was recognised. It is returned even when the focus
        // is elsewhere or the arithmetic fails, so the box has to be checked separately.
        EXPECT_EQ(form.RunScript(row.statement, row.focus), 1);
        EXPECT_EQ(form.shares.Chosen(), row.after);
    }
    else
    {
        *box = row.before;
        EXPECT_EQ(form.RunScript(row.statement, row.focus), 1);
        EXPECT_EQ(*box, row.after);
    }
    EXPECT_EQ(prompts.Messages().size(), static_cast<std::size_t>(row.boxes));
}

using Focus = TriggerOrderForm::Focus;
INSTANTIATE_TEST_SUITE_P(
    Rows, TriggerOrderScriptTest,
    ::testing::Values(
        ScriptRow{"BidPlusInAnEmptyBox", "FPRICE = PRICE + 0.05", Focus::Price, "", "10.05", 0},
        ScriptRow{"AskMinusInAnEmptyBox", "fprice=PRICE - 0.05", Focus::Stop, "", "10.05", 0},
        ScriptRow{"OffsetFromTheBox", "FPRICE = PRICE + 0.5", Focus::Trail, "9", "9.5", 0},
        ScriptRow{"Times", "FPRICE = PRICE * 2", Focus::Price, "4.5", "9", 0},
        ScriptRow{"Divided", "FPRICE = PRICE / 4", Focus::Price, "10", "2.5", 0},
        ScriptRow{"AWordEndsTheExpression", "FPRICE = PRICE + 1 BID + 5", Focus::Price, "3", "4",
                  0},
        ScriptRow{"TooSmallEmpties", "FPRICE = PRICE * 0.0001", Focus::Price, "5", "", 0},
        ScriptRow{"FocusElsewhere", "FPRICE = PRICE + 1", Focus::Shares, "5", "5", 0},
        ScriptRow{"BadOperator", "FPRICE = PRICE + 1 ^ 5", Focus::Price, "5", "6", 1},
        // Guards the price written as "inf" after a division by zero.
        ScriptRow{"PriceByZero", "FPRICE = PRICE / 0", Focus::Price, "5", "5", 1},
        ScriptRow{"SharesPlus", "FSHARE = SHARE + 100", Focus::Shares, "200", "300", 0},
        ScriptRow{"SharesTimes", "FSHARE = SHARE * 3", Focus::Shares, "200", "600", 0},
        ScriptRow{"SharesNegative", "FSHARE = SHARE - 500", Focus::Shares, "200", "300-", 0},
        ScriptRow{"SharesZero", "FSHARE = SHARE - 200", Focus::Shares, "200", "", 0},
        ScriptRow{"SharesFocusElsewhere", "FSHARE = SHARE + 1", Focus::Price, "200", "200", 0},
        // Guards the integer division by zero that ended the program.
        ScriptRow{"SharesByZero", "FSHARE = SHARE / 0", Focus::Shares, "200", "200", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TriggerOrderFormTest, OtherStatementsAreNotTaken)
{
    TriggerOrderForm form = Opened();
    // A result of 0 says that the statement is not one for this form. The second one begins like a
    // price statement but lacks the equals sign.
    EXPECT_EQ(form.RunScript("BUY", Focus::Price), 0);
    EXPECT_EQ(form.RunScript("FPRICE PRICE", Focus::Price), 0);
}

TEST_F(TriggerOrderFormTest, FollowsTheServersAnswers)
{
    TriggerOrderForm form = Opened();
    st_TriggerOrder record{};
    record.ID = 12;
    // Events are matched by primary order first: this one names 9002 and is ignored, since the
    // form belongs to 9001.
    std::strcpy(record.PrimaryText, "F=9002");
    std::snprintf(record.OrderText, sizeof record.OrderText, "%s", kLimit.c_str());
    EXPECT_FALSE(form.OnTriggerOrderEvent(0, 12, record, 0)) << "another primary";
    std::strcpy(record.PrimaryText, "F=9001");
    // From here on the form holds trigger order 12, so it offers to modify and delete it.
    ASSERT_TRUE(form.OnTriggerOrderEvent(0, 12, record, 0));
    EXPECT_EQ(form.message, "The trigger order has been accepted by the server");
    EXPECT_EQ(form.sendText, "Modify Order");
    EXPECT_TRUE(form.deleteEnabled);

    // Same primary but another id: the form must not drop its own trigger order 12.
    EXPECT_FALSE(form.OnTriggerOrderEvent(2, 13, record, 0)) << "another id's delete";
    EXPECT_EQ(form.GetTrigger().ID, 12);

    record.Status = st_TriggerOrder::kTriggered;
    // The mask says which field changed and picks the message. The next call passes the same
    // record, still marked as triggered, with the order text's mask and gets the modification
    // message instead.
    ASSERT_TRUE(form.OnTriggerOrderEvent(1, 12, record, st_TriggerOrder::kMaskStatus));
    EXPECT_EQ(form.message, "The order has been triggered");
    ASSERT_TRUE(form.OnTriggerOrderEvent(1, 12, record, st_TriggerOrder::kMaskOrderText));
    EXPECT_EQ(form.message, "The modification has been accepted by the server");

    // After the delete the form goes back to sending a new order and still has its route.
    ASSERT_TRUE(form.OnTriggerOrderEvent(2, 12, record, 0));
    EXPECT_EQ(form.message, "The trigger order has been removed from the server");
    EXPECT_EQ(form.sendText, "Send Order");
    EXPECT_EQ(form.route.Chosen(), "ARCAL");
}

TEST_F(TriggerOrderFormTest, SendsNewModifiedAndDeletedTriggerOrders)
{
    TriggerOrderForm form = Opened();
    link.loggedOn = false;
    EXPECT_EQ(form.Send(), TriggerOrderForm::kDisconnected);
    EXPECT_FALSE(form.Delete()) << "nothing to delete yet";
    // A single message, from Send: Delete has no trigger order to work on and returns false
    // without a word.
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{"Order server is disconnected"});
    EXPECT_TRUE(link.sent.empty());

    link.loggedOn = true;
    ASSERT_EQ(form.Send(), TriggerOrderForm::kSent);
    EXPECT_EQ(form.message, "The trigger order is sending to the server");
    ASSERT_EQ(link.sent.size(), 1u);
    CPacket in;
    in.Attach(link.sent[0].data(), 2);
    // The packet is read back in the order it was written: the word 4000, the action byte, then
    // the record with its mask. Reading in any other order would misplace the fields that follow.
    EXPECT_EQ(in.GetWord(), 4000);
    EXPECT_EQ(in.GetByte(), 0);
    st_TriggerOrder sent{};
    std::uint32_t mask = 0;
    ASSERT_TRUE(sent.Decode(in, mask));
    // A new trigger order carries all sixteen mask bits.
    EXPECT_EQ(mask, 0xFFFFu);
    EXPECT_STREQ(sent.PrimaryText, "F=9001");
    EXPECT_EQ(sent.Status, 0x13);
    EXPECT_EQ(sent.TraderID, 101);
    EXPECT_EQ(sent.OrderText, kLimit);

    // Plays the server's part by giving the order an id. With that id in the form, the next Send
    // is a modification and Delete has something to name.
    sent.ID = 12;
    form.SetTrigger(sent);
    ASSERT_TRUE(form.FillFromTrigger());
    ASSERT_EQ(form.Send(), TriggerOrderForm::kSent);
    EXPECT_EQ(form.message, "The modification request is sending to the server");
    ASSERT_TRUE(form.Delete());
    ASSERT_EQ(link.sent.size(), 3u);
    // Byte 4 is the action: 0 for the new order above, 1 for a modification, 2 for a delete, the
    // same numbers that OnTriggerOrderEvent takes.
    EXPECT_EQ(link.sent[1][4], 1);
    EXPECT_EQ(link.sent[2][4], 2);

    // A new trigger order needs an open primary order.
    GetOrder(9001)->StatusBit &= ~st_Order::kOpen;
    // The form is built over a fresh copy whose open bit is still set, so the refusal can come
    // just from the stored order, closed a line earlier.
    TriggerOrderForm closed = Opened();
    EXPECT_EQ(closed.Send(), TriggerOrderForm::kRefused);
    EXPECT_FALSE(closed.sendEnabled);
    EXPECT_EQ(closed.message,
              "Error: The trigger order is disabled because the primary order is closed!");
}

TEST_F(TriggerOrderFormTest, OldServersGetTheVersionText)
{
    TriggerOrderForm form(Primary());
    // Open returns false for version 546, while the other tests open with 548. The empty lists do
    // no harm here, as the form stays disabled.
    EXPECT_FALSE(form.Open(546, {}, {}));
    EXPECT_FALSE(form.sendEnabled);
    EXPECT_FALSE(form.deleteEnabled);
    // Compares the beginning of the message alone, so the text that follows it may change.
    EXPECT_EQ(form.message.rfind("ERROR: This order server doesn't surpport trigger order!", 0),
              0u);
}

} // namespace
