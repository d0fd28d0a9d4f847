/*
 * Checks the grid's layout arithmetic without a window: scroll positions to cells, cells to
 * rectangles, points to cells, and scroll bar ranges and steps. Each test starts from the same
 * small uniform grid and changes single row heights where uneven rows matter, so the expected
 * numbers can be worked out by hand.
 */
#include "GridGeometry.h"

#include <gtest/gtest.h>

using controls::GridGeometry;

namespace {

// One fixed row and column; columns 40 wide, rows 10 high; a 200 x 100 client.
GridGeometry Make(int rows, int cols)
{
    GridGeometry g;
    g.rowHeights.assign(static_cast<std::size_t>(rows), 10);
    g.colWidths.assign(static_cast<std::size_t>(cols), 40);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    g.SetClientSize(200, 100);
    return g;
}

} // namespace

TEST(GridGeometry, ScrollingInPixelsMovesTheTopLeftCellByWholeRows)
{
    GridGeometry g = Make(50, 10);
    EXPECT_EQ(g.TopLeftNonFixedCell(), CGridCellPos(1, 1));
    g.SetScrollPos(41, 25);
    // A partly scrolled cell counts as gone. 25 pixels pass rows 1 and 2 and enter row 3, so row 4
    // is on top; 41 pixels pass column 1 and enter column 2, so column 3 is leftmost.
    EXPECT_EQ(g.TopLeftNonFixedCell(), CGridCellPos(4, 3));
    CRect visRect;
    CGridCellSpan visible = g.VisibleNonFixedCellRange(&visRect);
    // Below the heading 90 pixels hold rows 4 to 12, and beside it 160 pixels hold columns 3 to 6.
    EXPECT_EQ(visible, CGridCellSpan(4, 3, 12, 6));
    EXPECT_EQ(visRect, CRect(0, 0, 200, 100));
    CRect cell;
    ASSERT_TRUE(g.CellRect(4, 3, &cell));
    // Right and bottom are the last pixels inside the cell: 40 + 40 - 1 = 79.
    EXPECT_EQ(cell, CRect(40, 10, 79, 19));
    EXPECT_FALSE(g.CellRect(3, 3, &cell)) << "scrolled off above the top-left row";
    ASSERT_TRUE(g.CellRect(0, 0, &cell)) << "headings stay in place";
    EXPECT_EQ(cell, CRect(0, 0, 39, 9));
}

TEST(GridGeometry, PointsMapToCellsEachAxisOnItsOwn)
{
    GridGeometry g = Make(3, 3);
    EXPECT_EQ(g.CellFromPoint({45, 15}, false), CGridCellPos(1, 1));
    EXPECT_EQ(g.CellFromPoint({5, 5}, true), CGridCellPos(0, 0));
    // With false, a point over the fixed cells finds nothing on either axis.
    EXPECT_EQ(g.CellFromPoint({5, 5}, false), CGridCellPos(-1, -1));
    EXPECT_EQ(g.CellFromPoint({85, 60}, true), CGridCellPos(-1, 2)) << "below the last row";
    EXPECT_EQ(g.CellFromPoint({150, 5}, true), CGridCellPos(0, -1)) << "right of the last column";
    EXPECT_TRUE(g.IsCellVisible(2, 2));
    GridGeometry narrow = Make(3, 6);
    EXPECT_TRUE(narrow.IsCellVisible(1, 4)) << "partly shown at the right edge";
    // Column 5 starts at 5 * 40 = 200, the first pixel outside the client.
    EXPECT_FALSE(narrow.IsCellVisible(1, 5));
}

TEST(GridGeometry, VerticalBarAppearsOnlyWhenTheRowsDoNotFit)
{
    GridGeometry g = Make(10, 2); // 90 below the heading, exactly the room there
    controls::ScrollBarLayout fits = g.LayoutScrollBars({200, 100}, 16, 16, false, false);
    EXPECT_FALSE(fits.showVert);
    EXPECT_EQ(fits.vertRange, 0);
    // One pixel more makes the scrolling rows 91 high against 90 available, so the bar appears
    // with range 91 - 1.
    g.rowHeights.Set(g.rowHeights.size() - 1, 11);
    controls::ScrollBarLayout over = g.LayoutScrollBars({200, 100}, 16, 16, false, false);
    EXPECT_TRUE(over.showVert);
    EXPECT_EQ(over.vertRange, 90) << "the scrolling rows' height less one";
    EXPECT_EQ(over.vertPage, 90) << "the height below the fixed row";
    EXPECT_FALSE(over.showHorz);
}

TEST(GridGeometry, LineStepsMoveByTheRowThatLeavesOrEntersSkippingHiddenRows)
{
    GridGeometry g = Make(30, 2);
    g.rowHeights.Set(1, 0);
    g.rowHeights.Set(2, 17);
    // Row 1 has no height, so a step over it alone would not move. The step takes row 2 along and
    // lands on 17.
    EXPECT_EQ(g.VertScrollTarget(controls::kScrollLineDown, 500, 0), 17);
    g.SetScrollPos(0, 17);
    EXPECT_EQ(g.TopLeftNonFixedCell().row, 3);
    EXPECT_EQ(g.VertScrollTarget(controls::kScrollLineUp, 500, 0), 0);
    EXPECT_EQ(g.VertScrollTarget(controls::kScrollPageDown, 500, 0), 17 + 90);
    GridGeometry one = Make(2, 2);
    one.SetScrollPos(0, 5);
    // There is no row after row 1 to move to, so it stays on top although it is partly scrolled.
    EXPECT_EQ(one.TopLeftNonFixedCell().row, 1);
    EXPECT_EQ(one.VertScrollTarget(controls::kScrollLineUp, 500, 0), 5)
        << "line up at the first non-fixed row does nothing";
    EXPECT_EQ(g.VertScrollTarget(controls::kScrollBottom, 500, 0), 500);
}
