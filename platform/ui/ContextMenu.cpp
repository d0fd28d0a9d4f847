/*
 * Turns lists of MenuEntry into popup menus and runs the chosen command only after the event that
 * chose it. Popup replaces the menu of the call before and has Fill make the actions, one nested
 * call for each submenu. BindCommand joins an action's trigger to RunAfterEvent, which queues the
 * command for the owner. A command may therefore pop up another menu or rebuild the widget it was
 * chosen from.
 */
#include "ContextMenu.h"

#include <QActionGroup>
#include <QMenu>

#include <map>

namespace platform {

namespace {

void Fill(QMenu* menu, const std::vector<MenuEntry>& entries, QObject* owner)
{
    // Groups belong to one call, so a group number used again in a submenu makes a separate group
    // there.
    std::map<int, QActionGroup*> groups;
    for (const MenuEntry& entry : entries)
    {
        const QString text = QString::fromLatin1(entry.text.c_str());
        // Tested before the empty text, so a submenu without a text does not turn into a
        // separator.
        if (entry.submenu)
        {
            QMenu* sub = menu->addMenu(text);
            sub->menuAction()->setEnabled(entry.enabled);
            sub->menuAction()->setCheckable(entry.checkable);
            sub->menuAction()->setChecked(entry.checked);
            Fill(sub, entry.entries, owner);
            continue;
        }
        if (entry.text.empty())
        {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setData(entry.id);
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (entry.group != 0)
        {
            // A reference into the map: the first entry of a group finds null and stores the new
            // group for the later ones. The menu is its parent and frees it.
            QActionGroup*& group = groups[entry.group];
            if (group == nullptr)
                group = new QActionGroup(menu);
            group->addAction(action);
        }
        if (entry.command)
            BindCommand(action, owner, entry.command);
    }
}

} // namespace

MenuEntry MenuEntry::Command(std::string text, std::function<void()> command, int id)
{
    MenuEntry entry;
    entry.text = std::move(text);
    entry.command = std::move(command);
    entry.id = id;
    return entry;
}

MenuEntry MenuEntry::Choice(std::string text, std::function<void()> command, bool checked,
                            int group, int id)
{
    MenuEntry entry = Command(std::move(text), std::move(command), id);
    entry.checkable = true;
    entry.checked = checked;
    entry.group = group;
    return entry;
}

MenuEntry MenuEntry::Submenu(std::string text, std::vector<MenuEntry> entries)
{
    MenuEntry entry;
    entry.text = std::move(text);
    entry.submenu = true;
    entry.entries = std::move(entries);
    return entry;
}

std::vector<MenuEntry> CommandEntries(const std::vector<std::pair<int, const char*>>& items,
                                      const std::function<void(int)>& run)
{
    std::vector<MenuEntry> entries;
    for (const auto& [id, text] : items)
    {
        // Id 0 makes a separator, whatever its text. The other entries each hold their own copy of
        // run, so the caller's function need not outlive the call.
        if (id == 0)
            entries.push_back(MenuEntry::Separator());
        else
            entries.push_back(MenuEntry::Command(
                text, [run, command = id] { run(command); }, id));
    }
    return entries;
}

ContextMenu::ContextMenu(QObject* owner) : m_owner(owner) {}

ContextMenu::~ContextMenu()
{
    // Before the first Popup this is null, and deleting null does nothing.
    delete m_menu.data();
}

QMenu* ContextMenu::Menu() const
{
    return m_menu.data();
}

void ContextMenu::Popup(const std::vector<MenuEntry>& entries, QPoint at, QWidget* parent)
{
    // The old menu may still be on the stack (popped again from a handler of its own event):
    // it is hidden now and freed once control is back in the event loop.
    if (QMenu* old = m_menu.data())
    {
        old->hide();
        old->deleteLater();
    }
    // An owner that is not a widget gives null here, and the menu then has no parent.
    if (parent == nullptr)
        parent = qobject_cast<QWidget*>(m_owner);
    m_menu = new QMenu(parent);
    Fill(m_menu, entries, m_owner);
    // popup returns at once, while the menu is still open, so the menu has to live on in m_menu.
    m_menu->popup(at);
}

void RunAfterEvent(QObject* owner, std::function<void()> command)
{
    // Queued even when the caller is on the owner's own thread. If the owner is destroyed first,
    // Qt discards the call and the command never runs.
    QMetaObject::invokeMethod(owner, std::move(command), Qt::QueuedConnection);
}

void BindCommand(QAction* action, QObject* owner, std::function<void()> command)
{
    // With owner as the context, the connection ends when the owner does. Each trigger queues a
    // copy of the command, so the copy survives the action being deleted before it runs.
    QObject::connect(action, &QAction::triggered, owner,
                     [owner, command = std::move(command)] { RunAfterEvent(owner, command); });
}

} // namespace platform
