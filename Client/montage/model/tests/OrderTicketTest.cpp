/*
 * Checks how BuildOrder turns form fields and a quote context into an st_Order, or refuses them
 * with a text and a kind. The form tests start from a filled-in table of controls, change a few
 * entries and call the fixture's Build, which wipes the order and sets its side before each
 * attempt. Refusals, price texts and stop types are tables of rows, so a further case is usually
 * one more row. Traders, accounts and the logged-on user are shared state outside the form; the
 * fixture sets them up before each test, and some rows change them again before building.
 */
#include "OrderTicket.h"

#include "CCfgFile.h"
#include "TradeFields.h"
#include "TradePanelIds.h"
#include "TradingStores.h"
#include "st_Order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace tradepanel;

// A form as a table of control texts, check states and combo selections.
struct FormFields : TradeFields
{
    // A control exists once it has an entry in texts, even an empty one. GetText gives "" both for
    // an empty control and for an absent one, so code that must tell them apart has to ask Has.
    bool Has(int id) const override { return texts.count(id) != 0; }
    std::string GetText(int id) const override
    {
        auto it = texts.find(id);
        return it != texts.end() ? it->second : "";
    }
    // The count comes first because at() throws for an id that was never set; such a box reads as
    // unchecked.
    bool IsChecked(int id) const override { return checks.count(id) && checks.at(id); }
    // Without an entry the answer is -1, the same value the "NoType" stop row passes for a combo
    // with nothing chosen.
    int GetCurSel(int id) const override { return selections.count(id) ? selections.at(id) : -1; }
    // Writes the map that IsChecked reads, so a test can see afterwards which boxes the build
    // ticked by itself.
    void SetCheck(int id, bool on) override { checks[id] = on; }

    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, int> selections;
};

// The Default form filled in for a 300-share limit buy of XAA in trader1's margin account.
FormFields DefaultForm()
{
    FormFields f;
    // The ids with empty text are there so that Has answers true for them. A test that needs a
    // control to be absent erases its entry, as the "NoSharesField" row does.
    f.texts = {{kIdShares, "300"},  {kIdShowShares, ""},   {kIdPrice, "10.5"},
               {kIdRoute, "ARCAL"}, {kIdPreference, ""},   {kIdTif, "DAY+"},
               {kIdAon, "ANY"},     {kIdAccount, "ACC1"},  {kIdCashMargin, ""},
               {kIdNoRouteOut, ""}, {kIdNoDirectPlus, ""}, {kIdCheckLevel1, ""}};
    return f;
}

// The stop form: the Default form's fields and the stop group.
FormFields StopForm(int type, const char* stop, const char* trail)
{
    FormFields f = DefaultForm();
    f.texts[kIdRoute] = "ARCAS";
    // The empty text only makes the combo exist; the chosen type is in selections below.
    f.texts[kIdStopType] = "";
    f.texts[kIdStopPrice] = stop;
    f.texts[kIdTrailPrice] = trail;
    // The price text is still the default "10.5" at this point, so a caller that wants a stop
    // without a limit has to blank it.
    f.selections[kIdStopType] = type;
    return f;
}

class OrderTicketTest : public ::testing::Test
{
protected:
    OrderTicketTest()
    {
        // Empties the shared configuration first, so that settings left by an earlier test can't
        // influence this one.
        Tovalin_GetCfg()->RmAll();
        // The route permission is part of the default user because the SMTG test first builds with
        // it and then takes it away.
        st_Trader* trader = TradingStores::Trader(101, "trader1", 1 | st_Trader::kSmtgRoute);
        TradingStores::Trader(102, "trader2", 1 | st_Trader::kViewOnly);
        TradingStores::LogOn(*trader);
        // Four characters and a terminator are copied; the order's copy is later compared over
        // exactly those four.
        std::strcpy(TradingStores::Account(1, "ACC1", 0x11)->rrno, "RR01");
        // Differs from ACC1 in its flags alone: 0x61 makes this the cash account of the second
        // half of the flags test, while 0x11 makes ACC1 a margin account.
        TradingStores::Account(2, "CASH2", 0x61);
        // With flags of 0 this account is refused as closed, although trader1 has an access entry
        // for it.
        TradingStores::Account(3, "SHUT", 0);
        TradingStores::Access(101, 1);
        TradingStores::Access(101, 2);
        TradingStores::Access(101, 3);
        TradingStores::Access(102, 1);
        context.symbol = "XAA";
        context.market = 'Q';
        context.bid = 10.4;
        context.ask = 10.6;
    }

