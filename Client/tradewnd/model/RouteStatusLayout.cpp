/*
 * Copies the route status map into a list sorted by name, then places one cell per route in that
 * order. The lock is held only while copying; the sort and the layout work on the copy, so the
 * same routes can be laid out again for another width.
 */
#include "RouteStatusLayout.h"

#include "COrderSession.h"

#include <algorithm>
#include <cstring>

std::vector<RouteStatusLayout::Route> RouteStatusLayout::Routes()
{
    std::vector<Route> routes;
    {
        ScopedLock<const CLockedStrMap<std::uint16_t>> hold(RouteStatusMap);
        for (auto* node = RouteStatusMap.GetFirst(); node; node = RouteStatusMap.GetNext(node))
            routes.push_back(
                {std::string(node->key, strnlen(node->key, sizeof node->key)), node->value});
    }
    std::sort(routes.begin(), routes.end(),
              [](const Route& a, const Route& b) { return a.name < b.name; });
    return routes;
}

std::vector<RouteStatusLayout::Cell> RouteStatusLayout::Layout(const std::vector<Route>& routes,
                                                               int cellWidth, int cellHeight,
                                                               int width)
{
    std::vector<Cell> cells;
    CRect rect(0, 0, cellWidth, cellHeight);
    for (const Route& route : routes)
    {
        cells.push_back({route.name, rect, (route.status & kUpBit) != 0});
        rect.OffsetRect(cellWidth + 1, 0);
        // The check follows the placing, so the first cell stays at the left edge even when it is
        // wider than the area. With cells 40 wide and a width of 100, the second spans 41 to 81
        // and the third would end at 122, so it starts the next line.
        if (rect.right > width)
            rect = CRect(0, rect.bottom + 1, cellWidth, rect.bottom + 1 + cellHeight);
    }
    return cells;
}
