/*
 * Builds splitters over plain child widgets and checks the pixel rectangles that the pane tree
 * gives to windows and bars. Shares are relative weights: a node takes 4 pixels for each bar
 * between its children, divides what is left by share, and a child with children of its own
 * divides its area again. Dragging a bar changes the shares of the two panes beside it, and the
 * layout follows from them.
 */
#include "CPaneSplitter.h"

#include "QtGdi.h"
#include "RecordingDC.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Direct children of the splitter report positions in its coordinates, so these compare directly
// with node areas and bars. Right and bottom are exclusive.
CRect Geometry(const QWidget* w)
{
    return platform::FromQRect(w->geometry());
}

// A splitter of the given size with panes for new child windows.
struct Split
{
    CPaneSplitter splitter;
    // Borrowed pointers: the widgets are children of the splitter and are deleted with it.
    std::vector<QWidget*> panes;

    Split(int orientation, std::vector<double> shares, int w, int h)
    {
        splitter.Root().orientation = orientation;
        for (size_t i = 0; i < shares.size(); ++i)
        {
            panes.push_back(new QWidget(&splitter));
            splitter.AddPane(panes.back(), static_cast<int>(i))->share = shares[i];
        }
        splitter.resize(w, h);
        // Needed because the shares were set directly on the nodes, and because Qt holds back the
        // resize event of a hidden widget until it is shown.
        splitter.RecalcLayout();
    }
    CPaneNode& Node(int i) { return *splitter.Root().Child(i); }
};

} // namespace

TEST(PaneSplitter, StacksTwoEqualPanesAroundAFourPixelBar)
{
    // 204 - 4 = 200 pixels for two equal shares gives 100 each. The last pane has nothing after
    // it, so its bar stays empty.
    Split s(CPaneNode::kStacked, {100, 100}, 300, 204);
    EXPECT_EQ(Geometry(s.panes[0]), CRect(0, 0, 300, 100));
    EXPECT_EQ(s.Node(0).Bar(), CRect(0, 100, 300, 104));
    EXPECT_EQ(Geometry(s.panes[1]), CRect(0, 104, 300, 204));
    EXPECT_TRUE(s.Node(1).Bar().IsRectNull());
}

TEST(PaneSplitter, LastPaneTakesTheRoundingRemainder)
{
    // Two bars leave 100 - 8 = 92 pixels. A third is 30.67, cut to 30 for the first two panes, and
    // the last one gets 92 - 60 = 32 so that no gap remains at the edge.
    Split s(CPaneNode::kSideBySide, {100, 100, 100}, 100, 50);
    EXPECT_EQ(Geometry(s.panes[0]), CRect(0, 0, 30, 50));
    EXPECT_EQ(Geometry(s.panes[1]), CRect(34, 0, 64, 50));
    EXPECT_EQ(Geometry(s.panes[2]), CRect(68, 0, 100, 50));
}

TEST(PaneSplitter, AreaSmallerThanTheBarsClipsThemToTheEnd)
{
    // The bars need 8 pixels and only 5 exist. The panes shrink to zero width instead of going
    // negative, the first bar keeps its 4 pixels and the second gets the 1 that is left.
    Split s(CPaneNode::kSideBySide, {100, 100, 100}, 5, 10);
    EXPECT_EQ(s.Node(0).Area(), CRect(0, 0, 0, 10));
    EXPECT_EQ(s.Node(0).Bar(), CRect(0, 0, 4, 10));
    EXPECT_EQ(s.Node(1).Area(), CRect(4, 0, 4, 10));
    EXPECT_EQ(s.Node(1).Bar(), CRect(4, 0, 5, 10));
    EXPECT_EQ(s.Node(2).Area(), CRect(5, 0, 5, 10));
}

TEST(PaneSplitter, AddChildPlacesByOneBasedPosition)
{
    CPaneSplitter splitter;
    QWidget a, b, c, d;
    // The position is the number of panes that stay in front of the new one, and a number too
    // large means the end. The order grows as a; b a; b a c; b d a c.
    splitter.AddPane(&a, 0);
    splitter.AddPane(&b, 0); // front
    splitter.AddPane(&c, 9); // last
    splitter.AddPane(&d, 1); // after the first
    std::vector<QWidget*> order;
    for (int i = 0; i < splitter.Root().ChildCount(); ++i)
    {
        order.push_back(splitter.Root().Child(i)->Window());
    }
    EXPECT_EQ(order, (std::vector<QWidget*>{&b, &d, &a, &c}));
}

