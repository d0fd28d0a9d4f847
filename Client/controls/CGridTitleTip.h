#pragma once

#include "COLORREF.h"
#include "CRect.h"
#include "LOGFONT.h"

#include <memory>
#include <string>

class QWidget;

// The popup that shows the whole text of a grid cell whose text does not fit, while the
// mouse rests on the cell. Input passes through it to the grid, which hides it when the
// mouse leaves the hover rectangle, on a key, a scroll or an edit. GUI thread; a member of
// its grid, its window made on first show.
class CGridTitleTip
{
public:
    CGridTitleTip();
    ~CGridTitleTip();
    CGridTitleTip(const CGridTitleTip&) = delete;
    CGridTitleTip& operator=(const CGridTitleTip&) = delete;

    void SetGrid(QWidget* grid) { m_pParentWnd = grid; }
    // Makes the window once; true when it exists.
    bool Create(QWidget* grid);
    // titleRect and hoverRect in the grid's client coordinates; shows the tip only when the
    // text with a space either side does not fit the title rectangle or the grid.
    void Show(CRect titleRect, const char* text, int xOffset = 0, const CRect* hoverRect = nullptr,
              const LOGFONT* font = nullptr, COLORREF textColour = CLR_DEFAULT,
              COLORREF backColour = CLR_DEFAULT);
    void Hide();

    bool IsVisible() const;
    // Whether a point of the grid's client area lies where the mouse may move on.
    bool InHoverRect(CPoint point) const { return m_rectHover.PtInRect(point); }
    // The shown text and the tip's window (null until made), for whoever looks at it.
    const std::string& Text() const { return m_text; }
    QWidget* Window() const;

private:
    class TipWindow;

    QWidget* m_pParentWnd = nullptr;
    CRect m_rectHover;
    std::string m_text;
    std::unique_ptr<TipWindow> m_window;
};
