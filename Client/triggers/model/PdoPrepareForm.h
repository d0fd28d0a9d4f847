#pragma once
// The "Order Prepare" form of one predefined order, and its OK rules: the form is read into a
// copy of the order, and only when every check passes is the copy written back. Also the
// group edits of "Basket define". Plain code over the predefined-order manager; GUI thread.

#include "st_PerDefOrder.h"

#include <string>

class CPerDefOrderManager;

struct PdoPrepareForm
{
    std::string name;
    int basketId = -1;      // the selected group's id; -1 when no entry is selected
    std::string basketText; // what the basket box shows
    std::string action;     // "BUY", "SELL" or "SHORT"
    std::string symbol;
    std::string shares; // "Position" or a number
    std::string route;
    std::string price; // "", "Bid+0.05", "Ask-0.1" or a number
    std::string account;
    bool enable = false;
    bool autoDelete = false;
    bool triggered = false;

    static PdoPrepareForm Fill(const st_PerDefOrder& order);
    // Whether the route makes a market order; false for a route the order record refuses.
    static bool IsMarketRoute(const std::string& route);
    // The rules of OK; on a failure order is unchanged and error holds the message.
    bool Apply(st_PerDefOrder& order, std::string& error) const;
};

namespace triggers {

constexpr size_t kGroupNameRead = 50;

// The group edits write the configuration file at once: a crash after them keeps them.
// A new group named by the first 19 characters of text, saved and entered in the manager.
st_PerDefOrderGroup& AddPdoGroup(CPerDefOrderManager& manager, const std::string& text);
// Renames and saves the group; false when it is gone.
bool RenamePdoGroup(CPerDefOrderManager& manager, int id, const std::string& text);
// Removes the group and its section; its orders keep their group id. False when it is gone.
bool DeletePdoGroup(CPerDefOrderManager& manager, int id);

} // namespace triggers
