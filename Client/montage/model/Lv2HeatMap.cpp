/*
 * Sums a side's live quotes into five price groups and turns the sums into coloured rectangles.
 * Update must run for both sides before Fills, because Fills scales against the larger of the two
 * totals. The state in st_Lv2Heat also carries the last best-price move from one Update to the
 * next.
 */
#include "Lv2HeatMap.h"

#include "CBookLevelList.h"
#include "Lv2View.h"

namespace {

// Must equal the length of st_Lv2Heat::buckets and may not exceed the eight brand colours.
constexpr int kGroups = 5;

// A run of length pixels from the inner edge of the row outwards, starting offset pixels in.
CRect FromInnerEdge(const CRect& row, bool bidSide, int offset, int length, int top, int bottom)
{
    if (bidSide)
        return CRect(row.right - offset - length, top, row.right - offset, bottom);
    return CRect(row.left + offset, top, row.left + offset + length, bottom);
}

} // namespace

void Lv2HeatMap::Update(st_Lv2Heat& heat, const st_BookEntry* head, double band, std::uint64_t now)
{
    // An empty list keeps the old best price, so a side that empties and returns at the same price
    // shows no move.
    if (head != nullptr && head->price != heat.best)
    {
        heat.previous = heat.best;
        heat.best = head->price;
        heat.moved = true;
        heat.movedTick = now;
    }
    for (int& bucket : heat.buckets)
        bucket = 0;
    heat.total = 0;
    Lv2ColourGroups groups(band);
    for (const st_BookEntry* e = head; e != nullptr; e = e->next)
    {
        if (!e->IsLive())
            continue;
        const int group = groups.Next(e->price);
        if (group >= kGroups)
            break;
        heat.buckets[group] += e->size;
        heat.total += e->size;
    }
}

std::vector<std::pair<CRect, COLORREF>> Lv2HeatMap::Fills(const st_Lv2Heat& heat, bool bidSide,
                                                          const CRect& row, int largestTotal,
                                                          const std::uint32_t (&brand)[8],
                                                          std::uint64_t now)
{
    std::vector<std::pair<CRect, COLORREF>> fills;
    fills.emplace_back(row, kBack);
    const int width = row.Width();
    // The ticks are unsigned, so now is checked against movedTick before subtracting.
    if (heat.moved && now >= heat.movedTick && now - heat.movedTick < kStripMs)
    {
        const int seconds = static_cast<int>((now - heat.movedTick) / 1000);
        // At width 200 and 3 seconds after the move, the strip is 200 / 10 * 7 = 140 pixels long.
        const int length = width / 10 * (10 - seconds);
        fills.emplace_back(
            FromInnerEdge(row, bidSide, 0, length, row.bottom - kStripHeight, row.bottom),
            heat.best > heat.previous ? kRise : kFall);
    }
    // Leaves before the division when neither side has any size.
    if (largestTotal <= 0)
        return fills;
    const double scale = static_cast<double>(width) / largestTotal;
    int offset = 0;
    for (int i = 0; i < kGroups; ++i)
    {
        // With width 200 and a largest total of 400, a bucket of 100 gets 50 pixels. Rounding down
        // keeps the segments within the row.
        const int length = static_cast<int>(heat.buckets[i] * scale);
        fills.emplace_back(
            FromInnerEdge(row, bidSide, offset, length, row.top, row.bottom - kStripHeight),
            brand[i]);
        offset += length;
    }
    return fills;
}
