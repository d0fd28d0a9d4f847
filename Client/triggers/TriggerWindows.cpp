/*
 * Ties the alert manager, the trigger hooks and the trigger menus to the windows and dialogs that
 * show them. Start creates the single instance, registers the window classes, gives the manager
 * its engine and starts the alert timer; Stop takes the hooks and the engine away before it
 * destroys the instance. Row updates and fired alerts go to the registered windows of a class,
 * server answers to the open trigger order dialog. An order's menu is built from m_triggerTable,
 * and the chosen command comes back through OnOrderTriggerCommand.
 */
#include "TriggerWindows.h"

#include "BasketFile.h"
#include "BasketGrid.h"
#include "CAlertManager.h"
#include "CAlertPopupDlg.h"
#include "CBasketGridPanel.h"
#include "CMainFrame.h"
#include "CPerDefOrderManager.h"
#include "CTriggerEditDlg.h"
#include "CTriggerOrderDlg.h"
#include "CWndMdiFrm.h"
#include "EventBuses.h"
#include "OrderTriggers.h"
#include "OwnedDialog.h"
#include "frmPerDefOrder.h"
#include "wndAlert.h"
#include "wndTriggerOrders.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

std::unique_ptr<TriggerWindows> g_windows;

// How often the alert engine's polls (the speech watch) run.
constexpr int kPollMs = 50;
// How far each new alert pop-up moves from the one before: the earlier one's title bar and
// name line stay in sight.
constexpr int kPopupStep = 28;
constexpr int kPopupSteps = 12;

// The alert engine's calls on Qt's event loop, tied to a context object.
class QtAlertLoop : public AlertLoop
{
public:
    explicit QtAlertLoop(QObject* context) : m_context(context) {}
    void Post(std::function<void()> call) override
    {
        // Runs on a later turn of the event loop, never inside Post, and is dropped if the context
        // object is destroyed first.
        QTimer::singleShot(0, m_context, std::move(call));
    }
    void Poll(std::function<bool()> poll) override
    {
        // A child of the context object, so destroying that object ends the polling; the first
        // poll comes after one interval, not at once.
        auto* timer = new QTimer(m_context);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, poll = std::move(poll)] {
            // Deleted later rather than at once, because this runs inside the timer's own signal.
            if (!poll())
                timer->deleteLater();
        });
        timer->start(kPollMs);
    }

private:
    QObject* m_context;
};

} // namespace

// The loop is handed the context and the engine the loop, and members are initialised in the order
// of their declaration, so the class has to declare them in this order. The timer is only prepared
// here; Start sets it going.
TriggerWindows::TriggerWindows()
    : m_context(std::make_unique<QObject>()),
      m_loop(std::make_unique<QtAlertLoop>(m_context.get())),
      m_engine(std::make_unique<AlertEngine>(*m_loop)),
      m_triggerMenu(std::make_unique<platform::ContextMenu>(m_context.get()))
{
    m_alertTimer = new QTimer(m_context.get());
    QObject::connect(m_alertTimer, &QTimer::timeout, m_context.get(),
                     &TriggerWindows::AlertTimerProc);
}

TriggerWindows::~TriggerWindows()
{
    m_triggerMenu.reset();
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
    RegisterWndClass(wndTriggerOrders::kClass);
    CWndMdiFrm::SetResourceTitle(wndTriggerOrders::kIconId, "Trigger Orders");
    RegisterWndClass(frmPerDefOrder::kClass);
    CWndMdiFrm::SetResourceTitle(frmPerDefOrder::kIconId, "Basket");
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
    // Both were given plain pointers into the instance, so they are cleared before it goes.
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

ViewerBasket TriggerWindows::OpenViewerBasket(int view, int left, int top, int right, int bottom,
                                              bool popped)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    const int group =
        manager ? BasketFile::FindGroup(*manager, BasketGrid::ViewerBasketName(view)) : 0;
    frmPerDefOrder* basket = nullptr;
    // No early exit: if several windows show the group, the last match in the list is used.
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmPerDefOrder::kClass))
    {
        auto* open = static_cast<frmPerDefOrder*>(wnd);
        if (group > 0 && open->GetGridPanel() != nullptr &&
            open->GetGridPanel()->GetModel().filter.basketId == group)
            basket = open;
    }
    // A window that is already open is only brought forward; the rectangle and popped apply to a
    // new one.
    if (basket != nullptr)
    {
        basket->ActivateWnd();
    }
    else
    {
        basket = new frmPerDefOrder;
        if (basket->CreateWnd(frmPerDefOrder::kIconId, popped) != 1)
            return {};
        // At least 1 by 1, even for a reversed rectangle: left 300 and right 200 give a width of
        // 1, not -100.
        basket->GetHostFrame()->setGeometry(left, top, std::max(right - left, 1),
                                            std::max(bottom - top, 1));
    }
    return {basket, basket->GetGridPanel(), &CBasketGridPanel::OnBusEvent};
}

