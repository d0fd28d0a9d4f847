/*
 * Draws the order server's routes as framed cells, asking RouteStatusLayout for them afresh at
 * each paint. The window keeps no copy of the routes: paintEvent prepares the device context, and
 * the static Paint, which needs no window, does the drawing.
 */
#include "wndRouteStat.h"

#include "CDC.h"
#include "RouteStatusLayout.h"

#include <QPainter>

const WndClass wndRouteStat::kClass{"wndRouteStat",
                                    [] { return static_cast<CWndFrm*>(new wndRouteStat); }};

wndRouteStat::wndRouteStat()
{
    RegisterWnd();
}

wndRouteStat::~wndRouteStat()
{
    UnregisterWnd();
}

void wndRouteStat::Paint(CDC& dc, int width, int height)
{
    const CSize cell = dc.GetTextExtent("MMMM");
    const auto routes = RouteStatusLayout::Routes();
    if (routes.empty())
    {
        CRect client(0, 0, width, height);
        dc.DrawText("No Route", &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    for (const auto& place : RouteStatusLayout::Layout(routes, cell.cx, cell.cy, width))
    {
        CRect rect = place.rect;
        dc.Draw3dRect(rect, kLightEdge, kDownColour);
        dc.SetTextColor(place.up ? kUpColour : kDownColour);
        dc.DrawText(place.name, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

QSize wndRouteStat::sizeHint() const
{
    // About two lines of six routes.
    const CSize cell = CDC().GetTextExtent("MMMM");
    // One unit is added per cell in each direction: a 40 by 16 cell gives 246 by 34.
    return {6 * (cell.cx + 1), 2 * (cell.cy + 1)};
}

void wndRouteStat::paintEvent(QPaintEvent* event)
{
    CWndFrm::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    // Paint draws from (0, 0), so the origin moves to the corner of the contents area, inside the
    // window's margins.
    painter.translate(area.topLeft());
    CDC dc(&painter, CRect(0, 0, area.width(), area.height()));
    Paint(dc, area.width(), area.height());
}
