// The order form of the hotkey script builder: the statements BuildScript writes and the
// information it shows, the route and stop-type rules, and what LoadScript fills in.
#include "OrderScriptForm.h"

#include "HotKeyCatalogue.h"
#include "OrderScriptFormDump.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Form = OrderScriptForm;

// The example order: a limit route, every field the order needs.
Form Complete()
{
    // A form with no gaps, so that a row which alters one field shows the effect of that field
    // alone. The mode "Load and Send" becomes "BUY=Send" in the script.
    Form form;
    form.side = "BUY";
    form.mode = "Load and Send";
    form.symbol = "MSFT";
    form.route = "ARCAL";
    form.price = "25.10";
    form.share = "100";
    form.account = "A1";
    form.tif = "DAY";
    return form;
}

// The price is overwritten even when the caller gives none. Otherwise the 25.10 from Complete()
// would stay behind and hide the gap in a row such as StopLimitWithoutPrice.
Form Stop(const char* type, const char* trigger, const char* trailer, const char* price = "")
{
    Form form = Complete();
    form.route = "STOP";
    form.stopType = type;
    form.trigger = trigger;
    form.trailer = trailer;
    form.price = price;
    return form;
}

// The result tells whether a script was built, not whether the order is complete. A missing field
// still gives 1 and a script without that statement, with the gap named in info. The rows that
// expect 0 are refusals.
struct BuildRow
{
    const char* name;
    Form form;
    int result;
    const char* script; // what out holds afterwards; it starts as "old"
    const char* info;
};

class BuildScript : public ::testing::TestWithParam<BuildRow>
{
};

TEST_P(BuildScript, WritesTheStatementsAndNamesTheFirstGap)
{
    const BuildRow& row = GetParam();
    Form form = row.form;
    // The old content makes a refusal visible: a refused build must leave "old" in place, while an
    // empty form succeeds and replaces it with an empty script.
    std::string out = "old";
    EXPECT_EQ(form.BuildScript(out), row.result);
    EXPECT_EQ(out, row.script);
    EXPECT_EQ(form.info, row.info);
    // The info is flagged as shown for gaps and refusals, but not when the form reports kBuilt.
    EXPECT_EQ(form.infoShown, std::string(row.info) != Form::kBuilt);
}

// Used in three ways: as the expected output of BuildScript, as input for LoadScript, and as the
// base length in the limit test. The side statement comes last and has no semicolon after it,
// unlike the ones before.
const char* const kExample = "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;TIF=DAY;"
                             "BUY=Send";

// The form is taken by value, so a change made for one row cannot reach another.
Form With(Form form, std::function<void(Form&)> change)
{
    change(form);
    return form;
}

