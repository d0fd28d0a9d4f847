/*
 * Tests the form that adds or updates predefined orders, in its two hosts, Panel and Dialog. The
 * usual path is Reset with the lists, then filled fields, a change made by the test, and Store,
 * which validates, may prompt, and writes to the manager and the config. Dump turns an order into
 * one line of text, so that the tables can compare whole results as strings, and the rig's prompt
 * log records messages and supplies queued answers. The last parts check that an order survives an
 * unchanged edit and which boxes a route and stop type enable.
 */
#include "PerDefOrderForm.h"

#include "PerDefOrderSending.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using P = st_PerDefOrder;
using Host = PerDefOrderForm::Host;

// Route "STOP" (third in the list) with a stop type and the two stop prices.
void Stop(PerDefOrderForm& form, int type, const char* trigger, const char* trailer)
{
    // The handlers are called by hand, route before stop type. The two prices come last, so
    // nothing a handler does to the boxes can replace them. A type of -1 leaves no stop type
    // chosen.
    form.route.Select(2);
    form.OnRouteChange();
    form.stopType.Select(type);
    form.OnStopTypeChange();
    form.triggerPrice.text = trigger;
    form.trailerPrice.text = trailer;
}

// The trigger rig's stores with group 1 "GRP" and a form whose route list is "ARCA",
// "ARCAM", "STOP", "ARCAS" and whose account list is ACC2001.
class PerDefOrderForms : public TriggerRig
{
protected:
    PerDefOrderForms()
    {
        Start();
        auto* group = new st_PerDefOrderGroup;
        // The first id handed out is expected to be 1, the g1 of the tables below. The group goes
        // into the config as well as into the manager.
        group->id = orders->NewGroupId();
        std::snprintf(group->name, sizeof group->name, "GRP");
        group->SaveCfg();
        orders->m_groups.Add(group->id, group);
    }

    // A form ready to Add a buy of 100 XAA on ARCA at 10.5, DAY, enabled, in GRP.
    static PerDefOrderForm Ready(Host host)
    {
        PerDefOrderForm form(host);
        // Reset comes first because it supplies the lists that the Select calls index. Its last
        // argument, false, makes Store add an order; the update tests pass true.
        form.Reset({"ARCA", "ARCAM", "STOP", "ARCAS"}, {"ACC2001"}, false);
        form.name = "n";
        form.basket.text = "GRP";
        form.action.Select(0);
        form.symbol = "XAA";
        form.shares.text = "100";
        form.route.Select(0);
        form.OnRouteChange();
        form.price.text = "10.5";
        form.account.Select(0);
        form.tif.Select(0);
        form.enable = true;
        return form;
    }

    // A trigger price or the low end of a range shows under t (thirdPrice), a trailing amount
    // under s (secondPrice), and a limit price or the high end of a range under p. Name, symbol
    // and triggers are not part of the text, so a test that depends on them has to read them
    // itself.
    static std::string Dump(const st_PerDefOrder& order)
    {
        char text[200];
        std::snprintf(text, sizeof text, "%#x p%g t%g s%g tif%u n%d pc%d st%d %s %s g%d",
                      order.flags, order.price, order.thirdPrice, order.secondPrice, order.tif,
                      order.shares, order.percent, order.stopType, order.route, order.account,
                      order.groupId);
        return text;
    }
    // Runs the orders together without a separator; an empty text means that nothing is stored.
    std::string Stored() const
    {
        std::string text;
        for (auto* node = orders->m_orders.GetFirst(); node; node = orders->m_orders.GetNext(node))
            text += Dump(*node->value);
        return text;
    }
};

struct SaveCase
{
    const char* name;
    Host host;
    std::function<void(PerDefOrderForm&)> set;
    const char* stored; // empty: nothing stored
    std::vector<std::string> messages;
};

class SaveRule : public PerDefOrderForms, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(SaveRule, StoresTheFormOnlyWhenEveryCheckPasses)
{
    PerDefOrderForm form = Ready(GetParam().host);
    GetParam().set(form);
    const int result = form.Store();
    EXPECT_EQ(Stored(), GetParam().stored);
    // An empty expected text stands for a refusal, so one column decides both the stored order and
    // the result.
    EXPECT_EQ(result, *GetParam().stored ? PerDefOrderForm::kAdded : PerDefOrderForm::kRefused);
    // Compares the complete list in order, so an extra prompt fails as much as a missing one.
    EXPECT_EQ(prompts.Messages(), GetParam().messages);
}

