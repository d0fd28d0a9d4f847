#include "CGridCtrl.h"
#include "CMemoryDC.h"
#include "QtGdi.h"
#include "RecordingDC.h"
#include "SysColors.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

using namespace controls;

namespace {

// A shown grid of 4 rows by 3 columns (one fixed row and column), cells 80 x 20, in a client
// of 400 x 200, drawn into a recording DC covering the client.
struct DrawnGrid
{
    CGridCtrl grid{4, 3, 1, 1};
    RecordingDC dc{CRect(0, 0, 400, 200)};

    DrawnGrid()
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.resize(400, 200);
        for (int col = 0; col < 3; ++col)
        {
            grid.SetColumnWidth(col, 80);
        }
        for (int row = 0; row < 4; ++row)
        {
            grid.SetRowHeight(row, 20);
        }
        grid.SetItemText(0, 1, "Symbol");
        grid.SetItemText(2, 1, "IBM");
        grid.SetItemText(2, 2, "123.5");
    }
    void Draw()
    {
        dc.Clear();
        grid.OnDraw(&dc);
    }
    std::vector<DcRecord> LinesIn(COLORREF colour)
    {
        std::vector<DcRecord> found;
        for (const DcRecord& line : dc.Of("line"))
        {
            if (line.colour == colour)
            {
                found.push_back(line);
            }
        }
        return found;
    }
};

} // namespace

TEST(GridDrawing, CellsLandInTheirRectanglesWithTheirColours)
{
    DrawnGrid g;
    g.grid.SetItemFgColour(2, 2, RGB(200, 0, 0));
    g.grid.SetItemBkColour(2, 2, RGB(0, 200, 0));
    g.Draw();
    int margin = g.grid.GetDefaultCell(false, false)->GetMargin();

    const DcRecord* heading = g.dc.FindText("Symbol");
    ASSERT_NE(heading, nullptr);
    // The heading's edge takes one pixel each side, then the margin.
    EXPECT_EQ(heading->rect, CRect(80 + 1 + margin, 1, 159 - 1 - margin, 19 - 1));
    EXPECT_EQ(heading->colour, GetSysColor(COLOR_WINDOWTEXT));

    const DcRecord* normal = g.dc.FindText("IBM");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->rect, CRect(80 + margin, 40, 159 - margin, 59));
    EXPECT_EQ(normal->format, g.grid.GetDefaultCell(false, false)->GetFormat() | DT_NOPREFIX);

    const DcRecord* coloured = g.dc.FindText("123.5");
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->colour, RGB(200, 0, 0));
    bool filled = false;
    for (const DcRecord& fill : g.dc.Of("fill"))
    {
        filled |= fill.rect == CRect(160, 40, 240, 60) && fill.colour == RGB(0, 200, 0);
    }
    EXPECT_TRUE(filled) << g.dc.Dump();

    // The background: headings in button face, normal cells in the window colour, the rest
    // of the client in the grid's background colour.
    std::string fills;
    for (const DcRecord& fill : g.dc.Of("fill"))
    {
        fills += fill.ToString() + "\n";
    }
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "fill 0,0,80,20 #%06X\nfill 0,0,80,80 #%06X\nfill 79,0,240,20 #%06X\n"
                  "fill 80,20,240,80 #%06X\nfill 240,0,400,200 #%06X\nfill 0,80,240,200 #%06X\n",
                  GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE),
                  GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW),
                  GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(fills.substr(0, std::strlen(expected)), expected);
}

// A figure cut at its column's edge read as another, plausible number ("9.00" for 614,085.00):
// one that does not fit is drawn as marks; a non-finite one blank; a word keeps its text.
TEST(GridDrawing, AFigureThatDoesNotFitIsDrawnAsMarksAndANonFiniteOneBlank)
{
    DrawnGrid g;
    g.grid.SetFitFigures(false);
    g.grid.SetColumnWidth(2, 30);
    g.grid.SetItemText(1, 2, "614,085.00");
    g.grid.SetItemText(2, 2, "-nan");
    g.grid.SetItemText(3, 2, "Symbols");
    g.grid.SetItemText(3, 1, "614,085.00");
    g.Draw();
    std::vector<std::string> texts;
    for (const DcRecord& text : g.dc.Of("text"))
    {
        texts.push_back(text.text);
    }
    const DcRecord* whole = g.dc.FindText("614,085.00");
    ASSERT_NE(whole, nullptr) << "the same figure where it fits";
    EXPECT_EQ(whole->rect.left, 80 + g.grid.GetDefaultCell(false, false)->GetMargin());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "614,085.00"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-nan"), 0);
    // A word is no figure: it is cut as text always was (with its ellipsis), never marks.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) {
                                return text != "Symbol" && text.rfind('S', 0) == 0;
                            }),
              1)
        << g.dc.Dump();
    const auto marks = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
        return !text.empty() && text.find_first_not_of('#') == std::string::npos;
    });
    ASSERT_NE(marks, texts.end()) << g.dc.Dump();
    CDC measure;
    measure.SelectFont(g.grid.GetFont());
    EXPECT_LE(measure.GetTextExtent(*marks).cx, 30);
    EXPECT_GT(measure.GetTextExtent(*marks + "#").cx,
              30 - 1 - 2 * g.grid.GetDefaultCell(false, false)->GetMargin());
}

