/*
 * Turns hotkey rows that change price or shares by a step into slots, and the edited slots back
 * into rows. Classify parses the rows and records which ones the slots hold; AssignKey and
 * ResetKey change keys, SetFromEdits rebuilds a slot's script from its combo text, and WriteBack
 * replaces the held rows with the result. Slots remember rows by index, so rows must keep their
 * places in the list from Classify to WriteBack. Indices 0 to 7 are share slots, 8 to 15 price
 * slots, and an even index is the '+' direction.
 */
#include "StepKeys.h"

#include "FieldReader.h"
#include "TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <strings.h>

namespace {

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The text of the statement from at to its ';' or the end.
std::string StatementRest(const std::string& text, size_t at)
{
    const size_t end = text.find(';', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool StartsWithStep(const std::string& statement)
{
    // A sign must follow the head, hence the strict size test before that character is read. The
    // value is not looked at, so a statement with an unreadable step still counts as one.
    for (const char* head : {"FPRICE=PRICE", "FSHARE=SHARE"})
    {
        std::string h(head);
        if (statement.size() > h.size() && statement.compare(0, h.size(), h) == 0 &&
            (statement[h.size()] == '+' || statement[h.size()] == '-'))
            return true;
    }
    return false;
}

} // namespace

// Searches upper-cased text for one price and one share part, so the script's case does not
// matter. "FPrice=Price+0.05;FShare=Share-Pos" gives price '+' 0.05 and share '-' 0. Whatever else
// the script holds goes unnoticed here; StepStatementCount finds that out.
StepStatement ParseStepScript(const std::string& script)
{
    StepStatement result;
    std::string text = Upper(Trim(script.substr(0, std::min<size_t>(script.size(), 499))));
    size_t plus = text.find("FPRICE=PRICE+");
    size_t minus = text.find("FPRICE=PRICE-");
    if (plus != std::string::npos || minus != std::string::npos)
    {
        const size_t at = plus != std::string::npos ? plus : minus;
        // The step is the whole statement's rest: "0.05x" is no step, and the row stays as
        // it is.
        double value = 0;
        // 13 is the length of "FPRICE=PRICE+", so reading starts after the sign, which itself
        // stands at offset 12.
        if (core::ReadNumber(StatementRest(text, at + 13), 0, core::kMaxAmount, value) && value > 0)
        {
            result.price = true;
            result.priceValue = value;
            result.priceDir = text[text.find("FPRICE=PRICE") + 12];
        }
    }
    plus = text.find("FSHARE=SHARE+");
    minus = text.find("FSHARE=SHARE-");
    if (plus != std::string::npos || minus != std::string::npos)
    {
        const std::string step =
            StatementRest(text, (plus != std::string::npos ? plus : minus) + 13);
        int value = 0;
        // For POS value keeps its 0, which is how the rest of the code recognises Pos.
        if (Trim(step) == "POS" || core::ReadWhole(step, 1, core::kMaxWhole, value))
        {
            result.share = true;
            result.shareValue = value;
            result.shareDir = text[text.find("FSHARE=SHARE") + 12];
        }
    }
    return result;
}

int StepStatementCount(const std::string& script)
{
    std::string text = Upper(script);
    int count = 0;
    size_t start = 0;
    // After a trailing ';' start equals the size, and that last pass sees an empty statement,
    // which is not counted: "FPRICE=PRICE+1;;" counts 1.
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string statement = Trim(text.substr(start, end - start));
        if (!statement.empty())
        {
            if (!StartsWithStep(statement))
                return -1;
            ++count;
        }
        start = end + 1;
    }
    return count;
}

bool IsStepOnlyScript(const std::string& script)
{
    // Above 0 rules out both -1, a foreign statement, and 0, a script without statements.
    return StepStatementCount(script) > 0;
}

std::string FormatStepPrice(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10f", value);
    std::string text(buffer);
    // 0.05 prints as "0.0500000000" and becomes "0.05"; 2 becomes "2." and then "2". The test for
    // a point protects the zeros of a whole number such as 10.
    if (text.find('.') != std::string::npos)
    {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

std::string FormatStepShare(int value)
{
    return value == 0 ? "Pos" : std::to_string(value);
}

bool ReadStepPrice(const std::string& comboText, double& value)
{
    double read = 0;
    // Without a '(' find returns npos and the whole text is read. The caller's value is written
    // only on success.
    if (!core::ReadNumber(comboText.substr(0, comboText.find('(')), 0, core::kMaxAmount, read) ||
        read <= 0)
        return false;
    value = read;
    return true;
}

bool ReadStepShare(const std::string& comboText, int& value)
{
    if (strcasecmp(Trim(comboText).c_str(), "Pos") == 0)
    {
        value = 0;
        return true;
    }
    return core::ReadWhole(comboText, 1, core::kMaxWhole, value);
}

// With '+' and "0.050" the result is "FPrice=Price+0.05", which ParseStepScript can read back.
std::string PriceStepScript(char dir, const std::string& comboText)
{
    double value = 0;
    if (comboText.empty() || !ReadStepPrice(comboText, value))
        return {};
    return std::string("FPrice=Price") + dir + FormatStepPrice(value);
}

std::string ShareStepScript(char dir, const std::string& comboText)
{
    int value = 0;
    if (comboText.empty() || !ReadStepShare(comboText, value))
        return {};
    return std::string("FShare=Share") + dir + FormatStepShare(value);
}

int StepKeySlots::FreeSlot(Group group, char dir, double value) const
{
    if (dir != '+' && dir != '-')
        return -1;
    char other = dir == '+' ? '-' : '+';
    for (int step = 0; step < kSteps; ++step)
    {
        const Slot& mine = m_slots[SlotIndex(group, step, dir)];
        const Slot& mirror = m_slots[SlotIndex(group, step, other)];
        // The two directions of a step share one value. With +0.05 in slot 8, -0.05 may take slot
        // 9, while -0.02 moves on to slot 11; a fifth '+' step of a group finds no slot.
        if (mine.row < 0 && (mirror.row < 0 || mirror.value == value))
            return SlotIndex(group, step, dir);
    }
    return -1;
}

// Expects empty slots, as it clears none. Rows are served in list order, so earlier ones get the
// lower steps and a late one may find its group full.
void StepKeySlots::Classify(const std::vector<HotKeyRow>& rows)
{
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const HotKeyRow& source = rows[r];
        StepStatement step = ParseStepScript(source.script);
        // A held row is rewritten from its slots at OK: one with a statement no slot takes
        // (a step that does not fit, an invalid share step, a second step of a group) would
        // lose it, so it stays in the list as it is.
        const int price = step.price ? FreeSlot(kPrice, step.priceDir, step.priceValue) : -1;
        const int share = step.share ? FreeSlot(kShare, step.shareDir, step.shareValue) : -1;
        // Both slots are looked up before either is filled, so a row is taken whole or not at all:
        // "FPrice=Price+0.05;FShare=Share+100" has 2 statements and needs both slots.
        const int taken = (price >= 0) + (share >= 0);
        if (taken == 0 || taken != StepStatementCount(source.script))
            continue;
        if (price >= 0)
            m_slots[price] = {r, source.script, source.key, source.name, step.priceValue};
        if (share >= 0)
            m_slots[share] = {r, source.script, source.key, source.name,
                              static_cast<double>(step.shareValue)};
    }
    std::set<int> held;
    for (const Slot& slot : m_slots)
        if (slot.row >= 0)
            held.insert(slot.row);
    // The set merges a row that sits in both a price and a share slot. Highest first lets
    // WriteBack erase row 7 before row 3 without shifting the rows still to go.
    m_rows.assign(held.rbegin(), held.rend());
}

std::string StepKeySlots::ValueText(int index) const
{
    const Slot& slot = m_slots[index];
    if (slot.row < 0)
        return {};
    return index >= 8 ? FormatStepPrice(slot.value) : FormatStepShare(static_cast<int>(slot.value));
}

const char* StepKeySlots::AssignKey(const std::vector<HotKeyRow>& list, int index,
                                    const std::string& name)
{
    Slot& slot = m_slots[index];
    // The slot's own key, in whatever case, is accepted with nothing changed.
    if (strcasecmp(name.c_str(), slot.key.c_str()) == 0)
        return nullptr;
    Group group = index >= 8 ? kPrice : kShare;
    // A key of the list may serve this slot only when its row is a step of the other group
    // alone that a slot holds: that row is rewritten at OK, joined to this slot's under one
    // key. Any other row would keep the key beside the new one.
    const int otherFirst = group == kPrice ? 0 : 8;
    const int mineFirst = group == kPrice ? 8 : 0;
    auto heldIn = [this](int first, int row) {
        for (int i = first; i < first + 8; ++i)
            if (m_slots[i].row == row)
                return true;
        return false;
    };
    for (int r = 0; r < static_cast<int>(list.size()); ++r)
    {
        if (list[r].key != name)
            continue;
        if (!heldIn(otherFirst, r) || heldIn(mineFirst, r))
            return kUsedText;
    }
    auto held = m_keyMap.find(name);
    // Covers keys accepted earlier in this run, which list need not show. A key taken by the other
    // group passes, since WriteBack can join a price and a share step under one key.
    if (held != m_keyMap.end() && held->second == group)
        return kUsedText;
    auto previous = m_keyMap.find(slot.key);
    // An entry of the other group stays, because it stands for that group's use of the same key.
    if (previous != m_keyMap.end() && previous->second == group)
        m_keyMap.erase(previous);
    slot.key = name;
    m_keyMap[name] = group;
    return nullptr;
}

int StepKeySlots::ResetKey(int index)
{
    Slot& slot = m_slots[index];
    auto previous = m_keyMap.find(slot.key);
    if (previous != m_keyMap.end() && previous->second == (index >= 8 ? kPrice : kShare))
        m_keyMap.erase(previous);
    slot.key.clear();
    // The caller needs the row because AssignKey also searches the list, where the old key would
    // still count as used. The slot keeps its row, so WriteBack still replaces it.
    return slot.row;
}

void StepKeySlots::SetFromEdits(int index, const std::string& comboText, const std::string& key)
{
    Slot& slot = m_slots[index];
    char dir = index % 2 == 0 ? '+' : '-';
    // A combo text that is no step gives an empty script, and WriteBack then builds nothing from
    // this slot.
    slot.script = index >= 8 ? PriceStepScript(dir, comboText) : ShareStepScript(dir, comboText);
    // Kept whole: a key cut short could equal another row's key and run two scripts.
    slot.key = key;
}

// Held rows are deleted whatever became of their slots, so a row whose slots all lack a key or a
// script disappears. Joining empties share scripts, so SetFromEdits must fill the slots again
// before another call.
void StepKeySlots::WriteBack(std::vector<HotKeyRow>& list)
{
    for (int row : m_rows)
        if (row >= 0 && row < static_cast<int>(list.size()))
            list.erase(list.begin() + row);
    for (int index = 8; index < kSlots; ++index)
    {
        Slot& price = m_slots[index];
        if (price.script.empty() || price.key.empty())
            continue;
        std::string script = price.script;
        for (int s = 0; s < 8; ++s)
        {
            Slot& share = m_slots[s];
            // "FPrice=Price+0.05" and "FShare=Share+100" under one key become the single row
            // "FPrice=Price+0.05;FShare=Share+100".
            if (!share.script.empty() && strcasecmp(share.key.c_str(), price.key.c_str()) == 0)
            {
                script += ";" + share.script;
                // Emptied so that the loop over the share slots does not add this step a second
                // time.
                share.script.clear();
                break;
            }
        }
        // A joined row carries the price slot's name; a slot that came from no row gets an empty
        // name.
        list.push_back({price.row >= 0 ? price.name : "", price.key, script});
    }
    for (int index = 0; index < 8; ++index)
    {
        const Slot& share = m_slots[index];
        if (!share.script.empty() && !share.key.empty())
            list.push_back({share.row >= 0 ? share.name : "", share.key, share.script});
    }
}