    // Returns what BuildOrder returns: 1 for a finished order, 0 for a refusal. The refusal is not
    // reset here, so its text says something about this attempt only after a 0.
    int Build(FormFields& fields, bool buy = true)
    {
        // A test may build several times with the same order, and a status bit left from the last
        // build would make a flag check pass or fail wrongly.
        std::memset(&order, 0, sizeof order);
        // The side has to be set before the build, because a range stop puts its two prices in
        // different fields for a buy and a sell.
        order.SetFlag(6, buy);
        return orderticket::BuildOrder(fields, context, order, refusal);
    }

    // Declared so that it exists before the constructor body fills the stores through the static
    // calls.
    TradingStores stores;
    orderticket::Context context;
    st_Order order{};
    orderticket::Refusal refusal;
};

struct RefusalRow
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits or underscores.
    const char* name;
    // Gets the context as well as the form, since some refusals depend on the quote, the symbol or
    // the firm and not on a field.
    std::function<void(FormFields&, orderticket::Context&)> change;
    const char* text;
    int kind;
};

class OrderTicketRefusals : public OrderTicketTest, public ::testing::WithParamInterface<RefusalRow>
{
};

} // namespace

TEST_F(OrderTicketTest, BuildsALimitOrderFromTheDefaultForm)
{
    FormFields fields = DefaultForm();
    ASSERT_EQ(Build(fields), 1) << refusal.text;
    EXPECT_STREQ(order.symb, "XAA");
    EXPECT_EQ(order.qty, 300);
    // An empty show-shares field shows the whole quantity; a "0" hides the order instead.
    EXPECT_EQ(order.ShowQty, 300);
    EXPECT_EQ(order.price, 10.5);
    // The field says "ARCAL", but the order carries the route without its last letter.
    EXPECT_STREQ(order.route, "ARCA");
    EXPECT_EQ(order.Tif, st_Order::kTifDayPlus);
    EXPECT_EQ(order.Account, 1);
    EXPECT_EQ(order.Trader, 101);
    EXPECT_EQ(order.stentrid, 101);
    EXPECT_EQ(order.Branch, 1);
    // Compares four characters by length, so the check doesn't depend on a terminator in the
    // order's field.
    EXPECT_EQ(std::string(order.rrno, 4), "RR01");
    EXPECT_EQ(order.exchange, 'Q');
    EXPECT_EQ(order.askprice, 10.6);
    EXPECT_EQ(order.bidprice, 10.4);
    EXPECT_TRUE(order.IsBuy());
    EXPECT_FALSE(order.IsCash()); // a margin account
    EXPECT_FALSE(order.IsMarket());
    EXPECT_NE(order.StatusBit & (1 << 25), 0); // no preference
    EXPECT_NE(order.StatusBit & (1 << 16), 0); // not a proprietary account
}

TEST_P(OrderTicketRefusals, StopAtTheFirstFieldTheyRefuse)
{
    const RefusalRow& row = GetParam();
    FormFields fields = DefaultForm();
    // Runs after the fixture's constructor, so a row can also replace the logged-on trader or
    // empty the trader store. The context is a member made anew for each row, so a change to it
    // doesn't reach the next one.
    row.change(fields, context);
    EXPECT_EQ(Build(fields), 0);
    EXPECT_EQ(refusal.text, row.text);
    EXPECT_EQ(refusal.kind, row.kind);
}

