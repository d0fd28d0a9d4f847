/*
 * Builds the main menu bar from a static table and keeps its items in step with CommandRegistry.
 * Build turns each row into an action, a separator or a submenu, and records actions by command id
 * and top-level menus by position. Choosing an action runs its id through the registry, gate
 * included, and opening a menu refreshes that menu's own items. Handlers are looked up when they
 * are needed, so a command may be registered after the menu is built.
 */
#include "MainMenu.h"

#include "CommandRegistry.h"
#include "ContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>

namespace {

// One row of a menu table. The sign of id picks the kind: positive is a command, 0 a separator
// whose text is not used, and negative a submenu whose rows Build adds itself.
struct Item
{
    int id; // 0: separator; kViewerMenu: the "Market Viewer" sub-menu; kPluginMenu: "Plugin"
    const char* text;
};

constexpr int kViewerMenu = -1;
constexpr int kPluginMenu = -2;

// The tools that plug-in packages add to.
const std::initializer_list<Item> kPluginItems = {{32923, "&Data Watch List"},
                                                  {32926, "&Network Tools"}};

struct Popup
{
    const char* title;
    // Only a view of an array. The rows live as long as kMenus because its braces initialize them
    // in place; a list assigned to a Popup later would be left dangling.
    std::initializer_list<Item> items;
};

// The position here is both the place on the bar and the index into popups, so reordering the rows
// changes what popups[p] means. In the texts a single ampersand marks the access key and a doubled
// one shows as an ampersand.
const Popup kMenus[MainMenu::kPopupCount] = {
    {"&File",
     {{32857, "&Logon"},
      {32858, "Log&out"},
      {32813, "&Switch Quote Server"},
      {32856, "Change &Password"},
      {0, ""},
      {57601, "&Open Desktop"},
      {57603, "&Save Desktop"},
      {32811, "&Close All Window"},
      {0, ""},
      {57665, "E&xit"}}},
    {"&Trade",
     {{32989, "&Montage"},
      {32931, "&Accounts"},
      {32936, "&Positions"},
      {32937, "&Bullets"},
      {32935, "&Orders"},
      {32947, "&Trades"},
      {32945, "&Short List"},
      {32997, "Ma&nual Order"},
      {33126, "Tri&gger Order"},
      {0, ""},
      {32946, "Trade &Log"},
      {32933, "&Event Log"},
      {32996, "Log &Files"},
      {32868, "&Report"},
      {32941, "Route Stat&us"},
      {32932, "Allo&cation"},
      {32944, "Stat&istic"}}},
    {"&Quotes",
     {{32987, "&Time/Sale"},
      {kViewerMenu, "&Market Viewer"},
      {33015, "&High Low Ticker"},
      {32988, "Top &List"},
      {32963, "L&1 Ticker"},
      {32909, "&ECN Time/Sale"},
      {32962, "ECN &BOOK"},
      {32985, "&Option Chain"},
      {32961, "&Chart"},
      {33124, "&NOII-TotalView"}}},
    {"&Admin",
     {{32865, "&Orders"},
      {32873, "&Trades"},
      {32866, "&Position"},
      {32998, "&Manual Order"},
      {0, ""},
      {32872, "Trader &Logons"},
      {32861, "&Accounts"},
      {32867, "Trading &Control"},
      {32871, "Tic&kets Report"},
      {32863, "&Deal Manager"},
      {32862, "&Branches"},
      {32869, "Account Mo&nitor"},
      {32870, "&ShortList"},
      {32877, "S&ymbol Control"},
      {32864, "&Filter"},
      {32773, "Onl&ine Traders"},
      {32876, "Position&Check"},
      {32774, "Order F&low"},
      {0, ""},
      {32772, "Load OM Lo&g"}}},
    {"&Setup",
     {{32801, "&Order Templates"},
      {32805, "&Trading Settings"},
      {32802, "&ECN List"},
      {32804, "&Network"},
      {32803, "&Hot Key"},
      {32911, "Other &Configuration"},
      {33105, "&Plug In..."}}},
    {"T&ools",
     {{32920, "&Alert && Trigger"},
      {32928, "&Basket"},
      {32922, "Market &Clock"},
      {32925, "&Internal Message"},
      {32927, "&News"},
      {33106, "&PlugIn Window"},
      {0, ""},
      {33016, "Pelmora Back&up"},
      {33017, "Pelmora &Restore"},
      {32921, "Auto &Upgrade"},
      {32934, "&Overnight BP Check"},
      {32924, "&Home"},
      {kPluginMenu, "P&lugin"},
      {0, ""},
      {33004, "User1"},
      {33005, "User2"},
      {33006, "User3"},
      {33007, "User4"},
      {33008, "User5"},
      {33009, "User6"},
      {33010, "User7"},
      {33011, "User8"},
      {33012, "User9"},
      {33013, "User10"}}},
    {"&Window",
     {{57650, "&Cascade"},
      {57651, "&Tile"},
      {57649, "&Arrange Icons"},
      {0, ""},
      {59400, "Tool Bar &1"},
      {59399, "Tool Bar &2"}}},
    {"&Help",
     {{33001, "Live &Chat Support"},
      {33002, "&System Notice"},
      {32814, "&Remote Assistance"},
      {32815, "&User Guide"},
      {32929, "U&pgrade"},
      {0, ""},
      {57664, "&About Pelmora..."}}},
};

// Market viewer sections 1 to 20.
constexpr int kFirstViewer = 32965;
// The ids run without a gap from 32965 to 32984. The next one, 32985, is Option Chain, so a larger
// count would collide with it.
constexpr int kViewerCount = 20;

} // namespace

