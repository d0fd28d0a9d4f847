/*
 * Keeps a grid of trigger orders in step with the trigger order store and turns clicks on its rows
 * into actions. The constructor and later updates both go through UpdateRow, which finds a row by
 * the record id kept as item data in column 0. Row 0 is the heading, so body rows start at 1. User
 * actions arrive through OnGridNotify or OnCommand, turn the row back into an id and look the
 * record up in the store again, so the grid itself holds no record pointers.
 */
#include "wndTriggerOrders.h"

#include "CCritLock.h"
#include "CGridCtrl.h"
#include "COrderSession.h"
#include "CommandRegistry.h"
#include "Prompts.h"
#include "TriggerOrderRows.h"
#include "WindowHooks.h"
#include "st_Order.h"
#include "st_TriggerOrder.h"
#include "wndOrders.h"

#include <QTimer>

#include <vector>

const WndClass wndTriggerOrders::kClass{"wndTriggerOrders",
                                        [] { return static_cast<CWndFrm*>(new wndTriggerOrders); }};

wndTriggerOrders::wndTriggerOrders() : m_grid(new CGridCtrl)
{
    using namespace triggers;
    m_grid->Create(CRect(0, 0, 700, 200), this, kPaneId);
    m_grid->setObjectName(QString::number(kPaneId));
    m_grid->SetOwner(this);
    m_grid->SetGridBkColor(kTriggerBackColour);
    m_grid->EnableTitleTips(false);
    m_grid->SetFocusFrame(false);
    m_grid->EnableSelection(true);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    m_grid->SetColumnCount(kTriggerOrderColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    for (int column = 0; column < kTriggerOrderColumns; ++column)
        m_grid->SetItemText(0, column, kTriggerOrderHeadings[column]);
    // The store's records as they are now, each as a new row.
    std::vector<st_TriggerOrder> records;
    {
        // Records are copied under the lock and the rows built after it is released, so the grid
        // work doesn't hold up other users of the store.
        ScopedLock<CLockedIntMap<st_TriggerOrder*>> hold(TriggerOrderStore);
        for (auto* node = TriggerOrderStore.GetFirst(); node;
             node = TriggerOrderStore.GetNext(node))
            records.push_back(*node->value);
    }
    for (const st_TriggerOrder& record : records)
        UpdateRow(record, 0xFFFF, st_TriggerOrder::kAccept);
    // UpdateRow sizes the columns only when it writes a row; this call covers an empty store,
    // where only the headings exist.
    m_grid->AutoSizeColumns();
    RegisterWnd();
    // Runs on the next pass of the event loop; with this as context object, Qt drops the call if
    // the window is destroyed first.
    QTimer::singleShot(0, this, [this] { SetTitle("Trigger Orders", false); });
}

wndTriggerOrders::~wndTriggerOrders()
{
    UnregisterWnd();
}

QSize wndTriggerOrders::sizeHint() const
{
    return QSize(720, 240);
}

int wndTriggerOrders::FindRow(std::int32_t id) const
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        if (m_grid->GetItemData(row, 0) == id)
            return row;
    }
    return -1;
}

