// The script builder's text decisions: Add's join, the statement a double click selects, the
// prebuilt description, and the names Commit and Make a copy accept and make.
#include "ScriptBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptbuilder;

TEST(ScriptBuilder, AddJoinsACommandWithOneSeparator)
{
    struct Case
    {
        const char* script;
        const char* command;
        const char* joined;
    } cases[] = {
        {"", "B", "B"},     {"A;", "B", "A;B"}, {"A", "B", "A;B"}, {"A", "  B  ", "A;B"},
        {"A", "B;", "A;B"}, {"A", "   ", "A"},  {"A;", "", "A;"},  {"", ";", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinCommand(c.script, c.command), c.joined)
            << '"' << c.script << "\" + \"" << c.command << '"';
}

TEST(ScriptBuilder, ADoubleClickSelectsOneStatement)
{
    const std::string script = "BUY=Load;Share=100;TIF=DAY";
    struct Case
    {
        int position;
        bool include;
        const char* selected;
    } cases[] = {
        {12, true, "Share=100;"}, {12, false, "Share=100"},
        {9, true, "Share=100;"},                         // at the statement's first character
        {18, true, "Share=100;"},                        // on its separator
        {0, true, "BUY=Load;"},   {22, true, "TIF=DAY"}, // the last statement runs to the end
        {26, true, "TIF=DAY"},                           // after the end
        {-5, true, "BUY=Load;"},  {99, true, "TIF=DAY"},
    };
    for (const Case& c : cases)
    {
        auto [begin, end] = SelectStatement(script, c.position, ';', c.include);
        EXPECT_EQ(script.substr(begin, end - begin), c.selected) << c.position;
    }
    // The edit's own default: a blank separator.
    auto [begin, end] = SelectStatement("CXL ALL now", 5, ' ', false);
    EXPECT_EQ(begin, 4);
    EXPECT_EQ(end, 7);
}

TEST(ScriptBuilder, PrebuiltDescriptionShowsNameScriptAndTip)
{
    EXPECT_EQ(PrebuiltDescription("Buy <Ask>", "PRICE=ASK;BUY", "Buys <i>now</i>"),
              "<CENTER><FONT SIZE=\"+8\" COLOR=\"#009900\">Buy &lt;Ask&gt;</FONT></CENTER><BR>"
              "<B>Script:</B> <FONT COLOR=\"#0000ff\">PRICE=ASK;BUY</FONT><BR><BR>"
              "<B>Description:</B><BR>Buys <i>now</i>");
}

// Guards against a name holding ':' that the file cuts on reload, its rest leading the script.
TEST(ScriptBuilder, ANameWithAColonOrAControlCharacterIsRefused)
{
    for (const char* name : {"x:BUY;", ":", "tab\there", "line\r\nbreak", "del\x7f"})
        EXPECT_NE(CheckDisplayName(name), nullptr) << name;
    for (const char* name : {"", "Buy 100 at the ask", "Price+0.01 (F5)", "caf\xe9"})
        EXPECT_EQ(CheckDisplayName(name), nullptr) << name;
}

TEST(ScriptBuilder, MakeACopyAppendsCopyWithinTheNameLimit)
{
    EXPECT_EQ(CopyName(CopyName("Buy")), "Buy Copy Copy");
    EXPECT_EQ(CopyName(""), " Copy");
    const std::string longName(kMaxName, 'n');
    EXPECT_EQ(CopyName(longName), std::string(kMaxName - 5, 'n') + " Copy");
}

} // namespace
