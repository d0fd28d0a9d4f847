// What the hotkey dialogs write must run: the scripts the order form builds and the statements
// the step-key dialog writes go through the order script on a recording panel, every statement
// is taken and the fields end as built; loading a built script gives the form back.
#include "OrderScript.h"
#include "OrderScriptForm.h"
#include "OrderScriptFormDump.h"
#include "PanelRig.h"
#include "StepKeys.h"
#include "TextHelpers.h"

#include <map>

namespace {

using namespace tradepanel;
using Strings = std::vector<std::string>;

// Cut as the shell's runner cuts a script: at ';', trimmed, empty pieces skipped.
Strings Statements(const std::string& script)
{
    // For "BUY; ;SELL" the pieces are "BUY", a blank that is dropped after trimming, and "SELL";
    // start then becomes 11, past the size of 10, and the loop ends.
    Strings statements;
    std::size_t start = 0;
    while (start <= script.size())
    {
        // Without a further ';' find gives npos, which min turns into the end of the script; end +
        // 1 then cannot wrap round to 0.
        std::size_t end = std::min(script.find(';', start), script.size());
        std::string statement = Trimmed(script.substr(start, end - start));
        if (!statement.empty())
            statements.push_back(statement);
        start = end + 1;
    }
    return statements;
}

// Runs scripts statement by statement against the rig's recording panel, extended with the stop
// order controls that the built scripts address.
class HotKeyScriptRoundTrip : public PanelRig
{
protected:
    HotKeyScriptRoundTrip()
    {
        // The stop fields start empty, so a text found in them after a run came from the script.
        for (int id : {kIdStopType, kIdStopPrice, kIdTrailPrice})
            panel.texts[id] = "";
        panel.lists[kIdStopType] = {"Market", "Limit", "Trailing", "Range"};
        // Added to the rig's routes so that the stop rows have this route to select.
        panel.lists[kIdRoute].push_back("STOP");
    }

    // Runs every statement of script; the ones the panel did not take.
    Strings Run(const std::string& script)
    {
        // Collects the refused statements instead of stopping at the first, so a failed comparison
        // prints each of them.
        Strings refused;
        for (const std::string& statement : Statements(script))
            if (interpreter.RunScript(statement.c_str()) != 1)
                refused.push_back(statement);
        return refused;
    }

