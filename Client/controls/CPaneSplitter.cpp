/*
 * Divides a widget among a tree of panes and lets the user drag the bars between them. Layout
 * works down from the root, turning each node's share into a rectangle and recording the bar that
 * follows it; painting and hit testing then use those stored bars. A drag changes only the shares
 * of two neighbours and runs the layout again, so shares are the lasting state and rectangles are
 * derived. After adding panes or changing shares or orientation, call RecalcLayout.
 */
#include "CPaneSplitter.h"

#include "CDC.h"
#include "QtGdi.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPaneNode::CPaneNode(CPaneSplitter* owner, CPaneNode* parent, QWidget* window)
    : m_owner(owner), m_parent(parent), m_window(window)
{
}

CPaneNode* CPaneNode::AddChild(QWidget* window, int position)
{
    auto child = std::make_unique<CPaneNode>(m_owner, this, window);
    CPaneNode* added = child.get();
    // Inserting at index n puts the child after the n-th one. With three children, 1 inserts at
    // index 1, 9 is clamped to 3, and negative values go to the front.
    int at = std::clamp(position, 0, ChildCount());
    m_children.insert(m_children.begin() + at, std::move(child));
    // The pointer survives later insertions, because the vector moves the owning pointers and not
    // the nodes.
    return added;
}

CPaneNode* CPaneNode::Next() const
{
    if (m_parent == nullptr)
    {
        return nullptr;
    }
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
    {
        if (siblings[i].get() == this)
        {
            return siblings[i + 1].get();
        }
    }
    return nullptr;
}

void CPaneNode::Layout(const CRect& area, const CRect* bar)
{
    m_area = area;
    m_bar = bar != nullptr ? *bar : CRect();
    // m_window is a QPointer, so it reads as null once the widget has been destroyed.
    if (m_window != nullptr)
    {
        m_window->setGeometry(platform::ToQRect(area));
    }
    double total = 0;
    for (const auto& child : m_children)
    {
        total += child->share;
    }
    // Covers a node without children and shares that sum to 0, and so prevents a division by zero
    // below.
    if (!(total > 0))
    {
        return;
    }
    bool stacked = orientation == kStacked;
    int barWidth = m_owner->BarWidth();
    int length = stacked ? area.Height() : area.Width();
    // Bars are taken off before sharing. Three equal panes in 108 pixels with 4-pixel bars share
    // 100: the first two get 33 each and the last runs from 74 to 108, 34 pixels.
    int available = std::max(0, length - (ChildCount() - 1) * barWidth);
    int position = stacked ? area.top : area.left;
    int end = stacked ? area.bottom : area.right;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CPaneNode& child = *m_children[i];
        int extent = static_cast<int>(available * child.share / total);
        CRect childArea = area;
        CRect childBar = area;
        // These references pick the edges along the split direction, so one loop serves both
        // orientations; the other edges stay those of area.
        int& childStart = stacked ? childArea.top : childArea.left;
        int& childEnd = stacked ? childArea.bottom : childArea.right;
        int& barStart = stacked ? childBar.top : childBar.left;
        int& barEnd = stacked ? childBar.bottom : childBar.right;
        childStart = position;
        if (i + 1 < m_children.size())
        {
            childEnd = std::min(position + extent, end);
            barStart = childEnd;
            barEnd = std::min(barStart + barWidth, end);
            position = barEnd;
            child.Layout(childArea, &childBar);
        }
        else
        {
            // The last pane takes what rounding left over.
            childEnd = end;
            child.Layout(childArea, nullptr);
        }
    }
}

// The root and each last child have an empty bar, so a hit is a node with both a parent and a next
// sibling.
CPaneNode* CPaneNode::HitBar(CPoint point)
{
    if (m_bar.PtInRect(point))
    {
        return this;
    }
    for (const auto& child : m_children)
    {
        if (CPaneNode* hit = child->HitBar(point))
        {
            return hit;
        }
    }
    return nullptr;
}

