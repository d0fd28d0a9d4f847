/*
 * Computes window rectangles from an area, sizes and counts, and touches no window itself. Each
 * function depends on its arguments alone. Placing a new window and cascading both shrink the
 * wanted size to the area first and then move along the same diagonal of fixed steps, while tiling
 * and icon rows divide the area by count.
 */
#include "MdiGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves r left and up as far as it crosses the right or bottom edge of area, then right and
// down as far as it lies left of or above it.
CRect KeepInside(CRect r, const CRect& area)
{
    // The order decides which edges win when r is larger than area. With an area from 0 to 100 and
    // r from 50 to 170, this line gives -20 to 100 and the next 0 to 120, so the left edge stays
    // visible.
    r.OffsetRect(std::min(0, area.right - r.right), std::min(0, area.bottom - r.bottom));
    r.OffsetRect(std::max(0, area.left - r.left), std::max(0, area.top - r.top));
    return r;
}

} // namespace

CSize MdiGeometry::FitSize(CSize wanted, const CRect& area)
{
    // The outer max turns a negative size into 0.
    return {std::max(0, std::min(wanted.cx, area.Width())),
            std::max(0, std::min(wanted.cy, area.Height()))};
}

CRect MdiGeometry::PlaceNew(const CRect& area, CSize size, const std::vector<CPoint>& taken)
{
    const CSize fitted = FitSize(size, area);
    // The steps at which the window lies wholly inside the area; the first of them that the
    // fewest open windows start at wins.
    const int steps =
        1 + std::min(area.Width() - fitted.cx, area.Height() - fitted.cy) / kCascadeStep;
    CPoint best = area.TopLeft();
    long fewest = -1;
    for (int step = 0; step < steps && fewest != 0; ++step)
    {
        const CPoint at(area.left + step * kCascadeStep, area.top + step * kCascadeStep);
        const long starting = std::count(taken.begin(), taken.end(), at);
        if (fewest < 0 || starting < fewest)
        {
            best = at;
            fewest = starting;
        }
    }
    return CRect(best, fitted);
}

std::vector<CRect> MdiGeometry::Cascade(const CRect& area, const std::vector<CSize>& sizes)
{
    std::vector<CRect> placed;
    int step = 0;
    for (CSize size : sizes)
    {
        const CSize fitted = FitSize(size, area);
        CRect r(CPoint(area.left + step * kCascadeStep, area.top + step * kCascadeStep), fitted);
        // A window that starts a cascade is never moved back again. In a 300x300 area, 260x260
        // windows start at 0 and 24; the third would end at 308 and returns to 0.
        if (step > 0 && (r.right > area.right || r.bottom > area.bottom))
        {
            step = 0;
            r = CRect(area.TopLeft(), fitted);
        }
        placed.push_back(r);
        ++step;
    }
    return placed;
}

std::vector<CRect> MdiGeometry::Tile(const CRect& area, int count)
{
    std::vector<CRect> placed;
    if (count <= 0)
        return placed;
    // Five windows give 3 columns and 2 rows, with 3 windows above and 2 below.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    for (int row = 0; row < rows; ++row)
    {
        const int inRow = std::min(columns, count - row * columns);
        const int top = area.top + row * area.Height() / rows;
        const int bottom = area.top + (row + 1) * area.Height() / rows;
        for (int column = 0; column < inRow; ++column)
        {
            // Multiplying before dividing spreads the remainder: three columns over a width of 100
            // meet at 33 and 66 and end exactly at 100.
            placed.emplace_back(area.left + column * area.Width() / inRow, top,
                                area.left + (column + 1) * area.Width() / inRow, bottom);
        }
    }
    return placed;
}

std::vector<CRect> MdiGeometry::ArrangeIcons(const CRect& area, CSize icon, int count)
{
    std::vector<CRect> placed;
    // At least one icon per row, even when an icon is wider than the area, keeps the divisions
    // below valid.
    const int perRow = std::max(1, icon.cx > 0 ? area.Width() / icon.cx : 1);
    for (int n = 0; n < count; ++n)
    {
        const int row = n / perRow;
        const int column = n % perRow;
        placed.emplace_back(CPoint(area.left + column * icon.cx, area.bottom - (row + 1) * icon.cy),
                            icon);
    }
    return placed;
}

CRect MdiGeometry::CentreOn(const CRect& owner, CSize size, const CRect& screen)
{
    const CPoint centre = owner.CenterPoint();
    return KeepInside(CRect(CPoint(centre.x - size.cx / 2, centre.y - size.cy / 2), size), screen);
}

bool MdiGeometry::CoversScreen(const CRect& window, const CRect& available)
{
    return !available.IsRectEmpty() && window.left <= available.left &&
           window.top <= available.top && window.right >= available.right &&
           window.bottom >= available.bottom;
}
