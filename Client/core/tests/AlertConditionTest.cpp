/*
 * Checks the alert condition language and the stored numbers around it. A condition is a
 * comma-separated list of tokens, each a letter for what is read, followed, where it takes them,
 * by an operator digit and a value. The tables run conditions against fixed stores in timer,
 * order-event and news passes, derive what an item has to watch, and turn tokens into display text
 * and back. The last tests write configuration entries and load them, to hold section numbers,
 * integers and prices to their ranges and digits. Tests that need stores or configuration use the
 * AlertStores fixture, whose data the condition rows rely on.
 */
#include "AlertStores.h"
#include "CfgSections.h"
#include "st_Alert.h"
#include "st_PerDefOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

namespace {

// One condition read against the fixed stores in one pass.
struct ConditionRow
{
    const char* name;
    const char* symbol;
    // Operator digits are 1 for <, 2 for <=, 3 for =, 4 for > and 5 for >=. B510.5 therefore reads
    // as bid >= 10.5, not as a price of 510.5.
    const char* condition;
    int kind;       // st_AlertEvent's
    int eventType;  // of the order event of a kOrderEvent pass
    int eventOrder; // its order
    int eventAccount;
    const char* eventSymbol;
    bool holds;
};

class Conditions : public AlertStores, public ::testing::WithParamInterface<ConditionRow>
{
};

TEST_P(Conditions, HoldOrNotAgainstTheStores)
{
    const ConditionRow& row = GetParam();
    st_Alert item = Item(row.symbol, row.condition);
    // Built for every row but handed over only in an order-event pass. It has to outlive the pass,
    // which holds just its address.
    const st_OrderEvent event =
        Event(row.eventType, row.eventOrder, row.eventAccount, row.eventSymbol);
    st_AlertEvent pass;
    pass.kind = row.kind;
    if (row.kind == st_AlertEvent::kOrderEvent)
        pass.event = &event;
    if (row.kind == st_AlertEvent::kNews)
        pass.news = &news;
    EXPECT_EQ(item.Evaluate(pass), row.holds ? 1 : 0);
    EXPECT_EQ(pass.quote, GetSymbol(row.symbol, 0));
}

// Short names for the pass kind column, unrelated to the letters T, O and N that open tokens
// inside the condition strings. In a timer pass F, N and K tokens fail, since there is no event or
// news to match, while price, time and P/L tokens are compared with the stores.
constexpr int T = st_AlertEvent::kTimer;
// Event type 9 satisfies F and type 5 satisfies C. O and K tokens also depend on the stored order:
// order 504 gets a type 9 event, yet O3504 fails because the order is only partly filled.
constexpr int O = st_AlertEvent::kOrderEvent;
// A symbol has to match a whole entry of the news item's list: XAB holds, while XA fails though it
// begins that entry. Text after N3 narrows by category.
constexpr int N = st_AlertEvent::kNews;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tokens, Conditions,
    ::testing::Values(
        // The bid is 10.5: ">" is strict, ">=" and "=" (within 0.0000001) hold at it.
        ConditionRow{"BidAboveItIsFalse", "XAA", "B410.5", T, 0, 0, 0, "", false},
        ConditionRow{"BidAtLeastItHolds", "XAA", "B510.5", T, 0, 0, 0, "", true},
        ConditionRow{"BidEqualWithinSlack", "XAA", "B310.50000005", T, 0, 0, 0, "", true},
        ConditionRow{"BidEqualBeyondSlack", "XAA", "B310.5001", T, 0, 0, 0, "", false},
        ConditionRow{"AskBelow", "XAA", "A110.76", T, 0, 0, 0, "", true},
        ConditionRow{"LastAtMost", "XAA", "L210.6", T, 0, 0, 0, "", true},
        ConditionRow{"VolumeAtLeast", "XAA", "V55000", T, 0, 0, 0, "", true},
        ConditionRow{"VolumeAbove", "XAA", "V45000", T, 0, 0, 0, "", false},
        ConditionRow{"NoQuoteRecord", "XAB", "B50", T, 0, 0, 0, "", false},
        ConditionRow{"UnknownOperator", "XAA", "B910", T, 0, 0, 0, "", false},
        ConditionRow{"NoOperator", "XAA", "B", T, 0, 0, 0, "", false},
        ConditionRow{"InfinitePrice", "XAA", "B1inf", T, 0, 0, 0, "", false},
        ConditionRow{"NotANumber", "XAA", "B5nan", T, 0, 0, 0, "", false},
        ConditionRow{"PriceOutOfRange", "XAA", "B11e999", T, 0, 0, 0, "", false},
        ConditionRow{"PriceWithTrailingText", "XAA", "B510abc", T, 0, 0, 0, "", false},
        ConditionRow{"VolumeBeyond32Bits", "XAA", "V499999999999", T, 0, 0, 0, "", false},
        // The server's day is at 14:30:15.
        ConditionRow{"TimeReached", "", "T514:30:15", T, 0, 0, 0, "", true},
        ConditionRow{"TimeNotPassed", "", "T414:30:15", T, 0, 0, 0, "", false},
        ConditionRow{"TimeBefore", "", "T114:30:16", T, 0, 0, 0, "", true},
        ConditionRow{"TimeHourOutOfRange", "", "T124:00:00", T, 0, 0, 0, "", false},
        ConditionRow{"TimeMinuteOutOfRange", "", "T114:60:00", T, 0, 0, 0, "", false},
        ConditionRow{"TimeSecondOutOfRange", "", "T114:00:60", T, 0, 0, 0, "", false},
        ConditionRow{"TimeWithoutSeconds", "", "T514:30", T, 0, 0, 0, "", false},
        // "a" picks the account for the "P" after it; ACC1001 has lost 600, its limit is 500.
        ConditionRow{"LossBelowAValue", "", "a3ACC1001,P1-500", T, 0, 0, 0, "", true},
        ConditionRow{"LossBeforeItsAccount", "", "P1-500,a3ACC1001", T, 0, 0, 0, "", false},
        ConditionRow{"LossReachesTheLimit", "", "a3ACC1001,P2maxloss", T, 0, 0, 0, "", true},
        ConditionRow{"LimitInCapitals", "", "a3ACC1001,P2MAXLOSS", T, 0, 0, 0, "", true},
        ConditionRow{"ProfitAboveTheLimit", "", "a3ACC1001,P4maxloss", T, 0, 0, 0, "", false},
        ConditionRow{"NoLimitIsZero", "", "a3CASH1002,P5maxloss", T, 0, 0, 0, "", true},
        ConditionRow{"UnknownAccountPicksNone", "", "a3NOSUCH,P5-1000", T, 0, 0, 0, "", false},
        ConditionRow{"AccountAloneHolds", "", "a3NOSUCH", T, 0, 0, 0, "", true},
        ConditionRow{"AccountOfTheEvent", "", "a3ACC1001", O, 9, 501, 1001, "XAA", true},
        ConditionRow{"AccountNotOfTheEvent", "", "a3ACC1001", O, 9, 501, 1002, "XAA", false},
        // Fills and cancels, checked against the symbol only when it has a quote record.
        ConditionRow{"FillOfTheSymbol", "XAA", "F", O, 9, 501, 1001, "XAA", true},
        ConditionRow{"FillOfAnotherSymbol", "XAA", "F", O, 9, 501, 1001, "XAB", false},
        ConditionRow{"FillWithoutQuoteRecord", "XAB", "F", O, 9, 501, 1001, "XAC", true},
        ConditionRow{"FillWithoutSymbol", "", "F", O, 9, 501, 1001, "XAC", true},
        ConditionRow{"CancelIsNoFill", "XAA", "F", O, 5, 502, 1001, "XAA", false},
        ConditionRow{"Cancel", "XAA", "C", O, 5, 502, 1001, "XAA", true},
        ConditionRow{"FillInATimerPass", "XAA", "F", T, 0, 0, 0, "", false},
        // News by whole symbols of the list and by category name in any case.
        ConditionRow{"AnyNews", "", "N3", N, 0, 0, 0, "", true},
        ConditionRow{"NewsOfOneOfItsSymbols", "XAB", "N3", N, 0, 0, 0, "", true},
        ConditionRow{"NewsOfAPartOfASymbol", "XA", "N3", N, 0, 0, 0, "", false},
        ConditionRow{"NewsOfALongerSymbol", "XAA", "N3", N, 0, 0, 0, "", false},
        ConditionRow{"NewsOfTheCategory", "", "N3top story", N, 0, 0, 0, "", true},
        ConditionRow{"NewsOfAnotherCategory", "", "N3Commentary", N, 0, 0, 0, "", false},
        ConditionRow{"NewsInATimerPass", "", "N3", T, 0, 0, 0, "", false},
        // An order or token is done when filled: no leaves, nothing cancelled, executed.
        ConditionRow{"OrderFilled", "", "O3501", O, 9, 501, 1001, "XAA", true},
        ConditionRow{"OrderIdAbove", "", "O4500", O, 9, 501, 1001, "XAA", true},
        ConditionRow{"OrderCancelled", "", "O3502", O, 5, 502, 1001, "XAA", false},
        ConditionRow{"OrderRejected", "", "O3503", O, 3, 503, 1001, "XAA", false},
        ConditionRow{"OrderPartlyFilled", "", "O3504", O, 9, 504, 1001, "XAA", false},
        ConditionRow{"OrderNotInTheStore", "", "O3599", O, 9, 599, 1001, "XAA", false},
        ConditionRow{"TokenFilled", "XAA", "K37001", O, 9, 501, 1001, "XAA", true},
        ConditionRow{"TokenOfAnotherOrder", "XAA", "K37002", O, 9, 501, 1001, "XAA", false},
        ConditionRow{"TokenCancelled", "XAA", "K37002", O, 5, 502, 1001, "XAA", false},
        ConditionRow{"TokenRejected", "XAA", "K37003", O, 3, 503, 1001, "XAA", false},
        ConditionRow{"TokenPartlyFilled", "XAA", "K37004", O, 9, 504, 1001, "XAA", false},
        ConditionRow{"TokenInATimerPass", "XAA", "K37001", T, 0, 0, 0, "", false},
        ConditionRow{"UnknownLetter", "XAA", "Z310", T, 0, 0, 0, "", false},
        ConditionRow{"EmptyCondition", "XAA", ",,", T, 0, 0, 0, "", false},
        ConditionRow{"EveryTokenMustHold", "XAA", "B510,,A510.8", T, 0, 0, 0, "", false},
        ConditionRow{"EmptyTokensAreSkipped", "XAA", ",B510,,A510.7,", T, 0, 0, 0, "", true}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Guards against an "a" token that compared only the first ten characters of a longer name.
TEST_F(AlertStores, AnAccountTokenMatchesTheWholeNameOnly)
{
    st_OrderEvent event = Event(9, 501);
    st_AlertEvent pass{st_AlertEvent::kOrderEvent, &event};
    st_Alert item = Item("", "a3ACC1001XY");
    EXPECT_EQ(item.Evaluate(pass), 0);
    st_AlertEvent timer;
    // A timer pass has no account to compare, so the token only picks one for later P tokens and
    // holds even for an unknown name. plAccount stays 0 because ACC1001XY is not cut down to
    // ACC1001.
    EXPECT_EQ(item.Evaluate(timer), 1);
    EXPECT_EQ(item.plAccount, 0);
}

struct ArmRow
{
    const char* name;
    const char* condition;
    int flags;
    bool armed;
    int watches;
};

class Arming : public ::testing::TestWithParam<ArmRow>
{
};

TEST_P(Arming, DerivesWhatTheItemWatches)
{
    const ArmRow& row = GetParam();
    st_Alert item;
    // Every row starts with the fills bit set, to show when the bits are derived afresh. Quote
    // clears it, as B510 needs no events; Disabled keeps it, as IsArmed answers false without
    // touching the bits.
    item.flags = row.flags | st_Alert::kWatchesFills;
    std::snprintf(item.condition, sizeof item.condition, "%s", row.condition);
    // IsArmed has to run before the flags are read, because the call itself updates them.
    EXPECT_EQ(item.IsArmed(), row.armed);
    const int watches = st_Alert::kWatchesFills | st_Alert::kWatchesNews | st_Alert::kWatchesOrders;
    EXPECT_EQ(item.flags & watches, row.watches);
}

constexpr int kOn = st_Alert::kEnable;
constexpr int kFills = st_Alert::kWatchesFills;

// A time token alone does not arm an item but still has its watch bits cleared. A triggered item
// counts as armed again only with the auto-reset flag.
INSTANTIATE_TEST_SUITE_P(
    Items, Arming,
    ::testing::Values(
        ArmRow{"Quote", "B510", kOn, true, 0}, ArmRow{"TimeOnly", "T510:00:00", kOn, false, 0},
        ArmRow{"FillAndCancel", "F,C", kOn, true, kFills},
        ArmRow{"News", "N3", kOn, true, st_Alert::kWatchesNews},
        ArmRow{"Order", "O35", kOn, true, st_Alert::kWatchesOrders},
        // Guards against trigger items that never armed: a lone token watches orders too.
        ArmRow{"Token", "K37001", kOn, true, st_Alert::kWatchesOrders},
        ArmRow{"Disabled", "B510", 0, false, kFills},
        ArmRow{"TriggeredWithoutReset", "F", kOn | st_Alert::kTriggered, false, kFills},
        ArmRow{"TriggeredWithReset", "B510", kOn | st_Alert::kTriggered | st_Alert::kAutoReset,
               true, 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct TokenRow
{
    const char* token;
    const char* item;
    const char* op;
    const char* value;
    const char* text;
};

class TokenTexts : public ::testing::TestWithParam<TokenRow>
{
};

TEST_P(TokenTexts, SplitAndMakeRoundTrip)
{
    const TokenRow& row = GetParam();
    std::string item, op, value, token;
    // Asserted, since the three parts mean nothing to the checks below if the split fails.
    // V2100000 gives Volume, <= and 100000: the 2 after the letter is the operator, not a digit of
    // the number.
    ASSERT_TRUE(st_Alert::SplitToken(row.token, item, op, value));
    EXPECT_EQ(item, row.item);
    EXPECT_EQ(op, row.op);
    EXPECT_EQ(value, row.value);
    ASSERT_TRUE(st_Alert::MakeToken(item.c_str(), op.c_str(), value.c_str(), token));
    EXPECT_EQ(token, row.token);
    st_Alert alert;
    std::snprintf(alert.condition, sizeof alert.condition, "%s", row.token);
    EXPECT_EQ(alert.GetConditionText(), row.text);
}

// F and C stand alone, so their operator and value are empty, while N3 keeps its operator with an
// empty value, which matches any news.
INSTANTIATE_TEST_SUITE_P(
    Items, TokenTexts,
    ::testing::Values(
        TokenRow{"B510.5", "L1 BID", ">=", "10.5", "L1 BID>=10.5"},
        TokenRow{"A110", "L1 ASK", "<", "10", "L1 ASK<10"},
        TokenRow{"L4-0.5", "Last Sale", ">", "-0.5", "Last Sale>-0.5"},
        TokenRow{"V2100000", "Volume", "<=", "100000", "Volume<=100000"},
        TokenRow{"T509:30:00", "TIME", ">=", "09:30:00", "TIME>=09:30:00"},
        TokenRow{"a3ACC1001", "Acc", "=", "ACC1001", "Acc=ACC1001"},
        TokenRow{"F", "Fill", "", "", "Fill"}, TokenRow{"C", "Canceled", "", "", "Canceled"},
        TokenRow{"P1maxloss", "P/L", "<", "maxloss", "P/L<maxloss"},
        TokenRow{"N3", "News", "=", "", "News="}, TokenRow{"O312", "Order", "=", "12", "Order=12"},
        TokenRow{"K32147483647", "TokenID", "=", "2147483647", "TokenID=2147483647"}));

TEST(TokenTexts, RefuseWhatNoItemCanHold)
{
    // The token starts as a known text so that the check after the loop can show that a refused
    // call leaves its output alone.
    std::string item, op, value, token = "kept";
    EXPECT_FALSE(st_Alert::SplitToken("Z310", item, op, value));
    EXPECT_FALSE(st_Alert::SplitToken("B610", item, op, value));
    EXPECT_FALSE(st_Alert::SplitToken("B", item, op, value));
    struct Refused
    {
        const char* item;
        const char* op;
        const char* value;
    };
    // Each entry breaks one rule of its item: an exact item or operator name, a finite number, a
    // number or maxloss for P/L, a 32-bit integer (2147483648 is one too many), a full time within
    // range. Commas are refused because they separate tokens, so A,B would read back as two.
    for (const Refused& r : {Refused{"Bid", ">=", "10"}, Refused{"L1 BID", "=>", "10"},
                             Refused{"L1 BID", ">=", "inf"}, Refused{"L1 BID", ">=", "nan"},
                             Refused{"L1 BID", ">=", "1e999"}, Refused{"L1 ASK", "<", "ten"},
                             Refused{"P/L", "<", "max"}, Refused{"Volume", ">", "2147483648"},
                             Refused{"TokenID", "=", "12.5"}, Refused{"TIME", ">=", "24:00:00"},
                             Refused{"TIME", ">=", "9:60:00"}, Refused{"TIME", ">=", "9:30"},
                             Refused{"Acc", "=", "A,B"}, Refused{"News", "=", "Top,Story"}})
    {
        EXPECT_FALSE(st_Alert::MakeToken(r.item, r.op, r.value, token)) << r.item << r.value;
    }
    EXPECT_EQ(token, "kept");
    EXPECT_TRUE(st_Alert::MakeToken("Acc", "<", "ACC1", token)); // "Acc" is always "="
    EXPECT_EQ(token, "a3ACC1");
}

TEST(TokenTexts, ConditionTextKeepsTokensOutsideTheTables)
{
    st_Alert alert;
    // Known tokens are translated, the empty one between the two commas is dropped, and Z1 passes
    // through as it is, so an unknown token stays visible.
    std::snprintf(alert.condition, sizeof alert.condition, "a3ACC1,P1-500,,Z1,F");
    EXPECT_EQ(alert.GetConditionText(), "Acc=ACC1,P/L<-500,Z1,Fill");
}

// Guards against ids read with atoi: sections of another name, numbers with signs, blanks or
// leading zeros, and numbers that take the next id past the 32-bit range.
TEST_F(AlertStores, OnlyWellFormedSectionNumbersLoad)
{
    CCfgFile& cfg = *Tovalin_GetCfg();
    // Only 7 and 2147483646 come through. INT_MAX itself is refused because the next id is one
    // above the highest loaded, and that sum has to fit in 32 bits.
    for (const char* section : {"ALERT7", "ALERT007", "XALERT8", "ALERT-3", "ALERT 9", "ALERT12x",
                                "ALERT", "ALERT2147483647", "ALERT99999999999", "ALERT2147483646"})
        cfg.Set(section, "ALERTNAME", section);
    cfg.Set("PDO3", "PDONAME", "order");
    // PDOGP4 starts with PDO and has the order key too, so only the check that digits follow the
    // prefix keeps it out of the orders.
    cfg.Set("PDOGP4", "PDONAME", "not an order");
    cfg.Set("PDOGP4", "PDOGPNAME", "group");
    std::vector<int> alerts = FindCfgSections("ALERTNAME", "ALERT");
    std::sort(alerts.begin(), alerts.end());
    EXPECT_EQ(alerts, (std::vector<int>{7, 2147483646}));
    EXPECT_EQ(FindCfgSections("PDONAME", "PDO"), std::vector<int>{3});
    EXPECT_EQ(FindCfgSections("PDOGPNAME", "PDOGP"), std::vector<int>{4});
    EXPECT_EQ(CfgSectionNumber("TriggerSet2147483647", "TriggerSet", INT_MAX), INT_MAX);

    // The largest id loaded leaves the next id at the top, from where the lowest free id is
    // given.
    CLockedIntMap<st_Alert*> items{16};
    int next = 1;
    LoadCfgItems(items, FindCfgSections("ALERTNAME", "ALERT"), &next);
    EXPECT_EQ(next, INT_MAX);
    // Captured by reference, so each call sees the ids the map holds at that moment, including the
    // one added between the two NextFreeId calls.
    auto held = [&items] {
        std::set<int> ids;
        AddKeys(items, ids);
        return ids;
    };
    EXPECT_EQ(NextFreeId(next, held), 1);
    items.Add(1, new st_Alert);
    EXPECT_EQ(NextFreeId(next, held), 2);
    EXPECT_EQ(next, INT_MAX);
    DeleteCfgItems(items);
}

// Guards against atoi's overflow in the stored numbers of an item.
TEST_F(AlertStores, NumbersBeyond32BitsReadAsZero)
{
    CCfgFile& cfg = *Tovalin_GetCfg();
    cfg.Set("ALERT5", "SEC", "XAA,99999999999,-2147483648");
    st_Alert item;
    item.LoadCfg(5);
    EXPECT_EQ(item.flags, 0);
    EXPECT_EQ(item.actionId, INT_MIN);
    // 4294967297 is 2 to the power 32 plus 1: cut to 32 bits it would give flags 1, so the
    // expected 0 shows that it was refused, not wrapped.
    cfg.Set("PDO5", "SEC", "3,ACC1001,XAA,4294967297,ARCA,,1");
    cfg.Set("PDO5", "TRIGGERS", "5,99999999999,7");
    st_PerDefOrder order;
    order.LoadCfg(5);
    EXPECT_EQ(order.flags, 0);
    EXPECT_EQ(order.groupId, 3);
    EXPECT_EQ(order.triggers[0], 5);
    // The number out of range keeps its place as 0, so 7 stays in slot 2 and does not move to
    // another slot.
    EXPECT_EQ(order.triggers[1], 0);
    EXPECT_EQ(order.triggers[2], 7);
}

// Guards against prices saved with six digits: 10234.25 came back as 10234.2.
TEST_F(AlertStores, PredefinedPricesKeepTheirDigitsAndOldFilesReadAsBefore)
{
    st_PerDefOrder order;
    order.id = 6;
    order.price = 10234.25;
    order.thirdPrice = 0.123456789012;
    order.secondPrice = -1.5;
    order.SaveCfg();
    st_PerDefOrder back;
    back.LoadCfg(6);
    // Compared exactly, so the saved text must carry enough digits to restore the same double;
    // 0.123456789012 alone needs twelve.
    EXPECT_EQ(back.price, 10234.25);
    EXPECT_EQ(back.thirdPrice, 0.123456789012);
    EXPECT_EQ(back.secondPrice, -1.5);

    // A line with a six-digit price replaces the saved one. The same object is loaded again, so
    // 12.3457 also shows that the old 10234.25 is overwritten.
    Tovalin_GetCfg()->Set("PDO6", "PRICE", "100,12.3457,0,0,65535,1");
    back.LoadCfg(6);
    EXPECT_EQ(back.price, 12.3457);
    EXPECT_EQ(back.tif, 65535);
}

} // namespace
