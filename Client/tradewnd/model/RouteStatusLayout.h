#pragma once
// The route status strip: the routes of the status map in name order, and where each cell
// goes. Cells run left to right, a pixel apart, and wrap to the next line, a pixel below,
// when a cell would pass the right edge. GUI thread.

#include "CRect.h"

#include <cstdint>
#include <string>
#include <vector>

class RouteStatusLayout
{
public:
    // Routes whose status has this bit are up (drawn blue).
    static constexpr std::uint16_t kUpBit = 4;

    struct Route
    {
        std::string name;
        std::uint16_t status = 0;
    };
    struct Cell
    {
        std::string name;
        CRect rect;
        bool up = false;
    };

    // The routes of RouteStatusMap, by name.
    static std::vector<Route> Routes();
    // The cells of cellWidth by cellHeight for the routes in a client area width wide.
    static std::vector<Cell> Layout(const std::vector<Route>& routes, int cellWidth, int cellHeight,
                                    int width);
};