// Each row spoils an otherwise valid form. "4294967596" is 2^32 + 300, so a reader that kept only
// the low 32 bits would see a plausible 300 shares. "inf" and "nan" are there because the standard
// number parsers accept them as numbers, so a check for leftover characters alone would let them
// through.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderTicketRefusals,
    ::testing::Values(
        RefusalRow{"NoInstrument", [](FormFields&, auto& c) { c.symbol = ""; },
                   "Error:Secsym is invalid!", 2},
        RefusalRow{"NoQuoteWhenAsked",
                   [](FormFields& f, auto& c) {
                       // Only the ask is missing while the bid stays at 10.4, so one absent side
                       // is enough to refuse when the box asks for a quote.
                       c.ask = 0;
                       f.checks[kIdCheckLevel1] = true;
                   },
                   "Error:No Level1 Quote!", 2},
        RefusalRow{"SharesFollowedByALetter",
                   [](FormFields& f, auto&) { f.texts[kIdShares] = "200x"; },
                   "Error:Invalid Shares!", 2},
        RefusalRow{"SharesPast32Bits",
                   [](FormFields& f, auto&) { f.texts[kIdShares] = "4294967596"; },
                   "Error:Invalid Shares!", 2},
        RefusalRow{"NoSharesField", [](FormFields& f, auto&) { f.texts.erase(kIdShares); },
                   "Error:Invalid Shares!", 2},
        RefusalRow{"NegativeShowShares",
                   [](FormFields& f, auto&) { f.texts[kIdShowShares] = "-5"; },
                   "Error:Invalid Show Shares!", 2},
        RefusalRow{"ShowSharesThatAreNoNumber",
                   [](FormFields& f, auto&) { f.texts[kIdShowShares] = "abc"; },
                   "Error:Invalid Show Shares!", 2},
        RefusalRow{"NoRoute", [](FormFields& f, auto&) { f.texts[kIdRoute] = ""; },
                   "Error: Please select a route", 2},
        RefusalRow{"RouteItDoesNotKnow", [](FormFields& f, auto&) { f.texts[kIdRoute] = "AB"; },
                   "Route not support.", 2},
        RefusalRow{"PriceThatIsNoPrice", [](FormFields& f, auto&) { f.texts[kIdPrice] = "10.5x"; },
                   "Error: Invalid Price", 2},
        // A price field holding "inf" or "nan" used to build an order at that price.
        RefusalRow{"InfinitePrice", [](FormFields& f, auto&) { f.texts[kIdPrice] = "inf"; },
                   "Error: Invalid Price", 2},
        RefusalRow{"NanPrice", [](FormFields& f, auto&) { f.texts[kIdPrice] = "nan"; },
                   "Error: Invalid Price", 2},
        // A price with no number in it, or below zero, used to become a market order.
        RefusalRow{"PriceWithoutANumber", [](FormFields& f, auto&) { f.texts[kIdPrice] = "abc"; },
                   "Error: Invalid Price", 2},
        RefusalRow{"NegativePrice", [](FormFields& f, auto&) { f.texts[kIdPrice] = "-5"; },
                   "Error: Invalid Price", 2},
        RefusalRow{"NegativeFraction", [](FormFields& f, auto&) { f.texts[kIdPrice] = "-10 1/8"; },
                   "Error: Invalid Price", 2},
        RefusalRow{"TimeInForceItDoesNotKnow",
                   [](FormFields& f, auto&) { f.texts[kIdTif] = "soon"; },
                   "Error:Time Force is invalid!", 2},
        RefusalRow{"NoAccount", [](FormFields& f, auto&) { f.texts[kIdAccount] = "NOPE"; },
                   "Error:Please Select an account!", 2},
        RefusalRow{"TraderNotOnFile", [](FormFields&, auto&) { FreeTraders(); },
                   "Error:Can't find the Trader's information", 2},
        RefusalRow{"ClosedAccount", [](FormFields& f, auto&) { f.texts[kIdAccount] = "SHUT"; },
                   "Error:Account Closed", -1},
        RefusalRow{"CustomerAccountOfAViewOnlyTrader",
                   [](FormFields& f, auto&) {
                       // The prefix names trader1 as the owner, so for trader2, logged on in the
                       // next line, this is another trader's account.
                       f.texts[kIdAccount] = "trader1:ACC1";
                       TradingStores::LogOn(*GetTrader(102));
                   },
                   "Can't Trade cumstomre's Account!", 3},
        RefusalRow{"DiscretionNotChosen",
                   [](FormFields& f, auto& c) {
                       c.discretionFirm = true;
                       // The control has to exist for a selection to count; selection 0 is then
                       // the entry that counts as not chosen.
                       f.texts[kIdDiscretion] = "";
                       f.selections[kIdDiscretion] = 0;
                   },
                   "Please select discrection type!", 3}),
    [](const auto& row) { return std::string(row.param.name); });

