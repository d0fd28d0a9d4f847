// The command catalogue "hotkey.xml": what the script builder's lists, tips and the order
// form's value lists read from a small catalogue, and a catalogue that cannot be read.
#include "HotKeyCatalogue.h"

#include "EventLogList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Indented with blanks and tabs over several lines, as a hand-written file is; one Action
// stands outside every list, one Script has no '=', one category has a blank name.
const char* const kCatalogue = R"(<HotKey>
<GeneralCommandList>
	<GeneralCommand>
		<Name>  Order   Entry </Name>
		<ActionList>
			<Action><Name>Share</Name>
				<CommandList>
					<Command><Script>Share=100</Script><Tip>One hundred</Tip></Command>
					<Command><Script> Share=500 </Script><Tip>Five hundred</Tip></Command>
					<Command><Script>Share=</Script></Command>
				</CommandList>
				<Tip>Sets the <i>shares</i></Tip>
			</Action>
			<Action><Name>Send</Name>
				<CommandList><Command><Script>BUY</Script><Tip>Buys now</Tip></Command></CommandList>
			</Action>
		</ActionList>
		<Tip><b>Orders</b></Tip>
	</GeneralCommand>
	<GeneralCommand><Name>   </Name></GeneralCommand>
	<GeneralCommand><Name>Windows</Name><ActionList><Action><Name>Open</Name>
		<CommandList><Command><Script>NewWindow Montage</Script></Command></CommandList>
	</Action></ActionList></GeneralCommand>
</GeneralCommandList>
<Action><Name>Price</Name><CommandList>
	<Command><Script>Price=Bid+0.01</Script></Command>
	<Command><Script>Price=Ask</Script><Tip>At the ask</Tip></Command>
</CommandList></Action>
<HotKeyList>
	<HotkeyScript><Name>Buy Ask</Name><Script>Price=Ask;Share=100;BUY=Send</Script>
		<Tip>Buys 100 at the ask</Tip></HotkeyScript>
	<HotkeyScript><Name>Long</Name><Script>)"
                               "%LONG%"
                               R"(</Script></HotkeyScript>
</HotKeyList>
</HotKey>
)";

// The catalogue with its placeholder widened to 600 characters, well over the 499 that a prebuilt
// script is expected to keep.
std::string Catalogue()
{
    std::string text = kCatalogue;
    // The 6 is the length of "%LONG%". Should the placeholder leave the text, find gives npos and
    // replace throws, so the tests fail loudly.
    text.replace(text.find("%LONG%"), 6, std::string(600, 'x'));
    return text;
}

// Puts '|' between items so that a whole list compares as one string. An empty list gives "", and
// so does a list holding one empty string.
std::string Joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : "|") + item;
    return out;
}

// One lookup on the catalogue and the text it must give. The name becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct LookupRow
{
    const char* name;
    // Returning text lets lists, tips and found flags share one kind of row.
    std::function<std::string(const HotKeyCatalogue&)> lookup;
    const char* expected;
};

class CatalogueLookups : public ::testing::TestWithParam<LookupRow>
{
};

TEST_P(CatalogueLookups, ReadTheCatalogue)
{
    // Each row parses the catalogue afresh, so no lookup can lean on what an earlier one left
    // behind.
    HotKeyCatalogue catalogue;
    catalogue.SetText(Catalogue());
    EXPECT_EQ(GetParam().lookup(catalogue), GetParam().expected);
}

