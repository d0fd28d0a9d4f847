#pragma once
// The order blotter's columns: their ids, headings, the order fields that rewrite them and
// their cell texts. GUI thread.

#include "BlotterTexts.h"

#include <cstdint>
#include <string>

struct st_Order;

class OrderColumns
{
public:
    enum Id
    {
        kX = 1,
        kStatus,
        kSymb,
        kSide,
        kQty,
        kOpen,
        kPrice,
        kRoute,
        kType,
        kTime,
        kTif,
        kBroker,
        kAccount,
        kCloid,
        kNoRR,
        kTriggers,
    };
    static constexpr int kCount = 16;
    static constexpr int kDefaultCount = 14;
    // Flag word bit 28: shown as "NoRR".
    static constexpr int kNotHeldBit = 1 << 28;

    // The column of an id 1 to kCount.
    static const BlotterColumn& Column(int id);
    static const BlotterColumn* Table();
    // The text of the column's cell for the order. triggerOrder: the server holds a trigger
    // order whose primary is this order.
    static std::string Text(int id, const st_Order& order, bool triggerOrder);
    // "SM:", "SL:", "TL:" or "RG:" and the stop prices for stop orders, else "P", "M" or "L";
    // ".T" after it when there is a trigger order.
    static std::string TypeText(const st_Order& order, bool triggerOrder);
    // "T" with a trigger order; else the trigger names of the order's trigger set, then of
    // the set filed under its client tag.
    static std::string TriggersText(const st_Order& order, bool triggerOrder);
};
