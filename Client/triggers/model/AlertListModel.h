#pragma once
// What the alert list shows and does, apart from its grid: the row texts of an item, the
// items the list must leave to the windows that made them, and the edits that reach an item
// by id, since a check pass may delete an item while a dialog edits its copy. Plain
// functions over the alert manager; GUI thread.

#include "st_Alert.h"

#include <array>
#include <string>

class CAlertManager;

namespace triggers {

constexpr int kAlertColumns = 7;
constexpr const char* kAlertHeadings[kAlertColumns] = {"",          "Name",      "Symb",  "Stat",
                                                       "Triggered", "Condition", "Action"};
constexpr const char* kAdviceTitle = "Pelmora's Advice";
constexpr const char* kEditRefused =
    "Modify System Generated Triggers from Order Window/Basket Window please!";
constexpr const char* kDeleteRefused = "Delete System Generated Triggers from Order Window please!";
constexpr const char* kSelectToDelete = "Please Select an Alert to delete!";
// What the trader is told an alert is when it has gone while its copy was edited.
constexpr const char* kAlertWhat = "alert";

// "MSG", " SND", " SPK" (the beep) and " ORD" run together.
std::string AlertActionText(int flags);
// The texts of the seven columns (the first is empty).
std::array<std::string, kAlertColumns> AlertRowTexts(const st_Alert& item);
// An item the order and basket windows made for a trigger; they alone change it.
bool IsSystemAlert(const st_Alert& item);

// Takes the edited copy into the item of its id, saves it and re-arms. False when the item is
// gone: nothing is saved and the trader is told.
bool ApplyEditedAlert(CAlertManager& manager, const st_Alert& edited);
// Enters a new item under the next id, saves it and re-arms; its id.
int AddNewAlert(CAlertManager& manager, const st_Alert& item);
// Re-arms the item of that id now and saves its state; false when it is gone.
bool ResetAlert(CAlertManager& manager, int id);
// Sets or clears the item's sounding bit and saves its state; false when it is gone.
bool SetAlertSounding(CAlertManager& manager, int id, bool sounding);

} // namespace triggers
