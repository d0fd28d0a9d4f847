/*
 * Holds the order blotter's column table and produces the text of each cell. Text picks the order
 * field for a column id and passes the composed cells on to TypeText and TriggersText. Whether a
 * trigger order exists is told by the caller, while trigger names and the clock come from the
 * global system object. Ids start at 1, and the enum, the table and the switch in Text have to
 * change together.
 */
#include "OrderColumns.h"

#include "CSystem.h"
#include "NumberFormat.h"
#include "TextHelpers.h"
#include "st_Order.h"
#include "st_TriggerSet.h"

#include <cstdio>

namespace {

// Entries stand in the sequence of the Id enum, because Column finds them by position. An entry
// put in elsewhere would shift the headings of all ids after it.
constexpr BlotterColumn kColumns[OrderColumns::kCount] = {
    {"X", -1, false, "X"},
    {"Status", -1, false, "Canceled"},
    {"Symb", 16, false, "XXXXX"},
    {"Side", 9, false, "B Close"},
    {"Qty", 13, true, "100000"},
    {"Open", 14, true, "100000"},
    {"Price", 18, false, "100.0000"},
    {"Route", 7, false, "SIMXX"},
    {"Type", -1, false, "SL:100.25.T"},
    {"Time", 26, false, "00:00:00"},
    {"TIF", 24, false, "At Close"},
    {"Broker", 8, false, "XXXX"},
    {"Account", 2, false, "ACC10000"},
    {"Cloid", 12, false, "C12345678"},
    {"NoRR", -1, false, "N"},
    {"Triggers", -1, false, "Trigger,"},
};

// The stop kinds of the flag word: stop, trailing and range bits.
constexpr int kStopKindMask = 0x4000C00;
// The three kinds share bit 0x400, so a kind is recognised by comparing the whole masked value;
// testing a single bit would take a trailing or range stop for a plain one.
constexpr int kPlainStop = 0x400;
constexpr int kTrailStop = 0xC00;
constexpr int kRangeStop = 0x4000400;

std::string Format(const char* format, double a, double b = 0)
{
    // The formats use one or two numbers; printf ignores the second argument when the format has
    // no place for it.
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string NamesOfSet(int setId)
{
    // Set id 0 stands for no set and skips the lookup. An id that is not found gives the same
    // empty text.
    if (setId == 0)
        return {};
    auto* node = GetSystem().GetTriggerSets().Find(setId);
    return node && node->value ? node->value->GetTriggerNames() : std::string();
}

} // namespace

const BlotterColumn& OrderColumns::Column(int id)
{
    // There is no range check: id must be 1 to kCount, as 0 would read before the table.
    return kColumns[id - 1];
}

const BlotterColumn* OrderColumns::Table()
{
    return kColumns;
}

std::string OrderColumns::TypeText(const st_Order& order, bool triggerOrder)
{
    std::string text;
    if (order.StatusBit & st_Order::kStop)
    {
        switch (order.StatusBit & kStopKindMask)
        {
        case kPlainStop:
            // A stop price of 100.25 reads "SL:100.25", or "SM:100.25" for a market order.
            text = Format(order.IsMarket() ? "SM:%g" : "SL:%g", order.stopprice);
            break;
        case kTrailStop:
            // A trail of 0 is a percent trail kept in the stop price.
            text = order.trailprice >= 0.00001 ? Format("TL:%g", order.trailprice)
                                               : Format("TL:%g%%", order.stopprice);
            break;
        case kRangeStop:
            text = Format("RG:%g,%g", order.stopprice, order.price);
            break;
        // A combination of kind bits outside the three leaves the text empty, though ".T" can
        // still follow.
        default:
            break;
        }
    }
    else
    {
        // The P option is tested first, so it hides whether the order is a market order.
        text = (order.OrderOpts & st_Order::kOptTypeP) ? "P" : order.IsMarket() ? "M" : "L";
    }
    if (triggerOrder)
        text += ".T";
    return text;
}

std::string OrderColumns::TriggersText(const st_Order& order, bool triggerOrder)
{
    // With a trigger order the names are not looked up at all.
    if (triggerOrder)
        return "T";
    return NamesOfSet(order.OrderID) + NamesOfSet(order.origoid);
}

std::string OrderColumns::Text(int id, const st_Order& order, bool triggerOrder)
{
    char price[kNumTextSize];
    switch (id)
    {
    case kX:
        return "X";
    case kStatus:
        return order.GetStatusText();
    case kSymb:
        return std::string(FieldText(order.symb));
    case kSide:
        return BlotterTexts::SideText(order.StatusBit, FieldText(order.symb));
    case kQty:
        return std::to_string(order.qty);
    case kOpen:
        return std::to_string(order.lvsqty);
    case kPrice:
        return PriceToStr(order.price, price);
    case kRoute:
        return std::string(FieldText(order.route));
    case kType:
        return TypeText(order, triggerOrder);
    case kTime:
        return GetSystem().GetServerClock().FmtTime(order.m_date);
    case kTif:
        return order.GetTifText();
    case kBroker:
        return std::string(FieldText(order.bkrsym));
    case kAccount:
        return BlotterTexts::AccountText(order.Account);
    case kCloid:
        return std::string(FieldText(order.Cloid));
    case kNoRR:
        return (order.StatusBit & kNotHeldBit) ? "Y" : "N";
    case kTriggers:
        return TriggersText(order, triggerOrder);
    // An unknown id gives an empty cell here, unlike in Column.
    default:
        return {};
    }
}
