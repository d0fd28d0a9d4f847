#pragma once
// The alert rule dialog's state for an item caption: whether the operator may be chosen (and
// which one is fixed), whether the value box or the time picker shows, what the value box
// offers and the help text. Plain functions; GUI thread.

#include <string>
#include <vector>

struct AlertRule
{
    bool operatorEnabled = true;
    std::string fixedOperator; // selected when not empty
    bool valueShown = true;
    bool timePicker = false;
    std::vector<std::string> offers;
    std::string help;

    // The rule of an item caption; accounts are what "Acc" offers. An unknown caption is
    // free, like "Order".
    static AlertRule For(const std::string& caption, const std::vector<std::string>& accounts);
    // "h:m:s" into its three numbers; false (and zeros) for anything else.
    static bool ParseTime(const std::string& value, int& hour, int& minute, int& second);
    static std::string FormatTime(int hour, int minute, int second);
};
