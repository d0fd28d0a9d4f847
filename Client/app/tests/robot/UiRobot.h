#pragma once
// A user for tests. Mouse and keys go the window system's way: an event reaches the top-level
// window at a point and Qt routes it as it routes the user's, to the open popup, to nothing
// while a modal dialog blocks the window, as a context menu event on a right press; a menu
// entry is chosen by a press and a release on it, never by QAction::trigger, so the menu's
// own event handling runs. Every input is posted and awaited (UiTask.h), so what it opens,
// a menu's or a dialog's nested event loop, runs while the script goes on inside it. GUI
// thread.

#include "UiTask.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace robot {

// Plays a script on the event loop until it ends; false when it did not end within timeout
// (it is then dropped where it waits, and the menus and dialogs it left open are ended).
bool Play(UiTask<> script, std::chrono::milliseconds timeout);

// Runs fn from the event loop that runs next and waits until it has run, or has entered a
// loop of its own (a menu's, a dialog's), and the loops have gone idle.
UiTask<> Act(std::function<void()> fn);

// The point of w that a click lands on: its centre, or at when given.
QPoint CentreOf(const QWidget* w);
// Whether a click at at (w's coordinates) reaches w: it is shown and nothing covers it there.
bool Reachable(const QWidget* w, QPoint at);

// Moves the mouse over w, presses button and lets it go, as the user does; false (and
// nothing sent) when w cannot be reached at at.
UiTask<bool> Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton);
UiTask<bool> Click(QWidget* w);
// A double-click of the left button at at; false (and nothing sent) as for Click.
UiTask<bool> DoubleClick(QWidget* w, QPoint at);
// A key pressed and let go in the window of w (the popup or dialog itself for those).
UiTask<> Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Characters typed one by one in the window of w.
UiTask<> Type(QWidget* w, QString text);

// The menu open now (the innermost), or null.
QMenu* OpenMenu();
// The innermost modal dialog or message box open now, or null.
QWidget* ActiveModal();

// Ends what runs a nested loop now: closes the open menus and rejects the modal dialogs,
// innermost first. For a script that has given up.
void Unwind();

// Right-clicks w at at: the menu it opened, or null when none opened.
UiTask<QMenu*> RightClick(QWidget* w, QPoint at);
// The entries of a menu as the user reads them: texts without the '&' marks.
QString EntryText(const QAction* action);
QAction* FindEntry(const QMenu* menu, const QString& text);
// Clicks the entry of an open menu; false when it is not there, not shown or disabled.
UiTask<bool> Choose(QMenu* menu, QAction* entry);
UiTask<bool> Choose(QMenu* menu, const QString& text);
// Right-click at at on w, then the entry text: false when no menu or no such entry.
UiTask<bool> ChooseFromContextMenu(QWidget* w, QPoint at, const QString& text);

// Waits until a modal dialog or box other than below (null: none) is the active one: the one
// that opened above below; null after the time-out.
UiTask<QWidget*> ModalAbove(QWidget* below,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Waits until w is gone or hidden; false after the time-out. Take the pointer before the click
// that closes it: a dialog on its opener's stack is gone when the click returns.
UiTask<bool> Closed(QPointer<QWidget> w,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The buttons of a dialog or window the user can press, in their order in the widget tree.
std::vector<QAbstractButton*> Buttons(const QWidget* root);
QAbstractButton* FindButton(const QWidget* root, const QString& text);
// Clicks the button of root that reads text; false when there is none or it cannot be
// reached.
UiTask<bool> Press(const QWidget* root, const QString& text);

} // namespace robot
