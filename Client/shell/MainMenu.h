#pragma once
// The main frame's menu bar, built from one table: File, Trade, Quotes, Admin, Setup, Tools,
// Window and Help, every item bound to its command id. GUI thread; the menus belong to the
// menu bar.

#include <map>

class QAction;
class QMenu;
class QMenuBar;

struct MainMenu
{
    enum Popup
    {
        kFile,
        kTrade,
        kQuotes,
        kAdmin,
        kSetup,
        kTools,
        kWindow,
        kHelp,
        kPopupCount
    };

    QMenu* popups[kPopupCount] = {};
    std::map<int, QAction*> items;

    // Builds the menus into bar. Items run their command through the command registry; an
    // item shows enabled only while the registry says its command is.
    void Build(QMenuBar* bar);
    QAction* Find(int id) const;
    // Enables and checks the items of menu (every menu for null) from the registry.
    void UpdateCommandUI(QMenu* menu = nullptr) const;
};
