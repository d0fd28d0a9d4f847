#pragma once
// An administrator frame whose view is one grid (a GridView) fed through a GridRowSink, with a
// pop-up menu of its own and kTitle as its caption. Derived builds the grid with MakeGrid in
// its MakeView and writes OnPopup(globalPoint). GUI thread; lives as a child of its MDI frame.

#include "AdminFrame.h"
#include "ContextMenu.h"
#include "GridRowSink.h"
#include "GridView.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

template <class Derived> class AdminGridFrame : public AdminFrame<Derived>
{
public:
    GridView* View() const { return m_view; }

protected:
    // headings: the columns' titles, as many as columns; size: what a new frame gives it.
    GridView* MakeGrid(const char* const* headings, int columns, QSize size)
    {
        auto* view = new GridView(headings, columns);
        view->SetSizeHint(size);
        m_view = view;
        // Insertions repaint through the grid's coalesced update, once per pass of the event
        // loop however many rows arrived.
        m_sink = std::make_unique<GridRowSink>(view->Grid());
        view->SetPopup([this](QPoint point) { static_cast<Derived*>(this)->OnPopup(point); });
        return view;
    }
    void OnOpened() { this->Frame()->setWindowTitle(QString::fromLatin1(Derived::kTitle)); }

    QPointer<GridView> m_view;
    std::unique_ptr<GridRowSink> m_sink;
    platform::ContextMenu m_menu{this};
};