// Only a warning: the SellWarnsOnce row still stores its order. The spelling has to match the
// form's text letter by letter.
const std::string kShortable =
    "The ticker you entered might be on the shortable list. However, traders are advised to "
    "make sure the entered symblol XAA is shortable BEFORE execution of the whole basket!";

// The flags add up bit by bit. A plain buy is 0x41, a sale 0x1, and a market route adds 0x200. A
// stop market order on Last gives 0x41 + 0x200 + 0x400 + 0x100000 = 0x100641, a trailing stop 0x41
// + 0x200 + 0x400 + 0x800 = 0xe41. Minutes are stored as seconds, 30Min as 1800, and DAY as 65535;
// 1093 minutes would be 65580, beyond that, and are refused. The Dialog stores 65535 whatever the
// tif text says, and it refuses the percent prices that the Panel takes.
const SaveCase kSaveCases[] = {
    {"PlainLimit",
     Host::Panel,
     [](PerDefOrderForm&) {},
     "0x41 p10.5 t0 s0 tif65535 n100 pc0 st0 ARCA ACC2001 g1",
     {}},
    {"MarketRoute",
     Host::Panel,
     [](PerDefOrderForm& f) { f.route.Select(1); },
     "0x241 p0 t0 s0 tif65535 n100 pc0 st0 ARCAM ACC2001 g1",
     {}},
    {"RangeFlagsAndPrices",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 3, "Bid-0.1", "Ask+0.2"); },
     "0x4440441 p0.2 t-0.1 s0 tif65535 n100 pc0 st3 STOP ACC2001 g1",
     {}},
    {"StopMarketLast",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 0, "Last-0.5", ""); },
     "0x100641 p0 t-0.5 s0 tif65535 n100 pc0 st0 STOP ACC2001 g1",
     {}},
    {"StopLimit",
     Host::Dialog,
     [](PerDefOrderForm& f) {
         // A stop limit order uses two prices: the trigger 11 goes to t without a base flag, and
         // Bid+0.01 goes to p with 0x2000.
         Stop(f, 1, "11", "");
         f.price.text = "Bid+0.01";
     },
     "0x2441 p0.01 t11 s0 tif65535 n100 pc0 st1 STOP ACC2001 g1",
     {}},
    {"Trailing",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 2, "", "0.5"); },
     "0xe41 p0 t0 s0.5 tif65535 n100 pc0 st2 STOP ACC2001 g1",
     {}},
    {"PercentBid",
     Host::Panel,
     [](PerDefOrderForm& f) { f.price.text = "%Bid+0.5"; },
     "0x2041 p0.5 t0 s0 tif65535 n100 pc1 st0 ARCA ACC2001 g1",
     {}},
    {"ThirtyMinutes",
     Host::Panel,
     [](PerDefOrderForm& f) { f.tif.Select(-1), f.tif.text = "30Min"; },
     "0x41 p10.5 t0 s0 tif1800 n100 pc0 st0 ARCA ACC2001 g1",
     {}},
    {"DialogAlwaysDayPlus",
     Host::Dialog,
     [](PerDefOrderForm& f) { f.tif.text = "30Min"; },
     "0x41 p10.5 t0 s0 tif65535 n100 pc0 st0 ARCA ACC2001 g1",
     {}},
    {"PositionShares",
     Host::Panel,
     [](PerDefOrderForm& f) { f.shares.Select(0); },
     "0x1041 p10.5 t0 s0 tif65535 n0 pc0 st0 ARCA ACC2001 g1",
     {}},
    {"SellWarnsOnce",
     Host::Panel,
     [](PerDefOrderForm& f) { f.action.Select(1); },
     "0x1 p10.5 t0 s0 tif65535 n100 pc0 st0 ARCA ACC2001 g1",
     {kShortable}},
    {"SellWithoutSymbol",
     Host::Panel,
     [](PerDefOrderForm& f) { f.action.Select(2), f.symbol.clear(); },
     "",
     {"Symbol can't be empty!"}},
    {"BuyWithoutSymbol",
     Host::Panel,
     [](PerDefOrderForm& f) { f.symbol.clear(); },
     "",
     {"Security symbol can't be empty!"}},
    {"NoShares",
     Host::Panel,
     [](PerDefOrderForm& f) { f.shares.text = "0"; },
     "",
     {"Invaliad share!"}},
    // Faults guarded: the leading digits of a share count or a price were taken.
    {"SharesWithLetters",
     Host::Panel,
     [](PerDefOrderForm& f) { f.shares.text = "12x"; },
     "",
     {"Invaliad share!"}},
    {"OffsetThatIsNoNumber",
     Host::Panel,
     [](PerDefOrderForm& f) { f.price.text = "Bid+abc"; },
     "",
     {"Invaliad Limit order price!"}},
    {"RefusedRoute",
     Host::Panel,
     [](PerDefOrderForm& f) { f.route.Select(-1), f.route.text = "XY"; },
     "",
     {"Invalid Route"}},
    {"StopMarketTrigger",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 0, "0", ""); },
     "",
     {"Invaliad stop market order trigger price!"}},
    {"StopLimitTrigger",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 1, "x", ""); },
     "",
     {"Invaliad stop limit order trigger price!"}},
    {"LimitPrice",
     Host::Panel,
     [](PerDefOrderForm& f) { f.price.text = "0"; },
     "",
     {"Invaliad Limit order price!"}},
    {"PercentInDialog",
     Host::Dialog,
     [](PerDefOrderForm& f) { f.price.text = "%Bid+0.5"; },
     "",
     {"Invaliad Limit order price!"}},
    {"TrailingZero",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 2, "", "0"); },
     "",
     {"Trailing price is invalid"}},
    {"RangeLow",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 3, "0", "Ask+0.2"); },
     "",
     {"Invalid low range price!"}},
    {"RangeHigh",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, 3, "Bid-0.1", "0"); },
     "",
     {"Invaliad high range price!"}},
    {"NoStopType",
     Host::Dialog,
     [](PerDefOrderForm& f) { Stop(f, -1, "1", "1"); },
     "",
     {"Invalid Stop order type"}},
    // Regression: "xMin" was read as 0 minutes (IOC) and large counts wrapped the field.
    {"TifWithoutMinutes",
     Host::Panel,
     [](PerDefOrderForm& f) { f.tif.Select(-1), f.tif.text = "xMin"; },
     "",
     {"Invalid TIF!"}},
    {"TifBeyondTheField",
     Host::Panel,
     [](PerDefOrderForm& f) { f.tif.Select(-1), f.tif.text = "1093Min"; },
     "",
     {"Invalid TIF!"}},
    // Regression: a comma split the stored "SEC" value and shifted the later fields.
    {"CommaInSymbol",
     Host::Panel,
     [](PerDefOrderForm& f) { f.symbol = "XA,A"; },
     "",
     {"Symbol: a symbol of 1 to 19 characters, without blanks or commas"}},
    {"CommaInRoute",
     Host::Panel,
     [](PerDefOrderForm& f) { f.route.Select(-1), f.route.text = "AR,CA"; },
     "",
     {"Route can't contain a comma!"}},
    {"CommaInAccount",
     Host::Panel,
     [](PerDefOrderForm& f) { f.account.Select(-1), f.account.text = "A,1"; },
     "",
     {"Account can't contain a comma!"}},
    // Regression: a basket template cut such names at the comma and stopped loading.
    {"CommaInName",
     Host::Panel,
     [](PerDefOrderForm& f) { f.name = "XAA,second"; },
     "",
     {"Order name can't contain a comma!"}},
    {"CommaInANewBasket",
     Host::Dialog,
     [](PerDefOrderForm& f) { f.basket.Select(-1), f.basket.text = "My,Tech"; },
     "",
     {"Basket name can't contain a comma!"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, SaveRule, ::testing::ValuesIn(kSaveCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PerDefOrderForms, EmptyBasketDoesNothingAtAll)
{
    PerDefOrderForm form = Ready(Host::Panel);
    form.basket.text.clear();
    // A sale would bring up the shortable warning, so the empty prompt list shows that the basket
    // is looked at first.
    form.action.Select(1);
    EXPECT_EQ(form.Store(), PerDefOrderForm::kNothing);
    EXPECT_TRUE(prompts.Records().empty());
    EXPECT_EQ(Stored(), "");
}

TEST_F(PerDefOrderForms, UnknownBasketIsCreatedOrTheStoreStops)
{
    const std::string question = "The Basket : NEWB has not been defined yet. Click OK to create "
                                 "it right now or cancel to change it. ";
    PerDefOrderForm form = Ready(Host::Dialog);
    form.basket.text = "NEWB";
    // One Store needs three answers here: Cancel at the question leads to the second message, and
    // after its OK the question comes once more.
    prompts.Answer(IDCANCEL);
    prompts.Answer(IDOK); // "This should never happen!"
    prompts.Answer(IDCANCEL);
    EXPECT_EQ(form.Store(), PerDefOrderForm::kRefused);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(prompts.Messages(),
              (std::vector<std::string>{question, "This should never happen!", question}));
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(orders->m_groups.GetCount(), 1);

    // No answer is queued this time, and the store is expected to go on as if OK had been clicked.
    // The new basket takes id 2, the next after GRP.
    prompts.Clear();
    EXPECT_EQ(form.Store(), PerDefOrderForm::kAdded);
    EXPECT_EQ(prompts.Messages(), std::vector<std::string>{question});
    ASSERT_NE(orders->GetGroup(2), nullptr);
    EXPECT_STREQ(GetSystem().ReadCfgStr("PDOGP2", "PDOGPNAME"), "NEWB");
    EXPECT_EQ(orders->GetOrder(form.GetOrderId())->groupId, 2);
}

TEST_F(PerDefOrderForms, AddTwiceStoresTwoOrdersAndSavesThem)
{
    PerDefOrderForm form = Ready(Host::Panel);
    // Empties the log of quote requests, so the check at the end sees just what the two stores ask
    // for: a single subscription, as both orders are for XAA.
    quotes.Take();
    ASSERT_EQ(form.Store(), PerDefOrderForm::kAdded);
    const int first = form.GetOrderId();
    ASSERT_EQ(form.Store(), PerDefOrderForm::kAdded);
    // The form stays in add mode after a store: the second call makes a new order instead of
    // updating the first.
    EXPECT_NE(form.GetOrderId(), first);
    EXPECT_EQ(orders->m_orders.GetCount(), 2);
    EXPECT_STREQ(GetSystem().ReadCfgStr(("PDO" + std::to_string(first)).c_str(), "PDONAME"), "n");
    EXPECT_EQ(quotes.Take(), (std::vector<std::string>{"sub XAA 0"}));
}

TEST_F(PerDefOrderForms, EleventhTriggerIsRefusedWithTheAdvice)
{
    // Ids 10 to 20 give eleven orders, one more than the form accepts as triggers.
    for (int i = 0; i < 11; ++i)
        AddOrder(10 + i);
    PerDefOrderForm form = Ready(Host::Dialog);
    // Type 1 lists the predefined orders and type 0 the groups, each once the change handler has
    // run.
    form.triggerType.Select(1);
    form.OnTriggerTypeChange();
    ASSERT_EQ(form.triggerList.items.size(), 11u);
    for (int i = 0; i < 11; ++i)
    {
        form.triggerList.Select(i);
        form.OnAddTrigger();
    }
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].caption, "Verode Vadaza's Advice");
    // The refused trigger does not block the order: it is stored with the first ten.
    ASSERT_EQ(form.Store(), PerDefOrderForm::kAdded);
    const st_PerDefOrder* stored = orders->GetOrder(form.GetOrderId());
    EXPECT_EQ(stored->triggers[9], 19); // sorted names: pdo10 .. pdo19, pdo20 left out
    form.triggerType.Select(0);
    form.OnTriggerTypeChange();
    EXPECT_EQ(form.triggerList.items, std::vector<std::string>{"GRP"});
}

