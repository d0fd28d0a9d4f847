/*
 * Runs single hotkey statements against a recording panel and checks what they leave behind. Run
 * hands the text to OrderScript, which changes the panel's fields and state or issues requests;
 * the tests then read the field texts, the panel's log, the sent orders, the messages and the
 * boxes shown. Most cases are table rows, whose starting values must be set before Run because a
 * statement computes from the fields, quote, position and stored defaults it finds. The remaining
 * tests run several statements in a row, where each depends on the state left by the last.
 */
#include "OrderScript.h"

#include "PanelRig.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace tradepanel;
using State = OrderPanelState;
using Strings = std::vector<std::string>;

// Compared letter for letter with the box the user sees, spelling included, so a change of wording
// in the script has to be made here as well.
const char* const kBadOperator = "Script:Invalid operator";
const char* const kBadWord = "Script:Invalide keyword int he price";

class OrderScriptTest : public PanelRig
{
protected:
    // The result tells whether the statement's first word was taken as a keyword, not whether it
    // had an effect: "ROUTE INETL" lacks its equals sign and changes nothing, yet gives 1.
    int Run(const std::string& statement) { return script.RunScript(statement.c_str()); }

    // Bound to the rig's panel, which exists by then because the base class is constructed first.
    OrderScript script{panel};
};

// A statement on a field: the field before, after, and the message boxes shown.
struct FieldRow
{
    const char* name;
    const char* statement;
    int field;
    const char* before;
    const char* after;
    Strings boxes;
};

// The parameter comes in through WithParamInterface because the rig already is a test fixture;
// TestWithParam would bring in a second Test base.
class FieldStatements : public OrderScriptTest, public ::testing::WithParamInterface<FieldRow>
{
};

// Any statement: its result, the log it leaves (requests, focus, messages) and fields after.
struct StatementRow
{
    const char* name;
    const char* statement;
    int result;
    Strings log;
    std::map<int, std::string> fields;
    // Runs on the panel before the statement, for rows that need another focus, symbol or field
    // content. It is empty by default, and the test checks that before calling it.
    std::function<void(RecordingPanel&)> prepare = {};
};

class Statements : public OrderScriptTest, public ::testing::WithParamInterface<StatementRow>
{
};

struct CancelRow
{
    const char* name;
    const char* statement;
    Strings cancelled;
    Strings messages;
    // The panel's symbol when not XAA; the symbol store holds it afterwards.
    const char* symbol = nullptr;
};

class Cancels : public OrderScriptTest, public ::testing::WithParamInterface<CancelRow>
{
};

// The first item of the defaults text is the default share count, with -1 meaning none. A positive
// position is long and a negative one short.
struct AutoDefaultRow
{
    const char* name;
    const char* statement;
    const char* defaults; // "DEFORDQ"/"Global"
    int position;
    const char* shares;
};

class AutoDefaults : public OrderScriptTest, public ::testing::WithParamInterface<AutoDefaultRow>
{
};

} // namespace

TEST_P(FieldStatements, SetTheirFieldLeftToRight)
{
    const FieldRow& row = GetParam();
    // Shares is set before the row's own field, so a row that tests Shares replaces the 200 with
    // its own content, and the others can still read it: "SSHARE=SHARE/2" gives 100.
    panel.texts[kIdShares] = "200";
    panel.texts[row.field] = row.before;
    // Supplies the 200 that DEFSHARE reads, so "SHARE=DEFSHARE*2" gives 400.
    GetSystem().WriteCfgStr("DEFORDQ", "Global", "200,ARCAL,A,-1,-1");
    EXPECT_EQ(Run(row.statement), 1);
    EXPECT_EQ(panel.texts[row.field], row.after);
    EXPECT_EQ(prompts.Texts(), row.boxes);
}

