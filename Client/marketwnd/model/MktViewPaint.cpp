/*
 * Chooses a cell's background from its column, direction, day marks and flash state, and supplies
 * the clock for the flash. CellBack settles the resting colour first and then hands it to
 * FlashColour as the target of the fade.
 */
#include "MktViewPaint.h"

#include "Clock.h"

#include <utility>

namespace {

std::function<uint64_t()>& Ticks()
{
    static std::function<uint64_t()> ticks;
    return ticks;
}

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

} // namespace

uint32_t MktViewPaint::FlashColour(uint32_t base, uint64_t elapsedMs, bool fade)
{
    if (!fade || elapsedMs >= kFlashMs)
        return base;
    const auto s = static_cast<uint32_t>(elapsedMs / 1000);
    const uint32_t r = base & 0xFF;
    const uint32_t g = (base >> 8) & 0xFF;
    const uint32_t b = (base >> 16) & 0xFF;
    // Over black at 2000 ms, s is 2 and red and green are 255 - 2 * 51 = 153, with blue 0. Since s
    // is at most 4, the last step to base comes from the time check above.
    return Rgb(255 - s * ((255 - r) / 5), 255 - s * ((255 - g) / 5), s * (b / 5));
}

uint32_t MktViewPaint::CellBack(const MktViewColours& colours, bool symbolColumn, int row,
                                MktViewCellMarks& marks, uint64_t now, bool& ended)
{
    ended = false;
    if (symbolColumn)
        return colours.symbol;
    if (marks.direction < 0)
        return colours.down;
    if (marks.direction > 0)
        return colours.up;
    uint32_t back = (row % 2) != 0 ? colours.strip1 : colours.strip2;
    if (marks.atHigh)
        back = colours.up;
    // Tested after the high, so the down colour wins when both marks are set.
    if (marks.atLow)
        back = colours.down;
    if (marks.flashStart == 0)
        return back;
    // A start later than now counts as 0 elapsed; the unsigned difference would wrap and end the
    // flash at once.
    const uint64_t elapsed = now >= marks.flashStart ? now - marks.flashStart : 0;
    if (elapsed >= kFlashMs)
    {
        marks.flashStart = 0;
        ended = true;
        return back;
    }
    return FlashColour(back, elapsed, (colours.options & MktViewColours::kFlashUpdate) != 0);
}

uint64_t MktViewPaint::Now()
{
    // 0 marks "not flashing", so the clock never answers it.
    const uint64_t now = Ticks() ? Ticks()() : platform::TickCount();
    return now != 0 ? now : 1;
}

void MktViewPaint::SetTickSource(std::function<uint64_t()> ticks)
{
    Ticks() = std::move(ticks);
}
