/*
 * Turns an item caption into what the dialog allows and offers, starting from a rule that leaves
 * all open and narrowing it per caption, and converts between a time's text and its three numbers.
 */
#include "AlertRule.h"

#include "FieldReader.h"

#include <cstdio>

AlertRule AlertRule::For(const std::string& caption, const std::vector<std::string>& accounts)
{
    AlertRule rule;
    if (caption == "Canceled" || caption == "Fill")
    {
        rule.operatorEnabled = false;
        rule.valueShown = false;
        rule.help = caption == "Fill" ? "When executions comes back." : "When order get canceled!";
    }
    else if (caption == "News")
    {
        rule.operatorEnabled = false;
        rule.fixedOperator = "=";
        rule.offers = {"Breaking News", "Stock Alert"};
    }
    else if (caption == "P/L")
    {
        rule.offers = {"maxloss", "500"};
        rule.help = "The P/L alert, have to work with acc(account)";
    }
    else if (caption == "TIME")
    {
        rule.valueShown = false;
        rule.timePicker = true;
        rule.help = "Time alert condition";
    }
    else if (caption == "Acc")
    {
        rule.operatorEnabled = false;
        rule.fixedOperator = "=";
        rule.offers = accounts;
        rule.help = "Account number. Should combine with Fill or Cancel or P/L";
    }
    return rule;
}

bool AlertRule::ParseTime(const std::string& value, int& hour, int& minute, int& second)
{
    hour = minute = second = 0;
    std::int32_t seconds = 0;
    if (!core::ReadTime(value, seconds))
        return false;
    hour = seconds / 3600;
    // The whole minutes less those already counted as hours: 34205 seconds give 9 hours, 570 % 60
    // = 30 minutes and 5 seconds.
    minute = seconds / 60 % 60;
    second = seconds % 60;
    return true;
}

std::string AlertRule::FormatTime(int hour, int minute, int second)
{
    char text[40];
    // Numbers are not padded, so 9, 5 and 0 give "9:5:0"; even three 11-character ints with colons
    // and NUL need only 36 bytes.
    std::snprintf(text, sizeof text, "%d:%d:%d", hour, minute, second);
    return text;
}
