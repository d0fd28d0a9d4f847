#pragma once
// Where the windows of the main frame go: a new window's place in the visible part of the MDI
// area, the rectangles of Cascade, Tile and Arrange Icons, a new top-level window centred on
// the main window, and whether a main window rectangle read from a desktop stands for a
// maximised window. Plain geometry on CRect and CSize; any thread.

#include "CRect.h"

#include <vector>

class MdiGeometry
{
public:
    // How far each cascaded window lies right of and below the one before it.
    static constexpr int kCascadeStep = 24;

    // A window of size wanted shown in area: no wider and no higher than the area.
    static CSize FitSize(CSize wanted, const CRect& area);

    // The rectangle of a new window of that size (fitted to the area first): at a cascade step
    // from the area's top-left corner at which it lies wholly inside the area, the first of
    // them at which the fewest open windows have their top-left corner (taken).
    static CRect PlaceNew(const CRect& area, CSize size, const std::vector<CPoint>& taken);

    // Cascade: the windows of these sizes, from the bottom of the stack to its top, each a
    // step right of and below the one before; each keeps its size as far as the area allows.
    // When a window would cross the area's right or bottom edge at its step, the cascade
    // starts again at the top-left corner.
    static std::vector<CRect> Cascade(const CRect& area, const std::vector<CSize>& sizes);

    // Tile: count windows in a grid that fills the area, as many columns as the square root
    // of count rounded up and the rows they need; the windows of a short last row share its
    // whole width. Neighbours meet without gaps.
    static std::vector<CRect> Tile(const CRect& area, int count);

    // Arrange Icons: count minimised windows of size icon in rows from the area's bottom-left
    // corner, left to right, each further row above the one before.
    static std::vector<CRect> ArrangeIcons(const CRect& area, CSize icon, int count);

    // A window of that size centred on owner, moved inside screen as far as it fits (its
    // top-left corner stays on the screen when it is larger).
    static CRect CentreOn(const CRect& owner, CSize size, const CRect& screen);

    // True when a main window rectangle covers the whole available part of a screen: the
    // rectangle a maximised window has, frame included.
    static bool CoversScreen(const CRect& window, const CRect& available);
};
