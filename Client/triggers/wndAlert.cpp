/*
 * Lists the alert manager's items in a grid and lets the user add, edit and delete them. Row 0 is
 * the heading; each later row keeps only texts and the item's id, and every action looks the item
 * up again by that id, since items and rows can change while a dialog is open. Trigger and order
 * events refill the whole list. Menu commands and double clicks lead to the same methods.
 */
#include "wndAlert.h"

#include "AlertListModel.h"
#include "CAlertManager.h"
#include "CAlertSettingDlg.h"
#include "CGridCtrl.h"
#include "EventBuses.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QCursor>
#include <QTimer>

const WndClass wndAlert::kClass{"wndAlert", [] { return static_cast<CWndFrm*>(new wndAlert); }};

wndAlert::wndAlert() : m_grid(new CGridCtrl)
{
    // Both events share one handler, with this window as the context it gets back. m_listening
    // records that they must be removed again.
    AddEventListener(EvTriggerSet, this, &OnTriggerSet);
    AddEventListener(EvOrderEvent, this, &OnTriggerSet);
    m_listening = true;
    m_grid->Create(CRect(0, 0, 600, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetColumnCount(triggers::kAlertColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    for (int column = 0; column < triggers::kAlertColumns; ++column)
        m_grid->SetItemText(0, column, triggers::kAlertHeadings[column]);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    Fill();
    RegisterWnd();
    // Runs on the event loop once construction is over. With this as its context object the call
    // is dropped if the window goes first.
    QTimer::singleShot(0, this, [this] { SetTitle("Alert & Trigger", false); });
}

wndAlert::~wndAlert()
{
    OnDestroy();
}

// Can run twice, on its own and again from the destructor; the flag makes sure listeners and
// registration are removed once.
void wndAlert::OnDestroy()
{
    if (m_listening)
    {
        RemoveEventListener(EvTriggerSet, this, &OnTriggerSet);
        RemoveEventListener(EvOrderEvent, this, &OnTriggerSet);
        m_listening = false;
        UnregisterWnd();
    }
    CWndFrm::OnDestroy();
}

QSize wndAlert::sizeHint() const
{
    return QSize(640, 240);
}

// The event's details don't matter: any trigger or order event refills the list of the window in
// context.
int wndAlert::OnTriggerSet(int /*channel*/, void* context, void* /*data*/, int /*argument*/)
{
    if (context != nullptr)
        static_cast<wndAlert*>(context)->Fill();
    return 0;
}

void wndAlert::WriteRow(int row, const st_Alert& item)
{
    const auto texts = triggers::AlertRowTexts(item);
    for (int column = 0; column < triggers::kAlertColumns; ++column)
        m_grid->SetItemText(row, column, texts[static_cast<size_t>(column)].c_str());
    // OnEdit and OnDelete find the item again through this id.
    m_grid->SetItemData(row, 0, item.id);
}

// Drops all rows but the heading and writes one for each item; without a manager the heading stays
// alone. Row numbers taken before a call may mean other items after it.
void wndAlert::Fill()
{
    m_grid->SetRowCount(1);
    if (CAlertManager* manager = CAlertManager::GetInstance())
    {
        for (auto* node = manager->m_items.GetFirst(); node; node = manager->m_items.GetNext(node))
            WriteRow(m_grid->InsertRow(""), *node->value);
    }
    m_grid->AutoSizeColumns();
    // The id column shows no text: a narrow row handle.
    m_grid->SetColumnWidth(0, 16);
    m_grid->Refresh();
}

void wndAlert::resizeEvent(QResizeEvent* event)
{
    CWndFrm::resizeEvent(event);
    Fill();
}

void wndAlert::OnAdd()
{
    CAlertManager* manager = CAlertManager::GetInstance();
    if (manager == nullptr)
        return;
    platform::OwnedDialog<CAlertSettingDlg> setting(this);
    setting->SetItem(st_Alert{});
    if (setting.Run() != IDOK)
        return;
    const int id = triggers::AddNewAlert(*manager, setting->GetItem());
    // The row is written from the item the manager now holds under its new id, not from the
    // dialog's copy.
    if (const st_Alert* item = manager->GetAlert(id))
        WriteRow(m_grid->InsertRow(""), *item);
    m_grid->Refresh();
}

// With refuse set, a system alert gets a message instead of the dialog; the menu sets it, a double
// click doesn't. The heading and rows outside the grid are ignored.
void wndAlert::OnEdit(int row, bool refuse)
{
    CAlertManager* manager = CAlertManager::GetInstance();
    if (manager == nullptr || row < 1 || row >= m_grid->GetRowCount())
        return;
    const int id = static_cast<int>(m_grid->GetItemData(row, 0));
    const st_Alert* item = manager->GetAlert(id);
    // The row outlived its item, so the list is stale and is filled again.
    if (item == nullptr)
    {
        Fill();
        return;
    }
    if (refuse && triggers::IsSystemAlert(*item))
        platform::MessageBox(triggers::kEditRefused, triggers::kAdviceTitle);
    else
    {
        platform::OwnedDialog<CAlertSettingDlg> setting(this);
        setting->SetItem(*item);
        const int answer = setting.Run();
        // Must come before any use of a member: the window may have been destroyed while the
        // dialog ran.
        if (!setting)
            return; // it went with this window
        // After Cancel nothing is applied, but the row is still rewritten and the manager armed
        // below.
        if (answer == IDOK && !triggers::ApplyEditedAlert(*manager, setting->GetItem()))
        {
            // The item went while its copy was open.
            Fill();
            return;
        }
    }
    // The rows may have been refilled while the dialog ran.
    for (int r = 1; r < m_grid->GetRowCount(); ++r)
    {
        if (m_grid->GetItemData(r, 0) != id)
            continue;
        if (const st_Alert* live = manager->GetAlert(id))
            WriteRow(r, *live);
        m_grid->RedrawRow(r);
    }
    manager->Arm();
}

void wndAlert::OnDelete()
{
    CAlertManager* manager = CAlertManager::GetInstance();
    if (manager == nullptr)
        return;
    const int row = m_grid->GetFocusCell().row;
    // Also covers focus on the heading or on no row at all.
    if (row < 1 || row >= m_grid->GetRowCount())
    {
        platform::MessageBox(triggers::kSelectToDelete);
        return;
    }
    const int id = static_cast<int>(m_grid->GetItemData(row, 0));
    // If the item is already gone, only its row is removed.
    if (const st_Alert* item = manager->GetAlert(id))
    {
        if (triggers::IsSystemAlert(*item))
        {
            platform::MessageBox(triggers::kDeleteRefused, triggers::kAdviceTitle);
            return;
        }
        manager->DeleteAlert(id);
    }
    m_grid->DeleteRow(row);
    m_grid->Refresh();
    manager->Arm();
}

// True means the command was handled here; other ids go to the base class.
bool wndAlert::OnCommand(int id)
{
    switch (id)
    {
    case ID_ALERT_ADD:
        OnAdd();
        return true;
    case ID_ALERT_EDIT:
        OnEdit(m_grid->GetFocusCell().row, true);
        return true;
    case ID_ALERT_DELETE:
        OnDelete();
        return true;
    case ID_ALERT_SOUNDOFF:
        if (CAlertManager* manager = CAlertManager::GetInstance())
            manager->TurnOffSound();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

long wndAlert::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
    {
        // A right click opens the menu anywhere except on an item's narrow handle in column 0.
        if (!(notify.iRow >= 1 && notify.iColumn == 0))
            ShowMenu();
    }
    else if (notify.code == controls::kGridNotifyDblClick)
    {
        // A double click on the heading adds an item, one on an item's row edits it; a negative
        // row does nothing.
        if (notify.iRow == 0)
            OnAdd();
        else if (notify.iRow >= 1)
            OnEdit(notify.iRow, false);
    }
    return 0;
}

void wndAlert::ShowMenu()
{
    // The choice goes through OnCommand, so Edit and Delete act on the focused row, not on the
    // place that was clicked.
    m_menu.Popup(platform::CommandEntries({{ID_ALERT_ADD, "Add"},
                                           {ID_ALERT_EDIT, "Edit"},
                                           {ID_ALERT_DELETE, "Delete"},
                                           {ID_ALERT_SOUNDOFF, "Turn off Sound"}},
                                          [this](int id) { OnCommand(id); }),
                 QCursor::pos());
}
