#pragma once
// The heat-map row of a level-2 panel side: the sizes of the first five price groups of the
// side's level-2 quotes as coloured segments from the inner edge outwards, scaled against the
// larger side, and a strip that shows for ten seconds, shortening each second, which way the
// best price last moved. Ticks are milliseconds of the injectable clock. GUI thread.

#include "COLORREF.h"
#include "CRect.h"

#include <cstdint>
#include <utility>
#include <vector>

struct st_BookEntry;

// One side's heat-map state.
struct st_Lv2Heat
{
    int buckets[5] = {};
    int total = 0; // in lots of 100 shares, as the quotes store them
    double best = 0;
    double previous = 0;
    bool moved = false;
    std::uint64_t movedTick = 0;
};

class Lv2HeatMap
{
public:
    static constexpr COLORREF kBack = 0xC8C8C8;
    static constexpr COLORREF kRise = 0xFF0000;
    static constexpr COLORREF kFall = 0x0000FF;
    static constexpr int kStripHeight = 4;
    static constexpr std::uint64_t kStripMs = 10000;

    // Reads the side's level-2 list from its head at tick now.
    static void Update(st_Lv2Heat& heat, const st_BookEntry* head, double band, std::uint64_t now);
    // What the side's heat-map row is filled with, in order: the row, the strip, the segments.
    // largestTotal is the larger total of the two sides.
    static std::vector<std::pair<CRect, COLORREF>> Fills(const st_Lv2Heat& heat, bool bidSide,
                                                         const CRect& row, int largestTotal,
                                                         const std::uint32_t (&brand)[8],
                                                         std::uint64_t now);
};