// Regression: a refused Update changed the manager's order field by field and stored it.
TEST_F(PerDefOrderForms, RefusedUpdateLeavesTheStoredOrderAlone)
{
    st_PerDefOrder& stored = AddOrder(5);
    const std::string before = Dump(stored);
    PerDefOrderForm form(Host::Dialog);
    form.Reset({"ARCA", "ARCAM", "STOP"}, {"ACC2001"}, true);
    form.FillForm(stored);
    form.basket.text = "GRP";
    // A valid change next to the bad trailing price below: the 300 must not reach the stored order
    // when that price is refused.
    form.shares.text = "300";
    Stop(form, 2, "", "0");
    EXPECT_EQ(form.Store(), PerDefOrderForm::kRefused);
    EXPECT_EQ(Dump(stored), before);
    // The config is read as well, since the manager's order could be right while a half-changed
    // one had been saved.
    st_PerDefOrder reloaded;
    reloaded.LoadCfg(5);
    EXPECT_EQ(Dump(reloaded), before);

    // The same form can be corrected and stored again, and it then carries the 300 shares along.
    // The reference stored must show them, so the update has to happen in the manager's own
    // object.
    form.trailerPrice.text = "0.25";
    EXPECT_EQ(form.Store(), PerDefOrderForm::kUpdated);
    EXPECT_EQ(form.GetOrderId(), 5);
    EXPECT_EQ(stored.shares, 300);
    EXPECT_EQ(stored.secondPrice, 0.25);
}

