// The painting of CLv2Panel: header, heat map, the sides' rows, one size cell.
#include "CDC.h"
#include "CLv2Panel.h"
#include "CSymbolData.h"
#include "Clock.h"
#include "QtGdi.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// White is the ground of blank sides and of the off-screen bitmap, as well as the light edge of
// the header cells.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a
// cell's text from being taken as an underline mark.
constexpr unsigned kCellText = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// The side matters for the price column alone. An id without a case gets an empty caption, so its
// header cell is still drawn.
const char* HeaderText(int id, int side)
{
    switch (id)
    {
    case st_Lv2Settings::kColName:
        return "MMID";
    case st_Lv2Settings::kColPrice:
        return side == 0 ? "BID" : "ASK";
    case st_Lv2Settings::kColSize:
        return "SIZE";
    case st_Lv2Settings::kColFlag:
        return "T";
    case st_Lv2Settings::kColTime:
        return "TIME";
    case st_Lv2Settings::kColCondition:
        return "C";
    case st_Lv2Settings::kColAccSize:
        return "ASZE";
    default:
        return "";
    }
}

} // namespace

// The size cell's rectangle comes from the row record that PaintSide filled at its last paint. The
// empty rectangle of the default case sends paintEvent down its full path.
CRect CLv2Panel::DirectRect() const
{
    switch (m_direct)
    {
    case Direct::SizeCell:
        return m_rows[m_directSide][m_directRow].sizeCell;
    case Direct::HeatMap:
        return CRect(0, 0, m_layout.BookRect().right, m_rowHeight);
    default:
        return CRect();
    }
}

void CLv2Panel::paintEvent(QPaintEvent* event)
{
    const CRect update = platform::FromQRect(event->rect());
    // A repaint of one cell or of the heat-map row while an update of a side is pending comes
    // as one event over both: only an event within the direct rectangle takes the short way,
    // any other paints all it asks for, so no side keeps old pixels or old rows.
    const CRect direct = DirectRect();
    // With a direct rectangle of 0,0 to 400,10, an update of 0,0 to 400,50 fails the last test (50
    // > 10) and is painted in full.
    const bool shortWay = !direct.IsRectEmpty() && direct.left <= update.left &&
                          direct.top <= update.top && update.right <= direct.right &&
                          update.bottom <= direct.bottom;
    // Both branches below paint through this one lambda, so buffered and unbuffered output cannot
    // differ in what they draw.
    auto draw = [this, shortWay, &update](CDC& dc) {
        if (shortWay && m_direct == Direct::SizeCell)
            PaintSizeCell(dc);
        else if (shortWay)
            PaintHeatMap(dc);
        else
            Paint(dc, update);
    };
    if ((Settings().ShowFlag & st_Lv2Settings::kLessFlicker) && !update.IsRectEmpty())
    {
        // One bitmap for the panel's life, made again only when a rectangle does not fit.
        if (m_bitmap.width() < update.Width() || m_bitmap.height() < update.Height())
            m_bitmap = QPixmap(update.Width(), update.Height());
        {
            // The inner block ends this painter before the bitmap is used as the source of the
            // copy to the widget.
            QPainter off(&m_bitmap);
            // The shift lets the paint methods keep panel coordinates: with an update starting at
            // 100,40, the point 120,50 lands at 20,10 of the bitmap.
            off.translate(-update.left, -update.top);
            CDC dc(&off, update);
            // The bitmap still holds the pixels of an earlier paint, and Paint may return without
            // drawing, so it is whitened first.
            dc.FillRect(update, kWhite);
            draw(dc);
        }
        QPainter painter(this);
        // The bitmap may be larger than this update, so only the part just drawn is copied.
        painter.drawPixmap(QPoint(update.left, update.top), m_bitmap,
                           QRect(0, 0, update.Width(), update.Height()));
    }
    else
    {
        QPainter painter(this);
        CDC dc(&painter, update);
        draw(dc);
    }
    // Pending updates come with the event that paints them: only a direct paint leaves one.
    if (!shortWay)
        m_invalidated[0] = m_invalidated[1] = false;
}

