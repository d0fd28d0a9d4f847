#pragma once
// The alert, trigger and basket windows' classes and their answers to the stores' calls:
// Start installs the alert engine in the alert manager, runs its one-second check timer, and
// installs this object as the TriggerHooks. One object, made by Start and kept until Stop;
// GUI thread.

#include "AlertEngine.h"
#include "WindowHooks.h"

#include <QObject>

#include <memory>

class QTimer;

class TriggerWindows : public TriggerHooks
{
public:
    // The check timer's period.
    static constexpr int kAlertTimerMs = 1000;

    TriggerWindows();
    ~TriggerWindows() override;
    TriggerWindows(const TriggerWindows&) = delete;
    TriggerWindows& operator=(const TriggerWindows&) = delete;

    // Installs the engine and the hooks and starts the check timer; called once at start-up.
    static void Start();
    // Stops the timer and uninstalls the engine and the hooks; called at exit after the
    // windows have closed.
    static void Stop();
    static TriggerWindows* Get();

    // The check timer's call: a timer pass of the alert manager, when there is one.
    static void AlertTimerProc();

    AlertEngine& GetEngine() { return *m_engine; }

    // A fired item with a pop-up: a new "Alert !" window, modeless, over the main window.
    void ShowAlertPopup(const st_Alert& alert) override;

private:
    // Parent of the timers and the posted calls: they go when the object goes.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<AlertLoop> m_loop;
    std::unique_ptr<AlertEngine> m_engine;
    QTimer* m_alertTimer = nullptr;
};