// Guards against the Update of an order sent with auto delete while its form was open: it came
// back as a new enabled order, one more with every further Update.
TEST_F(PerDefOrderForms, UpdateOfAnOrderThatWentStoresNothingAndSaysSo)
{
    st_PerDefOrder& stored = AddOrder(5);
    PerDefOrderForm form(Host::Panel);
    form.Reset({"ARCA"}, {"ACC2001"}, true);
    form.FillForm(stored);
    form.basket.text = "GRP";
    // From here on stored refers to an order that the manager has dropped, so only the form and
    // the count are used.
    DeletePerDefOrder(*orders, 5);
    const int count = orders->m_orders.GetCount();
    EXPECT_EQ(form.Store(), PerDefOrderForm::kRefused);
    // The second try shows that a refusal does not turn the form into one that adds.
    EXPECT_EQ(form.Store(), PerDefOrderForm::kRefused);
    EXPECT_EQ(orders->m_orders.GetCount(), count);
    const std::string gone = "The predefined order \"pdo5\" no longer exists: nothing was saved.";
    EXPECT_EQ(prompts.Messages(), (std::vector<std::string>{gone, gone}));
}

TEST_F(PerDefOrderForms, PercentOffsetGivesWayToAPlainOne)
{
    PerDefOrderForm form = Ready(Host::Panel);
    form.price.text = "%Bid+0.5";
    ASSERT_EQ(form.Store(), PerDefOrderForm::kAdded);
    st_PerDefOrder* stored = orders->GetOrder(form.GetOrderId());
    PerDefOrderForm edit(Host::Panel);
    edit.Reset({"ARCA"}, {"ACC2001"}, true);
    edit.FillForm(*stored);
    EXPECT_EQ(edit.price.text, "%Bid+0.5");
    edit.price.text = "Bid+0.05";
    ASSERT_EQ(edit.Store(), PerDefOrderForm::kUpdated);
    // The percent mark has a field of its own, so it must be cleared separately: the bid flag is
    // the same for "%Bid+0.5" and "Bid+0.05".
    EXPECT_EQ(stored->percent, 0);
    EXPECT_EQ(stored->flags & P::kPriceBid, P::kPriceBid);
    EXPECT_EQ(stored->price, 0.05);
}

