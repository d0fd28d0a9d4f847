#pragma once
// A view whose whole client area is one list-mode grid with a heading row, as the online
// traders and order flow windows show; a right click on the grid calls the owner's pop-up with
// the cursor's global point. GUI thread; owns its grid.

#include "GridOwner.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class CGridCtrl;

class GridView : public QWidget, public controls::GridOwner
{
public:
    // headings: the columns' titles; the grid has as many columns.
    GridView(const char* const* headings, int columns);

    CGridCtrl* Grid() const { return m_grid; }
    void SetPopup(std::function<void(QPoint globalPoint)> popup) { m_popup = std::move(popup); }
    // The size a new frame gives the view.
    void SetSizeHint(QSize size) { m_sizeHint = size; }
    QSize sizeHint() const override { return m_sizeHint; }

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CGridCtrl* m_grid;
    std::function<void(QPoint)> m_popup;
    QSize m_sizeHint{600, 300};
};
