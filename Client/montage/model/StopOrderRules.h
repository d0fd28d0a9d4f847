#pragma once
// What the stop-order dialog decides: the description of the order it completes, which stop
// types a route refuses, the labels and fields of each type, and how OK writes the typed
// prices into the order. Plain functions; GUI thread.

#include <string>

struct st_Order;

namespace stoporder {

enum Type
{
    kMarket = 0,
    kLimit = 1,
    kTrailing = 2,
    kRange = 3,
};

// The stop type names in list order, shared by the trade panel and the dialog.
extern const char* const kTypeNames[4];
// The index of name in kTypeNames; -1 when it is none of them.
int TypeOf(const std::string& name);

// "Short Sell XAA 100 ARCA": the line over the dialog's fields.
std::string Describe(const st_Order& order);
// Routes on which a stop order opens as a stop-limit order.
bool OpensAsLimit(const st_Order& order);
// The message with which the order's route refuses type; empty when it allows it.
std::string Refusal(const st_Order& order, int type);

// The field labels, explanation and enabled fields of type.
struct Form
{
    const char* triggerLabel;
    const char* limitLabel;
    const char* trailerLabel;
    const char* explanation;
    bool trigger;
    bool limit;
    bool trailer;
};
Form FormOf(int type, bool buy);

// OK: the typed prices into order as type asks; false with the message when a price is
// invalid, and the order is then unchanged.
bool Complete(st_Order& order, int type, const std::string& trigger, const std::string& limit,
              const std::string& trailer, std::string& message);

} // namespace stoporder
