/*
 * Queues an update run's reports on the dialog's thread, so the worker never touches the dialog
 * itself. Status, version, progress and exit reports go through Post, which does not wait, while
 * MessageBox holds its caller until the box is answered or boxes are answered at once. One mutex
 * guards the two flags and the count of answered boxes, and the condition variable wakes the
 * waiting caller.
 */
#include "QuintrelFrontEnd.h"

#include "CQuintrelDlg.h"
#include "Prompts.h"

#include <QMetaObject>
#include <QThread>

namespace quintrel {

void QuintrelFrontEnd::Post(std::function<void(CQuintrelDlg&)> report)
{
    // The dialog waits for the worker before it goes, so it outlives every report posted.
    QMetaObject::invokeMethod(
        &m_dialog,
        [self = shared_from_this(), report = std::move(report)] {
            {
                // Held only for the test: a report that leads to Detach or AnswerBoxesAtOnce on
                // this thread would otherwise lock the mutex twice.
                std::lock_guard lock(self->m_mutex);
                if (self->m_detached)
                    return;
            }
            report(self->m_dialog);
        },
        Qt::QueuedConnection);
}

void QuintrelFrontEnd::SetStatusText(const std::string& text)
{
    Post([text](CQuintrelDlg& d) { d.SetItemText(CQuintrelDlg::IDC_STATUS, text); });
}

void QuintrelFrontEnd::SetVersionText(const std::string& text)
{
    Post([text](CQuintrelDlg& d) { d.SetItemText(CQuintrelDlg::IDC_VERSION, text); });
}

void QuintrelFrontEnd::Progress(int code, int value)
{
    Post([code, value](CQuintrelDlg& d) { d.OnProgress(code, value); });
}

void QuintrelFrontEnd::ThreadExit(int result)
{
    Post([result](CQuintrelDlg& d) { d.OnThreadExit(result); });
}

void QuintrelFrontEnd::MessageBox(const std::string& text, const std::string& caption)
{
    // The version scan runs on the GUI thread before the worker starts.
    if (QThread::currentThread() == m_dialog.thread())
    {
        // Shown directly, because a box queued to this same thread could not appear while the
        // thread waits for its answer.
        platform::MessageBox(text, caption, MB_OK);
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_answerAtOnce || m_detached)
        return;
    // The count that answers this box: after two answered boxes the ticket is 3. The mutex stays
    // held until the wait, so the answer cannot be counted before the ticket is taken.
    int ticket = m_boxesAnswered + 1;
    QMetaObject::invokeMethod(
        &m_dialog,
        [self = shared_from_this(), text, caption] {
            bool show = false;
            {
                // Tested again, as the flag may have changed while the box was queued. The lock
                // ends before the box shows, since its event loop may run code that needs the
                // mutex.
                std::lock_guard guard(self->m_mutex);
                show = !self->m_answerAtOnce;
            }
            if (show)
                platform::MessageBox(text, caption, MB_OK);
            std::lock_guard guard(self->m_mutex);
            ++self->m_boxesAnswered;
            self->m_answered.notify_all();
        },
        Qt::QueuedConnection);
    m_answered.wait(lock, [&] { return m_boxesAnswered >= ticket || m_answerAtOnce; });
}

void QuintrelFrontEnd::AnswerBoxesAtOnce()
{
    std::lock_guard lock(m_mutex);
    m_answerAtOnce = true;
    m_answered.notify_all();
}

void QuintrelFrontEnd::Detach()
{
    std::lock_guard lock(m_mutex);
    m_detached = true;
    // Needed besides m_detached, because both the wait in MessageBox and a box still queued look
    // only at this flag.
    m_answerAtOnce = true;
    m_answered.notify_all();
}

} // namespace quintrel
