/*
 * Resumes waiting scripts from one-shot timers that share one context object, so deleting that
 * object drops the pending resumptions together. Until polls its condition this way; Idle is an
 * Until on a counter of the times the event dispatcher was about to block.
 */
#include "UiTask.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace robot {

namespace {

std::unique_ptr<QObject>& Context()
{
    static std::unique_ptr<QObject> context;
    return context;
}

long g_idle = 0;

void CountIdlePasses()
{
    static QMetaObject::Connection counter;
    // Connects once, on the first call; passes before that are not counted.
    if (!counter)
        counter = QObject::connect(QAbstractEventDispatcher::instance(),
                                   &QAbstractEventDispatcher::aboutToBlock, [] { ++g_idle; });
}

} // namespace

QObject* ResumeContext()
{
    if (!Context())
        Context() = std::make_unique<QObject>();
    return Context().get();
}

void Cancel()
{
    Context().reset();
}

Until::Until(std::function<bool()> done, std::chrono::milliseconds timeout)
    : m_done(std::move(done)), m_end(std::chrono::steady_clock::now() + timeout)
{
}

void Until::await_suspend(std::coroutine_handle<> h)
{
    m_waiting = h;
    Check();
}

// A one-shot timer per check, so the script resumes from an object that is done with its own
// event, in the loop that runs now.
void Until::Check()
{
    QTimer::singleShot(1, ResumeContext(), [this] {
        m_met = m_done();
        // The condition is tested before the time, so one that holds at a late last check still
        // counts as met.
        if (m_met || std::chrono::steady_clock::now() > m_end)
            m_waiting.resume();
        else
            Check();
    });
}

long IdleCount()
{
    CountIdlePasses();
    return g_idle;
}

Until Idle(int passes, std::chrono::milliseconds timeout)
{
    const long end = IdleCount() + passes;
    return Until([end] { return g_idle >= end; }, timeout);
}

} // namespace robot
