#pragma once
// The right-click pop-up of the administration editors' lists: "Print" prints the grid,
// "Export" writes it as CSV. GUI thread.

#include "ContextMenu.h"

#include <string>
#include <vector>

class CGridCtrl;

struct AdminGridMenu
{
    // The pop-up's entries for grid.
    static std::vector<platform::MenuEntry> Entries(CGridCtrl* grid);
    // Asks where to write a list as a text file ("*.txt", overwrite asked), under title
    // (empty: the dialog's own). False when the administrator cancels.
    static bool ChooseTextFile(const char* title, std::string& path);
};