// guards the symbol "NAN" and the trader "nan" drawn as blank cells: in a column of texts a
// text is drawn as it is, however it reads as a figure
TEST(GridDrawing, AColumnOfTextsDrawsItsTextsAsTheyAre)
{
    DrawnGrid g;
    g.grid.SetFitFigures(false);
    g.grid.SetColumnWidth(1, 30);
    g.grid.SetTextColumn(1);
    g.grid.SetItemText(1, 1, "NAN");
    g.grid.SetItemText(2, 1, "123456789");
    g.grid.SetItemText(1, 2, "NAN");
    EXPECT_TRUE(g.grid.IsTextColumn(1));
    EXPECT_FALSE(g.grid.IsTextColumn(2));
    g.Draw();
    std::vector<std::string> texts;
    for (const DcRecord& text : g.dc.Of("text"))
        texts.push_back(text.text);
    // Cut as a word is, with its ellipsis: never blank, never marks.
    auto startsWith = [&](const char* head) {
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& text) { return text.rfind(head, 0) == 0; });
    };
    EXPECT_EQ(startsWith("N"), 1) << g.dc.Dump();
    EXPECT_EQ(startsWith("1"), 2) << "the fixture's 123.5 and the cut 123456789" << g.dc.Dump();
    EXPECT_EQ(startsWith("#"), 0) << g.dc.Dump();
    g.grid.SetTextColumn(1, false);
    EXPECT_FALSE(g.grid.IsTextColumn(1));
}

struct LineModeCase
{
    const char* name;
    int mode;
    std::size_t vertical;
    std::size_t horizontal;
};

class GridLineModes : public ::testing::TestWithParam<LineModeCase>
{
};

