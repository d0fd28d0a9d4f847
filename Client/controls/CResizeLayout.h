#pragma once

#include "CRect.h"

#include <QPointer>

#include <vector>

class QWidget;

// Moves and stretches a window's child controls when the window is resized, always from where
// each control was first placed. The owner calls Reposition from its size handler. GUI thread.
class CResizeLayout
{
public:
    static constexpr unsigned kMoveRight = 1;
    static constexpr unsigned kMoveDown = 2;
    static constexpr unsigned kStretchWidth = 4;
    static constexpr unsigned kStretchHeight = 8;

    explicit CResizeLayout(QWidget* parent = nullptr);
    virtual ~CResizeLayout();

    int AttachWindow(QWidget* window);
    int Attach(QWidget* window, int width, int height);
    int AddControl(QWidget* child, unsigned anchors);
    int AddControlById(int id, unsigned anchors);
    // With free resizing, controls also shrink and move back below the reference size.
    void SetFreeResize(bool on) { m_freeResize = on; }
    virtual void Reposition();
    virtual int ResetSize();
    void RemoveAll();

private:
    struct Entry
    {
        QPointer<QWidget> child;
        CRect rect;
        unsigned anchors;
    };

    QWidget* m_parent;
    CSize m_size;
    CSize m_reference;
    bool m_freeResize = false;
    std::vector<Entry> m_entries;
};