// The header and heat map come first, then the sides, and the divider last so that no side's fill
// covers it.
void CLv2Panel::Paint(CDC& dc, const CRect& update)
{
    const st_Lv2Settings& s = Settings();
    if (m_layout.BookRect().Width() <= 0)
        return;
    // An update reaching over the divider needs both sides. A side it does not touch keeps its
    // pixels and its row table, which must go on matching each other.
    const bool sides[2] = {
        update.left<m_layout.SideRect(0).right, update.right> m_layout.SideRect(1).left};
    if (m_layout.HasHeader() && update.top < m_layout.RowsTop())
    {
        PaintHeader(dc, 0);
        PaintHeader(dc, 1);
    }
    if ((s.ShowFlag & st_Lv2Settings::kHeatMap) && update.top < m_rowHeight)
        PaintHeatMap(dc);
    for (int side = 0; side < 2; ++side)
    {
        // The order of the tests matters: PaintSide runs only for a touched side, and its false
        // result means it drew nothing and left the clearing to the code below.
        if (!sides[side] || PaintSide(dc, side))
            continue;
        // Nothing to show: a blank side and no rows to click.
        for (st_Lv2Row& row : m_rows[side])
            row = st_Lv2Row{};
        m_lines[side].clear();
        dc.FillRect(m_layout.SideRect(side), kWhite);
    }
    dc.FillRect(m_layout.Divider(), kBlack);
}