TEST_P(GridLineModes, DrawOnlyTheirLinesAndNeverOverHeadings)
{
    DrawnGrid g;
    g.grid.SetGridLines(GetParam().mode);
    g.Draw();
    std::vector<DcRecord> lines = g.LinesIn(g.grid.GetGridLineColor());
    std::size_t vertical = 0;
    std::size_t horizontal = 0;
    for (const DcRecord& line : lines)
    {
        vertical += line.from.x == line.to.x ? 1 : 0;
        horizontal += line.from.y == line.to.y ? 1 : 0;
        EXPECT_GE(std::min(line.from.x, line.to.x), 80) << line.ToString();
        EXPECT_GE(std::min(line.from.y, line.to.y), 19) << line.ToString();
    }
    EXPECT_EQ(vertical, GetParam().vertical);
    EXPECT_EQ(horizontal, GetParam().horizontal);
    if (GetParam().vertical > 0)
    {
        EXPECT_EQ(lines.front().ToString().substr(0, 19), "line 159,20-159,80 ");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GridLineModes,
                         ::testing::Values(LineModeCase{"None", kGridLinesNone, 0, 0},
                                           LineModeCase{"Horizontal", kGridLinesHorz, 0, 3},
                                           LineModeCase{"Vertical", kGridLinesVert, 2, 0},
                                           LineModeCase{"Both", kGridLinesBoth, 2, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(GridDrawing, ASetFontIsBoldInHeadingsAndAsGivenInCells)
{
    DrawnGrid g;
    LOGFONT lf = CFont::MessageLogFont();
    lf.lfHeight = -15;
    lf.lfWeight = FW_NORMAL;
    g.grid.OnSetFont(lf);
    g.Draw();
    ASSERT_NE(g.dc.FindText("Symbol"), nullptr);
    EXPECT_EQ(g.dc.FindText("Symbol")->fontWeight, FW_EXTRABOLD);
    EXPECT_EQ(g.dc.FindText("Symbol")->fontHeight, -15);
    EXPECT_EQ(g.dc.FindText("IBM")->fontWeight, FW_NORMAL);
    EXPECT_EQ(g.dc.FindText("IBM")->fontHeight, -15);
    CDC screen;
    screen.SelectFont(g.grid.GetFont());
    EXPECT_EQ(g.grid.GetDefaultCell(false, false)->GetHeight(),
              screen.GetTextExtent(" XXXXXXXXXXXX ").cy * 5 / 4)
        << "the default size follows the font";
}

TEST(GridDrawing, SystemColourChangeReachesOnlyCellsThatUseSystemColours)
{
    DrawnGrid g;
    g.grid.SetItemFgColour(2, 2, RGB(200, 0, 0));
    SysColors::Set(COLOR_WINDOWTEXT, RGB(0, 0, 90));
    SysColors::Set(COLOR_WINDOW, RGB(250, 250, 240));
    g.grid.OnSysColorChange();
    g.Draw();
    SysColors::Reset();
    EXPECT_EQ(g.dc.FindText("IBM")->colour, RGB(0, 0, 90));
    EXPECT_EQ(g.dc.FindText("Symbol")->colour, RGB(0, 0, 90));
    EXPECT_EQ(g.dc.FindText("123.5")->colour, RGB(200, 0, 0));
    EXPECT_EQ(g.grid.GetDefaultCell(false, false)->GetBackColour(), RGB(250, 250, 240));
    EXPECT_EQ(g.grid.GetDefaultCell(true, false)->GetBackColour(), GetSysColor(COLOR_BTNFACE));
}

TEST(GridDrawing, SelectedAndFocusedCellsAreFilledWithTheHighlight)
{
    DrawnGrid g;
    g.grid.SetSelectedRange(CGridCellSpan(2, 1, 2, 2));
    g.grid.SetFocusCell(2, 2);
    g.Draw();
    EXPECT_EQ(g.dc.FindText("IBM")->colour, GetSysColor(COLOR_HIGHLIGHTTEXT));
    std::vector<DcRecord> frames = g.dc.Of("frame");
    ASSERT_EQ(frames.size(), 1u) << "only the focus cell is framed";
    EXPECT_EQ(frames[0].rect, CRect(160, 40, 239, 59));
    EXPECT_EQ(frames[0].colour, GetSysColor(COLOR_HIGHLIGHTTEXT));
    int highlightFills = 0;
    for (const DcRecord& fill : g.dc.Of("fill"))
    {
        highlightFills += fill.colour == GetSysColor(COLOR_HIGHLIGHT) ? 1 : 0;
    }
    EXPECT_EQ(highlightFills, 2);
    // Track focus sinks the headings of the focus row and column.
    EXPECT_EQ(g.dc.Of("edge").size(), 2u);
}

TEST(GridDrawing, TheSortMarkIsDrawnOnlyInTheSortColumnsHeading)
{
    DrawnGrid g;
    g.grid.SetSortColumn(2);
    g.Draw();
    std::vector<DcRecord> dark = g.LinesIn(GetSysColor(COLOR_BTNSHADOW));
    ASSERT_EQ(dark.size(), 3u);
    for (const DcRecord& line : dark)
    {
        EXPECT_GE(std::min(line.from.x, line.to.x), 160);
        EXPECT_LT(std::max(line.from.y, line.to.y), 20);
    }
}

TEST(GridDrawing, AGridWithoutRowsPaintsOnlyTheBackground)
{
    CGridCtrl grid;
    grid.resize(200, 100);
    RecordingDC dc(CRect(0, 0, 200, 100));
    grid.OnDraw(&dc);
    EXPECT_EQ(dc.Dump(), "fill 0,0,200,100 #" + std::string([] {
                             char hex[8];
                             std::snprintf(hex, sizeof hex, "%06X", GetSysColor(COLOR_BTNSHADOW));
                             return std::string(hex);
                         }()) +
                             "\n");
}

TEST(GridDrawing, NothingIsDrawnWhileDrawingIsNotAllowed)
{
    DrawnGrid g;
    g.grid.show();
    g.grid.SetRedraw(false);
    g.Draw();
    EXPECT_TRUE(g.dc.Records().empty());
    EXPECT_FALSE(g.grid.RedrawCell(2, 1, &g.dc));
    EXPECT_TRUE(g.dc.Records().empty());
}

TEST(GridDrawing, RedrawingOneCellDrawsItWithItsGridLines)
{
    DrawnGrid g;
    g.grid.show();
    EXPECT_TRUE(g.grid.RedrawCell(2, 1, &g.dc));
    ASSERT_NE(g.dc.FindText("IBM"), nullptr);
    std::vector<DcRecord> lines = g.LinesIn(g.grid.GetGridLineColor());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].ToString().substr(0, 18), "line 80,59-160,59 ");
    EXPECT_EQ(lines[1].ToString().substr(0, 19), "line 159,40-159,60 ");
}

TEST(CMemoryDC, FillsTheClipBoxUnlessPrinting)
{
    RecordingDC screen(CRect(10, 10, 60, 40));
    {
        CMemoryDC mem(&screen);
        EXPECT_EQ(mem.Rect(), CRect(0, 0, 60, 40));
    }
    ASSERT_EQ(screen.Of("fill").size(), 1u);
    EXPECT_EQ(screen.Of("fill")[0].colour, screen.GetBkColor());
    RecordingDC printer(CRect(0, 0, 500, 500), true);
    {
        CMemoryDC mem(&printer);
        EXPECT_TRUE(mem.IsPrinting());
    }
    EXPECT_TRUE(printer.Records().empty());
}

// A 20 x 6 grid with a heading row and column and a selected block, painted by Qt through
// paintEvent. The picture is checked at chosen pixels: heading faces, the heading edge, normal
// cells, grid lines, the selection highlight, the focus frame, and the background right of
// and below the cells.
TEST(GridDrawing, GrabbedPictureShowsHeadingsCellsLinesAndSelection)
{
    CGridCtrl grid(20, 6, 1, 1);
    grid.setFrameShape(QFrame::NoFrame);
    grid.resize(420, 250);
    for (int col = 0; col < 6; ++col)
    {
        grid.SetColumnWidth(col, 60);
        grid.SetItemText(0, col, "Head");
    }
    for (int row = 0; row < 20; ++row)
    {
        grid.SetRowHeight(row, 20);
    }
    grid.SetSelectedRange(CGridCellSpan(2, 2, 3, 3));
    grid.SetFocusCell(3, 3);
    grid.show();
    QImage image = grid.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Scale for high-DPI screens: pixel checks use device-independent coordinates.
    auto at = [&](int x, int y) {
        qreal ratio = image.devicePixelRatio();
        return platform::FromQColor(
            image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
    };
    int viewportHeight = grid.viewport()->height();
    EXPECT_EQ(at(57, 3), GetSysColor(COLOR_BTNFACE)) << "corner face";
    EXPECT_EQ(at(90, 0), GetSysColor(COLOR_3DHIGHLIGHT)) << "heading edge, top";
    EXPECT_EQ(at(90, 19), GetSysColor(COLOR_3DDKSHADOW)) << "heading edge, bottom";
    EXPECT_EQ(at(5, 50), GetSysColor(COLOR_BTNFACE)) << "row heading face";
    EXPECT_EQ(at(70, 30), GetSysColor(COLOR_WINDOW)) << "a normal cell";
    EXPECT_EQ(at(119, 30), grid.GetGridLineColor()) << "vertical grid line";
    EXPECT_EQ(at(70, 39), grid.GetGridLineColor()) << "horizontal grid line";
    EXPECT_EQ(at(150, 50), GetSysColor(COLOR_HIGHLIGHT)) << "selected cell";
    EXPECT_EQ(at(200, 62), GetSysColor(COLOR_HIGHLIGHT)) << "focus cell fill";
    EXPECT_EQ(at(180, 70), GetSysColor(COLOR_HIGHLIGHTTEXT)) << "focus frame";
    EXPECT_EQ(at(250, 50), GetSysColor(COLOR_WINDOW)) << "right of the selection";
    EXPECT_EQ(at(390, 50), GetSysColor(COLOR_BTNSHADOW)) << "grid background right of cells";
    EXPECT_GT(viewportHeight, 200);
}

// Qt paints a grid through the region that changed: a few cells, a row, a block by the
// headings. Inside those rectangles the picture must be the whole grid's picture, with every
// cell and every grid line there, also where a rectangle starts or ends on a line.
TEST(GridDrawing, APaintOfSomeRectanglesMatchesTheWholePaintInsideThem)
{
    CGridCtrl grid(20, 6, 1, 1);
    grid.setFrameShape(QFrame::NoFrame);
    grid.resize(420, 300);
    for (int col = 0; col < 6; ++col)
    {
        grid.SetColumnWidth(col, 60);
        grid.SetItemText(0, col, "Head");
    }
    for (int row = 0; row < 20; ++row)
    {
        grid.SetRowHeight(row, 20);
        for (int col = 1; col < 6; ++col)
            grid.SetItemText(row, col, row % 2 ? "12.5" : "W");
    }
    grid.SetItemBkColour(5, 3, RGB(0, 200, 0));
    grid.SetItemBkColour(12, 4, RGB(200, 0, 0));
    grid.show();
    QApplication::processEvents();
    QWidget* view = grid.viewport();

    const QRegion region = QRegion(0, 45, view->width(), 20) // a row and its neighbours' edges
                           + QRect(130, 110, 50, 35)         // across a line each way
                           + QRect(200, 250, 40, 10)         // ending on a vertical line
                           + QRect(299, 230, 10, 10)         // starting on one
                           + QRect(210, 99, 30, 1)           // on a horizontal line alone
                           + QRect(5, 0, 70, 30);            // headings and their corner
    auto paint = [&](const QRegion& area) {
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        view->render(&image, QPoint(), area);
        return image;
    };
    const QImage whole = paint(QRegion(view->rect()));
    const QImage part = paint(region);
    std::string missed;
    for (const QRect& rect : region)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
        {
            for (int x = rect.left(); x <= rect.right(); ++x)
            {
                if (part.pixel(x, y) != whole.pixel(x, y) && missed.size() < 200)
                    missed += std::to_string(x) + "," + std::to_string(y) + " ";
            }
        }
    }
    EXPECT_EQ(missed, "");
    EXPECT_EQ(platform::FromQColor(whole.pixelColor(119, 150)), grid.GetGridLineColor())
        << "the whole paint shows the grid";
}

// The grid is opaque: whatever lies behind it is not painted first. So its paint, with the
// frame, both scroll bars and the corner between them, must cover every pixel it has.
TEST(GridDrawing, AGridPaintsEveryPixelOfItsRectangle)
{
    CGridCtrl grid(60, 12, 1, 1);
    grid.resize(300, 200);
    for (int col = 0; col < 12; ++col)
        grid.SetItemText(0, col, "Head");
    grid.show();
    QApplication::processEvents();
    ASSERT_TRUE(grid.testAttribute(Qt::WA_OpaquePaintEvent));
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    ASSERT_TRUE(grid.horizontalScrollBar()->isVisible());
    for (const QColor behind : {QColor(Qt::magenta), QColor(Qt::green)})
    {
        QImage image(grid.size(), QImage::Format_RGB32);
        image.fill(behind);
        grid.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int uncovered = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
                uncovered += image.pixelColor(x, y) == behind ? 1 : 0;
        }
        EXPECT_EQ(uncovered, 0) << behind.name().toStdString();
    }
}

namespace {

// Counts the cells drawn, by position.
struct CountingCell : CGridCell
{
    static std::vector<std::pair<int, int>>& Drawn()
    {
        static std::vector<std::pair<int, int>> drawn;
        return drawn;
    }
    bool Draw(CDC* dc, int row, int col, CRect rect, bool erase) override
    {
        Drawn().emplace_back(row, col);
        return CGridCell::Draw(dc, row, col, rect, erase);
    }
};

} // namespace

// A cell update repaints that cell, not every cell in the box around the updates: a burst of
// updates scattered over the rows once drew the whole block between them.
TEST(GridDrawing, AnUpdatePaintsOnlyTheCellsThatChanged)
{
    CGridCtrl grid;
    grid.SetDefaultCellType(&MakeCell<CountingCell>);
    grid.SetRowCount(20);
    grid.SetColumnCount(6);
    grid.SetFixedRowCount(1);
    for (int col = 0; col < 6; ++col)
        grid.SetColumnWidth(col, 50);
    for (int row = 0; row < 20; ++row)
        grid.SetRowHeight(row, 12);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    CountingCell::Drawn().clear();

    for (int i = 0; i < 3; ++i) // the same cells, again and again
    {
        grid.SetItemText(2, 1, "a");
        grid.RedrawCell(2, 1);
        grid.SetItemText(9, 4, "b");
        grid.RedrawCell(9, 4);
    }
    QApplication::processEvents();
    std::vector<std::pair<int, int>> drawn = CountingCell::Drawn();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 1}, {9, 4}}));

    // After that paint the next update of a cell asks for a paint again.
    CountingCell::Drawn().clear();
    grid.RedrawCell(2, 1);
    QApplication::processEvents();
    EXPECT_EQ(CountingCell::Drawn(), (std::vector<std::pair<int, int>>{{2, 1}}));
}
