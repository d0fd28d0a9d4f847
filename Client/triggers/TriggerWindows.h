#pragma once
// The alert, trigger and basket windows' classes and their answers to the stores' calls:
// Start installs the alert engine in the alert manager, runs its one-second check timer, and
// installs this object as the TriggerHooks. One object, made by Start and kept until Stop;
// GUI thread.

#include "AlertEngine.h"
#include "ContextMenu.h"
#include "TriggerMenu.h"
#include "WindowHooks.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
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

    // The basket window of a market viewer: the open one that lists basket
    // "MktViewer_<view>" brought forward, else a new one at the rectangle, popped out when
    // asked; its grid panel takes the viewer's symbols.
    ViewerBasket OpenViewerBasket(int view, int left, int top, int right, int bottom,
                                  bool popped) override;
    // A popped-out basket window follows its popped-out viewer.
    void MoveViewerBasket(void* window, int dx, int dy) override;
    // A fired item with a pop-up: a new "Alert !" window, modeless, over the main window,
    // one cascade step from the pop-ups still open so that each stays in sight.
    void ShowAlertPopup(const st_Alert& alert) override;
    void OnAlertsFired() override;
    // The pop-ups open now, oldest first.
    std::vector<QWidget*> GetAlertPopups() const;
    // The orders window's trigger menu of the order, popped up at the global point; its
    // commands act on that order.
    void ShowOrderTriggerMenu(int orderId, int x, int y) override;
    // The "Trigger Order" dialog over the primary order, modal; its answer.
    int RunTriggerOrderDialog(const st_Order& primary) override;
    // The open "Trigger Order" dialog follows the server's answer.
    void OnTriggerOrderEvent(int action, int id, const st_TriggerOrder& record,
                             std::uint32_t mask) override;
    // Every open trigger orders window adds, rewrites or removes the record's row.
    void UpdateTriggerRow(const st_TriggerOrder& record, std::uint32_t mask, int action) override;
    // A command of the trigger menu: add a basket or predefined order of the menu's table,
    // create a new predefined order and add it ("Create New"), remove or edit a slot.
    void OnOrderTriggerCommand(int orderId, int command);
    // The trigger menu shown last, or null.
    QMenu* GetOrderTriggerMenu() const;
    // The "AddTrigger" submenu of table: "AddBasket", "AddSingle" and "Create New", each
    // chosen command handed to run.
    static platform::MenuEntry AddTriggerMenu(const TriggerMenu& table,
                                              const std::function<void(int)>& run);

private:
    // Parent of the timers and the posted calls: they go when the object goes.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<AlertLoop> m_loop;
    std::unique_ptr<AlertEngine> m_engine;
    QTimer* m_alertTimer = nullptr;
    TriggerMenu m_triggerTable;
    std::unique_ptr<platform::ContextMenu> m_triggerMenu;
    std::vector<QPointer<QWidget>> m_popups;
};
