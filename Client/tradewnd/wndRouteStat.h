#pragma once
// A strip of the order server's routes: one framed cell per route, blue when the route is
// up and grey otherwise, or "No Route" while the server has reported none. Several may be
// open. GUI thread; draws itself.

#include "CWndFrm.h"

class CDC;

class wndRouteStat : public CWndFrm
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 145;
    static constexpr unsigned kUpColour = 0xFF0000;
    static constexpr unsigned kDownColour = 0x646464;
    static constexpr unsigned kLightEdge = 0xFFFFFF;

    wndRouteStat();
    ~wndRouteStat() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Draws the routes of the status map into a client area of width by height.
    static void Paint(CDC& dc, int width, int height);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
