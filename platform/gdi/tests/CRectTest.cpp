/*
 * Pins down CRect's half-open geometry, in which the left and top edges belong to the rectangle
 * and the right and bottom ones do not.
 */
#include "CRect.h"

#include <gtest/gtest.h>

TEST(CRect, ExcludesRightAndBottomEdges)
{
    CRect r(10, 20, 30, 25);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 5);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_TRUE(r.PtInRect({29, 24}));
    EXPECT_FALSE(r.PtInRect({30, 24}));
    EXPECT_FALSE(r.PtInRect({29, 25}));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
}

TEST(CRect, IntersectionOfDisjointRectanglesIsEmptyAndFalse)
{
    CRect out(1, 2, 3, 4);
    // The two only touch at x = 10, which the first one excludes; the old 1, 2, 3, 4 must not
    // survive.
    EXPECT_FALSE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(out.IsRectNull());
    EXPECT_TRUE(out.IntersectRect(CRect(0, 0, 10, 10), CRect(5, -5, 20, 6)));
    EXPECT_EQ(out, CRect(5, 0, 10, 6));
}

TEST(CRect, InflateAndDeflateMoveEachSide)
{
    CRect r(10, 10, 20, 20);
    r.InflateRect(0, 0, 1, 1);
    EXPECT_EQ(r, CRect(10, 10, 21, 21));
    // Top goes from 10 to 11, right and bottom from 21 back to 20.
    r.DeflateRect(0, 1, 1, 1);
    EXPECT_EQ(r, CRect(10, 11, 20, 20));
    CRect u;
    u.UnionRect(CRect(0, 0, 2, 2), CRect(5, 5, 6, 9));
    EXPECT_EQ(u, CRect(0, 0, 6, 9));
}
