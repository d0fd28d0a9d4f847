/*
 * Builds the print and export entries that act on a given grid, and asks for the path of a text
 * file to save.
 */
#include "AdminGridMenu.h"

#include "CGridCtrl.h"
#include "Prompts.h"

std::vector<platform::MenuEntry> AdminGridMenu::Entries(CGridCtrl* grid)
{
    // The entries capture the raw pointer, so the grid must outlive them.
    return {platform::MenuEntry::Command("Print", [grid] { grid->Print(); }),
            platform::MenuEntry::Command("Export", [grid] { grid->ExportCsv(); })};
}

bool AdminGridMenu::ChooseTextFile(const char* title, std::string& path)
{
    platform::FileRequest request;
    request.open = false;
    request.title = title;
    request.flags = OFN_OVERWRITEPROMPT;
    request.filter = "text file(*.txt)|*.txt *.TXT||";
    request.defaultExt = "txt";
    return platform::ChooseFile(request, path);
}
