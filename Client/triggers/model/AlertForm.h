#pragma once
// What the alert setting dialog shows of one alert item: name, symbol, the condition rows,
// the flag boxes, the sound file and the order action. Filled from an item or a template;
// BuildCondition writes it back into an item only when every check passes. Plain value; GUI
// thread.

#include "st_Alert.h"

#include <string>
#include <vector>

struct AlertConditionRow
{
    std::string item;
    std::string op;
    std::string value;
};

struct AlertForm
{
    // The flag bits the check boxes show; every other bit of the item stays as it is.
    static constexpr int kBoxFlags = st_Alert::kEnable | st_Alert::kAutoDelete |
                                     st_Alert::kTriggered | st_Alert::kAutoReset |
                                     st_Alert::kShowWindow | st_Alert::kSound | st_Alert::kBeep |
                                     st_Alert::kLoop | st_Alert::kSpeak;
    // The sound an item without one plays, from the program folder.
    static constexpr const char* kDefaultSound = "DefAlert.wav";
    static constexpr size_t kMaxValue = 20;

    std::string name;
    std::string symbol;
    std::vector<AlertConditionRow> rows;
    int boxes = 0;
    std::string soundFile;
    bool autoSend = false;
    bool isOrder = true; // the action sends a predefined order, else a group
    int actionId = 0;

    // The form of an item: one row per token that splits.
    static AlertForm FillForm(const st_Alert& item);
    // One row per token of a condition text that splits; tokens that do not are left out.
    static std::vector<AlertConditionRow> SplitRows(const std::string& condition);
    // The name of the chosen order or group, "" when there is none.
    std::string ActionName() const;
    // Rebuilds item from the form. On a failure item is unchanged and error holds the text
    // to show.
    bool BuildCondition(st_Alert& item, std::string& error) const;
};