using C = const HotKeyCatalogue&;
// The name "  Order   Entry " is expected as "Order Entry", with inner blanks folded as well as
// outer ones cut. Values are what follows the first '=': "Price=Bid+0.01" gives "Bid+0.01",
// "Share=" gives nothing and "BUY" has no value at all.
INSTANTIATE_TEST_SUITE_P(
    HotKeyCatalogue, CatalogueLookups,
    ::testing::Values(
        LookupRow{"CategoriesTrimmedInFileOrderWithoutBlankNames",
                  [](C c) { return Joined(c.Categories()); }, "Order Entry|Windows"},
        LookupRow{"SubCategoriesOfACategory",
                  [](C c) { return Joined(c.SubCategories("Order Entry")); }, "Share|Send"},
        LookupRow{"CategoryTipKeepsItsHtml", [](C c) { return c.CategoryTip("Order Entry"); },
                  "<b>Orders</b>"},
        LookupRow{"CommandsOfAnActionOutsideEveryList",
                  [](C c) { return Joined(c.Commands("Price")); }, "Price=Bid+0.01|Price=Ask"},
        LookupRow{"CommandsAreTrimmed", [](C c) { return Joined(c.Commands("Share")); },
                  "Share=100|Share=500|Share="},
        LookupRow{"ActionTip", [](C c) { return c.ActionTip("Share"); }, "Sets the <i>shares</i>"},
        LookupRow{"CommandTipByItsScript", [](C c) { return c.CommandTip("Share=500"); },
                  "Five hundred"},
        LookupRow{"ValuesAfterTheFirstEquals", [](C c) { return Joined(c.Values("Price")); },
                  "Bid+0.01|Ask"},
        LookupRow{"ValuesSkipAnEmptyValue", [](C c) { return Joined(c.Values("Share")); },
                  "100|500"},
        LookupRow{"AScriptWithoutEqualsGivesNoValue", [](C c) { return Joined(c.Values("Send")); },
                  ""},
        LookupRow{"PrebuiltNames", [](C c) { return Joined(c.PrebuiltNames()); }, "Buy Ask|Long"},
        LookupRow{"PrebuiltByName",
                  [](C c) {
                      HotKeyCatalogue::Prebuilt p;
                      // Joining the three fields checks them together, and "none" tells a failed
                      // search from a wrong field. The semicolons inside the script must survive.
                      return c.FindPrebuilt("Buy Ask", p) ? p.name + "|" + p.script + "|" + p.tip
                                                          : "none";
                  },
                  "Buy Ask|Price=Ask;Share=100;BUY=Send|Buys 100 at the ask"},
        LookupRow{"PrebuiltScriptWithinTheScriptLimit",
                  [](C c) {
                      HotKeyCatalogue::Prebuilt p;
                      c.FindPrebuilt("Long", p);
                      // Only the length matters here: 600 characters go in and 499 come out.
                      return std::to_string(p.script.size());
                  },
                  "499"},
        LookupRow{"UnknownNamesGiveNothing",
                  [](C c) {
                      HotKeyCatalogue::Prebuilt p;
                      // All results are run together, so a single lookup that answers an unknown
                      // name makes the row fail.
                      return Joined(c.SubCategories("Nope")) + Joined(c.Commands("Nope")) +
                             c.CommandTip("Nope") + c.CategoryTip("Nope") +
                             (c.FindPrebuilt("Nope", p) ? "found" : "");
                  },
                  ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HotKeyCatalogue, ReadsAFileAsItsText)
{
    platform::TempFolder folder;
    platform::WriteWholeFile(folder / "hotkey.xml", Catalogue());
    HotKeyCatalogue catalogue;
    // The lookups below mean nothing without a loaded file, so a failed read ends the test here.
    ASSERT_TRUE(catalogue.ReadFile(folder / "hotkey.xml"));
    EXPECT_EQ(Joined(catalogue.Categories()), "Order Entry|Windows");
    EXPECT_EQ(catalogue.CommandTip("Price=Ask"), "At the ask");
}

TEST(HotKeyCatalogue, AFileThatCannotBeReadLogsOneLineAndLeavesItEmpty)
{
    platform::TempFolder folder;
    // Two ways to fail: a file that does not exist in the fresh folder, and a path that exists but
    // is a folder.
    for (const std::string& path : {folder / "hotkey.xml", folder.Path()})
    {
        HotKeyCatalogue catalogue;
        // Loading good text first makes the emptiness below prove that the failed read dropped the
        // old content.
        catalogue.SetText(Catalogue());
        // Takes out lines logged earlier, so that the count of one below belongs to ReadFile
        // alone.
        GetEventLogList().TakeUnshown();
        EXPECT_FALSE(catalogue.ReadFile(path));
        std::vector<EventLogEntry> lines = GetEventLogList().TakeUnshown();
        // Guards the access to lines[0] that follows.
        ASSERT_EQ(lines.size(), 1u) << path;
        // The line has to name the path, or a user could not tell which file failed.
        EXPECT_NE(lines[0].message.find(path), std::string::npos) << lines[0].message;
        EXPECT_FALSE(catalogue.IsLoaded());
        EXPECT_TRUE(catalogue.Categories().empty());
        EXPECT_TRUE(catalogue.PrebuiltNames().empty());
        EXPECT_TRUE(catalogue.Values("Share").empty());
    }
}

} // namespace
