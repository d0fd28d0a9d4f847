/*
 * Turns a trigger order into coloured table cells, producing only those the mask asks for so that
 * a partial update leaves other columns alone. The order columns are read by key out of the order
 * text, while status, notes and time come from fields of their own. A failed order colours both
 * its status and its notes.
 */
#include "TriggerOrderRows.h"

#include "CSystem.h"
#include "FieldReader.h"
#include "TextHelpers.h"

namespace triggers {

const char* const kTriggerOrderHeadings[kTriggerOrderColumns] = {
    "Account", "Action", "Symbol", "Qty", "Price", "Route", "Status", "TIF", "Time", "Notes"};

namespace {

std::string Token(const char* text, const char* key)
{
    char value[200];
    GetTokenText(text, key, value, sizeof value);
    return value;
}

} // namespace

const char* TriggerStatusText(const st_TriggerOrder& record)
{
    if (record.IsFailed())
        return "Failed";
    if (record.IsTriggered())
        return "Triggered";
    if (record.IsCanceled())
        return "Canceled";
    return "Untriggered";
}

std::int32_t TriggerPrimaryId(const st_TriggerOrder& record)
{
    // substr(2) drops the "F=", so "F=812" is read from "812". It throws on a text shorter than
    // two characters, hence HasPrimary first.
    return record.HasPrimary() ? core::ReadId(FieldText(record.PrimaryText).substr(2)) : 0;
}

std::vector<TriggerOrderCell> TriggerOrderCells(const st_TriggerOrder& record, std::uint32_t mask)
{
    std::vector<TriggerOrderCell> cells;
    if (mask & st_TriggerOrder::kMaskOrderText)
    {
        // Each number is an index into kTriggerOrderHeadings. It skips 6, the status column, which
        // has its own mask bit below.
        static constexpr std::pair<int, const char*> kKeys[] = {
            {0, "ACC:"}, {1, "ACT:"}, {2, "SYM:"}, {3, "QTY:"},
            {4, "PX:"},  {5, "RT:"},  {7, "TIF:"}};
        for (const auto& [column, key] : kKeys)
        {
            std::string text = Token(record.OrderText, key);
            std::uint32_t colour = kTriggerTextColour;
            // Only the exact text "BUY" gets the buy colour; anything else, an empty action
            // included, gets the sell colour.
            if (column == 1)
                colour = text == "BUY" ? kTriggerBuyColour : kTriggerSellColour;
            cells.push_back({column, std::move(text), colour});
        }
    }
    if (mask & st_TriggerOrder::kMaskStatus)
        cells.push_back({6, TriggerStatusText(record),
                         record.IsFailed() ? kTriggerFailedColour : kTriggerTextColour});
    if (mask & st_TriggerOrder::kMaskMessage)
        cells.push_back({9, std::string(FieldText(record.Message)),
                         record.IsFailed() ? kTriggerFailedColour : kTriggerTextColour});
    if (mask & st_TriggerOrder::kMaskTime)
        cells.push_back({8, GetSystem().GetServerClock().FmtTime(record.Time), kTriggerTextColour});
    return cells;
}

} // namespace triggers
