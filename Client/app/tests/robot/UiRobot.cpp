/*
 * Plays scripted mouse and key input against live widgets, with the scripts as coroutines that
 * Play keeps going on an event loop. Input passes through Act, which runs it just before the event
 * dispatcher blocks and resumes the script after two more idle passes; mouse input gets there
 * through MouseAt, which first asks Reachable. The menu and button helpers find their target, then
 * rely on Click and its false result. Queued input holds its widget in a QPointer, because earlier
 * events may destroy it.
 */
#include "UiRobot.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace robot {

namespace {

// The top-level window of w and the point there; null when w has no window of its own yet.
QWindow* WindowAt(const QWidget* w, QPoint at, QPoint& there)
{
    const QWidget* top = w->window();
    there = w->mapTo(top, at);
    return top->windowHandle();
}

} // namespace

bool Play(UiTask<> script, std::chrono::milliseconds timeout)
{
    bool late = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // This may fire inside a nested loop that the script opened. Cancel goes first so that no
    // pending resumption carries the script on while Unwind closes things; the closing lets those
    // loops return, and control comes back to the loop below.
    QObject::connect(&watchdog, &QTimer::timeout, [&late] {
        late = true;
        Cancel();
        Unwind();
    });
    watchdog.start(timeout);
    script.Start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(5);
    // The 5 ms tick makes exec() return so that Done and late are read again; a script that ends
    // does not quit this loop itself.
    while (!script.Done() && !late)
        loop.exec();
    Cancel();
    return script.Done();
}

UiTask<> Act(std::function<void()> fn)
{
    // Run where the window system's input is delivered: from the event loop itself, not from
    // inside the handling of another event (a timer's). Code that depends on how deep in event
    // handling it runs, such as deferred deletes, then sees what it sees with a real mouse.
    auto started = std::make_shared<long>(-1);
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, ResumeContext(),
                             [pending, started, once] {
                                 // Disconnected before the run: fn may enter a nested loop, whose
                                 // own aboutToBlock would otherwise call this slot again.
                                 QObject::disconnect(*once);
                                 const std::function<void()> run = std::move(*pending);
                                 *started = IdleCount();
                                 if (run)
                                     run();
                             });
    // The count is stored before fn runs, so the passes of a loop that fn enters count while fn is
    // still on the stack. With 40 stored, the wait ends at 42; -1 means fn has not run yet.
    const auto ranAndIdle = [started] { return *started >= 0 && IdleCount() >= *started + 2; };
    co_await Until(ranAndIdle, std::chrono::seconds(10));
}

QPoint CentreOf(const QWidget* w)
{
    return w->rect().center();
}

bool Reachable(const QWidget* w, QPoint at)
{
    if (w == nullptr || !w->isVisible() || !w->rect().contains(at))
        return false;
    const QWidget* top = w->window();
    const QPoint there = w->mapTo(top, at);
    // childAt gives null where no child lies, so the top-level window itself is hit there. A hit
    // on a descendant of w counts as reaching w; a hit on a sibling lying over it does not.
    const QWidget* hit = top->childAt(there);
    if (hit == nullptr)
        hit = top;
    return hit == w || w->isAncestorOf(hit);
}

namespace {

using MouseButtons = std::function<void(const QPointer<QWindow>&, QPoint)>;

// Moves the mouse over w at at, as the user does before a click, then runs buttons there in
// w's top-level window; a press may open a menu or a dialog whose loop runs until the script
// ends it, so buttons checks that the window is still there before each later event. False
// (and nothing sent) when w cannot be reached at at.
UiTask<bool> MouseAt(QWidget* w, QPoint at, MouseButtons buttons)
{
    if (!Reachable(w, at))
        co_return false;
    // w may go between the check above and the moment this runs, and the mouse move itself may end
    // the window, so both are tested again before the buttons.
    const auto send = [target = QPointer<QWidget>(w), at, buttons] {
        if (target.isNull())
            return;
        QPoint there;
        QPointer<QWindow> window = WindowAt(target, at, there);
        if (window.isNull())
            return;
        QTest::mouseMove(window, there);
        if (!window.isNull())
            buttons(window, there);
    };
    co_await Act(send);
    co_return true;
}

} // namespace

UiTask<bool> Click(QWidget* w, QPoint at, Qt::MouseButton button)
{
    // The release goes where the user's would, after what the press opened.
    const MouseButtons pressAndRelease = [button](const QPointer<QWindow>& window, QPoint there) {
        QTest::mousePress(window, button, {}, there);
        if (!window.isNull())
            QTest::mouseRelease(window, button, {}, there);
    };
    co_return co_await MouseAt(w, at, pressAndRelease);
}

UiTask<bool> Click(QWidget* w)
{
    co_return co_await Click(w, CentreOf(w));
}

