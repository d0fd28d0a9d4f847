#pragma once
// The geometry of a level-2 panel: the two sides, their columns, the header and heat-map rows,
// the scroll bar and tab strip bands, the rows a page holds; hit-testing of cells and column
// dividers, dividers dragged into column weights, and scrolling. Pixels, as the panel lays
// itself out. GUI thread; plain values.

#include "CPoint.h"
#include "CRect.h"
#include "st_Lv2Settings.h"

class Lv2Layout
{
public:
    static constexpr int kScrollBarWidth = 10;
    static constexpr int kScrollMax = 150;

    // Scroll requests.
    enum Scroll
    {
        kLineUp,
        kLineDown,
        kPageUp,
        kPageDown,
        kThumb,
        kTop,
        kBottom
    };

    // Lays out a client area of width x height; tabHeight is the height of the tab strip's
    // band when the strip is shown.
    void Recalc(const st_Lv2Settings& settings, const double (&weights)[st_Lv2Settings::kColumnIds],
                int width, int height, int rowHeight, int tabHeight);

    // The row (index into the side's row table) and cell code (column position, + 100 on the
    // ask side) under point; false when there is none.
    bool HitTestCell(CPoint point, int& row, int& cell) const;
    // The divider under point in the header row (column position i from 1, + 100 on the ask
    // side); -1 for none.
    int HitTestDivider(CPoint point) const;
    // Divider code dragged to x: the weights of the columns on either side of it share their
    // sum by where the divider now stands. False when nothing changed.
    bool DragDivider(int code, int x, const st_Lv2Settings& settings,
                     double (&weights)[st_Lv2Settings::kColumnIds]) const;
    // Moves the first visible row; the new position.
    int ScrollTo(Scroll request, int thumb = 0);

    int GetRowHeight() const { return m_rowHeight; }
    int GetRowsPerPage() const { return m_rowsPerPage; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetLastVisible() const { return m_firstVisible + m_rowsPerPage; }
    int GetColumnCount() const { return m_columns; }
    int ColumnStart(int side, int position) const { return m_starts[side][position]; }
    int ColumnWidth(int position) const { return m_widths[position]; }
    const CRect& SideRect(int side) const { return m_sides[side]; }
    // The client area without the scroll bar and the tab strip.
    const CRect& BookRect() const { return m_book; }
    const CRect& ScrollBarRect() const { return m_scrollBar; }
    const CRect& TabRect() const { return m_tabs; }
    bool HasHeader() const { return m_header; }
    bool HasHeatMap() const { return m_heatMap; }
    // Top of the header row; of the heat-map row (the top of the area); of the first row.
    int HeaderTop() const { return m_heatMap ? m_rowHeight : 0; }
    int RowsTop() const { return m_rowsTop; }
    // The pixel column between the sides.
    CRect Divider() const;

private:
    int m_rowHeight = 10;
    int m_firstVisible = 0;
    int m_rowsPerPage = 15;
    int m_columns = 0;
    int m_widths[st_Lv2Settings::kColumns] = {};
    int m_starts[2][st_Lv2Settings::kColumns] = {};
    CRect m_client;
    CRect m_book;
    CRect m_sides[2];
    CRect m_scrollBar;
    CRect m_tabs;
    int m_rowsTop = 0;
    bool m_header = true;
    bool m_heatMap = false;
};
