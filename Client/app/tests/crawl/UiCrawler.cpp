/*
 * Goes through a Qt program's windows, tool bars and menus as a user would and collects what goes
 * wrong as problems. Each step is a Level: an action, the parent it is done in, and the thing it
 * opened. Open does the action, first reopening parents that have closed, and Diff compares scenes
 * to find what appeared. Explore hands that to Handle, which explores, answers or closes it by
 * kind, and exploring makes child levels of the same sort. Calm follows a step, clearing late
 * popups and modal dialogs and taking the recorded faults. Sets of seen classes and menu
 * signatures, shared by the whole run, keep the recursion from going round in circles.
 */
#include "UiCrawler.h"

#include "CGridCtrl.h"
#include "CWndFrm.h"
#include "CWndMdiFrm.h"
#include "UiRobot.h"
#include "WatchedApplication.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace robot {

namespace {

using namespace std::chrono_literals;

// Dialogs open inside dialogs this deep are gone through; deeper ones are only closed.
constexpr int kMaxDepth = 3;
// Things that appear one after another from one action (a box, then another) are handled up
// to this many.
constexpr int kMaxChain = 8;

// What a click on the menu bar's title i opened.
UiTask<> OpenMenuBarMenu(QWidget* frame, int index)
{
    // The cast holds because this action is used only by levels whose parent is the root, and the
    // root's widget is the main window.
    auto* bar = static_cast<QMainWindow*>(frame)->menuBar();
    const QList<QAction*> titles = bar->actions();
    if (index >= titles.size())
        co_return;
    co_await Click(bar, bar->actionGeometry(titles[index]).center());
    const auto open = [] { return OpenMenu() != nullptr; };
    // The result is not looked at: if no menu opened in time, Diff finds nothing new and the level
    // has nothing to explore.
    co_await Until(open, 10s);
}

// Menus are opened afresh for each entry and may have been filled differently since they were
// listed, so an entry counts as the same one only when both its position and its text still match.
// Null otherwise, and then nothing is chosen.
QAction* ActionAt(const QMenu* menu, int index, const QString& text)
{
    const QList<QAction*> actions = menu->actions();
    if (index >= actions.size() || EntryText(actions[index]) != text)
        return nullptr;
    return actions[index];
}

// Chooses entry index of the menu; a sub-menu entry waits for its menu to open.
UiTask<> ChooseAt(QWidget* parent, int index, QString text)
{
    auto* menu = qobject_cast<QMenu*>(parent);
    QAction* entry = menu == nullptr ? nullptr : ActionAt(menu, index, text);
    if (entry == nullptr)
        co_return;
    // Guarded, because choosing the entry may delete the menu it belongs to; a sub-menu that is
    // gone is not waited for.
    QPointer<QMenu> sub = entry->menu();
    const bool chosen = co_await Choose(menu, entry);
    if (!chosen || sub.isNull())
        co_return;
    const auto open = [sub] { return OpenMenu() == sub; };
    co_await Until(open, 10s);
}

// Where the user clicks a button: a check box or radio button on its mark, which with its text
// alone takes the click, others in their centre.
QPoint PressPoint(const QAbstractButton* button)
{
    // The x is 6 pixels from the left edge, or half the width of a very narrow button: 100 wide
    // gives 6, 8 wide gives 4.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return QPoint(std::min(6, button->width() / 2), button->height() / 2);
    return CentreOf(button);
}

// Presses the button only if the one at this index still has the text it was listed with. On a
// mismatch nothing is clicked, and the level that ran this finds nothing opened.
UiTask<> PressAt(QWidget* parent, int index, QString text)
{
    const std::vector<QAbstractButton*> buttons = Buttons(parent);
    if (index < static_cast<int>(buttons.size()) && buttons[index]->text() == text)
        co_await Click(buttons[index], PressPoint(buttons[index]));
}

// Looks up the bars and their actions with the same calls as CrawlToolBars, so the two indexes
// recorded there lead to the same button here. An index past the end does nothing.
UiTask<> PressToolButton(QWidget* frame, int bar, int index)
{
    const QList<QToolBar*> bars = frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    if (bar >= bars.size())
        co_return;
    const QList<QAction*> actions = bars[bar]->actions();
    if (index < actions.size())
    {
        if (QWidget* button = bars[bar]->widgetForAction(actions[index]))
            co_await Click(button);
    }
}

// The n-th descendant widget of root, in the order findChildren gives.
QWidget* Descendant(QWidget* root, int n)
{
    // A negative index stands for root itself; ClickTargets records -1 for a click on the window's
    // own surface.
    if (n < 0)
        return root;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    return n < all.size() ? all[n] : nullptr;
}

// The target is looked up again by its index, since the window may have been closed and opened
// anew after the targets were listed. A missing or out-of-range widget is skipped.
UiTask<> RightClickAt(QWidget* window, int descendant, QPoint at)
{
    if (QWidget* target = Descendant(window, descendant))
        co_await Click(target, at, Qt::RightButton);
}

// The widget that shows a window's content: an MDI window's pane, or the window itself.
QWidget* ContentOf(QWidget* thing)
{
    // A sub-window without a content widget is returned as it is, so callers get a non-null result
    // for a non-null argument.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(thing); sub != nullptr && sub->widget())
        return sub->widget();
    return thing;
}

// The grids the user sees in root's window, in the order findChildren gives.
std::vector<CGridCtrl*> GridsOf(QWidget* root)
{
    std::vector<CGridCtrl*> grids;
    for (QWidget* w : root->findChildren<QWidget*>())
    {
        // findChildren also returns what lies inside dialogs parented to this window; comparing
        // window() leaves their grids out, so the indexes count only grids shown in this very
        // window.
        if (auto* grid = dynamic_cast<CGridCtrl*>(w);
            grid != nullptr && grid->isVisible() && grid->window() == root->window())
            grids.push_back(grid);
    }
    return grids;
}

// The centre of a row of a grid in its viewport, scrolled into view as the user scrolls to it:
// the first row of the grid, or the one in the middle of its rows. False when it has no such
// row (a middle row needs three).
bool RowPoint(CGridCtrl* grid, bool middle, QPoint& at)
{
    const int fixed = grid->GetFixedRowCount();
    const int rows = grid->GetRowCount() - fixed;
    if (rows <= 0 || (middle && rows < 3) || grid->GetColumnCount() <= 0)
        return false;
    // Fixed rows are headings and are stepped over. With 1 fixed row and 11 rows in all there are
    // 10 data rows: the first is row 1, the middle one is 1 + 10 / 2 = 6.
    const int row = fixed + (middle ? rows / 2 : 0);
    // The first column that is not fixed, or the last column when all are fixed: 2 fixed of 2
    // columns gives min(2, 1) = 1.
    const int col = std::min(grid->GetFixedColumnCount(), grid->GetColumnCount() - 1);
    // Scrolling has to come before the rectangle is read, or the point would belong to the place
    // the cell had earlier.
    grid->EnsureVisible(row, col);
    CRect cell;
    if (!grid->GetCellRect(row, col, &cell))
        return false;
    at = QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    return true;
}

// Adds to done only when the double-click was delivered, so a grid that has gone or has no
// suitable row does not count as tried.
UiTask<> DoubleClickRow(QWidget* root, int index, bool middle, int* done)
{
    const std::vector<CGridCtrl*> grids = GridsOf(root);
    QPoint at;
    if (index >= static_cast<int>(grids.size()) || !RowPoint(grids[index], middle, at))
        co_return;
    if (co_await DoubleClick(grids[index]->viewport(), at))
        ++*done;
}

// One key press to try in a grid; name is the text shown for it in the step's path.
struct GridKey
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};

