/*
 * Divides a level-2 panel into its areas and answers mouse and scroll requests from the result.
 * Recalc stores the rectangles, column starts and widths that the hit tests and DragDivider read,
 * so it must run again after a change of size, settings or weights. Cells and dividers share one
 * code: the column position, plus 100 on the ask side.
 */
#include "Lv2Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void Lv2Layout::Recalc(const st_Lv2Settings& settings,
                       const double (&weights)[st_Lv2Settings::kColumnIds], int width, int height,
                       int rowHeight, int tabHeight)
{
    const std::uint32_t flags = settings.ShowFlag;
    // At least 1, because the row height is a divisor here and in HitTestCell.
    m_rowHeight = std::max(rowHeight, 1);
    m_header = !(flags & st_Lv2Settings::kHideHeader);
    m_heatMap = (flags & st_Lv2Settings::kHeatMap) != 0;
    m_client = CRect(0, 0, std::max(width, 0), std::max(height, 0));
    m_book = m_client;
    m_scrollBar = CRect();
    m_tabs = CRect();
    if (!(flags & st_Lv2Settings::kNoScrollBar))
    {
        m_book.right -= kScrollBarWidth;
        m_scrollBar = CRect(m_book.right, 0, m_book.right + kScrollBarWidth, m_client.bottom);
    }
    if (flags & st_Lv2Settings::kShowSelector)
    {
        m_book.bottom -= tabHeight;
        m_tabs = CRect(0, m_book.bottom, m_book.right, m_book.bottom + tabHeight);
    }
    // With no width left for the book, the sides, rows and columns keep the values of the previous
    // call.
    if (m_book.Width() <= 0)
        return;

    m_sides[0] = m_book;
    // The pixel at the bid side's right edge belongs to neither side and is the divider. A book
    // 201 wide gives 0 to 100 for bid and 101 to 201 for ask.
    m_sides[0].right = (m_book.right - m_book.left) / 2;
    m_sides[1] = m_book;
    m_sides[1].left = m_sides[0].right + 1;

    // Rounds to the nearest whole row: a height of 205 with rows of 20 gives 10.
    m_rowsPerPage = (m_book.Height() + m_rowHeight / 2) / m_rowHeight;
    m_rowsTop = m_book.top;
    if (m_header)
        m_rowsTop += m_rowHeight;
    else
        ++m_rowsPerPage;
    if (m_heatMap)
    {
        --m_rowsPerPage;
        m_rowsTop += m_rowHeight;
    }
    m_rowsPerPage = std::max(m_rowsPerPage, 0);
    for (CRect& side : m_sides)
        side.top = m_rowsTop;

    // The shown columns share the bid side's width by their weights; what the rounding
    // leaves goes to the last column. Both sides use the same widths.
    m_columns = settings.ColumnCount();
    const int sideWidth = m_sides[0].Width();
    double total = 0;
    for (int i = 0; i < m_columns; ++i)
        total += weights[settings.ColId[i]];
    // Without a usable sum every column but the last is 0 wide.
    const double scale = total > 0 && std::isfinite(total) ? sideWidth / total : 0;
    int used = 0;
    for (int i = 0; i < m_columns; ++i)
    {
        // A weight read from a damaged desktop can be infinite or not a number.
        const double share = scale * weights[settings.ColId[i]];
        // The comparison is false for a share that is not a number, which gives width 0. The cap
        // comes before the cast, since converting a double too large for int is undefined.
        m_widths[i] = share > 0 ? static_cast<int>(std::min<double>(share, sideWidth)) : 0;
        used += m_widths[i];
    }
    // Weights 2, 1, 1 over 101 pixels give 50, 25 and 25; the pixel left over makes the last
    // column 26.
    if (m_columns > 0)
        m_widths[m_columns - 1] += sideWidth - used;
    for (int side = 0; side < 2; ++side)
    {
        int x = m_sides[side].left;
        for (int i = 0; i < m_columns; ++i)
        {
            m_starts[side][i] = x;
            x += m_widths[i];
        }
    }
}

CRect Lv2Layout::Divider() const
{
    return CRect(m_sides[0].right, m_client.top, m_sides[0].right + 1, m_client.bottom);
}

bool Lv2Layout::HitTestCell(CPoint point, int& row, int& cell) const
{
    // The row counts from the top of the visible rows, without the scroll position. With header
    // and heat map and rows of 20, y = 45 gives 2 - 2 = 0, while a point on the header gives a
    // negative row.
    row = point.y / m_rowHeight - (m_heatMap ? 1 : 0) - (m_header ? 1 : 0);
    cell = -1;
    for (int side = 0; side < 2 && cell < 0; ++side)
    {
        for (int i = 0; i < m_columns; ++i)
        {
            const int start = m_starts[side][i];
            // The comparison is strict, so a column's first pixel hits no cell.
            if (start < point.x && point.x < start + m_widths[i])
            {
                cell = i + 100 * side;
                break;
            }
        }
    }
    return row >= 0 && cell >= 0;
}

int Lv2Layout::HitTestDivider(CPoint point) const
{
    if (!m_header || point.y < HeaderTop() || point.y >= HeaderTop() + m_rowHeight)
        return -1;
    for (int side = 0; side < 2; ++side)
    {
        // Starts at 1, since the first column has no left neighbour to trade width with.
        for (int i = 1; i < m_columns; ++i)
        {
            // One pixel either side still counts. Two neighbours of zero width are passed over
            // because DragDivider has no span to share between them.
            if (std::abs(point.x - m_starts[side][i]) < 2 &&
                (m_widths[i - 1] != 0 || m_widths[i] != 0))
                return i + 100 * side;
        }
    }
    return -1;
}

bool Lv2Layout::DragDivider(int code, int x, const st_Lv2Settings& settings,
                            double (&weights)[st_Lv2Settings::kColumnIds]) const
{
    const int i = code % 100;
    const int side = code >= 100 ? 1 : 0;
    if (i < 1 || i >= m_columns)
        return false;
    const int span = m_widths[i - 1] + m_widths[i];
    if (span <= 0)
        return false;
    double& left = weights[settings.ColId[i - 1]];
    double& right = weights[settings.ColId[i]];
    const double total = left + right;
    // The two weights keep their sum, so the other columns do not move. With widths 60 and 40,
    // weights 3 and 2, and x 30 pixels into the left column, the left weight becomes 30 * 5 / 100
    // = 1.5 and the right one 3.5.
    const double share = (x - m_starts[side][i - 1]) * total / span;
    left = std::clamp(share, 0.0, total);
    right = total - left;
    return true;
}

int Lv2Layout::ScrollTo(Scroll request, int thumb)
{
    int position = m_firstVisible;
    switch (request)
    {
    case kLineUp:
        --position;
        break;
    case kLineDown:
        ++position;
        break;
    case kPageUp:
        // A page moves one row less than it shows, so one row stays in view: with 10 rows the step
        // is 9.
        position += 1 - m_rowsPerPage;
        break;
    case kPageDown:
        position += m_rowsPerPage - 1;
        break;
    case kThumb:
        position = thumb;
        break;
    case kTop:
        position = 0;
        break;
    case kBottom:
        position = kScrollMax;
        break;
    }
    // One clamp serves all requests, including a thumb position out of range. The limit is fixed
    // and does not depend on how many rows hold quotes.
    m_firstVisible = std::clamp(position, 0, kScrollMax);
    return m_firstVisible;
}