void MainMenu::Build(QMenuBar* bar)
{
    auto add = [this](QMenu* menu, int id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        // The command runs once the menu has returned: it may open a modal dialog or close the
        // window whose menu this is.
        platform::BindCommand(action, action, [id] { CommandRegistry::Get().Run(id); });
        // One action is kept per id. Were an id listed twice, the later action would replace the
        // earlier one here, and the earlier would no longer be found or refreshed.
        items[id] = action;
    };
    for (int p = 0; p < kPopupCount; ++p)
    {
        QMenu* menu = bar->addMenu(QString::fromLatin1(kMenus[p].title));
        popups[p] = menu;
        // The connection ends with the menu, its context object, but the lambda also holds this,
        // so the MainMenu must outlive any showing of its menus.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { UpdateCommandUI(menu); });
        for (const Item& item : kMenus[p].items)
        {
            if (item.id == 0)
            {
                menu->addSeparator();
            }
            else if (item.id < 0)
            {
                QMenu* sub = menu->addMenu(QString::fromLatin1(item.text));
                QObject::connect(sub, &QMenu::aboutToShow, sub,
                                 [this, sub] { UpdateCommandUI(sub); });
                if (item.id == kViewerMenu)
                {
                    // The label counts from 1 and the id from 0: n = 4 gives Viewer 5 with id
                    // 32969.
                    for (int n = 0; n < kViewerCount; ++n)
                        add(sub, kFirstViewer + n, QStringLiteral("Viewer %1").arg(n + 1));
                }
                else
                {
                    // Any negative id other than kViewerMenu ends up here, so a further kind of
                    // submenu needs its own test first.
                    for (const Item& tool : kPluginItems)
                        add(sub, tool.id, QString::fromLatin1(tool.text));
                }
            }
            else
            {
                add(menu, item.id, QString::fromLatin1(item.text));
            }
        }
    }
    // Without a menu this refreshes every recorded item, giving them a state before any menu has
    // been opened.
    UpdateCommandUI();
}

QAction* MainMenu::Find(int id) const
{
    auto it = items.find(id);
    return it == items.end() ? nullptr : it->second;
}

void MainMenu::UpdateCommandUI(QMenu* menu) const
{
    const CommandRegistry& commands = CommandRegistry::Get();
    auto update = [&commands](int id, QAction* action) {
        action->setEnabled(commands.IsEnabled(id));
        bool checked = commands.IsChecked(id);
        // An item is checkable only while its command reports a check, so choosing an unchecked
        // one does not make Qt tick it. Qt may clear a checked one when it is chosen; the next
        // refresh sets it from the registry again.
        action->setCheckable(checked);
        action->setChecked(checked);
    };
    if (menu == nullptr)
    {
        for (const auto& [id, action] : items)
            update(id, action);
        return;
    }
    // Covers this menu's direct entries only; a submenu refreshes its own when it opens.
    for (QAction* action : menu->actions())
    {
        // Separators and submenus are no items.
        const int id = action->data().toInt();
        // An entry without data reads as id 0, which Build never records. Comparing the action as
        // well makes sure the entry is the one recorded for its id.
        auto item = items.find(id);
        if (item != items.end() && item->second == action)
            update(id, action);
    }
}