// Evaluation runs left to right without precedence: BID+ASK/2 is (10.5 + 10.75) / 2 = 10.625.
// Price words add up, but a second number offset replaces the first, so BID+0.01+0.02 is 10.52.
// Errors end in two ways. An unknown word, a parenthesis or an overlong token stops the evaluation
// and writes the value so far, where 0 shows as an empty field. A division by zero, a malformed
// number or a field that holds no price leaves the field untouched.
INSTANTIATE_TEST_SUITE_P(
    Prices, FieldStatements,
    ::testing::Values(
        FieldRow{"BidPlusACent", "PRICE=BID+0.01", kIdPrice, "", "10.51", {}},
        FieldRow{"AskLessTwoCents", "PRICE=ASK-0.02", kIdPrice, "", "10.73", {}},
        FieldRow{"MidPoint", "PRICE=BID+ASK/2", kIdPrice, "", "10.625", {}},
        FieldRow{"LastTimesAFactor", "PRICE=LAST*1.01", kIdPrice, "", "10.706", {}},
        FieldRow{"TheLastOffsetWins", "PRICE=BID+0.01+0.02", kIdPrice, "", "10.52", {}},
        FieldRow{"ANumber", "PRICE=0.5", kIdPrice, "", "0.5", {}},
        FieldRow{"ANumberTimesAWordKeepsTheNumber", "PRICE=2*BID", kIdPrice, "", "2", {}},
        FieldRow{"AWordTimesANumber", "PRICE=BID*2", kIdPrice, "", "21", {}},
        FieldRow{"LowerCase", "price=bid+0.01", kIdPrice, "", "10.51", {}},
        FieldRow{"BookAndVenuePrices", "PRICE=L2BID+ISBASK", kIdPrice, "", "21.26", {}},
        FieldRow{
            "AnEmptyPriceFieldStartsFromTheBid", "PRICE=PRICE+0.01", kIdPrice, "", "10.51", {}},
        FieldRow{"ThePriceField", "PRICE=PRICE+0.01", kIdPrice, "10", "10.01", {}},
        FieldRow{"NothingEmptiesTheField", "PRICE=", kIdPrice, "10", "", {}},
        FieldRow{"WithoutEqualsNothingHappens", "PRICE BID", kIdPrice, "10", "10", {}},
        FieldRow{"AParenthesisEndsAtZero", "PRICE=(BID+ASK)/2", kIdPrice, "10", "", {kBadOperator}},
        FieldRow{"AnUnknownWordEndsWithTheValueSoFar",
                 "PRICE=BID+BIDS",
                 kIdPrice,
                 "",
                 "10.5",
                 {kBadWord}},
        FieldRow{"ATokenTooLongEndsWithTheValueSoFar",
                 "PRICE=BID+12345678901234567890",
                 kIdPrice,
                 "",
                 "10.5",
                 {kBadOperator}},
        // A division by zero wrote "inf" or "nan" into the price field.
        FieldRow{
            "ADivisionByZeroLeavesTheField", "PRICE=BID/0", kIdPrice, "10", "10", {kBadOperator}},
        FieldRow{"ZeroByZeroLeavesTheField", "PRICE=0/0", kIdPrice, "10", "10", {kBadOperator}},
        // A number or a field that was no price read as its leading digits ("12x" as 12).
        FieldRow{"ANumberThatIsNoneLeavesTheField",
                 "PRICE=BID+1.2.3",
                 kIdPrice,
                 "10",
                 "10",
                 {"Script:Invalid number 1.2.3"}},
        FieldRow{"AFieldThatHoldsNoPriceIsLeftAsTyped",
                 "PRICE=PRICE+0.01",
                 kIdPrice,
                 "12x",
                 "12x",
                 {"Script:The field holds no number: 12x"}},
        FieldRow{"AFractionInTheField", "PRICE=PRICE+0.25", kIdPrice, "12 1/2", "12.75", {}}),
    [](const auto& row) { return std::string(row.param.name); });