TEST(PaneSplitter, NestedNodesLayOutInsideTheirParentsArea)
{
    Split s(CPaneNode::kSideBySide, {100, 100}, 204, 104);
    // The right half starts at 104 and is 104 high: 104 - 4 = 100, so its two panes get 50 each
    // around a bar at 50 to 54.
    CPaneNode& right = s.Node(1);
    right.orientation = CPaneNode::kStacked;
    auto* top = new QWidget(&s.splitter);
    auto* bottom = new QWidget(&s.splitter);
    right.AddChild(top, 0);
    right.AddChild(bottom, 1);
    s.splitter.RecalcLayout();
    EXPECT_EQ(Geometry(top), CRect(104, 0, 204, 50));
    EXPECT_EQ(Geometry(bottom), CRect(104, 54, 204, 104));
    // The search has to go down into nested nodes: the first point lies on the inner bar, the
    // second on the outer one.
    EXPECT_EQ(s.splitter.Root().HitBar({150, 52}), right.Child(0));
    EXPECT_EQ(s.splitter.Root().HitBar({101, 52}), &s.Node(0));

    RecordingDC dc(CRect(0, 0, 204, 104));
    s.splitter.Paint(dc);
    // The outer bar comes before the nested one, and each is filled before its edge is drawn, or
    // the fill would cover the edge.
    EXPECT_EQ(dc.Dump(), "fill 100,0,104,104 #808080\n3d 100,0,104,104 #C8C8C8\n"
                         "fill 104,50,204,54 #808080\n3d 104,50,204,54 #C8C8C8\n");
}

TEST(PaneSplitter, DraggingMovesSpaceBetweenNeighboursAndStopsAtZero)
{
    Split s(CPaneNode::kStacked, {100, 100}, 300, 204);
    // 200 pixels for shares that add up to 200 make one pixel worth one share, so moving from 101
    // to 151 turns 100/100 into 150/50.
    s.splitter.OnLButtonDown({10, 101});
    ASSERT_TRUE(s.splitter.IsDragging());
    EXPECT_EQ(s.splitter.cursor().shape(), Qt::SizeVerCursor);
    s.splitter.OnMouseMove({10, 151});
    EXPECT_EQ(Geometry(s.panes[0]), CRect(0, 0, 300, 150));
    s.splitter.OnMouseMove({10, 400}); // past the neighbour's far edge
    EXPECT_DOUBLE_EQ(s.Node(0).share, 200.0);
    EXPECT_DOUBLE_EQ(s.Node(1).share, 0.0);
    EXPECT_EQ(Geometry(s.panes[1]).Height(), 0);
    // Back at the press point the shares are 100/100 again: the overshoot to 400 must not be
    // carried along, or the bar would lag behind the pointer.
    s.splitter.OnMouseMove({10, 101});
    EXPECT_DOUBLE_EQ(s.Node(1).share, 100.0);
    EXPECT_EQ(Geometry(s.panes[1]), CRect(0, 104, 300, 204));
    s.splitter.OnLButtonUp();
    EXPECT_FALSE(s.splitter.IsDragging());
}

TEST(PaneSplitter, PressOutsideABarStartsNoDrag)
{
    Split s(CPaneNode::kSideBySide, {100, 100}, 204, 50);
    s.splitter.OnLButtonDown({50, 10});
    EXPECT_FALSE(s.splitter.IsDragging());
    // The attribute is set only while a widget has a cursor of its own, so this shows that the
    // press left the cursor alone.
    EXPECT_FALSE(s.splitter.testAttribute(Qt::WA_SetCursor));
    s.splitter.OnMouseMove({50, 12});
    EXPECT_EQ(Geometry(s.panes[0]), CRect(0, 0, 100, 50));
}

TEST(PaneSplitter, ResizingKeepsTheProportions)
{
    Split s(CPaneNode::kSideBySide, {100, 300}, 104, 20);
    EXPECT_EQ(Geometry(s.panes[0]).Width(), 25);
    // Once visible, the widget gets its resize event at once, so the layout must follow without a
    // RecalcLayout call. 100 to 300 splits 100 pixels into 25 and 75, and 200 into 50 and 150.
    s.splitter.show();
    s.splitter.resize(204, 20);
    EXPECT_EQ(Geometry(s.panes[0]).Width(), 50);
    EXPECT_EQ(Geometry(s.panes[1]).Width(), 150);
}

// Guards the double delete: panes that the splitter's Qt children are go once, with it; a
// window owned elsewhere outlives it.
TEST(PaneSplitter, DestroyingTheSplitterLeavesForeignWindowsAlone)
{
    QWidget elsewhere;
    auto* foreign = new QWidget(&elsewhere);
    // QPointer turns null when its widget is destroyed, which makes the deletion visible after the
    // block.
    QPointer<QWidget> own;
    {
        CPaneSplitter splitter;
        own = new QWidget(&splitter);
        splitter.AddPane(own, 0);
        splitter.AddPane(foreign, 1);
        splitter.resize(100, 100);
    }
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(foreign->parentWidget(), &elsewhere);
}
