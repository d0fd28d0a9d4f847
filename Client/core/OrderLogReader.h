#pragma once
// Reads an order-manager log into order and trade records without touching the stores, so a
// file that is not a log, breaks off or holds nothing usable changes nothing; Apply then
// replaces the stores in one step. Plain logic, any thread; the stores' own locks guard Apply.

#include "st_Order.h"
#include "st_Trade.h"

#include <istream>
#include <vector>

namespace core {

struct OrderLogRead
{
    std::vector<st_Order> orders; // in file order; a later line with the same id wins
    std::vector<st_Trade> trades;
    std::vector<int> badLines; // 1-based numbers of "%O"/"%T" lines that were skipped
    bool complete = false;     // the stream was read to its end without an error

    // True when Apply would replace the stores: the whole file read and a good line in it.
    bool Usable() const { return complete && (!orders.empty() || !trades.empty()); }
};

class OrderLogReader
{
public:
    // An order or trade line longer than this is bad.
    static constexpr std::size_t kMaxLine = 1000;

    // Reads every line of in. Lines not starting "%O" or "%T" are ignored; an order or trade
    // line that is too long, whose id (the first field after the tag) is not a whole number
    // above 0, or that reads a number that is not finite, goes to badLines.
    static OrderLogRead Read(std::istream& in);

    // Empties the order, pending-order and trade stores and stores what was read; does
    // nothing and returns false unless read.Usable().
    static bool Apply(const OrderLogRead& read);
};

} // namespace core