// The keys that act on a grid's rows, pressed with its first row clicked.
const GridKey kGridKeys[] = {{Qt::Key_Return, {}, "Enter"},
                             {Qt::Key_Delete, {}, "Delete"},
                             {Qt::Key_Insert, {}, "Insert"},
                             {Qt::Key_F2, {}, "F2"},
                             {Qt::Key_F3, {}, "F3"},
                             {Qt::Key_F4, {}, "F4"},
                             {Qt::Key_F5, {}, "F5"},
                             {Qt::Key_F6, {}, "F6"},
                             {Qt::Key_F7, {}, "F7"},
                             {Qt::Key_F8, {}, "F8"},
                             {Qt::Key_F9, {}, "F9"},
                             {Qt::Key_F10, {}, "F10"},
                             {Qt::Key_F11, {}, "F11"},
                             {Qt::Key_F12, {}, "F12"},
                             {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"}};

UiTask<> KeyInGrid(QWidget* root, int index, GridKey key, int* done)
{
    const std::vector<CGridCtrl*> grids = GridsOf(root);
    QPoint at;
    if (index >= static_cast<int>(grids.size()) || !RowPoint(grids[index], false, at))
        co_return;
    // The click may close the window and delete the grid, so the viewport is held by a guarded
    // pointer. The modal dialog in front is remembered before the click, so a different one
    // afterwards shows that the click opened or closed something.
    const QPointer<QWidget> view = grids[index]->viewport();
    QWidget* const modal = ActiveModal();
    if (!co_await Click(view, at))
        co_return;
    // A click that opened something leaves the key to what it opened: the crawl goes there.
    if (view.isNull() || !view->isVisible() || ActiveModal() != modal || OpenMenu() != nullptr)
        co_return;
    co_await Key(view, key.key, key.modifiers);
    ++*done;
}

// Names the object's real type, not the static QWidget, and needs a non-null widget. The demangler
// allocates its result with malloc, hence the deleter std::free; when demangling fails the mangled
// name is returned, which still tells classes apart.
std::string ClassName(const QWidget* w)
{
    const char* mangled = typeid(*w).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

// The class a window is known by: its window class, else its content's type.
std::string WindowClass(QWidget* thing)
{
    QWidget* content = ContentOf(thing);
    if (auto* wnd = dynamic_cast<CWndFrm*>(content); wnd != nullptr && wnd->GetRuntimeClass())
        return wnd->GetRuntimeClass()->name;
    return ClassName(content);
}

// Qt's own editors, whose right-click menu is Qt's.
bool IsQtEditor(const QWidget* w)
{
    // Looks at the widget and two parents up, because a click lands on an inner part: the viewport
    // of a text edit, or the line edit inside a spin box.
    for (int up = 0; w != nullptr && up < 3; ++up, w = w->parentWidget())
    {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
    }
    return false;
}

// The points a user right-clicks in a window: every widget that takes the click, and in a
// grid its heading, its first row and the space below its rows. Each is the index of the
// widget among the window's descendants and a point in it.
std::vector<std::pair<int, QPoint>> ClickTargets(QWidget* window, bool gridsOnly)
{
    // The same call and order as in Descendant, so an index into this list finds the same widget
    // again as long as the window is built the same way.
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    std::vector<std::pair<int, QPoint>> targets;
    std::set<std::pair<QWidget*, int>> seen;
    auto add = [&](QWidget* w, QPoint at) {
        if (!Reachable(w, at))
            return;
        QWidget* top = w->window();
        // The click goes to the deepest child at the point, which may differ from w: the centre of
        // a panel often falls on a button in it. The target is recorded for the widget really hit,
        // with the point moved into its coordinates.
        QWidget* hit = top->childAt(w->mapTo(top, at));
        if (hit == nullptr || IsQtEditor(hit))
            return;
        const QPoint there = hit->mapFrom(top, w->mapTo(top, at));
        // One click per widget, but for the rows of a grid or list.
        const bool rows = qobject_cast<QAbstractScrollArea*>(hit->parentWidget()) != nullptr;
        // Several widgets may resolve to the same hit; only the first is kept. For a scroll area's
        // viewport the height is part of the key, so a grid's heading at y 10 and its first row at
        // y 30 stay two targets, while for other widgets the key is always 0.
        if (!seen.insert({hit, rows ? there.y() : 0}).second)
            return;
        const int index = static_cast<int>(all.indexOf(hit));
        targets.emplace_back(hit == window ? -1 : index, there);
    };
    if (!gridsOnly)
        add(window, CentreOf(window));
    for (QWidget* w : all)
    {
        if (!w->isVisible())
            continue;
        if (auto* grid = dynamic_cast<CGridCtrl*>(w))
        {
            QWidget* view = grid->viewport();
            CRect cell;
            // In a grid without columns this is -1, which is why the calls below raise it to 0.
            const int col = std::min(grid->GetFixedColumnCount(), grid->GetColumnCount() - 1);
            if (grid->GetFixedRowCount() > 0 && grid->GetCellRect(0, std::max(col, 0), &cell))
                add(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
            if (grid->GetRowCount() > grid->GetFixedRowCount() &&
                grid->GetCellRect(grid->GetFixedRowCount(), std::max(col, 0), &cell))
                add(view, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
            // The space below the rows is used only if more than 8 pixels are left, and the click
            // goes to its middle: a last row ending at 100 in a viewport 200 high gives y 150.
            if (grid->GetRowCount() > 0 &&
                grid->GetCellRect(grid->GetRowCount() - 1, std::max(col, 0), &cell) &&
                cell.bottom + 8 < view->height())
                add(view, QPoint(view->width() / 2, (cell.bottom + view->height()) / 2));
            // A grid has its own points above, so its centre is not added as well. Its child
            // widgets still come up in this loop by themselves.
            continue;
        }
        if (!gridsOnly)
            add(w, CentreOf(w));
    }
    return targets;
}

// The first visible and enabled button with this role, over all the dialog's button boxes; null
// when there is none, which callers take as a sign to answer in another way.
QAbstractButton* ButtonOfRole(QWidget* dialog, QDialogButtonBox::ButtonRole role)
{
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    {
        for (QAbstractButton* button : box->buttons())
        {
            if (box->buttonRole(button) == role && button->isVisible() && button->isEnabled())
                return button;
        }
    }
    return nullptr;
}

} // namespace

// Entries and buttons the crawl counts as skipped instead of choosing, since the session would not
// go on after them. The match is exact, so a caller removes the '&' mnemonic first.
const std::set<QString>& UiCrawler::SessionEnders()
{
    static const std::set<QString> names = {"Logout", "Exit", "Auto Upgrade"};
    return names;
}

UiCrawler::UiCrawler(QMainWindow* frame, Setup setup)
    : m_frame(frame), m_setup(std::move(setup)), m_start(std::chrono::steady_clock::now())
{
    // The root has a way to be found but no action: once the main window is gone, Open returns
    // nothing for it, and so for each level that would have to be reopened through it.
    m_root.open = frame;
    m_root.find = [this]() -> QWidget* { return m_frame; };
    m_root.path = "Pelmora";
}

std::string UiCrawler::Text(const QString& text)
{
    return text.toStdString();
}

void UiCrawler::Log(const std::string& path) const
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_start)
                        .count();
    std::printf("crawl %6.1f s: %s\n", static_cast<double>(ms) / 1000, path.c_str());
    // Flushed at once, so the last line printed names the step under way if the program crashes or
    // hangs in it.
    std::fflush(stdout);
}

void UiCrawler::Problem(const std::string& what)
{
    std::printf("crawl problem: %s\n", what.c_str());
    m_problems.push_back(what);
}

// Called at the end of Calm, so a fault is put down to the step just finished.
void UiCrawler::TakeFaults(const std::string& after)
{
    for (const std::string& fault : WatchedApplication::TakeFaults())
        Problem(fault + ", after " + after);
}

// A hidden widget counts as closed, even while its object still exists.
bool UiCrawler::IsOpen(const QWidget* w)
{
    return w != nullptr && w->isVisible();
}

// Takes the picture that Diff compares with later: the popup, the modal dialog, the visible MDI
// windows and the other visible top-level windows. Each window is stored under its address with a
// guarded pointer beside it, so a later look can tell whether it was deleted.
UiCrawler::Scene UiCrawler::Now() const
{
    Scene scene;
    scene.popup = QApplication::activePopupWidget();
    scene.modal = ActiveModal();
    if (m_frame.isNull())
        return scene;
    if (auto* mdi = m_frame->findChild<QMdiArea*>())
    {
        for (QMdiSubWindow* sub : mdi->subWindowList())
        {
            if (sub->isVisible())
                scene.windows.emplace(sub, sub);
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
    {
        // Popups are kept in scene.popup instead, and tool tips come and go by themselves; counted
        // as windows, they would be taken for something the last action opened.
        if (top != m_frame && top->isVisible() && !(top->windowType() == Qt::Popup) &&
            !(top->windowType() == Qt::ToolTip) && top->windowType() != Qt::Desktop)
            scene.windows.emplace(top, top);
    }
    return scene;
}

UiCrawler::Kind UiCrawler::KindOf(QWidget* w)
{
    if (w == nullptr)
        return Kind::None;
    if (qobject_cast<QMenu*>(w))
        return Kind::Menu;
    if (qobject_cast<QMessageBox*>(w))
        return Kind::Box;
    // These and the message box are QDialogs too, so they must be tested before the general
    // QDialog case, or they would be explored like the program's own dialogs.
    if (qobject_cast<QFileDialog*>(w) || qobject_cast<QAbstractPrintDialog*>(w) ||
        qobject_cast<QColorDialog*>(w) || qobject_cast<QFontDialog*>(w) ||
        qobject_cast<QInputDialog*>(w))
        return Kind::StdDialog;
    if (qobject_cast<QDialog*>(w))
        return Kind::Dialog;
    return Kind::Window;
}

// Returns one new thing at a time, the frontmost first: a popup, then a modal dialog, then a
// window. Explore calls it again after handling each, so a box and the window behind it are both
// reached.
UiCrawler::Appeared UiCrawler::Diff(const Scene& before) const
{
    const Scene now = Now();
    if (now.popup && now.popup != before.popup)
        return {KindOf(now.popup), now.popup};
    if (now.modal && now.modal != before.modal)
        return {KindOf(now.modal), now.modal};
    for (const auto& [w, alive] : now.windows)
    {
        const auto was = before.windows.find(w);
        // A new window may get the address of one deleted since the earlier picture. The address
        // is then known but its old guarded pointer is null, so the window still counts as new.
        if (was == before.windows.end() || was->second.isNull())
            return {KindOf(w), alive};
    }
    return {};
}

// Makes sure the level's thing is open and in front, and returns it, or nothing when that fails.
// In order: the widget it had, the one find gives, then the action done again in the reopened
// parent. For a button in a dialog opened from a menu, this replays the menu title, the entry and
// the click.
UiTask<UiCrawler::Appeared> UiCrawler::Open(Level& level)
{
    if (!IsOpen(level.open) && level.find)
        level.open = level.find();
    if (IsOpen(level.open))
    {
        // A window in front, as it was shown, before anything in it is clicked.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(level.open.data()))
        {
            if (sub->isMinimized() || sub->isMaximized())
                sub->showNormal();
            // The active window is left alone, so activation is asked for only when another one is
            // in front.
            if (sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() != sub)
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        co_return Appeared{KindOf(level.open), level.open};
    }
    // Without an action, as for the root and the windows open at the start, a closed thing cannot
    // be brought back.
    if (!level.act)
        co_return Appeared{};
    QWidget* parentThing = nullptr;
    if (level.parent != nullptr)
    {
        const Appeared parent = co_await Open(*level.parent);
        if (parent.widget.isNull())
            co_return Appeared{};
        parentThing = parent.widget;
    }
    // Taken after the parents are open and just before the action, so that Diff reports only what
    // this action brought. Explore goes on using this picture, which is why it is stored in the
    // level.
    level.before = Now();
    Log(level.path);
    co_await level.act(parentThing);
    const Appeared appeared = Diff(level.before);
    level.open = appeared.widget;
    co_return appeared;
}

// Does the level's action and deals with what comes of it until nothing new is left: if a box
// appears and a dialog follows it, the first round answers the box, the second closes the dialog,
// and the third finds nothing. The limit ends the loop when something refuses to go away.
UiTask<> UiCrawler::Explore(Level& level, int depth)
{
    Appeared appeared = co_await Open(level);
    for (int chain = 0; chain < kMaxChain && !appeared.widget.isNull(); ++chain)
    {
        co_await Handle(level, appeared, depth);
        appeared = Diff(level.before);
    }
}

UiTask<> UiCrawler::Handle(Level& level, Appeared appeared, int depth)
{
    // Guarded, because exploring may close and delete the thing while this coroutine waits.
    const QPointer<QWidget> w = appeared.widget;
    // The level's own thing is gone through, opened again as needed; anything else that
    // came with it is only answered or closed.
    const bool own = w == level.open;
    switch (appeared.kind)
    {
    case Kind::None:
        break;
    case Kind::Box:
        co_await AnswerBox(w);
        break;
    case Kind::StdDialog:
        co_await AnswerStdDialog(w);
        break;
    case Kind::Menu:
        // ExploreMenu closes the popups itself before choosing anything, so no Close follows here.
        if (own)
            co_await ExploreMenu(level, static_cast<QMenu*>(w.data()), depth);
        else
            co_await Close(w);
        break;
    case Kind::Dialog:
        ++m_counts.dialogs;
        // Buttons and grid actions add one to the depth. Dialogs nested at depths 0 to 3 are
        // explored; one at depth 4 is only counted and closed.
        if (own && depth <= kMaxDepth)
            co_await ExploreDialog(level, depth);
        // Exploring may have closed the dialog and opened it again as another widget. level.open
        // then holds the present one, while w may be null.
        co_await Close(own ? level.open : w);
        break;
    case Kind::Window:
        if (auto* wnd = dynamic_cast<CWndFrm*>(w.data()); wnd != nullptr && wnd->IsPoppedOut())
        {
            // Popped out of its frame: docked again, as its frame menu does.
            wnd->Dock();
            co_await Idle();
            break;
        }
        if (own && depth <= kMaxDepth)
        {
            // The first window of a class is explored and, while it is still open, its action is
            // repeated for a second one. The second window of the class is turned to another
            // symbol, and later ones are only closed.
            if (co_await ExploreWindow(level, depth))
            {
                if (level.act)
                    co_await SecondWindow(level, depth);
            }
            else if (m_secondClasses.insert(WindowClass(w)).second)
            {
                co_await TurnToOtherSymbol(w);
            }
        }
        co_await Close(own ? level.open : w);
        break;
    }
}

// Lists the menu's entries, closes it, and then explores each entry as a level of its own that
// opens the menu again. The entries are copied by value, since the menu object may not outlive its
// closing.
UiTask<> UiCrawler::ExploreMenu(Level& level, QMenu* menu, int depth)
{
    struct Entry
    {
        int index;
        QString text;
        bool enabled;
        bool submenu;
    };
    std::vector<Entry> entries;
    // A menu with the same scope and the same visible texts is gone through once: scope A with
    // Copy and Paste gives "A:Copy|Paste|". Qt's own edit menu leaves the scope out, so it is not
    // repeated for each window class.
    std::string signature = menu->objectName() == "qt_edit_menu" ? "qt:" : level.scope + ":";
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        if (actions[i]->isSeparator() || !actions[i]->isVisible())
            continue;
        entries.push_back(
            {i, EntryText(actions[i]), actions[i]->isEnabled(), actions[i]->menu() != nullptr});
        signature += Text(entries.back().text) + "|";
    }
    // Closes the whole stack of open menus, the parents included, with Escape as a user does; a
    // popup that ignores the key is closed directly.
    while (QWidget* popup = QApplication::activePopupWidget())
    {
        co_await Key(popup, Qt::Key_Escape);
        if (QApplication::activePopupWidget() == popup)
            popup->close();
    }
    // Tested only after the popups are closed, so a menu already known does not stay open either.
    if (!m_seenMenus.insert(signature).second)
        co_return;
    // Entries that close the window go last, so the others find it open.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const Entry& e) { return !e.text.startsWith("Close"); });
    for (const Entry& entry : entries)
    {
        if (!entry.enabled)
        {
            ++m_counts.disabled;
            continue;
        }
        if (SessionEnders().count(entry.text) != 0)
        {
            ++m_counts.skipped;
            continue;
        }
        Level child;
        child.parent = &level;
        // Not a coroutine itself: it returns ChooseAt's task, which keeps its own copies of index
        // and text. Nothing then depends on the lambda's captures while the task is suspended.
        child.act = [index = entry.index, text = entry.text](QWidget* parent) {
            return ChooseAt(parent, index, text);
        };
        child.path = level.path + " > " + Text(entry.text);
        child.scope = level.scope;
        child.counter = level.counter;
        // Only entries that do something are counted, under the counter inherited from the level,
        // which is the commands for menus of the menu bar. A sub-menu's entries are counted when
        // it is explored in turn.
        if (!entry.submenu)
            ++*(level.counter != nullptr ? level.counter : &m_counts.entries);
        // The depth stays the same, as a sub-menu does not nest windows.
        co_await Explore(child, depth);
        co_await Calm(level, child.path);
    }
}

UiTask<> UiCrawler::ExploreButtons(Level& level, int depth)
{
    // The number is taken once. The buttons themselves are fetched anew in each round, because
    // pressing one may close or rebuild the window.
    const int count = static_cast<int>(Buttons(ContentOf(level.open)).size());
    for (int i = 0; i < count; ++i)
    {
        const Appeared open = co_await Open(level);
        if (open.widget.isNull())
            break;
        const std::vector<QAbstractButton*> buttons = Buttons(ContentOf(open.widget));
        // The reopened window has fewer buttons than at first, so the remaining indexes have
        // nothing to point to.
        if (i >= static_cast<int>(buttons.size()))
            break;
        QAbstractButton* button = buttons[i];
        const QString text = button->text();
        if (!button->isEnabled())
        {
            ++m_counts.disabled;
            continue;
        }
        // The mnemonic is removed for comparing and logging only; PressAt compares with the
        // untouched text, so that one is captured.
        QString shown = text;
        shown.remove('&');
        if (SessionEnders().count(shown) != 0)
        {
            ++m_counts.skipped;
            continue;
        }
        if (!Reachable(button, PressPoint(button)))
        {
            Log(level.path + " [" + Text(shown) + "] out of reach");
            continue;
        }
        Level child;
        child.parent = &level;
        child.act = [i, text](QWidget* parent) { return PressAt(ContentOf(parent), i, text); };
        child.path = level.path + " [" + Text(shown) + "]";
        child.scope = level.scope;
        child.counter = &m_counts.entries;
        ++m_counts.buttons;
        co_await Explore(child, depth + 1);
        co_await Calm(level, child.path);
    }
}

// The buttons are tried each time a dialog is explored, since what they do may depend on where it
// was opened; its grids and their menus are gone through once per class. The server outage happens
// once in a run, with the first dialog explored still open.
UiTask<> UiCrawler::ExploreDialog(Level& level, int depth)
{
    if (!m_outageDone && m_setup.stopServers)
        co_await ServerOutage(level);
    co_await ExploreButtons(level, depth);
    // A button such as Cancel has probably closed the dialog by now, so it is opened again before
    // its grids are used.
    const Appeared open = co_await Open(level);
    if (open.widget.isNull() || !m_dialogClasses.insert(ClassName(open.widget)).second)
        co_return;
    co_await ContextMenus(level, depth, true);
    co_await GridActions(level, depth);
}

// Returns false when a window of this class was explored before; Handle then treats this one as a
// further window. The level's window must be open, as its class is read at once.
UiTask<bool> UiCrawler::ExploreWindow(Level& level, int depth)
{
    const std::string cls = WindowClass(level.open);
    // Entered before the exploring starts, so a window that opens another of its own class does
    // not lead to endless recursion.
    if (!m_crawledClasses.insert(cls).second)
        co_return false;
    ++m_counts.windows;
    // The children inherit this scope, so a menu is remembered per window class: the same entries
    // in another class are tried again.
    level.scope = cls;
    // The grids first: a button or a menu entry may close the window for good.
    co_await GridActions(level, depth);
    co_await ExploreButtons(level, depth);
    co_await ContextMenus(level, depth, false);
    co_return true;
}

UiTask<> UiCrawler::SecondWindow(Level& level, int depth)
{
    // Opened by the same action from the same parent while the first window is still there. The
    // first is then part of the picture taken before, so only a really new window is found; if the
    // action just brings the first one forward, nothing more happens.
    Level second;
    second.parent = level.parent;
    second.act = level.act;
    second.path = level.path + " (a second one)";
    second.scope = level.scope;
    second.counter = level.counter;
    co_await Explore(second, depth);
    co_await Calm(level, second.path);
}

UiTask<> UiCrawler::TurnToOtherSymbol(QWidget* opened)
{
    const QPointer<QWidget> window = opened;
    ++m_counts.secondWindows;
    Log(WindowClass(window) + " turned to " + Text(m_setup.otherSymbol));
    // Brought forward by a click on its title bar, then the symbol typed into it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.data()); sub && sub->widget())
        co_await Click(sub, QPoint(sub->width() / 2, sub->widget()->geometry().top() / 2));
    // The click or the typing may close the window or raise a dialog. Keys sent after that would
    // go to the wrong place, so this is tested before each of the two.
    if (window.isNull() || !window->isVisible() || ActiveModal() != nullptr)
        co_return;
    co_await Type(ContentOf(window), m_setup.otherSymbol);
    if (!window.isNull() && window->isVisible() && ActiveModal() == nullptr)
        co_await Key(ContentOf(window), Qt::Key_Return);
}

// Each visible grid gets 17 steps: two double-clicks and the 15 keys of kGridKeys. Each step is
// its own level, so a window closed by one is opened again for the next.
UiTask<> UiCrawler::GridActions(Level& level, int depth)
{
    const Appeared open = co_await Open(level);
    if (open.widget.isNull())
        co_return;
    const int grids = static_cast<int>(GridsOf(ContentOf(open.widget)).size());
    for (int grid = 0; grid < grids; ++grid)
    {
        const std::string where = level.path + " | grid " + std::to_string(grid + 1) + " ";
        for (const bool middle : {false, true})
        {
            Level child;
            child.parent = &level;
            // Takes the counter's address, because only the action knows whether the click or key
            // was really delivered. The counters belong to the crawler and so outlive the step.
            child.act = [grid, middle, done = &m_counts.doubleClicks](QWidget* parent) {
                return DoubleClickRow(ContentOf(parent), grid, middle, done);
            };
            child.path = where + (middle ? "double-click a middle row" : "double-click row 1");
            child.scope = level.scope;
            child.counter = &m_counts.entries;
            co_await Explore(child, depth + 1);
            co_await Calm(level, child.path);
        }
        for (const GridKey& key : kGridKeys)
        {
            Level child;
            child.parent = &level;
            child.act = [grid, key, done = &m_counts.keys](QWidget* parent) {
                return KeyInGrid(ContentOf(parent), grid, key, done);
            };
            child.path = where + "row 1, " + key.name;
            child.scope = level.scope;
            child.counter = &m_counts.entries;
            co_await Explore(child, depth + 1);
            co_await Calm(level, child.path);
        }
    }
}

// Stops the servers, waits until the program notices, starts them and waits for it to log on
// again. ExploreDialog tests only stopServers; startServers and loggedOn are called untested, so a
// setup that gives the first must give all three.
UiTask<> UiCrawler::ServerOutage(Level& level)
{
    // Set before anything is awaited, so no dialog met on the way starts a second outage.
    m_outageDone = true;
    Log(level.path + " | the servers stop");
    m_setup.stopServers();
    const auto lost = [this] { return !m_setup.loggedOn(); };
    // A timeout is noted, but the servers are started again all the same, or the rest of the crawl
    // would run without them.
    if (!co_await Until(lost, 30s))
        Problem("the program did not see the servers stop, at " + level.path);
    Log(level.path + " | the servers start again");
    m_setup.startServers();
    // What the program says meanwhile is answered; its lost-connection dialogs close by
    // themselves once it is back.
    const auto end = std::chrono::steady_clock::now() + 60s;
    const auto back = [this] { return m_setup.loggedOn(); };
    while (!m_setup.loggedOn() && std::chrono::steady_clock::now() < end)
    {
        QWidget* modal = ActiveModal();
        // The dialog the crawl stands in is not touched, and other dialogs are left to close by
        // themselves; only message boxes are answered. With none there, the wait lasts a second at
        // most, so a box that comes later is seen soon.
        if (modal != nullptr && modal != level.open && KindOf(modal) == Kind::Box)
            co_await AnswerBox(modal);
        else
            co_await Until(back, 1s);
    }
    if (!m_setup.loggedOn())
        Problem("the program did not log on again after the servers came back, at " + level.path);
    co_await Calm(level, level.path + " | the servers are back");
}

// Right-clicks each target in a level of its own and explores the menu that comes. In an index, -2
// is the title bar, -1 the window's own surface, and 0 and up a descendant.
UiTask<> UiCrawler::ContextMenus(Level& window, int depth, bool gridsOnly)
{
    const Appeared open = co_await Open(window);
    if (open.widget.isNull())
        co_return;
    std::vector<std::pair<int, QPoint>> targets = ClickTargets(ContentOf(open.widget), gridsOnly);
    // The title bar of an MDI window: its frame menu.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(open.widget.data()); sub && sub->widget())
        targets.emplace_back(-2, QPoint(sub->width() / 2, sub->widget()->geometry().top() / 2));
    for (const auto& [index, at] : targets)
    {
        Level child;
        child.parent = &window;
        // The title bar belongs to the MDI sub-window, so -2 clicks the parent itself; the other
        // points were measured in the content and are clicked there.
        child.act = [index = index, at = at](QWidget* parent) {
            return index == -2 ? RightClickAt(parent, -1, at)
                               : RightClickAt(ContentOf(parent), index, at);
        };
        child.path = window.path + " | right-click " +
                     (index < 0 ? std::string("window") : std::to_string(index));
        child.scope = window.scope;
        child.counter = &m_counts.entries;
        co_await Explore(child, depth);
        co_await Calm(window, child.path);
    }
}

// Answers a box with a different button each time the same text comes up, so that over the run the
// program is taken down each path.
UiTask<> UiCrawler::AnswerBox(QWidget* box)
{
    auto* message = qobject_cast<QMessageBox*>(box);
    const std::vector<QAbstractButton*> buttons = Buttons(box);
    ++m_counts.boxes;
    // AnswerStdDialog and Close pass on whatever modal dialog is in front, so this need not be a
    // message box; anything else is closed.
    if (message == nullptr || buttons.empty())
    {
        co_await Close(box);
        co_return;
    }
    const std::string text = Text(message->text());
    // Counts from 0 for a text not met before. With two buttons, the first, second and third time
    // give n = 0, 1 and 2 and so press the first, the second and again the first.
    const int n = m_boxAnswers[text]++;
    QAbstractButton* answer = buttons[static_cast<size_t>(n) % buttons.size()];
    Log("box \"" + text.substr(0, 80) + "\" [" + Text(answer->text()) + "]");
    // Clicking may delete the box, so the wait below goes through a guarded pointer.
    const QPointer<QWidget> shown = box;
    co_await Click(answer);
    if (!co_await Closed(shown, 15s))
        Problem("a message box stayed open: " + text);
}

// The path to enter into a file dialog, or an empty string when it should be cancelled: for a
// dialog that is no file dialog or asks for a folder, without a scratch folder, or when nothing
// fitting has been saved yet.
std::string UiCrawler::FileFor(QWidget* w) const
{
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (dialog == nullptr || m_setup.scratchFolder.empty() ||
        dialog->fileMode() == QFileDialog::Directory)
        return {};
    // The patterns of its filters that name files by their extension ("*.dsk"): "*" and "*.*"
    // would offer every file saved, whatever it holds.
    std::vector<QString> patterns;
    for (const QString& filter : dialog->nameFilters())
    {
        const qsizetype open = filter.lastIndexOf('(');
        const qsizetype close = filter.lastIndexOf(')');
        // A filter such as "Desktop (*.dsk *.txt)" gives the list "*.dsk *.txt" and so two
        // patterns. A filter without brackets is taken as the list itself.
        const QString list =
            open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        for (const QString& pattern : list.split(' ', Qt::SkipEmptyParts))
        {
            if (pattern.startsWith("*.") && pattern != "*.*")
                patterns.push_back(pattern);
        }
    }
    // A new name for each save, numbered by the files saved so far: with two saved and the pattern
    // "*.dsk", mid(2) gives "dsk" and the name is crawl3.dsk. The dialog's own default suffix goes
    // before the pattern.
    if (dialog->acceptMode() == QFileDialog::AcceptSave)
    {
        QString suffix = dialog->defaultSuffix();
        if (suffix.isEmpty() && !patterns.empty())
            suffix = patterns.front().mid(2);
        return m_setup.scratchFolder + "/crawl" + std::to_string(m_saved.size() + 1) +
               (suffix.isEmpty() ? "" : "." + Text(suffix));
    }
    // For opening, the newest saved file that matches one of the patterns. Since the crawl saved
    // it itself, the program gets to read back its own output.
    for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved)
    {
        const QString name = QString::fromStdString(*saved).section('/', -1);
        for (const QString& pattern : patterns)
        {
            if (QDir::match(pattern, name))
                return *saved;
        }
    }
    return {};
}

// Accepts a file dialog when FileFor has a path for it, accepts a print dialog once, and cancels
// in the remaining cases.
UiTask<> UiCrawler::AnswerStdDialog(QWidget* opened)
{
    const QPointer<QWidget> dialog = opened;
    QAbstractButton* button = nullptr;
    if (const std::string file = FileFor(dialog); !file.empty())
    {
        auto* files = static_cast<QFileDialog*>(dialog.data());
        // The name field of Qt's own file dialog. Without it, button stays null and the dialog is
        // cancelled further down.
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
        {
            name->setText(QString::fromStdString(file));
            button = ButtonOfRole(dialog, QDialogButtonBox::AcceptRole);
        }
        if (button != nullptr)
        {
            ++m_counts.files;
            // Remembered for later open dialogs, and the length of this list numbers the next
            // saved file.
            if (files->acceptMode() == QFileDialog::AcceptSave)
                m_saved.push_back(file);
        }
    }
    else if (qobject_cast<QAbstractPrintDialog*>(dialog) && !m_printerAccepted)
    {
        // Once: "Print" with no printer installed.
        button = ButtonOfRole(dialog, QDialogButtonBox::AcceptRole);
        // Stays false when there was no usable accept button, so the next print dialog is tried
        // again.
        m_printerAccepted = button != nullptr;
    }
    if (button == nullptr)
        button = ButtonOfRole(dialog, QDialogButtonBox::RejectRole);
    Log(std::string(dialog->metaObject()->className()) + " [" +
        (button ? Text(button->text()) : std::string("Escape")) + "]");
    if (button != nullptr)
        co_await Click(button);
    else
        co_await Key(dialog, Qt::Key_Escape);
    // Whatever the answer brought (a box saying there is no printer) comes before the
    // dialog is gone.
    for (int chain = 0; chain < kMaxChain && IsOpen(dialog); ++chain)
    {
        QWidget* above = ActiveModal();
        if (above == nullptr || above == dialog)
            break;
        co_await AnswerBox(above);
    }
    if (!co_await Closed(dialog, 5s))
        co_await Close(dialog);
}

// Tries the gentle way first: Escape for menus and dialogs, then reject or close if the thing is
// still shown. What remains open after the rounds of waiting is reported as a problem.
UiTask<> UiCrawler::Close(QWidget* thing)
{
    QPointer<QWidget> w = thing;
    if (!IsOpen(w))
        co_return;
    if (qobject_cast<QMenu*>(w) || qobject_cast<QDialog*>(w))
        co_await Key(w, Qt::Key_Escape);
    if (IsOpen(w))
    {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
    // A window may hold on to finish its work (an export): it closes once that is done, after
    // the box that reports it has been answered.
    for (int chain = 0; chain < kMaxChain && IsOpen(w); ++chain)
    {
        // Up to 15 seconds in each of at most 8 rounds, which leaves about two minutes for
        // unfinished work, not counting the boxes answered meanwhile.
        if (co_await Closed(w, 15s))
            co_return;
        QWidget* above = ActiveModal();
        if (above != nullptr && above != w)
            co_await AnswerBox(above);
        else if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    }
    if (IsOpen(w))
        Problem("would not close: " + (w ? ClassName(w) : std::string("?")));
}

// Run after each step to get back to a known state: closes popups and modal dialogs that came
// late, checks that the main window is there and the program still answers, then collects the
// faults. Modeless windows are not touched here.
UiTask<> UiCrawler::Calm(Level& base, const std::string& after)
{
    // The things the crawl stands in now: they stay open.
    std::set<QWidget*> standing;
    // The base level and its parents: a dialog whose buttons are being tried must not be closed
    // between two of them.
    for (Level* level = &base; level != nullptr; level = level->parent)
    {
        if (IsOpen(level->open))
            standing.insert(level->open);
    }
    for (int round = 0; round < kMaxChain; ++round)
    {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !standing.count(popup))
        {
            co_await Key(popup, Qt::Key_Escape);
            if (QApplication::activePopupWidget() == popup)
                popup->close();
            continue;
        }
        QWidget* modal = ActiveModal();
        // With no modal dialog, or with one the crawl stands in, there is nothing more to clear.
        if (modal == nullptr || standing.count(modal))
            break;
        Log("late " + ClassName(modal) + " after " + after);
        if (KindOf(modal) == Kind::Box)
            co_await AnswerBox(modal);
        else if (KindOf(modal) == Kind::StdDialog)
            co_await AnswerStdDialog(modal);
        else
            co_await Close(modal);
    }
    if (m_frame.isNull() || !m_frame->isVisible())
        Problem("the main window is gone after " + after);
    else if (!co_await Idle(2, 10s))
        Problem("the program stopped answering after " + after);
    TakeFaults(after);
}

// Explores one window of each class that is already open. It needs a main window with an MDI area,
// whose pointer is used without a test.
UiTask<> UiCrawler::CrawlWindowsOpen()
{
    auto* mdi = m_frame->findChild<QMdiArea*>();
    std::vector<std::string> classes;
    m_counts.desktopWindows = static_cast<int>(mdi->subWindowList().size());
    for (QMdiSubWindow* sub : mdi->subWindowList())
    {
        // The classes are gathered before the crawl starts, as exploring opens and closes windows
        // and would disturb a loop over the window list.
        const std::string cls = WindowClass(sub);
        if (std::find(classes.begin(), classes.end(), cls) == classes.end())
            classes.push_back(cls);
    }
    for (const std::string& cls : classes)
    {
        // The window of the class, found again when an entry docked it into a new frame.
        Level window;
        window.parent = &m_root;
        window.path = cls;
        // These windows came without an action of the crawl, so they can only be looked up by
        // class, not opened again. The area is held guarded, as the lookup may run much later.
        window.find = [cls, mdi = QPointer<QMdiArea>(mdi)]() -> QWidget* {
            for (QMdiSubWindow* sub : mdi ? mdi->subWindowList() : QList<QMdiSubWindow*>())
            {
                if (sub->isVisible() && WindowClass(sub) == cls)
                    return sub;
            }
            return nullptr;
        };
        window.open = window.find();
        // Called directly and not through Explore, so the window is left open afterwards and no
        // second one is asked for.
        co_await ExploreWindow(window, 0);
        co_await Calm(m_root, cls);
    }
}

UiTask<> UiCrawler::CrawlToolBars()
{
    const QList<QToolBar*> bars = m_frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    for (int bar = 0; bar < bars.size(); ++bar)
    {
        const QList<QAction*> actions = bars[bar]->actions();
        for (int i = 0; i < actions.size(); ++i)
        {
            QWidget* button = bars[bar]->widgetForAction(actions[i]);
            // Separators, hidden buttons and actions without a widget have nothing to click.
            if (button == nullptr || !button->isVisible() || actions[i]->isSeparator())
                continue;
            if (!actions[i]->isEnabled())
            {
                ++m_counts.disabled;
                continue;
            }
            QString text = actions[i]->text();
            text.remove('&');
            if (SessionEnders().count(text) != 0)
            {
                ++m_counts.skipped;
                continue;
            }
            Level level;
            level.parent = &m_root;
            // Only the two indexes are captured; the button is looked up again in the main window
            // when the action runs.
            level.act = [bar, i](QWidget* frame) { return PressToolButton(frame, bar, i); };
            level.path = "tool bar " + std::to_string(bar + 1) + " > " + Text(text);
            ++m_counts.toolButtons;
            co_await Explore(level, 0);
            co_await Calm(m_root, level.path);
        }
    }
}

UiTask<> UiCrawler::CrawlMenuBar()
{
    const QList<QAction*> titles = m_frame->menuBar()->actions();
    // Holds indexes and not actions, since OpenMenuBarMenu finds the title by its position in the
    // bar. With File, View, Window the order becomes 1, 2, 0.
    std::vector<int> order;
    for (int i = 0; i < titles.size(); ++i)
        order.push_back(i);
    // The File menu last: its Close All Window takes the desktop's windows away.
    std::stable_partition(order.begin(), order.end(),
                          [&](int i) { return EntryText(titles[i]) != "File"; });
    for (int i : order)
    {
        if (!titles[i]->isVisible())
            continue;
        Level menu;
        menu.parent = &m_root;
        menu.act = [i](QWidget* frame) { return OpenMenuBarMenu(frame, i); };
        menu.path = Text(EntryText(titles[i]));
        // Passed down through the sub-menus, so that entries reached from the menu bar are counted
        // as commands.
        menu.counter = &m_counts.commands;
        co_await Explore(menu, 0);
        co_await Calm(m_root, menu.path);
    }
}

// The windows already open come first, while they are still as the program started with them. The
// menu bar comes last, because it ends with the entries that close windows. A class explored early
// is only turned to another symbol when a menu opens it later.
UiTask<> UiCrawler::Run()
{
    co_await CrawlWindowsOpen();
    co_await CrawlToolBars();
    co_await CrawlMenuBar();
}

} // namespace robot