void TriggerWindows::MoveViewerBasket(void* window, int dx, int dy)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmPerDefOrder::kClass))
    {
        // window is only compared, not dereferenced. The cast to frmPerDefOrder comes before the
        // one to void*, because OpenViewerBasket gave out that address and a base pointer may
        // differ from it. Docked windows stay put.
        if (static_cast<void*>(static_cast<frmPerDefOrder*>(wnd)) == window && wnd->IsPoppedOut())
            wnd->move(wnd->pos() + QPoint(dx, dy));
    }
}

void TriggerWindows::OnAlertsFired()
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&wndAlert::kClass))
        static_cast<wndAlert*>(wnd)->Fill();
}

void TriggerWindows::ShowAlertPopup(const st_Alert& alert)
{
    // A QPointer turns null when its widget is deleted; this drops those entries so the list does
    // not grow with each alert.
    std::erase_if(m_popups, [](const QPointer<QWidget>& closed) { return closed.isNull(); });
    const std::vector<QWidget*> open = GetAlertPopups();
    auto* popup = new CAlertPopupDlg(CMainFrame::GetMainFrame(), alert);
    // The first goes over the middle of the main window; each further one to the first step
    // of the cascade no open pop-up holds.
    QWidget* frame = CMainFrame::GetMainFrame();
    const QPoint middle = frame != nullptr ? frame->geometry().center() : QPoint(400, 300);
    const QPoint origin = middle - QPoint(popup->width() / 2, popup->height() / 2);
    QPoint place = origin;
    // Tries 48 places, 4 diagonals of 12. Step 13 is the second place of the second diagonal: 28 +
    // 112 = 140 right and 28 down. If all are held, the loop ends on step 47 and the pop-up goes
    // there, over the one already in that place.
    for (int step = 0; step < kPopupSteps * 4; ++step)
    {
        place = origin + QPoint(kPopupStep, kPopupStep) * (step % kPopupSteps) +
                QPoint(kPopupStep * 4, 0) * (step / kPopupSteps);
        if (std::none_of(open.begin(), open.end(),
                         [&](const QWidget* other) { return other->pos() == place; }))
            break;
    }
    popup->move(place);
    m_popups.emplace_back(popup);
    popup->show();
    popup->raise();
    popup->activateWindow();
}

platform::MenuEntry TriggerWindows::AddTriggerMenu(const TriggerMenu& table,
                                                   const std::function<void(int)>& run)
{
    std::vector<platform::MenuEntry> entries{
        platform::MenuEntry::Submenu("AddBasket", platform::ListEntries(table.addBasket, run)),
        platform::MenuEntry::Submenu("AddSingle", platform::ListEntries(table.addSingle, run))};
    // run is copied into the entry, because the menu calls it after this method has returned.
    if (table.canAdd)
        entries.push_back(platform::MenuEntry::Command(
            "Create New", [run] { run(TriggerMenu::kCreateNew); }, TriggerMenu::kCreateNew));
    return platform::MenuEntry::Submenu("AddTrigger", std::move(entries));
}

std::vector<QWidget*> TriggerWindows::GetAlertPopups() const
{
    std::vector<QWidget*> open;
    for (const QPointer<QWidget>& popup : m_popups)
    {
        if (popup != nullptr && popup->isVisible())
            open.push_back(popup.data());
    }
    return open;
}

