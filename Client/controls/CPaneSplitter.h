#pragma once

#include "CRect.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CDC;
class CPaneSplitter;

// One node of a splitter's pane tree: the window it shows (or none), its share of its parent's
// area, and its children side by side or stacked with a bar between neighbours. Owns its
// children; never deletes the windows it shows (their Qt parent does).
class CPaneNode
{
public:
    static constexpr int kSideBySide = 0;
    static constexpr int kStacked = 1;

    CPaneNode(CPaneSplitter* owner, CPaneNode* parent, QWidget* window);
    CPaneNode(const CPaneNode&) = delete;
    CPaneNode& operator=(const CPaneNode&) = delete;

    // A new child of share 100 after the child at the 1-based position (0: at the front,
    // past the end: last).
    CPaneNode* AddChild(QWidget* window, int position);

    // Lays the node out over area; bar is the bar that follows it in its parent (or none).
    void Layout(const CRect& area, const CRect* bar);
    // The node whose bar holds the point: this one, else the first hit among the children.
    CPaneNode* HitBar(CPoint point);
    void PaintBars(CDC& dc) const;

    CPaneNode* Parent() const { return m_parent; }
    CPaneNode* Next() const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    CPaneNode* Child(int index) const { return m_children.at(index).get(); }
    QWidget* Window() const { return m_window; }
    const CRect& Area() const { return m_area; }
    const CRect& Bar() const { return m_bar; }

    int orientation = kSideBySide;
    double share = 100.0;

private:
    CPaneSplitter* m_owner;
    CPaneNode* m_parent;
    std::vector<std::unique_ptr<CPaneNode>> m_children;
    QPointer<QWidget> m_window;
    CRect m_area;
    CRect m_bar;
};

// A child window that divides its area among panes along a tree of nodes, with bars the user
// drags to move space between neighbours. Shares are proportions, so a resize keeps them.
// Notifications of the panes pass on to the splitter's own parent. GUI thread; owns the tree.
class CPaneSplitter : public QWidget
{
public:
    CPaneSplitter();
    ~CPaneSplitter() override;

    CPaneNode& Root() { return m_root; }
    // Adds a pane for the window to the root (share 100).
    CPaneNode* AddPane(QWidget* window, int position);
    void RecalcLayout();
    int BarWidth() const { return m_barWidth; }
    bool IsDragging() const { return m_drag != nullptr; }

    void Paint(CDC& dc) const;
    void OnLButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnLButtonUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowResizeCursor(const CPaneNode* node);

    CPaneNode m_root;
    int m_barWidth = 4;
    CPaneNode* m_drag = nullptr;
    CPoint m_dragStart;
    double m_startShare = 0;
    double m_startSiblingShare = 0;
    double m_sharePerPixel = 0;
    int m_dragOrientation = CPaneNode::kSideBySide;
};