// Fields that a route or stop type does not use are left out even when filled: ARCAM drops the
// price, a Market stop drops price and trailer, and a Trailing stop drops the trigger. The stop
// type is written as typed, so "market" stays in lower case, although its comparison ignores case.
// In the last row the 73 characters of the example, 6 for "PREF=" and ";" and the 430 letters make
// 509, which is over the limit.
INSTANTIATE_TEST_SUITE_P(
    OrderScriptForm, BuildScript,
    ::testing::Values(
        BuildRow{"TheExampleOrder", Complete(), 1, kExample, Form::kBuilt},
        BuildRow{"AnEmptyFormNamesOnlyTheRoute", Form(), 1, "", "Info: Route not set!"},
        BuildRow{"AnInvalidRouteLeavesTheScript", With(Complete(), [](Form& f) { f.route = "AB"; }),
                 0, "old", "Info: Invalid Route!"},
        BuildRow{"AMarketRouteWritesNoPrice", With(Complete(), [](Form& f) { f.route = "ARCAM"; }),
                 1, "Symbol=MSFT;ROUTE=ARCAM;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send", Form::kBuilt},
        BuildRow{"ALimitRouteNeedsAPrice", With(Complete(), [](Form& f) { f.price = ""; }), 1,
                 "Symbol=MSFT;ROUTE=ARCAL;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send",
                 "Info: Price is not set!"},
        BuildRow{"TheFirstGapIsTheOneNamed",
                 With(Complete(),
                      [](Form& f) {
                          // Four gaps at once: Share is the one named because its statement comes
                          // before the other three in the script.
                          f.share = "";
                          f.account = "";
                          f.tif = "";
                          f.side = "";
                      }),
                 1, "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;", "Info: Share is not set!"},
        BuildRow{"NoAccount", With(Complete(), [](Form& f) { f.account = ""; }), 1,
                 "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;TIF=DAY;BUY=Send",
                 "Info: Account is not defined in this script!"},
        BuildRow{"NoTif", With(Complete(), [](Form& f) { f.tif = ""; }), 1,
                 "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;BUY=Send",
                 "Info: TIF is not defined!"},
        BuildRow{"NoSide", With(Complete(), [](Form& f) { f.side = ""; }), 1,
                 "Symbol=MSFT;ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;TIF=DAY;",
                 "Info: Side will not set in this script"},
        BuildRow{"OptionalFieldsAndAnEmptyModeLoads",
                 With(Complete(),
                      [](Form& f) {
                          // An empty symbol is no gap: its statement is left out and no info is
                          // raised. The optional statements go between TIF and the side, in the
                          // order HANDINST, SSHARE, PREF, whatever order the fields were set in.
                          // An empty mode counts as Load.
                          f.symbol = "";
                          f.mode = "";
                          f.side = "SELL";
                          f.pref = "NITE";
                          f.showQty = "200";
                          f.minume = "AON";
                      }),
                 1,
                 "ROUTE=ARCAL;Price=25.10;Share=100;ACCOUNT=A1;TIF=DAY;HANDINST=AON;SSHARE=200;"
                 "PREF=NITE;SELL=Load",
                 Form::kBuilt},
        BuildRow{"StopWithoutAType", Stop("", "10.5", "0.2"), 1,
                 "Symbol=MSFT;ROUTE=STOP;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send",
                 "Info: Stop type is not set when route is STOP!"},
        BuildRow{"StopMarket", Stop("Market", "10.5", "0.2", "9"), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Market;StopPrice=10.5;Share=100;ACCOUNT=A1;"
                 "TIF=DAY;BUY=Send",
                 Form::kBuilt},
        BuildRow{"StopMarketWithoutTrigger", Stop("market", "", ""), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=market;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send",
                 "Info: Trigger price is not set!"},
        BuildRow{"StopLimit", Stop("Limit", "10.5", "", "10.6"), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Limit;StopPrice=10.5;Price=10.6;Share=100;"
                 "ACCOUNT=A1;TIF=DAY;BUY=Send",
                 Form::kBuilt},
        BuildRow{"StopLimitWithoutPrice", Stop("Limit", "10.5", ""), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Limit;StopPrice=10.5;Share=100;ACCOUNT=A1;"
                 "TIF=DAY;BUY=Send",
                 "Info: Price is not set!"},
        BuildRow{"StopTrailingWithoutTrailer", Stop("Trailing", "10.5", ""), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Trailing;Share=100;ACCOUNT=A1;TIF=DAY;"
                 "BUY=Send",
                 "Info: Trailer is not set!"},
        BuildRow{"StopRangeNeedsTheTrailer", Stop("Range", "10.5", ""), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Range;StopPrice=10.5;Share=100;ACCOUNT=A1;"
                 "TIF=DAY;BUY=Send",
                 "Info: Trailer is not set!"},
        BuildRow{"StopRangeNeedsTheTrigger", Stop("Range", "", "11"), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Range;TrailPrice=11;Share=100;ACCOUNT=A1;"
                 "TIF=DAY;BUY=Send",
                 "Info: Trigger price is not set!"},
        BuildRow{"StopRange", Stop("Range", "10.5", "11"), 1,
                 "Symbol=MSFT;ROUTE=STOP;StopType=Range;StopPrice=10.5;TrailPrice=11;Share=100;"
                 "ACCOUNT=A1;TIF=DAY;BUY=Send",
                 Form::kBuilt},
        BuildRow{"AStopRouteAsksForAType", With(Complete(), [](Form& f) { f.route = "ARCAS"; }), 1,
                 "Symbol=MSFT;ROUTE=ARCAS;Share=100;ACCOUNT=A1;TIF=DAY;BUY=Send",
                 "Info: Stop type is not set when route is STOP!"},
        BuildRow{"AnUnknownStopTypeLeavesTheScript", Stop("Bracket", "10.5", "11"), 0, "old",
                 "Error: Unsupported stop type!"},
        // Cutting it would leave half a statement at the end.
        BuildRow{"ATextOverTheLimitIsRefusedWhole",
                 With(Complete(), [](Form& f) { f.pref = std::string(430, 'P'); }), 0, "old",
                 Form::kTooLong}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderScriptForm, ATextAtTheLimitIsBuilt)
{
    Form form = Complete();
    // The 6 is the length of "PREF=" plus its semicolon, so the script comes out at exactly
    // kMaxScript characters. One more letter would be refused, so this holds the boundary from the
    // accepted side.
    form.pref.assign(Form::kMaxScript - std::string(kExample).size() - 6, 'P');
    std::string out;
    ASSERT_EQ(form.BuildScript(out), 1);
    EXPECT_EQ(out.size(), Form::kMaxScript);
}

// The stop type's enabled state is an input as well, because the rule switches it on for STOP and
// off for other routes, while a refused or empty route must leave it as it was.
struct RuleRow
{
    const char* name;
    const char* route;
    const char* stopType;
    bool stopTypeEnabledBefore;
    const char* state; // FormState after the route rule
};

class RouteRule : public ::testing::TestWithParam<RuleRow>
{
};

TEST_P(RouteRule, SetsTheEnabledFieldsAndLabels)
{
    Form form;
    form.route = GetParam().route;
    form.stopType = GetParam().stopType;
    form.stopTypeEnabled = GetParam().stopTypeEnabledBefore;
    form.ApplyRouteRule();
    EXPECT_EQ(FormState(form), GetParam().state);
}

// For STOP the route rule also brings in the effect of the stop type, such as the Lo and Hi Range
// labels. For the other accepted routes a left-over type has no say: ARCAL with "Market" keeps
// Price enabled and both labels unchanged. The last two rows differ in the earlier stop-type
// state, and each gets its own state back.
INSTANTIATE_TEST_SUITE_P(
    OrderScriptForm, RouteRule,
    ::testing::Values(
        RuleRow{"LimitRoute", "ARCAL", "Market", true, "price - - - |Trigger Price|Trailer Price"},
        RuleRow{"MarketRouteDisablesPrice", "ARCAM", "", true,
                "- - - - |Trigger Price|Trailer Price"},
        RuleRow{"StopRouteOtherThanStop", "ARCAS", "Market", true,
                "price - - - |Trigger Price|Trailer Price"},
        RuleRow{"StopMarket", "STOP", "Market", false, "- stopType trigger - |Trigger Price|"},
        RuleRow{"StopLimit", "STOP", "Limit", false, "price stopType trigger - |Trigger Price|"},
        RuleRow{"StopTrailing", "STOP", "Trailing", false, "- stopType - trailer ||Trailer Price"},
        RuleRow{"StopRange", "STOP", "range", false,
                "- stopType trigger trailer |Lo Range|Hi Range"},
        RuleRow{"StopWithoutType", "STOP", "", false, "price stopType - - ||"},
        RuleRow{"ARefusedRouteChangesNothing", "AB", "Range", true,
                "price stopType trigger trailer |Trigger Price|Trailer Price"},
        RuleRow{"AnEmptyRouteChangesNothing", "", "Range", false,
                "price - trigger trailer |Trigger Price|Trailer Price"}),
    [](const auto& row) { return std::string(row.param.name); });

// With the stop type field disabled, Market still leaves Trigger enabled and Trailing leaves
// Trailer enabled, but Limit and Range enable neither. The labels follow the type in either state.
// An unrecognised type keeps Price enabled and clears both labels. The rule itself does not turn
// the stop type field back on.
TEST(OrderScriptForm, StopTypeRuleFollowsAStopTypeTheRouteDisabled)
{
    struct Case
    {
        const char* type;
        const char* state;
    } cases[] = {
        {"Market", "- - trigger - |Trigger Price|"},
        {"Limit", "price - - - |Trigger Price|"},
        {"Trailing", "- - - trailer ||Trailer Price"},
        {"Range", "- - - - |Lo Range|Hi Range"},
        {"Other", "price - - - ||"},
    };
    for (const Case& c : cases)
    {
        Form form;
        form.stopTypeEnabled = false;
        form.stopType = c.type;
        form.ApplyStopTypeRule();
        EXPECT_EQ(FormState(form), c.state) << c.type;
    }
}

// The expected text covers the non-empty fields, so the symbol OLD and the 50 shares filled
// beforehand appear in a row unless its script replaces them.
struct LoadRow
{
    const char* name;
    const char* script;
    const char* fields; // FormFields after loading into Loaded()
};

class LoadScript : public ::testing::TestWithParam<LoadRow>
{
};

// A form with a few fields filled before the load, and routes to choose from.
Form Loaded()
{
    Form form;
    form.routes = {"ARCAL", "ARCAM", "STOP", "INETL"};
    form.symbol = "OLD";
    form.share = "50";
    return form;
}

TEST_P(LoadScript, FillsTheFieldsTheScriptNames)
{
    Form form = Loaded();
    form.LoadScript(GetParam().script);
    std::string fields = FormFields(form);
    // The route list is compared with that of a fresh Loaded() form, so a route the load added is
    // appended to the text. Rows without "routes+" therefore also prove that the list did not
    // grow.
    if (form.routes.size() > Loaded().routes.size())
        fields += " routes+" + form.routes.back();
    EXPECT_EQ(fields, GetParam().fields);
}

// A side statement sets two fields: its keyword gives the side and its value the mode, where
// "load" in any case means Load and another word means Load and Send. A plain value ends at a
// blank, so "Bid-0.1 x" gives "Bid-0.1"; quotes keep the blank in "NI TE", and TIF keeps "At Open"
// without them. An unknown route is put in upper case and added to the list, but an unknown stop
// type or HANDINST value leaves the field alone.
INSTANTIATE_TEST_SUITE_P(
    OrderScriptForm, LoadScript,
    ::testing::Values(
        LoadRow{"TheExampleScript", kExample,
                "side=BUY mode=Load and Send symbol=MSFT route=ARCAL price=25.10 share=100 "
                "account=A1 tif=DAY"},
        LoadRow{"FieldsNotNamedKeepTheirContents", "Price=1.5", "symbol=OLD price=1.5 share=50"},
        LoadRow{"KeywordsInAnyCaseAndBlanksAroundStatements", " sell=load ; price=2;;  sHaRe=300 ",
                "side=SELL mode=Load symbol=OLD price=2 share=300"},
        LoadRow{"AModeOtherThanLoadSends", "BUY=Now",
                "side=BUY mode=Load and Send symbol=OLD share=50"},
        LoadRow{"StatementsWithoutEqualsAndUnknownKeywordsAreIgnored",
                "BUY;Price 5;CXL ALL;Frob=1;Symbol", "symbol=OLD share=50"},
        // Decision: a value is the quoted read's token, which runs to a blank, so
        // "STOPPRICE=Ask+0.05" fills Trigger Price whole rather than with "Ask" alone.
        LoadRow{"APriceExpressionStaysWhole", "STOPPRICE=Ask+0.05;TrailPrice=Bid-0.1 x",
                "symbol=OLD share=50 trigger=Ask+0.05 trailer=Bid-0.1"},
        LoadRow{"AQuotedValue", "Pref=\"NI TE\";Account=A1",
                "symbol=OLD share=50 account=A1 pref=NI TE"},
        LoadRow{"ARouteOfTheListInItsOwnCase", "route=inetl", "symbol=OLD route=INETL share=50"},
        LoadRow{"AnUnknownRouteIsAddedToTheList", "ROUTE=nitel",
                "symbol=OLD route=NITEL share=50 routes+NITEL"},
        LoadRow{"AKnownStopType", "ROUTE=STOP;StopType=range",
                "symbol=OLD route=STOP share=50 stopType=Range"},
        LoadRow{"AnUnknownStopTypeIsNotTaken", "StopType=Bracket", "symbol=OLD share=50"},
        LoadRow{"TifTakesTheRestOfTheStatement", "TIF=At Open", "symbol=OLD share=50 tif=At Open"},
        LoadRow{"HandInstSelectsItsEntry", "HANDINST=n hold;SSHARE=100",
                "symbol=OLD share=50 showQty=100 minume=N Hold"},
        LoadRow{"AnUnknownHandInstIsNotTaken", "HANDINST=ALL", "symbol=OLD share=50"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(OrderScriptForm, LoadingAppliesTheRouteAndStopTypeRules)
{
    Form form = Loaded();
    // The three loads run on the same form, so each starts from the state the one before it left.
    form.LoadScript("ROUTE=STOP;StopType=Trailing");
    EXPECT_EQ(FormState(form), "- stopType - trailer ||Trailer Price");
    // Back on a limit route the left-over stop type no longer disables Price.
    form.LoadScript("ROUTE=ARCAL");
    // Trigger's label is still the blank one set for Trailing: a limit or market route switches
    // the enabled fields but does not restore labels.
    EXPECT_EQ(FormState(form), "price - - - ||Trailer Price");
    form.LoadScript("ROUTE=ARCAM");
    EXPECT_EQ(FormState(form), "- - - - ||Trailer Price");
}

TEST(OrderScriptForm, FillTakesTheCatalogueValuesRoutesAndAccounts)
{
    HotKeyCatalogue catalogue;
    // The offered values are what follows "=" in the commands of the actions named Share, Price
    // and SSHARE.
    catalogue.SetText("<Action><Name>Share</Name><CommandList><Command><Script>Share=500</Script>"
                      "</Command><Command><Script>Share=1000</Script></Command></CommandList>"
                      "</Action><Action><Name>Price</Name><CommandList><Command><Script>"
                      "Price=bid</Script></Command></CommandList></Action><Action><Name>SSHARE"
                      "</Name><CommandList><Command><Script>SSHARE=200</Script></Command>"
                      "<Command><Script>SSHARE=100</Script></Command></CommandList></Action>");
    Form form;
    form.Fill(catalogue, {"ARCAL", "ARCAM", "INETL"}, {"ZED1", "acc2", "B3"});
    auto joined = [](const std::vector<std::string>& items) {
        std::string out;
        for (const std::string& item : items)
            out += item + ",";
        return out;
    };
    // STOP is not among the routes passed in; Fill adds it, here between ARCAM and INETL.
    EXPECT_EQ(joined(form.routes), "ARCAL,ARCAM,STOP,INETL,");
    // Quantities are listed from the largest down by number: the catalogue has 500 before 1000 and
    // the list turns them round, while 200 and 100 keep their places.
    EXPECT_EQ(joined(form.shareValues), "1000,500,");
    EXPECT_EQ(joined(form.priceValues), "bid,");
    EXPECT_EQ(joined(form.showQtyValues), "200,100,");
    // The catalogue's price value joins three fixed entries. Sorting ignores case, which puts
    // "bid" between "Ask+" and "Bid+".
    EXPECT_EQ(joined(form.triggerValues), "Ask+,bid,Bid+,Last+,");
    EXPECT_EQ(joined(form.trailerValues), "Ask+,bid,Bid+,Last+,");
    // The accounts are sorted without regard to case as well; a plain byte comparison would put
    // "acc2" last.
    EXPECT_EQ(joined(form.accounts), "acc2,B3,ZED1,");
    EXPECT_EQ(joined(Form::MinumeEntries()), "ANY,AON,N Hold,");

    // A second Fill replaces the lists instead of adding to them: "bid" and the earlier routes are
    // gone, while STOP and the three fixed entries are there again.
    form.Fill(HotKeyCatalogue(), {"ARCAL"}, {});
    EXPECT_EQ(joined(form.routes), "ARCAL,STOP,");
    EXPECT_EQ(joined(form.triggerValues), "Ask+,Bid+,Last+,");
}

} // namespace
