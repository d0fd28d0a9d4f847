/*
 * Keeps each child's first rectangle and places it anew from the difference between the window's
 * present size and a reference size. Attach sets the window and that reference, AddControl records
 * a child with its anchor flags, and Reposition applies the difference. Controls are refused while
 * there is no window.
 */
#include "CResizeLayout.h"

#include "DlgItem.h"
#include "QtGdi.h"

#include <QWidget>

#include <algorithm>

CResizeLayout::CResizeLayout(QWidget* parent) : m_parent(parent) {}

CResizeLayout::~CResizeLayout()
{
    RemoveAll();
}

int CResizeLayout::AttachWindow(QWidget* window)
{
    return Attach(window, window != nullptr ? window->width() : 0,
                  window != nullptr ? window->height() : 0);
}

int CResizeLayout::Attach(QWidget* window, int width, int height)
{
    m_parent = window;
    m_reference = CSize(width, height);
    m_size = m_reference;
    return ResetSize();
}

int CResizeLayout::ResetSize()
{
    m_size = m_reference;
    return 1;
}

int CResizeLayout::AddControl(QWidget* child, unsigned anchors)
{
    if (child == nullptr || m_parent == nullptr)
    {
        return 0;
    }
    m_entries.push_back({child, controls::ItemRect(child), anchors});
    return 1;
}

int CResizeLayout::AddControlById(int id, unsigned anchors)
{
    return AddControl(controls::GetDlgItem(m_parent, id), anchors);
}

void CResizeLayout::Reposition()
{
    if (m_parent == nullptr)
    {
        return;
    }
    // With a reference width of 200 and a window of 260, dx is 60. At 150 it is -50, which becomes
    // 0 unless free resizing is on.
    int dx = m_parent->width() - m_reference.cx;
    int dy = m_parent->height() - m_reference.cy;
    if (!m_freeResize)
    {
        dx = std::max(dx, 0);
        dy = std::max(dy, 0);
    }
    for (const Entry& e : m_entries)
    {
        // The QPointer turns null when the child is destroyed, so such entries are skipped.
        if (e.child == nullptr)
        {
            continue;
        }
        // Starting from the recorded rectangle keeps repeated resizes from adding up. Flags
        // combine: kStretchWidth with kMoveRight shifts the left edge by dx and the right edge by
        // twice dx.
        CRect r = e.rect;
        if (e.anchors & kStretchHeight)
        {
            r.bottom += dy;
        }
        if (e.anchors & kStretchWidth)
        {
            r.right += dx;
        }
        if (e.anchors & kMoveDown)
        {
            r.OffsetRect(0, dy);
        }
        if (e.anchors & kMoveRight)
        {
            r.OffsetRect(dx, 0);
        }
        e.child->setGeometry(platform::ToQRect(r));
        e.child->update();
    }
    ResetSize();
}

void CResizeLayout::RemoveAll()
{
    while (!m_entries.empty())
    {
        m_entries.pop_back();
    }
}
