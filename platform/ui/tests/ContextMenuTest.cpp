#include "ContextMenu.h"

#include "MenuTesting.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;

namespace {

QAction* Entry(QMenu* menu, const char* text)
{
    for (QAction* action : menu->actions())
    {
        if (action->text() == QLatin1String(text))
            return action;
    }
    return nullptr;
}

// Shows the menu and clicks the entry with the mouse, as a user does: through the menu's own
// mouse handling, not QAction::trigger. True when the menu was freed during the click.
bool ClickEntry(QMenu* menu, const char* text)
{
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* action = Entry(menu, text);
    EXPECT_NE(action, nullptr);
    auto clicking = std::make_shared<bool>(true);
    auto freed = std::make_shared<bool>(false);
    QObject::connect(menu, &QObject::destroyed, [clicking, freed] { *freed = *clicking; });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    *clicking = false;
    return *freed;
}

std::string Dump(QMenu* menu)
{
    std::string out;
    for (QAction* action : menu->actions())
    {
        if (action->isSeparator())
        {
            out += "-|";
            continue;
        }
        out += action->text().toStdString();
        if (action->data().toInt() != 0)
            out += "#" + std::to_string(action->data().toInt());
        if (!action->isEnabled())
            out += " off";
        if (action->isCheckable())
            out += action->isChecked() ? " [x]" : " [ ]";
        if (action->actionGroup() != nullptr)
            out += " excl";
        if (action->menu() != nullptr)
            out += " {" + Dump(action->menu()) + "}";
        out += "|";
    }
    return out;
}

} // namespace

// Guards the freed-menu crash: a command that runs a modal dialog's nested loop from inside the
// menu's mouse release let the menu be deleted under it.
TEST(ContextMenu, ModalCommandRunsOnceAfterTheMenuHasReturned)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ContextMenu menu(&window);
    int runs = 0;
    bool menuOpenWhenRun = true;
    bool menuAliveAfterDialog = false;
    auto command = [&] {
        ++runs;
        menuOpenWhenRun = menu.Menu()->isVisible();
        QDialog dialog(&window);
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        menuAliveAfterDialog = menu.Menu() != nullptr;
    };
    menu.Popup({MenuEntry::Command("Config", command), MenuEntry::Command("Print", [] {})},
               window.mapToGlobal(QPoint(20, 20)));

    EXPECT_FALSE(ClickEntry(menu.Menu(), "Config"));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(menuOpenWhenRun);
    EXPECT_TRUE(menuAliveAfterDialog);
}

TEST(ContextMenu, SecondPopupReplacesTheFirst)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ContextMenu menu(&window);
    std::string ran;
    // The first menu's entry pops the second, as a panel's "Config" entry does.
    auto second = [&] {
        ran += "again;";
        menu.Popup({MenuEntry::Command("Style", [&] { ran += "style;"; })},
                   window.mapToGlobal(QPoint(30, 30)));
    };
    menu.Popup({MenuEntry::Command("Again", second)}, window.mapToGlobal(QPoint(20, 20)));
    QPointer<QMenu> first = menu.Menu();

    EXPECT_FALSE(ClickEntry(first, "Again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    ASSERT_NE(menu.Menu(), nullptr);
    EXPECT_FALSE(ClickEntry(menu.Menu(), "Style"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran == "again;style;"; }, 5000));

    // Replaced while open: the open one closes and goes, its entries never run.
    QPointer<QMenu> open = menu.Menu();
    menu.Popup({MenuEntry::Command("Other", [&] { ran += "other;"; })}, QPoint(10, 10));
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 5000));
    EXPECT_TRUE(menu.Menu()->isVisible());
    ChooseAction(Entry(menu.Menu(), "Other"));
    EXPECT_EQ(ran, "again;style;other;");
}

// Guards a freed menu: a handler of the shown menu's own click that pops the next one (here
// tied straight to the menu's signal) must not free the menu whose mouse release is running.
TEST(ContextMenu, PopupFromInsideTheShownMenusEventKeepsItUntilItReturns)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ContextMenu menu(&window);
    menu.Popup({MenuEntry::Command("Next", [] {})}, window.mapToGlobal(QPoint(20, 20)));
    QPointer<QMenu> first = menu.Menu();
    QObject::connect(first, &QMenu::triggered, &window, [&] {
        menu.Popup({MenuEntry::Command("Style", [] {})}, window.mapToGlobal(QPoint(30, 30)));
    });

    EXPECT_FALSE(ClickEntry(first, "Next"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    ASSERT_NE(menu.Menu(), nullptr);
    EXPECT_TRUE(menu.Menu()->isVisible());
    menu.Menu()->close();
}

TEST(ContextMenu, CommandOfAGoneOwnerIsDropped)
{
    auto* window = new QWidget;
    window->resize(300, 200);
    window->show();
    int runs = 0;
    {
        ContextMenu menu(window);
        menu.Popup({MenuEntry::Command("Close", [&] { ++runs; })},
                   window->mapToGlobal(QPoint(20, 20)));
        EXPECT_FALSE(ClickEntry(menu.Menu(), "Close"));
    }
    delete window;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST(ContextMenu, BuildsTheEntriesAsListed)
{
    QWidget window;
    ContextMenu menu(&window);
    MenuEntry off = MenuEntry::Command(
        "Edit", [] {}, 3);
    off.enabled = false;
    MenuEntry ticked = MenuEntry::Command(
        "Sound", [] {}, 4);
    ticked.checkable = ticked.checked = true;
    std::vector<MenuEntry> kinds;
    for (const char* kind : {"Line", "Bar"})
    {
        kinds.push_back(MenuEntry::Command(kind, [] {}));
        kinds.back().checkable = true;
        kinds.back().checked = kinds.size() == 2;
        kinds.back().group = 1;
    }
    std::vector<MenuEntry> entries = CommandEntries({{1, "Add"}, {0, nullptr}, {2, "Delete"}}, {});
    entries.push_back(off);
    entries.push_back(ticked);
    entries.push_back(MenuEntry::Submenu("Kind", kinds));
    menu.Popup(entries, QPoint(0, 0));
    EXPECT_EQ(Dump(menu.Menu()),
              "Add#1|-|Delete#2|Edit#3 off|Sound#4 [x]|Kind {Line [ ] excl|Bar [x] excl|}|");
    EXPECT_EQ(menu.Menu()->parent(), &window);
    menu.Menu()->close();
}
