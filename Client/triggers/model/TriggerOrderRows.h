#pragma once
// The rows of the trigger orders window: the column headings and colours, and the cells a
// trigger order writes for the fields of a mask. Plain; GUI thread.

#include "st_TriggerOrder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace triggers {

constexpr int kTriggerOrderColumns = 10;
extern const char* const kTriggerOrderHeadings[kTriggerOrderColumns];

// Colours as 0x00BBGGRR.
constexpr std::uint32_t kTriggerBuyColour = 0x00FF00;
constexpr std::uint32_t kTriggerSellColour = 0x0000FF;
constexpr std::uint32_t kTriggerBackColour = 0x000000;
constexpr std::uint32_t kTriggerTextColour = 0xFFFFFF;
constexpr std::uint32_t kTriggerFailedColour = 0x0000FF;

struct TriggerOrderCell
{
    int column;
    std::string text;
    std::uint32_t colour;
};

// The cells of the fields the mask selects: 0x8 the order-text columns (0 to 5 and 7), 0x10
// the status, 0x80 the notes, 0x100 the time.
std::vector<TriggerOrderCell> TriggerOrderCells(const st_TriggerOrder& record, std::uint32_t mask);
// "Failed", "Triggered", "Canceled" or "Untriggered", in that order of precedence.
const char* TriggerStatusText(const st_TriggerOrder& record);
// The primary order id, the number after "F="; 0 without one.
std::int32_t TriggerPrimaryId(const st_TriggerOrder& record);

} // namespace triggers
