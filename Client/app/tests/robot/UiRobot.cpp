#include "UiRobot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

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

UiTask<> Act(std::function<void()> fn)
{
    auto started = std::make_shared<long>(-1);
    QTimer::singleShot(0, ResumeContext(), [fn = std::move(fn), started] {
        *started = IdleCount();
        fn();
    });
    co_await Until([started] { return *started >= 0 && IdleCount() >= *started + 2; },
                   std::chrono::seconds(10));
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
    const QWidget* hit = top->childAt(there);
    if (hit == nullptr)
        hit = top;
    return hit == w || w->isAncestorOf(hit);
}

UiTask<bool> Click(QWidget* w, QPoint at, Qt::MouseButton button)
{
    if (!Reachable(w, at))
        co_return false;
    co_await Act([target = QPointer<QWidget>(w), at, button] {
        if (target.isNull())
            return;
        QPoint there;
        QPointer<QWindow> window = WindowAt(target, at, there);
        if (window.isNull())
            return;
        QTest::mouseMove(window, there);
        // The press may open a menu or a dialog whose loop runs until the script ends it;
        // the release then goes where the user's would.
        if (!window.isNull())
            QTest::mousePress(window, button, {}, there);
        if (!window.isNull())
            QTest::mouseRelease(window, button, {}, there);
    });
    co_return true;
}

UiTask<bool> Click(QWidget* w)
{
    co_return co_await Click(w, CentreOf(w));
}

UiTask<> Key(QWidget* w, Qt::Key key)
{
    co_await Act([target = QPointer<QWidget>(w), key] {
        if (target.isNull() || target->window()->windowHandle() == nullptr)
            return;
        QTest::keyClick(target->window()->windowHandle(), key);
    });
}

QMenu* OpenMenu()
{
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
        if (ActiveModal() == modal)
            modal->hide();
    }
}

UiTask<QMenu*> RightClick(QWidget* w, QPoint at)
{
    QMenu* before = OpenMenu();
    if (!co_await Click(w, at, Qt::RightButton))
        co_return nullptr;
    QMenu* menu = OpenMenu();
    co_return menu != before ? menu : nullptr;
}

QString EntryText(const QAction* action)
{
    QString text = action->text();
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
    const QRect at = menu->actionGeometry(entry);
    if (at.isEmpty())
        co_return false;
    co_return co_await Click(menu, at.center());
}

UiTask<bool> Choose(QMenu* menu, const QString& text)
{
    co_return co_await Choose(menu, menu == nullptr ? nullptr : FindEntry(menu, text));
}

UiTask<bool> ChooseFromContextMenu(QWidget* w, QPoint at, const QString& text)
{
    QMenu* menu = co_await RightClick(w, at);
    co_return co_await Choose(menu, text);
}

UiTask<QWidget*> NextModal(std::chrono::milliseconds timeout)
{
    QPointer<QWidget> before = ActiveModal();
    QWidget* found = nullptr;
    co_await Until(
        [&] {
            QWidget* now = ActiveModal();
            if (now != nullptr && now != before && now->isVisible())
                found = now;
            return found != nullptr;
        },
        timeout);
    co_return found;
}

UiTask<bool> Closed(QWidget* w, std::chrono::milliseconds timeout)
{
    QPointer<QWidget> watched = w;
    co_return co_await Until([watched] { return watched.isNull() || !watched->isVisible(); },
                             timeout);
}

std::vector<QAbstractButton*> Buttons(const QWidget* root)
{
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
    {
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
    co_return button != nullptr && button->isEnabled() && co_await Click(button);
}

} // namespace robot
