/*
 * Checks the way an alert form becomes a stored alert item, the way an item is shown in the form
 * again, and the way a template text fills the form. Two tables drive BuildCondition: one looks at
 * the condition text, the name and the refusals, the other at the flag bits and the action id. The
 * remaining tests go the other way, from an item through FillForm and from template text through
 * SetText and LoadInto. Refusal cases load the target with known values first, so that a write
 * made before the refusal would show.
 */
#include "AlertForm.h"

#include "AlertTemplates.h"
#include "TriggerRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AlertConditionRow Row(const char* item, const char* op, const char* value)
{
    return {item, op, value};
}

std::vector<AlertConditionRow> Repeat(int count, const AlertConditionRow& row)
{
    return std::vector<AlertConditionRow>(static_cast<size_t>(count), row);
}

// One form and what BuildCondition must make of it. A row with an error never reaches the
// comparison of the condition, so its condition stays empty.
struct BuildCase
{
    // Becomes part of the googletest name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    const char* name;
    std::string formName;
    std::string symbol;
    std::vector<AlertConditionRow> rows;
    std::string error;     // empty: the build passes
    // A text starting with '*' gives the expected length in place of the condition itself.
    std::string condition; // with the item's name after a '|'
};

std::vector<AlertConditionRow> Join(std::vector<AlertConditionRow> a,
                                    const std::vector<AlertConditionRow>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The length cases rest on the joined text. "L1 BID < 10.25" becomes a token of 7 characters, so
// 24 of them with 23 commas make 191 and pass, while 25 make 199 and fail. Ten account tokens of 9
// characters (99 with commas) and thirteen bid tokens (103) would each fit alone, but joined they
// make 203. The blanks around a value are dropped before its 20 characters are counted.
const BuildCase kBuildCases[] = {
    {"AccountRowsLeadWhateverTheGridOrder",
     "pl",
     "XAA",
     {Row("P/L", ">", "500"), Row("L1 BID", ">=", "10"), Row("Acc", "=", "ACC1001")},
     "",
     "a3ACC1001,P4500,B510|pl"},
    {"ValueOfTwentyCharactersPasses",
     "v",
     "XAA",
     {Row("L1 BID", ">", " 10.00000000000000000 ")},
     "",
     "B410.00000000000000000|v"},
    {"ValueOfTwentyOneCharactersFails",
     "v",
     "XAA",
     {Row("L1 BID", ">", "10.000000000000000000")},
     "value is too long",
     ""},
    {"TwentyFourTokensFitTheCondition", "n", "XAA", Repeat(24, Row("L1 BID", "<", "10.25")), "",
     "*191|n"},
    {"TheTwentyFifthTokenDoesNotFit", "n", "XAA", Repeat(25, Row("L1 BID", "<", "10.25")),
     "Error: Too much condition items!", ""},
    {"BothListsTogetherReachingTheLimitFail", "n", "XAA",
     Join(Repeat(10, Row("Acc", "=", "ACC1001")), Repeat(13, Row("L1 BID", "<", "10.25"))),
     "Error: Too much condition items!", ""},
    {"AnEmptyNameIsMadeFromTheSymbol", "", "XAA", {Row("Fill", "", "")}, "", "F|alert_XAA"},
    {"NamesAreCutToNineteen", "abcdefghijklmnopqrstuvwxyz", "XAA", {}, "", "|abcdefghijklmnopqrs"},
    // Guards against rows dropped without a word: the item then fired on the other rows
    // alone, or never.
    {"ARowWhoseValueIsNoNumberIsRefusedByName",
     "d",
     "XAA",
     {Row("L1 ASK", "<", "11"), Row("L1 BID", "<", "abc")},
     "Condition row 2 (L1 BID < abc): the value must be a number!",
     ""},
    {"AnImpossibleTimeIsRefused",
     "d",
     "XAA",
     {Row("TIME", ">", "25:0:0")},
     "Condition row 1 (TIME > 25:0:0): the value must be a time of day h:m:s!",
     ""},
    {"AnUnknownItemIsRefused",
     "d",
     "XAA",
     {Row("Bogus", "<", "1")},
     "Condition row 1 (Bogus < 1): unknown item!",
     ""},
    // Guards against a symbol that split the "SEC" value at the next start.
    {"ACommaInTheSymbolIsRefused",
     "c",
     "XA,A",
     {Row("Fill", "", "")},
     "Symbol can't contain a comma!",
     ""},
};

class BuildConditionCase : public AlertStores, public ::testing::WithParamInterface<BuildCase>
{
};

TEST_P(BuildConditionCase, BuildsTheItemOrRefusesIt)
{
    const BuildCase& c = GetParam();
    AlertForm form;
    form.name = c.formName;
    form.symbol = c.symbol;
    form.rows = c.rows;
    st_Alert item;
    // Contents no passing row expects, so both a build that writes nothing and a refusal that
    // writes too early are noticed.
    std::snprintf(item.name, sizeof item.name, "before");
    std::snprintf(item.condition, sizeof item.condition, "B11");
    std::string error;
    const bool built = form.BuildCondition(item, error);
    // The expected error doubles as the expected result: an empty one means the build must
    // succeed.
    EXPECT_EQ(built, c.error.empty());
    EXPECT_EQ(error, c.error);
    if (!built)
    {
        // A refused build leaves the item as it was.
        EXPECT_STREQ(item.name, "before");
        EXPECT_STREQ(item.condition, "B11");
        return;
    }
    const std::string expected = c.condition;
    // Splits at the bar: "F|alert_XAA" gives the condition "F" and the name "alert_XAA". A passing
    // row needs the bar, since without it the whole text would be taken for both. Nothing before
    // the bar means an empty condition, as for a form without rows.
    const std::string condition = expected.substr(0, expected.find('|'));
    if (condition.starts_with('*'))
        EXPECT_EQ(std::to_string(std::strlen(item.condition)), condition.substr(1));
    else
        EXPECT_STREQ(item.condition, condition.c_str());
    EXPECT_STREQ(item.name, expected.substr(expected.find('|') + 1).c_str());
}

// ValuesIn copies the table while statics are initialized, so the table has to be defined above
// this line in the same file.
INSTANTIATE_TEST_SUITE_P(AlertForm, BuildConditionCase, ::testing::ValuesIn(kBuildCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The item's flags before the build, the form's choices, and the flags expected after it.
struct FlagCase
{
    const char* name;
    int before;
    int boxes;
    bool autoSend;
    bool isOrder;
    int actionId;
    int after;
};

// Only the box bits and the two action bits are rewritten. In the first row 0x1 is a box left
// unticked and goes, 0x20 and 0x40 come from the form, and 0x200 and 0x10000 survive. The order
// bit 0x80 and the group bit 0x400 exclude each other: setting one drops the other, and without
// autoSend both are cleared.
const FlagCase kFlagCases[] = {
    // Sounding and what the item watches are not the form's: they stay.
    {"StateBitsStayBoxesChange", 0x1 | 0x200 | 0x10000, 0x20 | 0x40, false, true, 0,
     0x20 | 0x40 | 0x200 | 0x10000},
    {"EveryBoxIsTaken", 0, AlertForm::kBoxFlags, false, true, 0, AlertForm::kBoxFlags},
    {"AnOrderActionSetsOrderBit", 0x1 | 0x400, 0x1, true, true, 7, 0x1 | 0x80},
    {"AGroupActionSetsGroupBit", 0x1 | 0x80, 0x1, true, false, 3, 0x1 | 0x400},
    {"NoActionClearsBoth", 0x1 | 0x80 | 0x400, 0x1, false, true, 0, 0x1},
};

class BuildFlagsCase : public AlertStores, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(BuildFlagsCase, KeepsTheOtherBitsAndSetsTheAction)
{
    const FlagCase& c = GetParam();
    st_Alert item;
    // Has to be set before the build, which merges the form's bits into the flags it finds.
    item.flags = c.before;
    AlertForm form;
    form.name = "f";
    form.boxes = c.boxes;
    form.autoSend = c.autoSend;
    form.isOrder = c.isOrder;
    form.actionId = c.actionId;
    std::string error;
    // No rows and no symbol are needed: a form with just a name builds, which keeps these cases
    // about flags alone.
    ASSERT_TRUE(form.BuildCondition(item, error));
    EXPECT_EQ(item.flags, c.after);
    EXPECT_EQ(item.actionId, c.actionId);
}

INSTANTIATE_TEST_SUITE_P(AlertForm, BuildFlagsCase, ::testing::ValuesIn(kFlagCases),
                         [](const auto& row) { return std::string(row.param.name); });

class AlertFormFill : public TriggerRig
{
};

TEST_F(AlertFormFill, ShowsTheItemWithTheDefaultSoundAndTheActionName)
{
    Start();
    // The id matches item.actionId below, so the form's action has an order behind it.
    AddOrder(7);
    st_Alert item;
    // "Zbad" is no known token and gets no row, so three tokens give two rows and P/L moves up to
    // index 1. "P4500" reads as P/L, operator 4 for ">", then the value 500.
    std::snprintf(item.condition, sizeof item.condition, "a3ACC1001,Zbad,P4500");
    item.flags = 0x1 | 0x80 | 0x200;
    item.actionId = 7;
    const AlertForm form = AlertForm::FillForm(item);
    ASSERT_EQ(form.rows.size(), 2u);
    EXPECT_EQ(form.rows[1].item, "P/L");
    EXPECT_EQ(form.rows[1].op, ">");
    EXPECT_EQ(form.rows[1].value, "500");
    // Of the three bits set, 0x1 alone is a box. 0x80 comes back as autoSend, and 0x200 is not
    // shown by the form.
    EXPECT_EQ(form.boxes, 0x1);
    // The bare name: the program folder's path may not fit the 49 characters kept.
    EXPECT_EQ(form.soundFile, "DefAlert.wav");
    EXPECT_TRUE(form.autoSend);
    EXPECT_EQ(form.ActionName(), "pdo7");
}

std::string TemplateFile(const std::string& alerts)
{
    return "<AlertList>\r\n" + alerts + "</AlertList>\r\n";
}

// The blanks around the name and the Repeat value, the mixed case of "true" and the two Enable
// tags at different depths are deliberate: the test below depends on each. Repeat sets kAutoReset,
// while Loop is a tag of its own.
const char* const kBidTemplate = "<Alert>\t<Name> Bid watch </Name><Symbol>XAA</Symbol>"
                                 "<Code>B410.5,T414:0:0</Code>"
                                 "<Configuration><Enable>TRUE</Enable><AutoDel>FALSE</AutoDel>"
                                 "<Triggered>false</Triggered><Repeat>  TRUE </Repeat>"
                                 "</Configuration><VisualAction><ShowWindow>TRUE</ShowWindow>"
                                 "</VisualAction><SoundAction><Speak>true</Speak><Beep>TRUE</Beep>"
                                 "<Loop>FALSE</Loop><Sound><Enable>TRUE</Enable>"
                                 "<WavFile>ding.wav</WavFile></Sound></SoundAction>"
                                 "<Description>Bid above 10.5</Description></Alert>\r\n";

TEST(AlertTemplates, LoadsATemplateIntoTheFormOnly)
{
    AlertTemplates templates;
    // The alert with a blank name comes first, to show that it is left out of the names and does
    // not hide the one after it.
    templates.SetText(TemplateFile(std::string("<Alert><Name> </Name></Alert>") + kBidTemplate));
    ASSERT_EQ(templates.Names(), std::vector<std::string>{"Bid watch"});
    EXPECT_EQ(templates.Description("Bid watch"), "Bid above 10.5");

    AlertForm form;
    // A template says nothing about the action, so these two must come through the load unchanged.
    form.autoSend = true;
    form.actionId = 4;
    ASSERT_TRUE(templates.LoadInto("Bid watch", form));
    EXPECT_EQ(form.name, "Bid watch");
    EXPECT_EQ(form.symbol, "XAA");
    ASSERT_EQ(form.rows.size(), 2u);
    // The second token, "T414:0:0", gives the TIME row, so the code is split into rows just as an
    // item's condition is.
    EXPECT_EQ(form.rows[1].item, "TIME");
    // "TRUE" with blanks is on; "true" and "FALSE" are off. The sound's own "Enable" is the
    // sound box, not the configuration's.
    EXPECT_EQ(form.boxes, st_Alert::kEnable | st_Alert::kAutoReset | st_Alert::kShowWindow |
                              st_Alert::kBeep | st_Alert::kSound);
    EXPECT_EQ(form.soundFile, "ding.wav");
    EXPECT_TRUE(form.autoSend);
    EXPECT_EQ(form.actionId, 4);
    EXPECT_FALSE(templates.LoadInto("Nothing", form));
}

TEST(AlertTemplates, ATemplateWhoseSymbolHoldsACommaIsRefused)
{
    AlertTemplates templates;
    templates.SetText(TemplateFile("<Alert><Name>Two</Name><Symbol>XA,A</Symbol>"
                                   "<Code>B410</Code></Alert>"));
    AlertForm form;
    // Shows that the symbol is checked before anything is written: a refused template leaves the
    // name already in the form.
    form.name = "kept";
    std::string error;
    EXPECT_FALSE(templates.LoadInto("Two", form, &error));
    EXPECT_EQ(error, "Symbol can't contain a comma!");
    EXPECT_EQ(form.name, "kept");
}

TEST(AlertTemplates, CutsALongDescription)
{
    AlertTemplates templates;
    templates.SetText(TemplateFile("<Alert><Name>Long</Name><Description>" +
                                   std::string(6000, 'x') + "</Description></Alert>"));
    // The cut text fills the limit exactly, with no character held back for a terminator.
    EXPECT_EQ(templates.Description("Long").size(), AlertTemplates::kMaxDescription);
}

TEST(AlertTemplates, AMissingFileHasNoTemplates)
{
    AlertTemplates templates;
    // A failed load leaves an empty list that can still be asked: an unknown name gives an empty
    // description.
    EXPECT_FALSE(templates.Load("/nonexistent/Alert.xml"));
    EXPECT_TRUE(templates.Names().empty());
    EXPECT_EQ(templates.Description("x"), "");
}

} // namespace
