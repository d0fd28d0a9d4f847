/*
 * Checks the rules that tell an alert editor which inputs a caption offers, and the conversion of
 * times between text and numbers. The rules are flattened to one line of text by Dump and compared
 * with a table that runs parallel to AlertItems.
 */
#include "AlertRule.h"

#include "st_Alert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-[=] value - {ACC1001;CASH1002;}" reads: operator locked to "=", value box shown, no time
// picker, two offers. The help text follows the braces.
std::string Dump(const AlertRule& rule)
{
    std::string offers;
    for (const std::string& offer : rule.offers)
        offers += offer + ";";
    return std::string(rule.operatorEnabled ? "op" : "-") + "[" + rule.fixedOperator + "] " +
           (rule.valueShown ? "value" : "-") + " " + (rule.timePicker ? "time" : "-") + " {" +
           offers + "} " + rule.help;
}

struct RuleCase
{
    const char* caption;
    const char* dump;
};

const RuleCase kRuleCases[] = {
    {"L1 BID", "op[] value - {} "},
    {"L1 ASK", "op[] value - {} "},
    {"Last Sale", "op[] value - {} "},
    {"Volume", "op[] value - {} "},
    {"TIME", "op[] - time {} Time alert condition"},
    {"Acc", "-[=] value - {ACC1001;CASH1002;} Account number. Should combine with Fill or "
            "Cancel or P/L"},
    {"Fill", "-[] - - {} When executions comes back."},
    {"Canceled", "-[] - - {} When order get canceled!"},
    {"P/L", "op[] value - {maxloss;500;} The P/L alert, have to work with acc(account)"},
    {"News", "-[=] value - {Breaking News;Stock Alert;} "},
    {"Order", "op[] value - {} "},
    {"TokenID", "op[] value - {} "},
};

TEST(AlertRule, EveryCaptionOfTheItemTableHasItsRule)
{
    // The loop uses one index for both tables, so their sizes must agree before it starts; a new
    // caption needs a row at the same place.
    ASSERT_EQ(std::size(kRuleCases), static_cast<size_t>(kAlertItemCount));
    for (size_t i = 0; i < std::size(kRuleCases); ++i)
    {
        EXPECT_STREQ(AlertItems[i].caption, kRuleCases[i].caption);
        EXPECT_EQ(Dump(AlertRule::For(kRuleCases[i].caption, {"ACC1001", "CASH1002"})),
                  kRuleCases[i].dump)
            << kRuleCases[i].caption;
    }
}

TEST(AlertRule, TimeGoesThroughThePickerAndBack)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    ASSERT_TRUE(AlertRule::ParseTime("9:05:30", hour, minute, second));
    EXPECT_EQ(AlertRule::FormatTime(hour, minute, second), "9:5:30");
    std::string token;
    EXPECT_TRUE(st_Alert::MakeToken("TIME", ">=", "9:5:30", token));
    // A minute of 60 or an hour of 24 is already out of range, and text left over after the
    // seconds refuses the whole time.
    for (const char* bad : {"", "24:0:0", "9:60:0", "26:40:39", "9:5:30x", "-9:00:00"})
        EXPECT_FALSE(AlertRule::ParseTime(bad, hour, minute, second)) << bad;
    // The time box takes hh:mm too; the stored value always has its seconds.
    ASSERT_TRUE(AlertRule::ParseTime("11:41", hour, minute, second));
    EXPECT_EQ(AlertRule::FormatTime(hour, minute, second), "11:41:0");
}

} // namespace