// Captions are looked up by column id, while position and width go by column index. PaintSide
// pairs the two in the same way, which keeps captions over their cells.
void CLv2Panel::PaintHeader(CDC& dc, int side)
{
    const st_Lv2Settings& s = Settings();
    const int top = m_layout.HeaderTop();
    dc.SelectFont(&m_headerFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    for (int i = 0; i < m_layout.GetColumnCount(); ++i)
    {
        const int start = m_layout.ColumnStart(side, i);
        CRect cell(start, top, start + m_layout.ColumnWidth(i), top + m_rowHeight);
        dc.FillRect(cell, kHeaderBack);
        dc.Draw3dRect(cell, kWhite, 0x808080);
        dc.DrawText(HeaderText(s.ColId[i], side), &cell, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
}

// Two passes are needed: the larger total is known only after both sides are updated, and both are
// then filled against it. With totals of 300 and 500, each side gets 500. One tick value serves
// both sides.
void CLv2Panel::PaintHeatMap(CDC& dc)
{
    const st_Lv2Settings& s = Settings();
    const std::uint64_t now = platform::TickCount();
    for (int side = 0; side < 2; ++side)
    {
        // Without a symbol the head stays null, and the side's heat is still updated with it.
        const st_BookEntry* head = nullptr;
        if (m_symbol != nullptr)
            head = (side == 0 ? m_symbol->m_lv2Bid : m_symbol->m_lv2Ask).GetFirst();
        Lv2HeatMap::Update(m_heat[side], head, s.ColorBand, now);
    }
    const int largest = std::max(m_heat[0].total, m_heat[1].total);
    for (int side = 0; side < 2; ++side)
    {
        const CRect& area = m_layout.SideRect(side);
        const CRect row(area.left, 0, area.right, m_rowHeight);
        for (const auto& [rect, colour] :
             Lv2HeatMap::Fills(m_heat[side], side == 0, row, largest, s.Brand, now))
            dc.FillRect(rect, colour);
    }
}

// Draws the side's visible lines from the top down and rewrites its row table in step, so that row
// n of the table is the n-th line on screen. Returns false before touching anything when there is
// no book to show.
bool CLv2Panel::PaintSide(CDC& dc, int side)
{
    const st_Lv2Settings& s = Settings();
    // A symbol goes before an option, and an option is shown in mode 0 alone.
    if (m_symbol == nullptr && (s.Mode != 0 || m_option == nullptr))
        return false;
    const int first = m_layout.GetFirstVisible();
    std::vector<Lv2Line> lines = Lv2View(s).Side(side, m_symbol, m_symbol ? nullptr : m_option,
                                                 first, m_layout.GetLastVisible());
    const CRect area = m_layout.SideRect(side);
    const int columns = m_layout.GetColumnCount();
    const bool grid = s.Grid != 0;
    dc.SelectFont(&m_rowFont);
    dc.SelectPen(CPen{PS_SOLID, 1, kGridColour});
    dc.SetBkMode(TRANSPARENT);
    int y = area.top;
    std::size_t index = 0;
    for (Lv2Line& line : lines)
    {
        // The whole row gets its ground first; monitored cells are then filled over it.
        dc.FillRect(CRect(area.left, y, area.right, y + m_rowHeight), line.back);
        for (int i = 0; i < columns; ++i)
        {
            const int id = s.ColId[i];
            const int start = m_layout.ColumnStart(side, i);
            const CRect cell(start, y, start + m_layout.ColumnWidth(i), y + m_rowHeight);
            COLORREF text = line.text;
            COLORREF back = line.back;
            // The mask goes by column id, not by position on screen: id 2 is tested with bit value
            // 4, wherever that column stands.
            if (line.monitorCells & (1u << id))
            {
                back = line.monitor == 2 ? s.Mon2Bk : s.Mon1Bk;
                text = line.monitor == 2 ? s.Mon2Fg : s.Mon1Fg;
                dc.FillRect(cell, back);
            }
            dc.SetTextColor(text);
            CRect inset = cell;
            inset.DeflateRect(s.TextPad, 0);
            dc.DrawText(line.cells[id], &inset, kCellText);
            // The cell's full rectangle and final colours, monitor colours included, are kept for
            // PaintSizeCell, which repaints the cell without asking the view again.
            if (id == st_Lv2Settings::kColSize && line.keepsSizeCell)
            {
                line.record.sizeCell = cell;
                line.record.sizeText = text;
                line.record.sizeBack = back;
            }
        }
        if (grid)
        {
            // The line lies on the row's own last pixel: with height 10 and y at 20 it is drawn at
            // 29, and the next row's fill starts at 30.
            dc.MoveTo(area.left, y + m_rowHeight - 1);
            dc.LineTo(area.right, y + m_rowHeight - 1);
        }
        m_rows[side][index++] = line.record;
        y += m_rowHeight;
    }
    // Records beyond the last line are reset, so none from a longer earlier book remains.
    for (; index < static_cast<std::size_t>(Lv2View::kMaxRows); ++index)
        m_rows[side][index] = st_Lv2Row{};
    if (grid)
    {
        // The column lines wait until all rows are drawn, since each row's fill would cover them.
        // The white fill below then ends them at the last row.
        for (int i = 0; i < columns; ++i)
        {
            const int x = m_layout.ColumnStart(side, i) + m_layout.ColumnWidth(i) - 1;
            dc.MoveTo(x, area.top);
            dc.LineTo(x, area.bottom);
        }
    }
    if (y < area.bottom)
        dc.FillRect(CRect(area.left, y, area.right, area.bottom), kWhite);
    m_lines[side] = std::move(lines);
    return true;
}

// Takes place and colours from the row record and the text from m_directText. It selects the row
// font and the padding PaintSide uses, so the new number sits where the old one did.
void CLv2Panel::PaintSizeCell(CDC& dc)
{
    const st_Lv2Row& row = m_rows[m_directSide][m_directRow];
    dc.FillRect(row.sizeCell, row.sizeBack);
    dc.SelectFont(&m_rowFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(row.sizeText);
    CRect inset = row.sizeCell;
    inset.DeflateRect(Settings().TextPad, 0);
    dc.DrawText(m_directText, &inset, kCellText);
}
