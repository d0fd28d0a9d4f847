#pragma once
// Price and share step keys: recognises the rows of the hotkey list whose script raises or
// lowers the order's price or share quantity by a fixed step, holds them in 16 slots (2 groups
// x 4 steps x 2 directions), checks new keys and writes the slots back as list rows. Plain
// data; GUI thread.

#include "HotKeyList.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// What a script says about steps: a price part, a share part, or both.
struct StepStatement
{
    bool price = false;
    char priceDir = 0;
    double priceValue = 0;
    bool share = false;
    char shareDir = 0;
    int shareValue = 0; // 0 stands for Pos
};

StepStatement ParseStepScript(const std::string& script);
// The number of statements of script, when every one is a price or share step; else -1.
int StepStatementCount(const std::string& script);
// True when every statement of script is a price or share step (and there is one).
bool IsStepOnlyScript(const std::string& script);
// "%.10f" stripped of trailing zeros and of a bare decimal point.
std::string FormatStepPrice(double value);
// "%d", or "Pos" for 0.
std::string FormatStepShare(int value);
// The step a value combo's text gives: a price step is a number above 0 (a text in parentheses
// after it is ignored), a share step a count above 0 or "Pos" (0). False when it is neither.
bool ReadStepPrice(const std::string& comboText, double& value);
bool ReadStepShare(const std::string& comboText, int& value);
// The statements written for a combo text (empty text, or one that is no step: no statement).
std::string PriceStepScript(char dir, const std::string& comboText);
std::string ShareStepScript(char dir, const std::string& comboText);

class StepKeySlots
{
public:
    enum Group
    {
        kPrice = 0,
        kShare = 1
    };
    static constexpr int kSteps = 4;
    static constexpr int kSlots = 16;

    struct Slot
    {
        int row = -1; // the list row the slot came from, -1 when none
        std::string script;
        std::string key;
        std::string name;
        double value = 0; // price value, or the share integer
    };

    // Share slots first (step 1 +, step 1 -, ...), then price slots.
    static int SlotIndex(Group group, int step, char dir)
    {
        return (group == kShare ? 0 : 8) + step * 2 + (dir == '-' ? 1 : 0);
    }

    // Fills the slots from the list's rows (indices into rows); rows whose script holds
    // anything besides step statements are left alone.
    void Classify(const std::vector<HotKeyRow>& rows);
    Slot& At(int index) { return m_slots[index]; }
    const Slot& At(int index) const { return m_slots[index]; }
    // Distinct list rows held by slots, highest first.
    const std::vector<int>& Rows() const { return m_rows; }
    // The combo text a slot shows ("" for a slot that did not come from the list).
    std::string ValueText(int index) const;

    // Null when name may go into the slot's key edit; otherwise the refusal text. On
    // acceptance the slot's previous key is released and name is taken for its group.
    const char* AssignKey(const std::vector<HotKeyRow>& list, int index, const std::string& name);
    // Releases the slot's key; returns the list row whose KEY must be emptied, or -1.
    int ResetKey(int index);

    // OK: the slots from the combo texts (per step and group) and the keys, kept whole.
    void SetFromEdits(int index, const std::string& comboText, const std::string& key);
    // Deletes the held rows from list and appends the rows the slots build.
    void WriteBack(std::vector<HotKeyRow>& list);

    static constexpr const char* kUsedText = "The HotKey has been used, Please select another one!";

private:
    // The first slot of group and direction that may take a step of value: its own slot empty,
    // the other direction's empty or holding the same value; -1 when none.
    int FreeSlot(Group group, char dir, double value) const;

    std::array<Slot, kSlots> m_slots;
    std::map<std::string, int> m_keyMap; // key name -> group, for keys assigned in this run
    std::vector<int> m_rows;
};
