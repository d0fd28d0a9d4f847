#pragma once
// The trigger menu of an order of the orders window: which baskets and predefined orders it
// offers to add (groups first, at most 20 table positions, then "Not Shown Here"), and which
// slots of the order's trigger set it offers to remove or edit, with their commands. The
// basket grid's trigger column builds its menu from it too. Plain class; GUI thread.

#include <string>
#include <vector>

class TriggerMenu
{
public:
    static constexpr int kPositions = 20;
    static constexpr int kAddBase = 33023; // command = kAddBase + table position (1 to 20)
    static constexpr int kNotShown = 33044;
    static constexpr int kCreateNew = 33045;
    static constexpr int kRemoveBase = 33085; // + slot
    static constexpr int kEditBase = 33095;   // + slot

    struct Entry
    {
        std::string text;
        int command = 0;
    };
    struct Position
    {
        int id = 0;
        int isGroup = 0;
    };

    // The entries for the order of orderId (0: no trigger set entries).
    void Build(int orderId);

    // The table position of an add command; null for another command or an empty position.
    const Position* Find(int command) const;

    std::vector<Entry> addBasket;
    std::vector<Entry> addSingle;
    std::vector<Entry> remove;
    std::vector<Entry> edit;
    // A 21st basket puts "Not Shown Here" at the top level, ahead of "AddTrigger".
    bool notShownAtTop = false;
    // False when the order's set holds ten triggers: nothing is offered to add, not even
    // "Create New".
    bool canAdd = true;

private:
    Position m_table[kPositions + 1] = {};
};
