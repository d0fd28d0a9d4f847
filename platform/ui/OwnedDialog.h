#pragma once
// A modal dialog that belongs to the window it is opened from. It is made on the heap and
// parented to its owner, so closing the owner takes the dialog with it instead of leaving a
// widget on some caller's stack for the owner to delete. The holder deletes it when the owner
// has not; a run during which the dialog went answers IDCANCEL and touches it no more.
// GUI thread.

#include "Prompts.h"
#include "QtPrompts.h"

#include <QDialog>
#include <QPointer>

#include <type_traits>
#include <utility>

class QWidget;

namespace platform {

// The owner a dialog is opened over: owner, or the active window when there is none.
QWidget* DialogOwner(QWidget* owner);
// Parents a dialog built without a parent to owner; it stays a window of its own.
void AdoptDialog(QDialog& dialog, QWidget* owner);

template <class Dialog> class OwnedDialog
{
public:
    // The dialog built as Dialog(owner, args...) or Dialog(args..., owner) when it takes its
    // parent first or last, else as Dialog(args...) and then parented to owner (see
    // DialogOwner).
    template <class... Args>
    explicit OwnedDialog(QWidget* owner, Args&&... args)
        : m_dialog(Make(DialogOwner(owner), std::forward<Args>(args)...))
    {
    }
    ~OwnedDialog() { delete m_dialog.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    // Null once the dialog has gone with its owner.
    Dialog* get() const { return m_dialog.data(); }
    Dialog* operator->() const { return m_dialog.data(); }
    Dialog& operator*() const { return *m_dialog; }
    explicit operator bool() const { return !m_dialog.isNull(); }

    // run(dialog)'s answer, or IDCANCEL when the dialog went while it ran.
    template <class Runner> int RunWith(Runner&& run)
    {
        if (m_dialog.isNull())
            return IDCANCEL;
        const int answer = std::forward<Runner>(run)(*m_dialog);
        return m_dialog.isNull() ? IDCANCEL : answer;
    }
    // The dialog's own Run().
    int Run()
    {
        return RunWith([](Dialog& dialog) { return dialog.Run(); });
    }
    // The plain dialog's exec(), through the prompt service.
    int Exec()
    {
        return RunWith([](Dialog& dialog) { return ExecModal(dialog); });
    }

private:
    template <class... Args> static Dialog* Make(QWidget* owner, Args&&... args)
    {
        if constexpr (std::is_constructible_v<Dialog, QWidget*, Args...>)
            return new Dialog(owner, std::forward<Args>(args)...);
        else if constexpr (std::is_constructible_v<Dialog, Args..., QWidget*>)
            return new Dialog(std::forward<Args>(args)..., owner);
        else
        {
            auto* dialog = new Dialog(std::forward<Args>(args)...);
            AdoptDialog(*dialog, owner);
            return dialog;
        }
    }

    QPointer<Dialog> m_dialog;
};

} // namespace platform
