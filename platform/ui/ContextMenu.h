#pragma once
// The program's one pop-up menu. A window lists its entries and what each does; the menu is
// built, shown and kept here until the next one replaces it or its owner goes. The chosen
// entry's command runs only once the menu's own event has returned to the event loop (a queued
// call on the owner, dropped if the owner is gone by then), so a command may open a modal
// dialog, close its window or pop another menu with nothing freed under the menu. GUI thread.

#include <QPoint>
#include <QPointer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace platform {

struct MenuEntry
{
    std::string text; // empty, and not a submenu: a separator
    std::function<void()> command;
    int id = 0; // kept as the action's data
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    int group = 0; // entries of one menu sharing a group other than 0 are exclusive
    bool submenu = false;
    std::vector<MenuEntry> entries; // a submenu's, which may be none

    static MenuEntry Command(std::string text, std::function<void()> command, int id = 0);
    // An entry shown ticked or not; those of one group other than 0 are exclusive.
    static MenuEntry Choice(std::string text, std::function<void()> command, bool checked,
                            int group = 0, int id = 0);
    static MenuEntry Separator() { return {}; }
    static MenuEntry Submenu(std::string text, std::vector<MenuEntry> entries);
};

// One entry a command number, in order (0: a separator); the chosen number goes to run.
std::vector<MenuEntry> CommandEntries(const std::vector<std::pair<int, const char*>>& items,
                                      const std::function<void(int)>& run);

// One entry an item of a list of records with a text and a command number.
template <class Items>
std::vector<MenuEntry> ListEntries(const Items& items, const std::function<void(int)>& run)
{
    std::vector<MenuEntry> entries;
    for (const auto& item : items)
    {
        const int id = item.command;
        entries.push_back(MenuEntry::Command(
            item.text, [run, id] { run(id); }, id));
    }
    return entries;
}

class ContextMenu
{
public:
    // Commands run on owner. The menu is a child of the parent given to Popup, else of owner
    // when it is a widget, else a window of its own that goes with this.
    explicit ContextMenu(QObject* owner);
    ~ContextMenu();
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    // Closes and drops the menu shown before and shows one of entries at the global point at.
    void Popup(const std::vector<MenuEntry>& entries, QPoint at, QWidget* parent = nullptr);
    // The menu last shown (open or closed) until the next replaces it; null before the first.
    QMenu* Menu() const;

private:
    QObject* m_owner;
    QPointer<QMenu> m_menu;
};

// Runs command on owner once the event being handled now has returned to the event loop;
// dropped if owner is gone by then.
void RunAfterEvent(QObject* owner, std::function<void()> command);

// Binds an action of a menu or tool bar that is not built here (the menu bar, a window's
// system menu, a tool bar) to command, run after the menu's or button's event.
void BindCommand(QAction* action, QObject* owner, std::function<void()> command);

} // namespace platform
