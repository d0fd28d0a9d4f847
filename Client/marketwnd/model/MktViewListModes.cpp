/*
 * Holds the table that ties each list mode's bit to its command, menu text and caption, and
 * answers lookups from it. A mode is a bit mask, so the caption search first reduces it to one
 * bit, while the hit test looks at the bits directly.
 */
#include "MktViewListModes.h"

#include <bit>
#include <cstdio>

namespace {

// The user-defined list must stay first: Caption falls back to entry 0.
constexpr MktViewListMode kModes[MktViewListModes::kCount] = {
    {0x000, 33114, "User Defined List", "User Defined List", 0},
    {0x002, 33105, "NASDAQ Actives", "Nasdaq Most Active", 1},
    {0x004, 33106, "NASDAQ Gainers", "Nasdaq Top Gainer", 2},
    {0x008, 33107, "NASDAQ Losers", "Nasdaq Top Loser", 3},
    {0x010, 33108, "NYSE Actives", "NYSE Most Active", 4},
    {0x020, 33109, "NYSE Gainers", "NYSE Top Gainer", 5},
    {0x040, 33110, "NYSE Losers", "NYSE Top Loser", 6},
    {0x080, 33111, "High Tickers", "Top 20 High Ticker of the day", 0},
    {0x100, 33112, "Low Tickers", "Top 20 Low Ticker of the day", 0},
    {0x200, 33113, "Both High/Low", "Top 20 High/Low Ticker of the day", 0},
};

} // namespace

const MktViewListMode* MktViewListModes::All()
{
    return kModes;
}

const MktViewListMode* MktViewListModes::ByCommand(int command)
{
    for (const MktViewListMode& mode : kModes)
    {
        if (mode.command == command)
            return &mode;
    }
    return nullptr;
}

const MktViewListMode& MktViewListModes::Caption(int mode)
{
    const auto known = static_cast<unsigned>(mode & kKnownBits);
    // Zero has to leave here, because the shift below would get a count of -1.
    if (known == 0)
        return kModes[0];
    // For mode 0x082 the bit width is 8, so this gives 0x080, the entry "High Tickers".
    const unsigned highest = 1u << (std::bit_width(known) - 1);
    for (const MktViewListMode& m : kModes)
    {
        if (static_cast<unsigned>(m.bit) == highest)
            return m;
    }
    return kModes[0];
}

std::string MktViewListModes::CaptionText(int view, int mode)
{
    char text[120];
    if (view != 0)
        std::snprintf(text, sizeof text, "Market Viewer%d  --- %s", view, Caption(mode).caption);
    else
        std::snprintf(text, sizeof text, "Market Viewer  --- %s", Caption(mode).caption);
    return text;
}

bool MktViewListModes::TakesHit(int mode, int flags)
{
    // The combined list takes a hit whatever its flags are.
    return ((mode & kHighs) && (flags & kHitHigh)) || ((mode & kLows) && (flags & kHitLow)) ||
           (mode & kHighsAndLows);
}
