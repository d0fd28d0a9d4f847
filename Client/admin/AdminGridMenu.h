#pragma once
// The right-click pop-up of the administration editors' lists: "Print" prints the grid,
// "Export" writes it as CSV. GUI thread.

#include <QPoint>

class CGridCtrl;
class QWidget;

struct AdminGridMenu
{
    // Shows the pop-up at the global point and runs what was chosen.
    static void Run(QWidget* parent, CGridCtrl* grid, QPoint globalPoint);
};