    // Built after the PanelRig base, whose panel it is given.
    OrderScript interpreter{panel};
};

// A filled form and what running its script must leave behind. Only the controls listed in fields
// are compared, while sent must match completely, so an empty list demands that no order went out.
struct FormRow
{
    const char* name;
    OrderScriptForm form;
    std::map<int, std::string> fields;
    Strings sent;
};

class BuiltScripts : public HotKeyScriptRoundTrip, public ::testing::WithParamInterface<FormRow>
{
};

TEST_P(BuiltScripts, RunAsBuiltAndLoadBackIntoTheForm)
{
    // A copy, because the test parameter is const and building works on the form itself.
    OrderScriptForm form = GetParam().form;
    std::string script;
    // Without a script there is nothing to run or load, so the test stops and prints the form's
    // info text.
    ASSERT_EQ(form.BuildScript(script), 1) << form.info;
    EXPECT_EQ(Run(script), Strings{}) << script;
    for (const auto& [id, text] : GetParam().fields)
        EXPECT_EQ(panel.GetText(id), text) << id << " in " << script;
    EXPECT_EQ(Sent(), GetParam().sent);

    // Starts from a blank form, so fields that match afterwards were recovered from the script.
    // The route list covers the routes used by the rows.
    OrderScriptForm loaded;
    loaded.routes = {"ARCAL", "ARCAM", "STOP", "INETL"};
    loaded.LoadScript(script);
    EXPECT_EQ(FormFields(loaded), FormFields(form));
}

// The symbol is the same for every row; it shows up again in the expected order "new buy 200 XAA
// 10.4".
OrderScriptForm Form(const char* side, const char* mode, const char* route, const char* price,
                     const char* share, const char* account, const char* tif)
{
    OrderScriptForm form;
    form.side = side;
    form.mode = mode;
    form.symbol = "XAA";
    form.route = route;
    form.price = price;
    form.share = share;
    form.account = account;
    form.tif = tif;
    return form;
}

// Takes the form by value and returns it, so that calls can be nested around Form inside a table
// row.
OrderScriptForm WithOptions(OrderScriptForm form, const char* minume, const char* showQty,
                            const char* pref)
{
    form.minume = minume;
    form.showQty = showQty;
    form.pref = pref;
    return form;
}

// In the rows below trigger ends in the stop price field and trailer in the trail price field. A
// trailing stop fills only the second, a range fills both.
OrderScriptForm WithStop(OrderScriptForm form, const char* type, const char* trigger,
                         const char* trailer)
{
    form.stopType = type;
    form.trigger = trigger;
    form.trailer = trailer;
    return form;
}

// Prices are compared as the panel shows them, so "10.40" is expected back as "10.4". The
// expression row depends on the rig's quote: Bid+0.01 giving 10.51 means a bid of 10.50, and
// Ask+0.05 giving 10.8 means an ask of 10.75. Only the "Load and Send" row expects an order.
INSTANTIATE_TEST_SUITE_P(
    HotKeyScripts, BuiltScripts,
    ::testing::Values(
        FormRow{"ALimitBuySent",
                Form("BUY", "Load and Send", "ARCAL", "10.40", "200", "ACC1001", "DAY"),
                {{kIdRoute, "ARCAL"},
                 {kIdPrice, "10.4"},
                 {kIdShares, "200"},
                 {kIdAccount, "ACC1001"},
                 {kIdTif, "DAY"}},
                {"new buy 200 XAA 10.4"}},
        FormRow{"ASellLoadedWithEveryOption",
                WithOptions(Form("SELL", "Load", "INETL", "10.9", "100", "CASH1002", "IOC"), "AON",
                            "50", "NITE"),
                {{kIdRoute, "INETL"},
                 {kIdPrice, "10.9"},
                 {kIdShares, "100"},
                 {kIdAccount, "CASH1002"},
                 {kIdTif, "IOC"},
                 {kIdAon, "AON"},
                 {kIdShowShares, "50"},
                 {kIdPreference, "NITE"}},
                {}},
        FormRow{"AMarketRouteWithoutSide",
                Form("", "", "ARCAM", "", "300", "ACC1001", "DAY+"),
                {{kIdRoute, "ARCAM"}, {kIdShares, "300"}, {kIdTif, "DAY+"}},
                {}},
        FormRow{"AStopMarket",
                WithStop(Form("", "", "STOP", "", "100", "ACC1001", "GTC"), "Market", "10.2", ""),
                {{kIdRoute, "STOP"}, {kIdStopType, "Market"}, {kIdStopPrice, "10.2"}},
                {}},
        FormRow{
            "AStopLimit",
            WithStop(Form("", "", "STOP", "10.25", "100", "ACC1001", "DAY"), "Limit", "10.2", ""),
            {{kIdStopType, "Limit"}, {kIdStopPrice, "10.2"}, {kIdPrice, "10.25"}},
            {}},
        FormRow{"AStopTrailing",
                WithStop(Form("", "", "STOP", "", "100", "ACC1001", "DAY"), "Trailing", "", "0.15"),
                {{kIdStopType, "Trailing"}, {kIdTrailPrice, "0.15"}},
                {}},
        FormRow{
            "AStopRange",
            WithStop(Form("", "", "STOP", "", "100", "ACC1001", "DAY"), "Range", "10.2", "11.3"),
            {{kIdStopType, "Range"}, {kIdStopPrice, "10.2"}, {kIdTrailPrice, "11.3"}},
            {}},
        FormRow{"PriceExpressionsOfTheCatalogue",
                WithStop(Form("", "", "STOP", "Bid+0.01", "100", "ACC1001", "DAY"), "Limit",
                         "Ask+0.05", ""),
                {{kIdPrice, "10.51"}, {kIdStopPrice, "10.8"}},
                {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HotKeyScriptRoundTrip, StepStatementsMoveTheFocusedField)
{
    // The field with the focus decides which step acts. The combined script therefore appears
    // twice: with the focus on the price it gives 10.51, with the focus on the shares it gives
    // 200. In "0.0625 (1/16)" only the number counts: 10.5 - 0.0625 = 10.4375. "Pos" takes 100 to
    // 400, so the rig's position is 300.
    struct Case
    {
        std::string script;
        int focus;
        int field;
        const char* after;
    } cases[] = {
        {PriceStepScript('+', "0.01"), kIdPrice, kIdPrice, "10.51"},
        {PriceStepScript('-', "0.0625 (1/16)"), kIdPrice, kIdPrice, "10.4375"},
        {ShareStepScript('+', "100"), kIdShares, kIdShares, "200"},
        {ShareStepScript('-', "50"), kIdShares, kIdShares, "50"},
        {ShareStepScript('+', "Pos"), kIdShares, kIdShares, "400"},
        // One row under a key shared by a price and a share step.
        {PriceStepScript('+', "0.01") + ";" + ShareStepScript('+', "100"), kIdPrice, kIdPrice,
         "10.51"},
        {PriceStepScript('+', "0.01") + ";" + ShareStepScript('+', "100"), kIdShares, kIdShares,
         "200"},
    };
    for (const Case& c : cases)
    {
        // Both fields are set again for each case, since steps would otherwise add up from one
        // case to the next.
        panel.texts[kIdPrice] = "10.5";
        panel.texts[kIdShares] = "100";
        panel.focus = c.focus;
        // The dialog must recognise its own output as a step script, the combined one included.
        ASSERT_TRUE(IsStepOnlyScript(c.script)) << c.script;
        EXPECT_EQ(Run(c.script), Strings{}) << c.script;
        EXPECT_EQ(panel.GetText(c.field), c.after) << c.script;
    }
}

} // namespace