void CPaneNode::PaintBars(CDC& dc) const
{
    if (m_bar.Width() > 0 && m_bar.Height() > 0)
    {
        dc.FillRect(m_bar, RGB(128, 128, 128));
        dc.Draw3dRect(m_bar, RGB(200, 200, 200), RGB(100, 100, 100));
    }
    for (const auto& child : m_children)
    {
        child->PaintBars(dc);
    }
}

CPaneSplitter::CPaneSplitter() : m_root(this, nullptr, nullptr)
{
    // Lets the resize cursor appear over a bar before any button is pressed.
    setMouseTracking(true);
}

CPaneSplitter::~CPaneSplitter() = default;

CPaneNode* CPaneSplitter::AddPane(QWidget* window, int position)
{
    return m_root.AddChild(window, position);
}

void CPaneSplitter::RecalcLayout()
{
    m_root.Layout(CRect(0, 0, width(), height()), nullptr);
    update();
}

void CPaneSplitter::Paint(CDC& dc) const
{
    m_root.PaintBars(dc);
}

void CPaneSplitter::ShowResizeCursor(const CPaneNode* node)
{
    // The parent's orientation counts, since the bar separates the node from its siblings, not its
    // own children.
    bool stacked = node->Parent() != nullptr && node->Parent()->orientation == CPaneNode::kStacked;
    setCursor(stacked ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void CPaneSplitter::OnLButtonDown(CPoint point)
{
    if (m_drag != nullptr)
    {
        return;
    }
    CPaneNode* node = m_root.HitBar(point);
    if (node == nullptr)
    {
        return;
    }
    m_drag = node;
    m_dragStart = point;
    m_dragOrientation = node->Parent()->orientation;
    bool stacked = m_dragOrientation == CPaneNode::kStacked;
    m_startShare = node->share;
    int size = stacked ? node->Area().Height() : node->Area().Width();
    m_startSiblingShare = 0;
    if (CPaneNode* next = node->Next())
    {
        m_startSiblingShare = next->share;
        size += stacked ? next->Area().Height() : next->Area().Width();
    }
    // Converts mouse pixels to shares: two panes of share 100 covering 400 pixels together give
    // 0.5 per pixel. A pair with no size gives 0, so dragging it moves nothing.
    m_sharePerPixel = size != 0 ? (m_startShare + m_startSiblingShare) / size : 0;
    ShowResizeCursor(node);
}

void CPaneSplitter::OnMouseMove(CPoint point)
{
    if (m_drag == nullptr)
    {
        if (CPaneNode* node = m_root.HitBar(point))
        {
            ShowResizeCursor(node);
        }
        else
        {
            unsetCursor();
        }
        return;
    }
    // From the shares at the start, so the pair's sum stays and the bar follows the mouse.
    int delta = m_dragOrientation == CPaneNode::kStacked ? point.y - m_dragStart.y
                                                         : point.x - m_dragStart.x;
    double d = delta * m_sharePerPixel;
    double share = m_startShare + d;
    double sibling = m_startSiblingShare - d;
    // At either limit one pane gets 0 and the other the whole sum. From 100 and 100, a d of -130
    // gives 0 and 200.
    if (share < 0)
    {
        share = 0;
        sibling = m_startShare + m_startSiblingShare;
    }
    else if (sibling < 0)
    {
        sibling = 0;
        share = m_startShare + m_startSiblingShare;
    }
    m_drag->share = share;
    if (CPaneNode* next = m_drag->Next())
    {
        next->share = sibling;
    }
    RecalcLayout();
}

void CPaneSplitter::OnLButtonUp()
{
    m_drag = nullptr;
}

void CPaneSplitter::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void CPaneSplitter::resizeEvent(QResizeEvent* event)
{
    // The panes are placed only by RecalcLayout, so each resize has to run it; the shares stay as
    // they are.
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CPaneSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        QPoint p = event->position().toPoint();
        OnLButtonDown({p.x(), p.y()});
    }
}

void CPaneSplitter::mouseMoveEvent(QMouseEvent* event)
{
    QPoint p = event->position().toPoint();
    OnMouseMove({p.x(), p.y()});
}

void CPaneSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonUp();
    }
}