// FillForm then Update gives the order back unchanged.
struct RoundTrip
{
    const char* name;
    Host host;
    std::function<void(st_PerDefOrder&)> set;
    const char* price;
    const char* trigger;
    const char* trailer;
};

class FillFormRoundTrip : public PerDefOrderForms, public ::testing::WithParamInterface<RoundTrip>
{
};

TEST_P(FillFormRoundTrip, ShowsTheOrderAndStoresItBackUnchanged)
{
    st_PerDefOrder& stored = AddOrder(7);
    // Group 1 exists, so Store finds the basket and has nothing to ask. The tif below is the one
    // the Dialog stores in any case; the row that needs another sets it afterwards and uses the
    // Panel.
    stored.groupId = 1;
    stored.tif = 0xFFFF;
    GetParam().set(stored);
    // Taken after the row's changes, since they make up the state to be preserved.
    const std::string before = Dump(stored);
    PerDefOrderForm form(GetParam().host);
    form.Reset({"ARCA", "ARCAM", "STOP"}, {"ACC2001"}, true);
    form.FillForm(stored);
    EXPECT_EQ(form.price.text, GetParam().price);
    EXPECT_EQ(form.triggerPrice.text, GetParam().trigger);
    EXPECT_EQ(form.trailerPrice.text, GetParam().trailer);
    ASSERT_EQ(form.Store(), PerDefOrderForm::kUpdated);
    EXPECT_EQ(Dump(stored), before);
}

// The flags are added to those already set and the prices stay as they are, so a row sets the
// prices its stop type uses after this call.
void StopOrder(st_PerDefOrder& o, int type, int flags)
{
    std::snprintf(o.route, sizeof o.route, "STOP");
    o.stopType = type;
    o.flags |= P::kStop | flags;
}

