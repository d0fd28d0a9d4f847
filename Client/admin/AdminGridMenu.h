#pragma once
// The right-click pop-up of the administration editors' lists: "Print" prints the grid,
// "Export" writes it as CSV. GUI thread.

#include <QPoint>

#include <string>

class CGridCtrl;
class QWidget;

struct AdminGridMenu
{
    // Shows the pop-up at the global point and runs what was chosen.
    static void Run(QWidget* parent, CGridCtrl* grid, QPoint globalPoint);
    // Asks where to write a list as a text file ("*.txt", overwrite asked), under title
    // (empty: the dialog's own). False when the administrator cancels.
    static bool ChooseTextFile(const char* title, std::string& path);
};