void TriggerWindows::ShowOrderTriggerMenu(int orderId, int x, int y)
{
    // Kept in a member, since OnOrderTriggerCommand looks the chosen command up in it after the
    // menu has been built.
    m_triggerTable.Build(orderId);
    auto run = [this, orderId](int command) { OnOrderTriggerCommand(orderId, command); };
    std::vector<platform::MenuEntry> entries;
    if (m_triggerTable.notShownAtTop)
        entries.push_back(platform::MenuEntry::Command(
            "Not Shown Here", [run] { run(TriggerMenu::kNotShown); }, TriggerMenu::kNotShown));
    entries.push_back(AddTriggerMenu(m_triggerTable, run));
    entries.push_back(platform::MenuEntry::Submenu(
        "RemoveTrigger", platform::ListEntries(m_triggerTable.remove, run)));
    entries.push_back(platform::MenuEntry::Submenu(
        "EditTrigger", platform::ListEntries(m_triggerTable.edit, run)));
    m_triggerMenu->Popup(entries, QPoint(x, y), QApplication::activeWindow());
}

int TriggerWindows::RunTriggerOrderDialog(const st_Order& primary)
{
    return platform::OwnedDialog<CTriggerOrderDlg>(nullptr, primary).Run();
}

void TriggerWindows::OnTriggerOrderEvent(int action, int id, const st_TriggerOrder& record,
                                         std::uint32_t mask)
{
    // Without an open dialog the answer is dropped here; the trigger order windows get their rows
    // through UpdateTriggerRow.
    if (CTriggerOrderDlg* dialog = CTriggerOrderDlg::GetOpen())
        dialog->OnTriggerOrderEvent(action, id, record, mask);
}

void TriggerWindows::UpdateTriggerRow(const st_TriggerOrder& record, std::uint32_t mask, int action)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&wndTriggerOrders::kClass))
        static_cast<wndTriggerOrders*>(wnd)->UpdateRow(record, mask, action);
}

QMenu* TriggerWindows::GetOrderTriggerMenu() const
{
    return m_triggerMenu->Menu();
}

void TriggerWindows::OnOrderTriggerCommand(int orderId, int command)
{
    // Ten commands stand for ten positions: kRemoveBase + 3 removes the trigger at position 3. The
    // edit range below works alike.
    if (command >= TriggerMenu::kRemoveBase && command < TriggerMenu::kRemoveBase + 10)
    {
        OrderTriggers::Remove(orderId, command - TriggerMenu::kRemoveBase);
        return;
    }
    if (command >= TriggerMenu::kEditBase && command < TriggerMenu::kEditBase + 10)
    {
        const int id = OrderTriggers::EditTarget(orderId, command - TriggerMenu::kEditBase);
        CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
        const st_PerDefOrder* order = manager && id ? manager->GetOrder(id) : nullptr;
        if (order == nullptr)
            return;
        platform::OwnedDialog<CTriggerEditDlg> dialog(nullptr);
        // Has to come before Run, which fills the form from the order; without it the dialog would
        // create a new one.
        dialog->SetOrder(order);
        // Announced only after a stored update; closing with "Done" fires nothing here.
        if (dialog.Run() == IDOK && dialog->GetResultCode() == CTriggerEditDlg::kUpdated)
            FireEvent(EvPerDefOrder, nullptr, 0);
        return;
    }
    if (CAlertManager::GetInstance() == nullptr)
        return;
    if (command == TriggerMenu::kCreateNew)
    {
        // Asked before the dialog opens, so the trader does not fill in an order that could not be
        // attached.
        if (OrderTriggers::RefuseWhenFull(orderId))
            return;
        platform::OwnedDialog<CTriggerEditDlg> dialog(nullptr);
        // The 0 is the group flag: the new order is a single one, not a basket.
        if (dialog.Run() == IDOK && dialog->GetResultCode() == CTriggerEditDlg::kAdded)
            OrderTriggers::Add(orderId, dialog->GetOrderId(), 0, true);
        return;
    }
    // "Not Shown Here" and empty positions do nothing.
    if (const TriggerMenu::Position* position = m_triggerTable.Find(command))
        OrderTriggers::Add(orderId, position->id, position->isGroup, false);
}