// The position is 300. A negative count is written with the minus behind it: POS-500 is -200 and
// shows as "200-", and an empty value counts as -1. Read back, "200-" counts as 200, so adding 100
// gives 300. Shown shares differ: 0 is written as "0" and a negative result empties the field.
// Unlike in a price, a division by zero here ends with the value so far, but a number too large
// for a count still leaves the field alone.
INSTANTIATE_TEST_SUITE_P(
    Shares, FieldStatements,
    ::testing::Values(
        FieldRow{"ThePosition", "SHARE=POS", kIdShares, "", "300", {}},
        FieldRow{"LowerCase", "share=pos", kIdShares, "", "300", {}},
        FieldRow{"HalfThePosition", "SHARE=POS/2", kIdShares, "", "150", {}},
        FieldRow{"TheFieldPlusAHundred", "SHARE=SHARE+100", kIdShares, "200", "300", {}},
        FieldRow{"TwiceTheDefault", "SHARE=DEFSHARE*2", kIdShares, "", "400", {}},
        FieldRow{"ANumber", "SHARE=300", kIdShares, "", "300", {}},
        FieldRow{"NothingIsMinusOne", "SHARE=", kIdShares, "200", "1-", {}},
        FieldRow{"ZeroEmptiesTheField", "SHARE=0", kIdShares, "200", "", {}},
        FieldRow{"BelowZeroIsShort", "SHARE=POS-500", kIdShares, "", "200-", {}},
        FieldRow{"ADivisionByZeroEndsWithTheValueSoFar",
                 "SHARE=SHARE/0",
                 kIdShares,
                 "200",
                 "200",
                 {kBadOperator}},
        FieldRow{"AnUnknownWord", "SHARE=POS+LOTS", kIdShares, "", "300", {kBadWord}},
        FieldRow{"ShownShares", "SSHARE=SHARE/2", kIdShowShares, "", "100", {}},
        FieldRow{"ShownSharesBelowZeroEmpty", "SSHARE=POS-1000", kIdShowShares, "50", "", {}},
        FieldRow{"ShownSharesOfZero", "SSHARE=0", kIdShowShares, "50", "0", {}},
        FieldRow{"ANumberPastACountLeavesTheField",
                 "SHARE=99999999999",
                 kIdShares,
                 "200",
                 "200",
                 {"Script:Invalid number 99999999999"}},
        FieldRow{"AFieldThatHoldsNoCountIsLeftAsTyped",
                 "SHARE=SHARE+100",
                 kIdShares,
                 "12x",
                 "12x",
                 {"Script:The field holds no number: 12x"}},
        FieldRow{"AShortFieldCountsItsShares", "SHARE=SHARE+100", kIdShares, "200-", "300", {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_P(Statements, RunWithTheirValues)
{
    const StatementRow& row = GetParam();
    // The entries alone do not make the control present. Rows that need the stop type or stop
    // price field also give it a text in prepare, even an empty one; without that the statement
    // does nothing.
    panel.lists[kIdStopType] = {"Market", "Limit", "Trailing", "Range"};
    if (row.prepare)
        row.prepare(panel);
    EXPECT_EQ(Run(row.statement), row.result);
    // The complete log is compared, so a request, focus change or message the row does not list
    // fails it.
    EXPECT_EQ(panel.Take(), row.log);
    for (const auto& [id, text] : row.fields)
        EXPECT_EQ(panel.texts[id], text) << id;
}

// The result is 0 only for the rows with no known keyword in front: empty, blank, an unknown word
// or a leading symbol. A known keyword with an unusable value gives 1 and leaves things as they
// were; "TIF= DAY" keeps "DAY+" because the blank belongs to the value. Stop types and accounts
// match by their beginning in any case, so "li" selects Limit and "cash" selects CASH1002. In a
// web address both %SYMB% marks are replaced, with the symbol's "&" written as %26.
INSTANTIATE_TEST_SUITE_P(
    Table, Statements,
    ::testing::Values(
        StatementRow{"AnEmptyStatementIsNotTaken", "", 0, {}, {}},
        StatementRow{"BlanksAreNotTaken", "   ", 0, {}, {}},
        StatementRow{"AnUnknownWordIsNotTaken", "SPEAK hello", 0, {}, {}},
        StatementRow{"ASymbolIsNoKeyword", "=BUY", 0, {}, {}},
        StatementRow{"ShareCapTakesTheNextToken", "SHARECAP=500", 1, {}, {{kIdShareCap, "500"}}},
        StatementRow{"ShareCapNeedsEquals", "SHARECAP 500", 1, {}, {{kIdShareCap, ""}}},
        StatementRow{"ARoute", "ROUTE=INETL", 1, {"select INETL"}, {{kIdRoute, "INETL"}}},
        StatementRow{"ARouteClearsThePreference",
                     "route=arcam",
                     1,
                     {"select ARCAM"},
                     {{kIdPreference, ""}},
                     [](RecordingPanel& p) { p.texts[kIdPreference] = "MMA1"; }},
        StatementRow{"ARouteNeedsEquals", "ROUTE INETL", 1, {}, {{kIdRoute, "ARCAL"}}},
        StatementRow{"NodNeedsItsPlus", "NOD=Y", 1, {"msg1 Invalid Cmd, NOD"}, {}},
        StatementRow{"TimeInForceAsWritten", "TIF=day", 1, {"select DAY"}, {{kIdTif, "DAY"}}},
        StatementRow{"TimeInForceWithABlankIsNoEntry", "TIF= DAY", 1, {}, {{kIdTif, "DAY+"}}},
        StatementRow{"TimeInForceDayPlus", "TIF=DAY+", 1, {"select DAY+"}, {}},
        StatementRow{"AllOrNone", "HANDINST=aon", 1, {"select AON"}, {{kIdAon, "AON"}}},
        StatementRow{"StopTypeByItsBeginning",
                     "STOPTYPE=li",
                     1,
                     {"select Limit"},
                     {{kIdStopType, "Limit"}},
                     [](RecordingPanel& p) { p.texts[kIdStopType] = ""; }},
        StatementRow{"AMissingStopTypeDoesNothing", "STOPTYPE=Limit", 1, {}, {}},
        StatementRow{"AMissingStopPriceDoesNothing", "STOPPRICE=BID", 1, {}, {}},
        StatementRow{"AStopPrice",
                     "STOPPRICE=BID-0.1",
                     1,
                     {},
                     {{kIdStopPrice, "10.4"}},
                     [](RecordingPanel& p) { p.texts[kIdStopPrice] = ""; }},
        StatementRow{"APreference", "PREF=MMA1", 1, {}, {{kIdPreference, "MMA1"}}},
        StatementRow{"ToggleShownSharesOn", "TOGSSHARE=500", 1, {}, {{kIdShowShares, "500"}}},
        StatementRow{"ToggleShownSharesOff",
                     "TOGSSHARE 500",
                     1,
                     {},
                     {{kIdShowShares, ""}},
                     [](RecordingPanel& p) { p.texts[kIdShowShares] = "200"; }},
        StatementRow{"TheDefaultOrder", "tmp", 1, {"default order"}, {}},
        StatementRow{"BoxPositionOn", "BOXPOSITION=Y", 1, {"msg Box position ON"}, {}},
        StatementRow{
            "AutoCancelCoverToggles", "AUTOCXLCOVER", 1, {"msg Auto Cancel Cover Order ON"}, {}},
        StatementRow{"NextMontage", "SWITCHTWND", 1, {"host 3 0"}, {}},
        StatementRow{"Resubscribe", "RefreshLv2", 1, {"host 5 0"}, {}},
        StatementRow{"ShowTheOrderEntry", "TOGORDENTRY=y", 1, {"host 6 1"}, {}},
        StatementRow{"HideTheOrderEntry", "TOGORDENTRY N", 1, {"host 6 2"}, {}},
        StatementRow{"FlipTheOrderEntry", "TOGORDENTRY", 1, {"host 6 0"}, {}},
        StatementRow{"ASymbol", "SYMBOL=XAB", 1, {"host 1 0 XAB"}, {}},
        StatementRow{"TheDefaultSymbolDoesNothing", "SYMBOL=default", 1, {}, {}},
        StatementRow{"FocusAField", "FOCUS PRICE", 1, {"focus 1031 all"}, {}},
        StatementRow{"FocusWithEqualsDoesNothing", "FOCUS=PRICE", 1, {}, {}},
        StatementRow{"FocusTheSellButton", "focus sell", 1, {"focus 1168"}, {}},
        StatementRow{"FocusTheSymbolBox", "FOCUS SYMBOL", 1, {"focus symbol box"}, {}},
        StatementRow{"FocusAMissingControl", "FOCUS STOPPRICE", 1, {}, {}},
        StatementRow{"ReadTheQuote", "read", 1, {"speak XAA, ,bid, 10.5, ,ask, 10.75"}, {}},
        StatementRow{
            "ReadNoOption", "READ", 1, {}, {}, [](RecordingPanel& p) { p.symbol.clear(); }},
        StatementRow{"AStyle", "TradeWndStyle=basic", 1, {"style 3"}, {}},
        StatementRow{"AStyleItDoesNotKnow", "TRADEWNDSTYLE=Fancy", 1, {}, {}},
        StatementRow{"AWebAddressWithTheSymbol",
                     "http://quotes.example/q?s=%SYMB%&t=%SYMB%",
                     1,
                     {"open http://quotes.example/q?s=A%26B&t=A%26B"},
                     {},
                     [](RecordingPanel& p) { p.symbol = "A&B"; }},
        StatementRow{"AnAccountByItsBeginning",
                     "ACCOUNT=cash",
                     1,
                     {"select CASH1002"},
                     {{kIdAccount, "CASH1002"}}},
        StatementRow{"BuyEqualsWithABlankDoesNothing", "BUY = Load", 1, {}, {}},
        StatementRow{"SellEqualsSomethingElseDoesNothing", "SELL=Later", 1, {}, {}},
        StatementRow{"PriceOfTheFocusedField",
                     "FPRICE=BID+0.02",
                     1,
                     {},
                     {{kIdPrice, "10.52"}},
                     [](RecordingPanel& p) { p.focus = kIdPrice; }},
        StatementRow{"PriceNeedsAFocusedPriceField",
                     "FPRICE=BID",
                     1,
                     {},
                     {{kIdPrice, "10.5"}},
                     [](RecordingPanel& p) { p.focus = kIdShares; }},
        StatementRow{"SharesOfTheFocusedField",
                     "FSHARE=SHARE+100",
                     1,
                     {},
                     {{kIdShowShares, "200"}, {kIdShares, "100"}},
                     [](RecordingPanel& p) {
                         // With the focus on the shown shares, the result of 200 must land there
                         // and leave Shares at 100.
                         p.focus = kIdShowShares;
                         p.texts[kIdShowShares] = "100";
                     }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderScriptTest, TokensPastTheirBufferAreRefused)
{
    // A first word of 200 characters does not fit, so it is not taken as a keyword and the result
    // is 0.
    EXPECT_EQ(Run(std::string(200, 'B')), 0);
    // Here the keyword is good and only the value is too long: the statement is taken, but the
    // field stays empty. With 199 characters, the longest that fits, it is filled.
    EXPECT_EQ(Run("SHARECAP=" + std::string(200, '5')), 1);
    EXPECT_EQ(panel.texts[kIdShareCap], "");
    EXPECT_EQ(Run("SHARECAP=" + std::string(199, '5')), 1);
    EXPECT_EQ(panel.texts[kIdShareCap].size(), 199u);
}

TEST_F(OrderScriptTest, SwitchesTakeTheirValueWithOrWithoutEquals)
{
    Run("NORR=Y");
    EXPECT_TRUE(panel.IsChecked(kIdNoRouteOut));
    Run("NORR N");
    EXPECT_FALSE(panel.IsChecked(kIdNoRouteOut));
    // Without a value the switch flips, and as it was just turned off it comes back on.
    Run("NORR");
    EXPECT_TRUE(panel.IsChecked(kIdNoRouteOut));
    Run("NOD+ N");
    EXPECT_FALSE(panel.IsChecked(kIdNoDirectPlus));
    Run("NOD+=yes");
    EXPECT_TRUE(panel.IsChecked(kIdNoDirectPlus));

    Run("BOXPOSITION=Y");
    // Flipping must change the panel's state and the check box together, so both are checked after
    // it.
    Run("BOXPOSITION");
    EXPECT_EQ(panel.state.boxPosition, 0);
    EXPECT_FALSE(panel.IsChecked(kIdBox));
    Run("AUTOCXLCOVER=y");
    EXPECT_EQ(panel.state.autoCancelCover, 1);
    Run("POSTONLY=Y");
    // The switch sets a bit in the shared settings rather than in the panel's state; the bare
    // keyword clears it again.
    EXPECT_EQ(GetSystem().GetSettings().defOrdFlag, 0x8000);
    Run("POSTONLY");
    EXPECT_EQ(GetSystem().GetSettings().defOrdFlag, 0);

    // ORDPREPARE reads its value as written.
    Run("ORDPREPARE=Y");
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode);
    // The Y above turned the mode on. A small "y" does not count as Y here, unlike in
    // AUTOCXLCOVER, and the mode ends up off.
    Run("ORDPREPARE=y");
    EXPECT_EQ(panel.state.prepare, 0);
    // T flips the mode, with or without the equals sign: on here, and off again two statements
    // later.
    Run("ORDPREPARE T");
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode);
    Run("ORDPREPARE=T");
    EXPECT_EQ(panel.state.prepare, 0);
    // None of the switches above may move the focus.
    EXPECT_EQ(panel.focus, 0);
}

TEST_F(OrderScriptTest, BuyAndSellSendOrPrepareFromTheFields)
{
    // The fields have to be filled first, because BUY and SELL build the order from what the panel
    // holds at that moment.
    EXPECT_EQ(Run("SHARE=200"), 1);
    EXPECT_EQ(Run("PRICE=BID+0.01"), 1);
    EXPECT_EQ(Run("ROUTE=INETL"), 1);
    EXPECT_EQ(Run("BUY"), 1);
    // Load sends nothing: it sets the prepare mode and marks the buy as prepared. The order list
    // below therefore holds one buy, from the plain BUY before it.
    EXPECT_EQ(Run("BUY=load"), 1);
    EXPECT_EQ(panel.state.prepare, State::kPrepareMode | State::kBuyPrepared);
    // Send clears the prepared buy and sends a sell from the same fields, so both orders have 200
    // shares at 10.51.
    EXPECT_EQ(Run("SELL=Send"), 1);
    EXPECT_EQ(panel.state.prepare, 0);
    EXPECT_EQ(Sent(), (Strings{"new buy 200 XAA 10.51", "new sell 200 XAA 10.51"}));
    // There is no order to replace, so the statement is taken and ends in a message.
    EXPECT_EQ(Run("REPLACE"), 1);
    EXPECT_EQ(Messages().back(), "msg1 No Order to cancel!");
}

TEST_P(Cancels, CancelTheOrdersTheirVariantSelects)
{
    const CancelRow& row = GetParam();
    // Gives an order two separate times. LASTSYMB and FIRSTSYMB go by orderTime, LAST and FIRST by
    // shownTime, and the values are chosen so that the two pairs pick different orders.
    auto stored = [](int id, int account, const char* symbol, int side, double price, int orderTime,
                     int shownTime) {
        st_Order& order = PanelRig::Stored(id, account, symbol, side, 100, price);
        order.c_date = orderTime;
        order.m_date = shownTime;
        return &order;
    };
    stored(11, 1001, "XAA", st_Order::kBuy, 10.0, 100, 500);
    stored(12, 1001, "XAA", 0, 11.0, 300, 200);
    stored(13, 1003, "XAA", st_Order::kShort, 10.75, 200, 100);
    stored(14, 1001, "XAB", st_Order::kBuy, 10.0, 400, 50);
    stored(15, 2001, "XAA", st_Order::kBuy, 10.5, 500, 10); // another trader's account
    stored(16, 1001, "XAA", st_Order::kBuy, 10.5, 50, 600);
    // Has later times than the orders above, but its cancel was already sent, so the LAST variants
    // pass it over and choose 12 or 16. The ALL variants and INBID still send a cancel for it.
    stored(17, 1001, "XAA", st_Order::kBuy, 10.5, 900, 900)->OrderOpts |= st_Order::kOptCancelSent;
    // The latest of them all, but no longer open, so no variant may select it.
    stored(18, 1001, "XAA", st_Order::kBuy, 10.0, 950, 950)->StatusBit &= ~st_Order::kOpen;
    if (row.symbol != nullptr)
        panel.symbol = row.symbol;
    EXPECT_EQ(Run(row.statement), 1);
    if (row.symbol != nullptr)
    {
        EXPECT_NE(GetSymbol(row.symbol, 0), nullptr) << "looked up, creating it";
    }
    Strings cancelled = Sent();
    // Only the set of cancelled orders matters, not the sequence. Sorting as text works because
    // the ids have two digits each.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, row.cancelled);
    EXPECT_EQ(Messages(), row.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cancels,
    ::testing::Values(
        CancelRow{"AllOfTheSymbol",
                  "CXL ALLSYMB",
                  {"cancel 11", "cancel 12", "cancel 13", "cancel 16", "cancel 17"},
                  {"msg Sent 5 cancel orders"}},
        CancelRow{"BuysOfTheSymbol",
                  "cxl allsymb buy",
                  {"cancel 11", "cancel 16", "cancel 17"},
                  {"msg Sent 3 cancel orders"}},
        CancelRow{"SellsAndShortsOfTheSymbol",
                  "CXL ALLSYMB SELL",
                  {"cancel 12", "cancel 13"},
                  {"msg Sent 2 cancel orders"}},
        CancelRow{"AllSymbols",
                  "CXL ALL",
                  {"cancel 11", "cancel 12", "cancel 13", "cancel 14", "cancel 16", "cancel 17"},
                  {"msg Sent 6 cancel orders"}},
        CancelRow{"TheLatestOfTheSymbol",
                  "CXL LASTSYMB",
                  {"cancel 12"},
                  {"msg1 Sent CancelLast XAA Sell orders"}},
        CancelRow{"TheFirstOfTheSymbol",
                  "CXL FIRSTSYMB",
                  {"cancel 16"},
                  {"msg1 Sent Cancel First XAA Buy orders"}},
        CancelRow{
            "TheLatestShown", "CXL LAST", {"cancel 16"}, {"msg1 Sent CancelLast XAA Buy orders"}},
        CancelRow{
            "TheFirstShown", "CXL FIRST", {"cancel 14"}, {"msg1 Sent Cancel First XAB Buy orders"}},
        CancelRow{"BuysAtTheBid",
                  "CXL INBID",
                  {"cancel 16", "cancel 17"},
                  {"msg1 Sent Cancel In-Bid order : XAA Buy.",
                   "msg1 Sent Cancel In-Bid order : XAA Buy."}},
        CancelRow{"SellsAtTheAsk", "CXL INOFFER", {"cancel 13"}, {}},
        CancelRow{"BuysAtTheBidOfASymbolNotYetStored", "CXL INBID", {}, {}, "XNB"},
        CancelRow{"SellsAtTheAskOfASymbolNotYetStored", "CXL INOFFER", {}, {}, "XNO"},
        CancelRow{"AnUnknownVariant", "CXL SOME", {}, {}},
        CancelRow{"ThePanelsOwnOrder", "CXL", {}, {"msg1 Cxl order:No Order to cancel!"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderScriptTest, CancelsFindNothingWithoutOpenOrdersOrWhileLocked)
{
    Stored(11, 1001, "XAA", st_Order::kBuy, 100);
    // While the panel is locked the cancel statements do nothing and also stay silent, although
    // order 11 could be cancelled.
    panel.state.lock = 1;
    Run("CXL ALL");
    Run("CXL LAST");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Messages().empty());
    panel.state.lock = 0;
    // The order has to go before the unlocked runs, or LAST would cancel it instead of reporting
    // that there is none.
    FreeOrders();
    Run("CXL LAST");
    Run("CXL FIRSTSYMB");
    EXPECT_EQ(Messages(),
              (Strings{"msg1 No Last order to cancel!", "msg1 No First order to cancel!"}));
}

TEST_P(AutoDefaults, BringThePositionToTheDefaultSize)
{
    const AutoDefaultRow& row = GetParam();
    GetSystem().WriteCfgStr("DEFORDQ", "Global", row.defaults);
    // The long position is set to 0 for a short row, so that the rig's own 300 shares do not count
    // against it. The short is stored under another type, 3 instead of 2, as a positive number.
    GetPosition(1001, "XAA", 2)->Shares = std::max(row.position, 0);
    if (row.position < 0)
        TradingStores::Position(1001, "XAA", 3, -row.position);
    // A starting value that no calculation here produces: "7" afterwards means the statement left
    // the field alone, while an empty text means it cleared it.
    panel.texts[kIdShares] = "7";
    EXPECT_EQ(Run(row.statement), 1);
    EXPECT_EQ(panel.texts[kIdShares], row.shares);
}

// An opposite position is closed in full and the default plays no part: a short of 300 gives a buy
// of 300. Otherwise the order fills the gap to the default, so 50 long with a default of 200 buys
// 150. At or past the default there is nothing left to order and the field is emptied. SELL
// mirrors this.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoDefaults,
    ::testing::Values(
        AutoDefaultRow{"BuyCoversAShort", "AUTODEF=BUY", "200,,,,-1", -300, "300"},
        AutoDefaultRow{"BuyFillsUpToTheDefault", "AUTODEF=BUY", "200,,,,-1", 50, "150"},
        AutoDefaultRow{"BuyAtTheDefaultEmpties", "AUTODEF=buy", "200,,,,-1", 300, ""},
        AutoDefaultRow{"SellSellsTheLong", "AUTODEF=SELL", "200,,,,-1", 300, "300"},
        AutoDefaultRow{"SellShortsUpToTheDefault", "AUTODEF=SELL", "200,,,,-1", -50, "150"},
        AutoDefaultRow{"SellAtTheDefaultEmpties", "AUTODEF=SELL", "200,,,,-1", -200, ""},
        AutoDefaultRow{"WithoutADefaultNothing", "AUTODEF=BUY", "-1,,,,-1", 50, "7"},
        AutoDefaultRow{"AnotherSideNothing", "AUTODEF=HOLD", "200,,,,-1", 50, "7"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(OrderScriptTest, DefaultSharesAreKeptWhereTheDefaultsWereFound)
{
    panel.market = 'U'; // falls back to the Nasdaq defaults
    GetSystem().WriteCfgStr("DEFORDQ", "Global", "200,ARCAL,A,-1,-1");
    panel.texts[kIdShares] = "300";
    EXPECT_EQ(Run("DEFSHARE=SHARE+100"), 1);
    // 300 + 100 is written back under the Nasdaq key the defaults were read from, with the other
    // items of the text unchanged. No entry for market 'U' may appear, since it would take over
    // from the shared one.
    EXPECT_STREQ(GetSystem().ReadCfgStr("DEFORDQ", "Global"), "400,ARCAL,A,-1,-1");
    EXPECT_STREQ(GetSystem().ReadCfgStr("DEFORDU", "Global"), "");
    EXPECT_EQ(Messages(), (Strings{"msg Set default share to 400"}));
    EXPECT_EQ(Run("DEFSHARE="), 1);
    // An empty value stores -1, which means no default. rfind with position 0 tests the beginning
    // of the text, so the items after the route are not compared.
    EXPECT_EQ(std::string(GetSystem().ReadCfgStr("DEFORDQ", "Global")).rfind("-1,ARCAL", 0), 0u);
}
