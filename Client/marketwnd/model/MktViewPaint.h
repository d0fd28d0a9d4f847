#pragma once
// The colours of a market viewer cell: the symbol column, rising and falling changes, the
// row strips, the day's high and low, and the flash that fades from yellow to the cell's own
// colour over five seconds. Colours are 0x00BBGGRR. The flash clock is a tick source that
// tests replace. GUI thread.

#include <cstdint>
#include <functional>

// The viewer's colour words and options, shared by all viewers ("COLOR" of "MKTVIEW").
struct MktViewColours
{
    // Option bits.
    static constexpr int kHorzLines = 0x01;
    static constexpr int kVertLines = 0x02;
    static constexpr int kFlashUpdate = 0x10;
    static constexpr int kSwitchBySelect = 0x20;
    static constexpr int kFastComputer = 0x40;
    static constexpr int kClickToMontage = 0x80;

    uint32_t background = 0;
    uint32_t up = 0;
    uint32_t down = 0;
    uint32_t strip1 = 0; // odd rows
    uint32_t strip2 = 0; // even rows
    uint32_t text = 0;
    uint32_t symbol = 0; // the Symbol column
    int options = 0;
};

// What a cell knows of its value for drawing.
struct MktViewCellMarks
{
    int direction = 0;
    bool atHigh = false;
    bool atLow = false;
    uint64_t flashStart = 0; // tick of the last change, 0 when not flashing

    bool operator==(const MktViewCellMarks&) const = default;
};

class MktViewPaint
{
public:
    static constexpr uint64_t kFlashMs = 5000;

    // The background of a flashing cell elapsedMs after its change: yellow, then a fifth of
    // the way to base each second while fading is on, else base.
    static uint32_t FlashColour(uint32_t base, uint64_t elapsedMs, bool fade);
    // The background of a data row's cell at tick now. A flash of 5 s or more ends here: the
    // marks' flash start is cleared and ended is set.
    static uint32_t CellBack(const MktViewColours& colours, bool symbolColumn, int row,
                             MktViewCellMarks& marks, uint64_t now, bool& ended);

    // The flash clock: milliseconds of a steady clock, replaceable by tests (null restores
    // the steady clock).
    static uint64_t Now();
    static void SetTickSource(std::function<uint64_t()> ticks);
};
