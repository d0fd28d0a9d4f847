/*
 * Checks a strip of overlapping, slanted tabs: where they are placed, which one a point hits, when
 * the owner is told, how the arrows scroll, and what is painted. Most tests build a Strip of a
 * chosen width, wide enough for all six tabs or too narrow for them, and the owner keeps each
 * notification it gets. Tab widths depend on the font, so expected positions are mostly taken from
 * the tabs themselves.
 */
#include "CFolderTabCtrl.h"

#include "RecordingDC.h"
#include "WindowStyles.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct TabOwner : QWidget, controls::FolderTabOwner
{
    std::vector<st_FolderTabNotify> notes;
    void OnFolderTabNotify(const st_FolderTabNotify& notify) override { notes.push_back(notify); }
};

// A strip of the given width with the event log's tabs, laid out, first tab selected.
struct Strip
{
    TabOwner owner;
    CFolderTabCtrl tabs;

    explicit Strip(int width)
    {
        owner.resize(800, 100);
        tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 20), &owner, 105, 0);
        for (const char* name : {"All", "Sys Msg", "Error", "Trade Wnd", "Trade", "Trigger"})
        {
            tabs.AddItem(name, -1);
        }
        tabs.RecomputeLayout();
        tabs.OnSize();
        tabs.SelectItem(0);
    }
    // A point halfway across the tab, clear of the slanted edges and of the overlap with its
    // neighbours.
    CPoint Inside(int tab) const
    {
        const CRect& r = tabs.GetItem(tab)->GetRect();
        return {(r.left + r.right) / 2, 5};
    }
};

} // namespace

TEST(FolderTabs, PlaceTabsOverlappingByEightPixels)
{
    CFolderTabItem a("a"), b("b"), c("c");
    int x = 0;
    // Place returns the tab's full width, its text plus 20, and the next tab starts 8 before that
    // end: 40 gives 60, so the second starts at 52; 60 gives 80, so the third starts at 52 + 80 -
    // 8 = 124.
    x += a.Place(40, x) - 8;
    x += b.Place(60, x) - 8;
    c.Place(30, x);
    EXPECT_EQ(a.GetRect(), CRect(0, 0, 60, 17));
    EXPECT_EQ(b.GetRect(), CRect(52, 0, 132, 17));
    EXPECT_EQ(c.GetRect(), CRect(124, 0, 174, 17));
    // The shape is wide at the top and 8 narrower on each side at the bottom; its right-hand
    // points lie one pixel inside the rectangle.
    std::vector<CPoint> expected = {{52, 0}, {60, 17}, {123, 17}, {131, 0}};
    EXPECT_EQ(b.GetRegion(), expected);
}

TEST(FolderTabs, LayoutChainsMeasuredTabsAndReportsTheirWidth)
{
    Strip s(800);
    ASSERT_EQ(s.tabs.GetItemCount(), 6);
    EXPECT_EQ(s.tabs.GetItem(0)->GetRect().left, 0);
    for (int i = 1; i < 6; ++i)
    {
        EXPECT_EQ(s.tabs.GetItem(i)->GetRect().left, s.tabs.GetItem(i - 1)->GetRect().right - 8);
        EXPECT_GT(s.tabs.GetItem(i)->GetRect().Width(), 20);
    }
    EXPECT_EQ(s.tabs.GetTotalWidth(), s.tabs.GetItem(5)->GetRect().right);
    // The result is the last index after adding, not the place of the new tab: 6 here although the
    // tab went in at 0. A position past the end, such as 99, appends.
    EXPECT_EQ(s.tabs.AddItem("First", 0), 6);
    EXPECT_EQ(s.tabs.GetItem(0)->GetText(), "First");
    EXPECT_EQ(s.tabs.AddItem("Last", 99), 7);
    EXPECT_EQ(s.tabs.GetItem(7)->GetText(), "Last");
}

TEST(FolderTabs, HitTestFollowsTheTrapezoids)
{
    Strip s(800);
    const CRect& t0 = s.tabs.GetItem(0)->GetRect();
    const CRect& t1 = s.tabs.GetItem(1)->GetRect();
    EXPECT_EQ(s.tabs.HitTest({t0.left + 2, 1}), 0);
    // The edge slants in by 8 over 17 rows, so at y = 15 it is about 7 pixels in and a point 2
    // pixels in misses; at y = 1 the same x is a hit.
    EXPECT_EQ(s.tabs.HitTest({t0.left + 2, 15}), -1) << "left of the slanted edge";
    // Where the tabs overlap at the top, the earlier tab wins.
    EXPECT_EQ(s.tabs.HitTest({t1.left + 2, 1}), 0);
    // Between two tabs near the bottom lies neither trapezoid.
    EXPECT_EQ(s.tabs.HitTest({t1.left + 3, 15}), -1);
    // The first tab's rectangle ends 8 pixels into this one, so 12 pixels in can only be the
    // second tab.
    EXPECT_EQ(s.tabs.HitTest({t1.left + 12, 8}), 1);
    EXPECT_EQ(s.tabs.HitTest({-1, 5}), -1);
}

