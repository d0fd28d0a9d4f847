#pragma once

#include "st_GridNotify.h"

namespace controls {

// The window that owns a grid hears from it here: notifications with their answers, and the
// command the grid sends after every left click on a cell. Empty defaults answer 0.
class GridOwner
{
public:
    virtual ~GridOwner() = default;

    virtual long OnGridNotify(const st_GridNotify& /*notify*/) { return 0; }
    virtual void OnGridCommand(int /*controlId*/, CGridCtrl* /*grid*/) {}
};

} // namespace controls
