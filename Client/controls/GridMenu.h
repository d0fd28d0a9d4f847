#pragma once
// The right-click menu of a window that shows a grid: the window's own entries, then "Print"
// and "Export", which print the grid and save it as a CSV file. The window passes its commands
// through Run, so the two do the same from the menu and from a command sent to the window.
// GUI thread; one per window, made after its grid.

#include "ContextMenu.h"

#include <functional>
#include <utility>
#include <vector>

class CGridCtrl;
class QMenu;
class QObject;

namespace controls {

class GridMenu
{
public:
    // Command numbers and texts, in menu order; 0 is a separator.
    using Items = std::vector<std::pair<int, const char*>>;

    GridMenu(QObject* owner, CGridCtrl& grid, int printId, int exportId)
        : m_menu(owner), m_grid(grid), m_printId(printId), m_exportId(exportId)
    {
    }

    // Shows items followed by "Print" and "Export" at the cursor; the chosen command goes to
    // run.
    void Popup(Items items, const std::function<void(int)>& run);
    // Shows entries the window made itself at the cursor, for a menu that places "Print" and
    // "Export" (PrintItem, ExportItem) apart.
    void Popup(const std::vector<platform::MenuEntry>& entries);
    std::pair<int, const char*> PrintItem() const { return {m_printId, "Print"}; }
    std::pair<int, const char*> ExportItem() const { return {m_exportId, "Export"}; }

    // Prints or exports the grid when id is the Print or the Export command; false for any
    // other command, which the window handles.
    bool Run(int id) const;
    // The menu last shown; null before the first.
    QMenu* Menu() const { return m_menu.Menu(); }

private:
    platform::ContextMenu m_menu;
    CGridCtrl& m_grid;
    int m_printId;
    int m_exportId;
};

} // namespace controls