struct PriceRow
{
    const char* name;
    const char* text;
    double price;
};

class OrderTicketPrices : public OrderTicketTest, public ::testing::WithParamInterface<PriceRow>
{
};

// An empty field or 0 leaves a market order to the checks; a number or a fraction is the limit.
TEST_P(OrderTicketPrices, ReadThePriceField)
{
    FormFields fields = DefaultForm();
    fields.texts[kIdPrice] = GetParam().text;
    ASSERT_EQ(Build(fields), 1) << refusal.text;
    // Negative zero compares equal to 0, so the "-0" row passes whichever sign the order holds.
    EXPECT_DOUBLE_EQ(order.price, GetParam().price);
}

// "10 1/8" is read as 10 + 1/8 = 10.125. Blanks count as an empty field and give 0, whereas "abc"
// is refused in the table above. "-0" is accepted although other negative prices are not.
INSTANTIATE_TEST_SUITE_P(Table, OrderTicketPrices,
                         ::testing::Values(PriceRow{"Empty", "", 0}, PriceRow{"Blanks", "  ", 0},
                                           PriceRow{"Zero", "0", 0},
                                           PriceRow{"NegativeZero", "-0", 0},
                                           PriceRow{"Decimal", " 12.5 ", 12.5},
                                           PriceRow{"Fraction", "10 1/8", 10.125}),
                         [](const auto& row) { return std::string(row.param.name); });

struct StopRow
{
    const char* name;
    int type;
    const char* stop;
    const char* trail;
    const char* price;
    bool buy;
    // For a built order the flags are M for a market order, T for status bit 11 (trailing) and R
    // for bit 26 (range).
    const char* result; // "stop/trail/price flags" or the refusal
};

class OrderTicketStops : public OrderTicketTest, public ::testing::WithParamInterface<StopRow>
{
};

TEST_P(OrderTicketStops, FillTheStopPricesByType)
{
    const StopRow& row = GetParam();
    FormFields fields = StopForm(row.type, row.stop, row.trail);
    // Replaces the default "10.5", which would otherwise give the rows without a limit price one
    // they don't expect.
    fields.texts[kIdPrice] = row.price;
    std::string result;
    if (Build(fields, row.buy))
    {
        char text[100];
        // The blank before the flags is printed even when there are none, which is why the "Limit"
        // row expects "9.5/0/9.4 " with a blank at its end.
        std::snprintf(text, sizeof text, "%g/%g/%g %s%s%s", order.stopprice, order.trailprice,
                      order.price, order.IsMarket() ? "M" : "",
                      order.StatusBit & (1 << 11) ? "T" : "",
                      order.StatusBit & (1 << 26) ? "R" : "");
        result = text;
    }
    else
    {
        result = refusal.text;
    }
    EXPECT_EQ(result, row.result);
}