UiTask<bool> DoubleClick(QWidget* w, QPoint at)
{
    const MouseButtons twice = [](const QPointer<QWindow>& window, QPoint there) {
        QTest::mouseDClick(window, Qt::LeftButton, {}, there);
    };
    co_return co_await MouseAt(w, at, twice);
}

UiTask<> Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const auto press = [target = QPointer<QWidget>(w), key, modifiers] {
        if (target.isNull() || target->window()->windowHandle() == nullptr)
            return;
        // The key goes to the window, and Qt hands it to the widget with the focus there; w only
        // selects the window.
        QTest::keyClick(target->window()->windowHandle(), key, modifiers);
    };
    co_await Act(press);
}

UiTask<> Type(QWidget* w, QString text)
{
    const auto type = [target = QPointer<QWidget>(w), text] {
        for (const QChar c : text)
        {
            // Tested for each character, since an earlier key may have closed the window. The text
            // must be Latin-1: toLatin1 turns other characters into 0.
            if (target.isNull() || target->window()->windowHandle() == nullptr)
                return;
            QTest::keyClick(target->window()->windowHandle(), c.toLatin1());
        }
    };
    co_await Act(type);
}

QMenu* OpenMenu()
{
    // A popup that is not a QMenu, such as a combo box list, gives null here.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QWidget* ActiveModal()
{
    return QApplication::activeModalWidget();
}

void Unwind()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    while (QWidget* modal = ActiveModal())
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // A dialog can refuse to close. Hiding it takes it off the modal list; otherwise this loop
        // would meet the same widget for ever.
        if (ActiveModal() == modal)
            modal->hide();
    }
}

UiTask<QMenu*> RightClick(QWidget* w, QPoint at)
{
    // Remembered so that a menu already open before the click is not taken for a new one.
    QMenu* before = OpenMenu();
    if (!co_await Click(w, at, Qt::RightButton))
        co_return nullptr;
    QMenu* menu = OpenMenu();
    co_return menu != before ? menu : nullptr;
}

QString EntryText(const QAction* action)
{
    QString text = action->text();
    // Each '&' goes, doubled ones too: "&Open" reads "Open", and "Cut && Paste" keeps two spaces
    // between its words.
    text.remove(QLatin1Char('&'));
    return text;
}

QAction* FindEntry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
    {
        if (!action->isSeparator() && EntryText(action) == text)
            return action;
    }
    return nullptr;
}

UiTask<bool> Choose(QMenu* menu, QAction* entry)
{
    if (menu == nullptr || entry == nullptr || !entry->isEnabled() || !entry->isVisible())
        co_return false;
    // In the menu's own coordinates, as Click expects. The rectangle is empty for an action that
    // is not in this menu.
    const QRect at = menu->actionGeometry(entry);
    if (at.isEmpty())
        co_return false;
    co_return co_await Click(menu, at.center());
}

UiTask<bool> Choose(QMenu* menu, const QString& text)
{
    // FindEntry dereferences the menu, so null is caught here and refused by the other overload.
    co_return co_await Choose(menu, menu == nullptr ? nullptr : FindEntry(menu, text));
}

UiTask<bool> ChooseFromContextMenu(QWidget* w, QPoint at, const QString& text)
{
    QMenu* menu = co_await RightClick(w, at);
    co_return co_await Choose(menu, text);
}

UiTask<QWidget*> ModalAbove(QWidget* below, std::chrono::milliseconds timeout)
{
    QWidget* found = nullptr;
    // The captured locals live in the coroutine frame, which lasts for the whole wait.
    const auto opened = [&] {
        QWidget* now = ActiveModal();
        if (now != nullptr && now != below && now->isVisible())
            found = now;
        return found != nullptr;
    };
    co_await Until(opened, timeout);
    co_return found;
}

UiTask<bool> Closed(QPointer<QWidget> watched, std::chrono::milliseconds timeout)
{
    const auto gone = [watched] { return watched.isNull() || !watched->isVisible(); };
    co_return co_await Until(gone, timeout);
}

std::vector<QAbstractButton*> Buttons(const QWidget* root)
{
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
    {
        // findChildren also descends into child dialogs, whose buttons belong to another window
        // and are left out.
        if (button->isVisible() && button->window() == root->window())
            buttons.push_back(button);
    }
    return buttons;
}

QAbstractButton* FindButton(const QWidget* root, const QString& text)
{
    for (QAbstractButton* button : Buttons(root))
    {
        QString shown = button->text();
        shown.remove(QLatin1Char('&'));
        if (shown == text)
            return button;
    }
    return nullptr;
}

UiTask<bool> Press(const QWidget* root, const QString& text)
{
    QAbstractButton* button = root == nullptr ? nullptr : FindButton(root, text);
    if (button == nullptr || !button->isEnabled())
        co_return false;
    // The click may delete the button along with its dialog, so it is not touched afterwards.
    const bool clicked = co_await Click(button);
    co_return clicked;
}

} // namespace robot