TEST(FolderTabs, OnlyAClickOnAnotherTabNotifiesTheOwner)
{
    Strip s(800);
    s.tabs.SelectItem(2);
    EXPECT_TRUE(s.owner.notes.empty()) << "selecting from code sends nothing";
    // There are six tabs, so 6 is one past the last: the call is refused and the selection stays.
    EXPECT_EQ(s.tabs.SelectItem(6), -1);
    EXPECT_EQ(s.tabs.GetCurSel(), 2);

    QTest::mouseClick(&s.tabs, Qt::LeftButton, {}, QPoint(s.Inside(2).x, s.Inside(2).y));
    EXPECT_TRUE(s.owner.notes.empty()) << "the selected tab";
    const CRect& t4 = s.tabs.GetItem(4)->GetRect();
    s.tabs.OnLButtonDown({t4.left + 3, 15});
    EXPECT_TRUE(s.owner.notes.empty()) << "below the trapezoids";

    QTest::mouseClick(&s.tabs, Qt::LeftButton, {}, QPoint(s.Inside(3).x, s.Inside(3).y));
    ASSERT_EQ(s.owner.notes.size(), 1u);
    EXPECT_EQ(s.owner.notes[0].code, 1);
    EXPECT_EQ(s.owner.notes[0].idFrom, 105);
    EXPECT_EQ(s.owner.notes[0].iItem, 3);
    EXPECT_EQ(s.owner.notes[0].pItem->GetText(), "Trade Wnd");
    EXPECT_EQ(s.tabs.GetCurSel(), 3);
}

TEST(FolderTabs, ArrowsScrollByOneTabWhenTheTabsDoNotFit)
{
    Strip s(100);
    EXPECT_EQ(s.tabs.GetArrowFlags(), CFolderTabCtrl::kArrowRight);
    // The left arrow is hidden, so its area is part of the tabs.
    s.tabs.SelectItem(1);
    s.tabs.OnLButtonDown({2, 15});
    EXPECT_EQ(s.tabs.GetFirstVisible(), 0);

    s.tabs.OnLButtonDown({s.tabs.GetRightArrowArea().left + 1, 15});
    EXPECT_EQ(s.tabs.GetFirstVisible(), 1);
    // The base rectangle keeps the place before scrolling. Each tab is shown at its base less that
    // of the first visible tab, so tab 1 goes to 0 and tab 0 ends up left of the strip.
    int base1 = s.tabs.GetItem(1)->GetBaseRect().left;
    EXPECT_EQ(s.tabs.GetItem(1)->GetRect().left, 0);
    EXPECT_EQ(s.tabs.GetItem(0)->GetRect().left, -base1);
    EXPECT_EQ(s.tabs.GetArrowFlags(), CFolderTabCtrl::kArrowLeft | CFolderTabCtrl::kArrowRight);

    // Now that the left arrow is shown, a press at the strip's left edge scrolls back instead of
    // going to the tabs.
    s.tabs.OnLButtonDown({1, 15});
    EXPECT_EQ(s.tabs.GetFirstVisible(), 0);
    EXPECT_EQ(s.tabs.GetItem(0)->GetRect().left, 0);
    s.tabs.ScrollTo(-1);
    s.tabs.ScrollTo(6);
    EXPECT_EQ(s.tabs.GetFirstVisible(), 0) << "no tab there, nothing scrolls";
    s.tabs.ScrollTo(5);
    EXPECT_EQ(s.tabs.GetArrowFlags(), CFolderTabCtrl::kArrowLeft);
}

TEST(FolderTabs, PaintingStopsPastTheRightEdgeAndDrawsTheSelectedTabLast)
{
    Strip s(110);
    s.tabs.SelectItem(4);
    RecordingDC dc(CRect(0, 0, 110, 20));
    s.tabs.Paint(dc);
    std::vector<std::string> texts;
    for (const DcRecord& r : dc.Of("text"))
    {
        texts.push_back(r.text);
    }
    // "Error" is the first tab whose right edge passes x = 110.
    ASSERT_GT(s.tabs.GetItem(2)->GetRect().right, 110);
    // These two assertions pin down what the expected texts rely on, as another font could move
    // the cut to a different tab.
    ASSERT_LT(s.tabs.GetItem(1)->GetRect().right, 110);
    // "Error" crosses the edge and is still drawn, "Trade Wnd" after it is not; "Trade" comes last
    // only because it is selected.
    std::vector<std::string> expected = {"All", "Sys Msg", "Error", "Trade"};
    EXPECT_EQ(texts, expected);
    DcRecord arrow = dc.Of("polygon").back();
    EXPECT_EQ(arrow.colour, RGB(125, 125, 125));
    EXPECT_EQ(arrow.colour2, RGB(0, 0, 255)) << "the right arrow is drawn over the tabs";
    s.tabs.RemoveAll();
    // With no tabs left the selection reads 0, not -1, so it must not be taken as proof that a tab
    // exists.
    EXPECT_EQ(s.tabs.GetCurSel(), 0);
    EXPECT_EQ(s.tabs.GetTotalWidth(), 0);
    EXPECT_EQ(s.tabs.GetArrowFlags(), 0u);
}