// A record already shown keeps its position; only a new one moves the others down.
void wndTriggerOrders::UpdateRow(const st_TriggerOrder& record, std::uint32_t mask, int action)
{
    using namespace triggers;
    if (!record.HasPrimary())
        return;
    int row = FindRow(record.ID);
    if (action == st_TriggerOrder::kAccept || action == st_TriggerOrder::kQuery)
        mask = 0xFFFF;
    if (row < 0)
    {
        if (action == st_TriggerOrder::kDelete)
            return;
        // New rows go directly under the heading: records 1, 2, 3 passed in that order end up as
        // 3, 2, 1. With only the heading present, -1 appends instead.
        row = m_grid->InsertRow("", m_grid->GetRowCount() > 1 ? 1 : -1);
        if (row < 0)
            return;
        // Without this id FindRow would miss the row, and the next update would insert a
        // duplicate.
        m_grid->SetItemData(row, 0, record.ID);
        // A new row has no earlier texts, so a partial mask would leave cells blank.
        mask = 0xFFFF;
    }
    else if (action == st_TriggerOrder::kDelete)
    {
        m_grid->DeleteRow(row);
        m_grid->Refresh();
        return;
    }
    for (int column = 0; column < kTriggerOrderColumns; ++column)
        m_grid->SetItemBkColour(row, column, kTriggerBackColour);
    for (const TriggerOrderCell& cell : TriggerOrderCells(record, mask))
    {
        m_grid->SetItemText(row, cell.column, cell.text.c_str());
        m_grid->SetItemFgColour(row, cell.column, cell.colour);
    }
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

const st_TriggerOrder* wndTriggerOrders::FocusRecord() const
{
    const int row = m_grid->GetFocusCell().row;
    if (row < 1 || row >= m_grid->GetRowCount())
        return nullptr;
    return GetTriggerOrder(static_cast<std::int32_t>(m_grid->GetItemData(row, 0)));
}

const st_Order* wndTriggerOrders::OpenPrimary(const st_TriggerOrder& record,
                                              const char* closedText) const
{
    // An order that isn't stored gives null silently; only a stored but closed one brings up the
    // message.
    const st_Order* order = GetOrder(triggers::TriggerPrimaryId(record));
    if (order == nullptr)
        return nullptr;
    if (!order->IsOpen())
    {
        platform::MessageBox(closedText);
        return nullptr;
    }
    return order;
}

void wndTriggerOrders::OnPrimaryOrder()
{
    const st_TriggerOrder* record = FocusRecord();
    if (record == nullptr)
        return;
    const st_Order* order = OpenPrimary(*record, "Primary order is not open!");
    if (order == nullptr)
        return;
    // The id is copied first, so nothing after the command relies on the store's pointer.
    const std::int32_t orderId = order->OrderID;
    // The gate may refuse; then no orders window opens and nothing is selected.
    CommandRegistry::Get().Run(ID_ORDERS);
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&wndOrders::kClass))
        static_cast<wndOrders*>(wnd)->SelectOrderRow(orderId);
}

void wndTriggerOrders::OnEdit(int row)
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    const st_TriggerOrder* record =
        GetTriggerOrder(static_cast<std::int32_t>(m_grid->GetItemData(row, 0)));
    if (record == nullptr)
        return;
    if (const st_Order* order = OpenPrimary(*record, "Primary order is not open"))
    {
        // The dialog gets a copy, so it doesn't depend on the stored order while it is open.
        const st_Order primary = *order;
        GetTriggerHooks().RunTriggerOrderDialog(primary);
    }
}

void wndTriggerOrders::OnDelete()
{
    const st_TriggerOrder* record = FocusRecord();
    if (record == nullptr)
        return;
    // Read before the prompt, because the record may change or go while the message box is open.
    const std::int32_t id = record->ID;
    if (platform::MessageBox("This operation will also delete the trigger order on the order "
                             "server\nDo you want to continue?",
                             "Pelmora", MB_OKCANCEL) != IDOK ||
        id == 0)
        return;
    // The row stays for now; it leaves the grid when UpdateRow is called with kDelete.
    if (!COrderSession().DeleteTriggerOrder(id))
        platform::MessageBox("Order server is disconnected");
}

bool wndTriggerOrders::OnCommand(int id)
{
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_PRIMARY_ORDER:
        OnPrimaryOrder();
        return true;
    case ID_EDIT:
        // The focus row may be the heading or none; OnEdit's range check turns both away.
        OnEdit(m_grid->GetFocusCell().row);
        return true;
    case ID_DELETE:
        OnDelete();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

long wndTriggerOrders::OnGridNotify(const st_GridNotify& notify)
{
    // The menu's choice comes back through OnCommand, the same path as any other command. A double
    // click on the heading, row 0, does nothing.
    if (notify.code == controls::kGridNotifyRClick)
        m_menu.Popup({{ID_PRIMARY_ORDER, "Primary Order"},
                      {ID_EDIT, "Edit"},
                      {ID_DELETE, "Delete"},
                      {0, nullptr}},
                     [this](int id) { OnCommand(id); });
    else if (notify.code == controls::kGridNotifyDblClick && notify.iRow >= 1)
        OnEdit(notify.iRow);
    return 0;
}

QMenu* wndTriggerOrders::GetContextMenu() const
{
    return m_menu.Menu();
}

std::string wndTriggerOrders::Dump() const
{
    std::string out;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
    {
        // The separator precedes every cell but the first, so a line has no trailing "|".
        for (int column = 0; column < triggers::kTriggerOrderColumns; ++column)
            out += (column ? "|" : "") + m_grid->GetItemText(row, column);
        out += "\n";
    }
    return out;
}
