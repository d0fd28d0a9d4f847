#include "TriggerWindows.h"

#include "CAlertManager.h"
#include "CAlertPopupDlg.h"
#include "CMainFrame.h"
#include "CWndMdiFrm.h"
#include "wndAlert.h"

#include <QTimer>

#include <functional>

namespace {

std::unique_ptr<TriggerWindows> g_windows;

// How often the alert engine's polls (the speech watch) run.
constexpr int kPollMs = 50;

// The alert engine's calls on Qt's event loop, tied to a context object.
class QtAlertLoop : public AlertLoop
{
public:
    explicit QtAlertLoop(QObject* context) : m_context(context) {}
    void Post(std::function<void()> call) override
    {
        QTimer::singleShot(0, m_context, std::move(call));
    }
    void Poll(std::function<bool()> poll) override
    {
        auto* timer = new QTimer(m_context);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, poll = std::move(poll)] {
            if (!poll())
                timer->deleteLater();
        });
        timer->start(kPollMs);
    }

private:
    QObject* m_context;
};

} // namespace

TriggerWindows::TriggerWindows()
    : m_context(std::make_unique<QObject>()),
      m_loop(std::make_unique<QtAlertLoop>(m_context.get())),
      m_engine(std::make_unique<AlertEngine>(*m_loop))
{
    m_alertTimer = new QTimer(m_context.get());
    QObject::connect(m_alertTimer, &QTimer::timeout, m_context.get(),
                     &TriggerWindows::AlertTimerProc);
}

TriggerWindows::~TriggerWindows()
{
    // The timers and the posted calls go first: none may reach the engine once it is gone.
    m_context.reset();
    m_engine.reset();
}

void TriggerWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<TriggerWindows>();
    RegisterWndClass(wndAlert::kClass);
    CWndMdiFrm::SetResourceTitle(wndAlert::kIconId, "Alert & Trigger");
    CAlertManager::SetEvaluator(g_windows->m_engine.get());
    SetTriggerHooks(g_windows.get());
    // The manager may have loaded its items before the engine was there to arm them.
    if (CAlertManager* manager = CAlertManager::GetInstance())
        manager->Arm();
    g_windows->m_alertTimer->start(kAlertTimerMs);
}

void TriggerWindows::Stop()
{
    if (!g_windows)
        return;
    SetTriggerHooks(nullptr);
    CAlertManager::SetEvaluator(nullptr);
    g_windows.reset();
}

TriggerWindows* TriggerWindows::Get()
{
    return g_windows.get();
}

void TriggerWindows::AlertTimerProc()
{
    if (CAlertManager* manager = CAlertManager::GetInstance())
        manager->CheckAll(CAlertManager::kEventTimer, nullptr);
}

void TriggerWindows::ShowAlertPopup(const st_Alert& alert)
{
    auto* popup = new CAlertPopupDlg(CMainFrame::GetMainFrame(), alert);
    popup->show();
    popup->raise();
    popup->activateWindow();
}