// A trailing amount of "0.25" goes into trailprice, but a percentage such as "0.5%" goes into
// stopprice as 0.5 and leaves trailprice at 0. For a range of 10 to 11, a buy gets the high end as
// stopprice and the low end as price (11/0/10); a sell gets them the other way round (10/0/11).
// The range rows leave the price field empty, so order.price there comes from the range.
INSTANTIATE_TEST_SUITE_P(
    Table, OrderTicketStops,
    ::testing::Values(
        StopRow{"Market", 0, "9.5", "", "", true, "9.5/0/0 M"},
        StopRow{"MarketWithoutTrigger", 0, "", "", "", true, "Stop price is invalid"},
        StopRow{"Limit", 1, "9.5", "", "9.4", true, "9.5/0/9.4 "},
        StopRow{"LimitWithoutPrice", 1, "9.5", "", "", true, "Stop Limit price is invalid"},
        StopRow{"TrailingAmount", 2, "", "0.25", "", true, "0/0.25/0 MT"},
        StopRow{"TrailingPercent", 2, "", "0.5%", "", true, "0.5/0/0 MT"},
        StopRow{"TrailingZero", 2, "", "0%", "", true, "Trail price is invalid"},
        StopRow{"RangeBuy", 3, "10", "11", "", true, "11/0/10 R"},
        StopRow{"RangeSell", 3, "10", "11", "", false, "10/0/11 R"},
        StopRow{"RangeUpsideDown", 3, "11", "10", "", true, "Hi range less than low range"},
        StopRow{"RangeWithoutLow", 3, "", "10", "", true, "Low Rang price is invalid"},
        // A stop of "inf" is not a stop price.
        StopRow{"InfiniteStop", 0, "inf", "", "", true, "Stop price is invalid"},
        StopRow{"NoType", -1, "9.5", "", "", true, "Invalid Stop order type"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderTicketTest, FlagsFollowTheFieldsAndTheAccount)
{
    FormFields fields = DefaultForm();
    fields.texts[kIdShares] = "200-";
    fields.texts[kIdShowShares] = "0";
    // Blanks at the ends are dropped and the rest is cut to four characters, so " NSDQX " arrives
    // as "NSDQ".
    fields.texts[kIdPreference] = " NSDQX ";
    fields.texts[kIdAon] = "AON";
    // ACC1 is a margin account, so the cash flag checked below can only come from this choice.
    fields.texts[kIdCashMargin] = "Cash";
    fields.checks[kIdNoDirectPlus] = true;
    context.boxPosition = true;
    context.autoCancelCover = true;
    context.tick = 2;
    context.tradingFlags = 0x4000 | 0x8000;
    ASSERT_EQ(Build(fields), 1) << refusal.text;
    EXPECT_EQ(order.qty, 200);
    EXPECT_EQ(order.ShowQty, 0);
    EXPECT_NE(order.StatusBit & st_Order::kHidden, 0);
    EXPECT_STREQ(order.bkrsym, "NSDQ");
    EXPECT_EQ(order.StatusBit & (1 << 25), 0);
    EXPECT_NE(order.StatusBit & (1 << 12), 0); // all or none
    EXPECT_TRUE(order.IsCash());               // chosen on a margin account
    EXPECT_NE(order.StatusBit & (1 << 18), 0); // Nasdaq tick
    EXPECT_NE(order.StatusBit & (1 << 28), 0); // forced "NR"
    // The form never ticked this box: the build did so through SetCheck, which keeps the form in
    // step with the order.
    EXPECT_TRUE(fields.checks[kIdNoRouteOut]); // and the box shows it
    EXPECT_NE(order.StatusBit & (1 << 29), 0); // box position
    EXPECT_NE(order.StatusBit & (1 << 30), 0); // "ND+"
    // Comparing with the whole mask requires both bits, 0x100 and 0x800; a test against 0 would
    // pass with just one of them.
    EXPECT_EQ(order.OrderOpts & 0x900, 0x900); // post only, cancel the cover
    EXPECT_EQ(order.OrderOpts & st_Order::kOptNHold, 0);

    // Only the form starts afresh. The context keeps the box position, tick and trading flags set
    // above, so this second build still runs with them.
    fields = DefaultForm();
    fields.texts[kIdShowShares] = "900";
    // The same control as "AON", but this choice is recorded in OrderOpts and must leave the
    // all-or-none bit 12 clear.
    fields.texts[kIdAon] = "N Hold";
    fields.texts[kIdAccount] = "CASH2"; // proprietary training cash account
    fields.texts[kIdPrice] = "";
    ASSERT_EQ(Build(fields, false), 1) << refusal.text;
    EXPECT_EQ(order.ShowQty, 300); // lowered to the quantity
    EXPECT_EQ(order.price, 0);
    EXPECT_NE(order.OrderOpts & st_Order::kOptNHold, 0);
    EXPECT_EQ(order.StatusBit & (1 << 12), 0);
    EXPECT_TRUE(order.IsCash());
    // This bit means "not proprietary": it is set for ACC1 in the first test and has to be clear
    // for this account.
    EXPECT_EQ(order.StatusBit & (1 << 16), 0);
    EXPECT_NE(order.StatusBit & (1 << 24), 0);
}

// "ISLD" cleared the hidden bit that 0 shares shown had set: the order went out displayed.
TEST_F(OrderTicketTest, ZeroSharesShownHideTheOrderOnEveryRoute)
{
    struct Row
    {
        const char* route;
        const char* shown;
        bool hidden;
    };
    // The last two rows guard the other direction: an empty field and a real count of 100 must
    // both leave the order displayed, so only an explicit 0 hides it.
    for (const Row& row : {Row{"ISLD", "0", true}, Row{"ISLDN", "0", true}, Row{"ARCAL", "0", true},
                           Row{"ISLD", "", false}, Row{"ISLD", "100", false}})
    {
        FormFields fields = DefaultForm();
        fields.texts[kIdRoute] = row.route;
        fields.texts[kIdShowShares] = row.shown;
        // Build zeroes the order for each row, so a hidden bit can't carry over from the row
        // before.
        ASSERT_EQ(Build(fields), 1) << refusal.text;
        EXPECT_EQ((order.StatusBit & st_Order::kHidden) != 0, row.hidden)
            << row.route << " " << row.shown;
    }
}

TEST_F(OrderTicketTest, SmtgNeedsTheTradersPermission)
{
    FormFields fields = DefaultForm();
    fields.texts[kIdRoute] = "SMTGL";
    EXPECT_EQ(Build(fields), 1) << refusal.text;
    // Overwrites the stored trader's flags and so drops the route permission. The next build has
    // to notice this without a new log-on.
    GetTrader(101)->TraderFlags = 1;
    EXPECT_EQ(Build(fields), 0);
    EXPECT_EQ(refusal.text, "No permission to use SMTG!");
}

// 0 stands for every text that can't be read as a count, the empty one included, so a caller can't
// tell "no number" from zero. The short mark is a minus after the number, with or without blanks
// around it. "2147483648" is 2^31, one more than a signed 32-bit integer holds, and is refused
// rather than wrapped.
TEST(OrderTicketShares, ReadACountWithAnOptionalShortMark)
{
    EXPECT_EQ(orderticket::ReadShares("200"), 200);
    EXPECT_EQ(orderticket::ReadShares(" 200 - "), 200);
    EXPECT_EQ(orderticket::ReadShares("200-"), 200);
    EXPECT_EQ(orderticket::ReadShares("200x"), 0);
    EXPECT_EQ(orderticket::ReadShares(""), 0);
    EXPECT_EQ(orderticket::ReadShares("2147483648"), 0);
}