// The price text is rebuilt from flags and number: kPriceBid with 0.05 gives "Bid+0.05", and
// kPriceAsk with 5 and percent 1 gives "%Ask+5". A market route shows "Mkt", but stop market,
// trailing and range orders leave the price box empty.
const RoundTrip kRoundTrips[] = {
    {"Limit", Host::Dialog, [](P&) {}, "10.5", "", ""},
    {"BidOffset", Host::Dialog, [](P& o) { o.flags |= P::kPriceBid, o.price = 0.05; }, "Bid+0.05",
     "", ""},
    {"AskPercent", Host::Panel, [](P& o) { o.flags |= P::kPriceAsk, o.price = 5, o.percent = 1; },
     "%Ask+5", "", ""},
    {"Market", Host::Panel,
     [](P& o) {
         std::snprintf(o.route, sizeof o.route, "ARCAM"), o.flags |= P::kMarket, o.price = 0;
     },
     "Mkt", "", ""},
    {"TifMinutes", Host::Panel, [](P& o) { o.tif = 1800; }, "10.5", "", ""},
    // Regression: six digits showed 10234.2, and Update stored it.
    {"EveryDigitOfAPrice", Host::Panel, [](P& o) { o.price = 10234.25; }, "10234.25", "", ""},
    {"EveryDigitOfAnOffset", Host::Dialog,
     [](P& o) { o.flags |= P::kPriceBid, o.price = 0.333333333333333; }, "Bid+0.333333333333333",
     "", ""},
    {"StopMarket", Host::Dialog,
     [](P& o) { StopOrder(o, 0, P::kMarket | P::kStopLast), o.thirdPrice = -0.5, o.price = 0; }, "",
     "Last-0.5", ""},
    {"StopLimit", Host::Dialog,
     [](P& o) { StopOrder(o, 1, P::kPriceAsk), o.thirdPrice = 11, o.price = 0.01; }, "Ask+0.01",
     "11", ""},
    {"Trailing", Host::Dialog,
     [](P& o) { StopOrder(o, 2, P::kMarket | P::kTrailing), o.secondPrice = 0.5; }, "", "", "0.5"},
    {"Range", Host::Dialog,
     [](P& o) {
         // A range fills two boxes: thirdPrice is the low end, shown in the trigger box relative
         // to the bid, and price is the high end, shown in the trailer box relative to the last
         // price.
         StopOrder(o, 3, P::kRange | P::kStopBid | P::kHighLast);
         o.thirdPrice = -0.1, o.price = 0.2;
     },
     "", "Bid-0.1", "Last+0.2"},
};

INSTANTIATE_TEST_SUITE_P(Forms, FillFormRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& row) { return std::string(row.param.name); });

// The enabled states after a route and a stop type: labels, then price, trigger and trailer
// boxes (1 enabled), then the stop type box.
struct Enabling
{
    const char* name;
    int route;
    int stopType;
    const char* expected;
};

class ControlEnabling : public PerDefOrderForms, public ::testing::WithParamInterface<Enabling>
{
};

TEST_P(ControlEnabling, FollowsTheRouteAndTheStopType)
{
    PerDefOrderForm form = Ready(Host::Dialog);
    // The stop type is chosen before the route and its own handler is not called, so OnRouteChange
    // alone has to take it into account.
    form.stopType.Select(GetParam().stopType);
    form.route.Select(GetParam().route);
    form.OnRouteChange();
    const std::string state =
        form.triggerLabel + "|" + form.trailerLabel + "|" + std::to_string(form.price.enabled) +
        std::to_string(form.triggerPrice.enabled) + std::to_string(form.trailerPrice.enabled) +
        std::to_string(form.stopType.enabled);
    EXPECT_EQ(state, GetParam().expected);
}

// StopLimit gives 1101: price, trigger and stop type are in use, the trailer is not. For a range
// the trigger and trailer boxes are relabelled as its two ends and the price box is off, hence
// 0111. Away from the stop route both labels keep their plain names although their boxes are
// disabled.
const Enabling kEnablings[] = {
    {"LimitRoute", 0, -1, "Trigger Price|Trailer Price|1000"},
    {"MarketRoute", 1, -1, "Trigger Price|Trailer Price|0000"},
    {"StopRouteNoType", 2, -1, "||1001"},
    {"StopMarket", 2, 0, "Trigger Price||0101"},
    {"StopLimit", 2, 1, "Trigger Price||1101"},
    {"StopTrailing", 2, 2, "|Trailer Price|0011"},
    {"StopRange", 2, 3, "Lo Range|Hi Range|0111"},
};

INSTANTIATE_TEST_SUITE_P(Forms, ControlEnabling, ::testing::ValuesIn(kEnablings),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
