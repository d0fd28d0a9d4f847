/*
 * Tests the grid's context menu, which appends Print and Export to the entries its window
 * supplies. Popup builds the menu and hands the chosen id to the window's callback, which first
 * offers it to the menu's Run. Export is checked against the grid's own CSV text, with the file
 * path answered by a script.
 */
#include "CGridCtrl.h"
#include "GridMenu.h"
#include "MenuTesting.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace controls;

namespace {

constexpr int kConfig = 10;
constexpr int kPrint = 32895;
constexpr int kExport = 32893;

std::string Texts(const QMenu* menu)
{
    std::string texts;
    for (const QAction* action : menu->actions())
        texts += (action->isSeparator() ? std::string("-") : action->text().toStdString()) + "|";
    return texts;
}

} // namespace

TEST(GridMenu, PutsPrintAndExportAfterTheWindowsEntriesAndRunsThemOnItsGrid)
{
    QWidget window;
    CGridCtrl grid(2, 2);
    grid.SetItemText(0, 0, "Symb");
    grid.SetItemText(1, 0, "ABC");
    GridMenu menu(&window, grid, kPrint, kExport);
    EXPECT_EQ(menu.Menu(), nullptr);

    std::vector<int> ran;
    // Run returns true for an id the menu handled itself. Any other id is left to the window and
    // recorded here.
    auto run = [&](int id) {
        if (!menu.Run(id))
            ran.push_back(id);
    };
    // An entry with a null text becomes a separator.
    menu.Popup({{kConfig, "Config"}, {0, nullptr}}, run);
    ASSERT_NE(menu.Menu(), nullptr);
    EXPECT_EQ(Texts(menu.Menu()), "Config|-|Print|Export|");

    platform::TempFolder folder;
    const std::string path = folder.Path() + "/grid.csv";
    platform::ScriptedPrompts prompts;
    prompts.AnswerPath(path);
    platform::ScopedPrompts scope(prompts);
    // Index 3 is Export, after Config, the separator and Print.
    ChooseAction(menu.Menu()->actions()[3]);
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), grid.CsvText());
    EXPECT_NE(written.str().find("ABC"), std::string::npos);

    // The window's own commands are left to the window.
    ChooseAction(menu.Menu()->actions()[0]);
    EXPECT_EQ(ran, std::vector<int>{kConfig});
    menu.Menu()->close();
}
