/*
 * Appends the two grid commands to its own copy of the caller's items, turns them into entries and
 * opens the menu; Run matches ids, testing the print one first.
 */
#include "GridMenu.h"

#include "CGridCtrl.h"

#include <QCursor>

namespace controls {

void GridMenu::Popup(Items items, const std::function<void(int)>& run)
{
    items.push_back(PrintItem());
    items.push_back(ExportItem());
    Popup(platform::CommandEntries(items, run));
}

void GridMenu::Popup(const std::vector<platform::MenuEntry>& entries)
{
    m_menu.Popup(entries, QCursor::pos() - QPoint(3, 3));
}

bool GridMenu::Run(int id) const
{
    if (id == m_printId)
        m_grid.Print();
    else if (id == m_exportId)
        m_grid.ExportCsv();
    else
        return false;
    return true;
}

} // namespace controls
