/*
 * Keeps a grid of open orders in step with the order store and turns clicks and menu commands into
 * cancels, montage loads and trigger dialogs. A rebuild collects the admitted orders and appends
 * them in one go, while a single notice inserts, rewrites or deletes one row. Rows hold order ids
 * rather than pointers, so an action looks its order up in the store again and checks that it is
 * still open before a cancel. Trigger marks come by two routes: server trigger-order notices touch
 * one row, and the trigger-set event rewrites the whole column.
 */
#include "wndOrders.h"

#include "CGridCtrl.h"
#include "COrdColDlg.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "FieldReader.h"
#include "OrderBlotterRules.h"
#include "OrderColumns.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "WindowHooks.h"
#include "frmTrade.h"
#include "st_Order.h"
#include "st_TriggerOrder.h"

#include <QCursor>

#include <algorithm>
#include <cstdlib>
#include <string_view>

const WndClass wndOrders::kClass{"wndOrders", [] { return static_cast<CWndFrm*>(new wndOrders); }};

namespace {

constexpr const char* kSortKey = "BSORT";

bool HasTriggerOrder(const st_Order& order)
{
    return FindTriggerOrderByPrimary(order.OrderID) != nullptr;
}

} // namespace

// The sort flag is read in the initializer list because FillRows chooses the row order by it, so
// it must be set before the first fill.
wndOrders::wndOrders()
    : BlotterWnd(kSection, OrderColumns::Table(), OrderColumns::kCount, OrderColumns::kDefaultCount,
                 0),
      m_sort(GetSystem().ReadCfgInt(kSection, kSortKey))
{
    m_grid->SetListMode(true);
    AddEventListener(EvTriggerSet, this, &OnTriggerSet);
    RegisterWnd();
    FullRefill();
}

wndOrders::~wndOrders()
{
    // The listener was added with this window as its bare context pointer, which OnTriggerSet
    // casts back, so it has to be removed before the object is gone.
    RemoveEventListener(EvTriggerSet, this, &OnTriggerSet);
    UnregisterWnd();
}

int wndOrders::OnTriggerSet(int channel, void* context, void* /*data*/, int /*argument*/)
{
    if (channel == EvTriggerSet && context != nullptr)
        static_cast<wndOrders*>(context)->RewriteTriggerCells();
    return 0;
}

void wndOrders::FillRows()
{
    // The rows are made in the order that a notice per order would leave them (newest on top,
    // or sorted with equal orders in store order) and appended, so a day of orders opens in
    // one sort instead of an insert per order.
    std::vector<const st_Order*> shown;
    for (auto* node = OrderStore.GetFirst(); node; node = OrderStore.GetNext(node))
    {
        // An order that already has a row is left out, so a fill cannot give one order two rows.
        const st_Order* order = node->value;
        if (order != nullptr && order->IsOpen() && m_window.PassOrder(*order) &&
            m_filter.MatchOrder(order) && m_list.Rows().Find(order->OrderID) < 0)
            shown.push_back(order);
    }
    // Without sorting, a store order of A, B, C becomes C, B, A, which matches UpdateOrderRow
    // putting a new order at row 1.
    if (m_sort)
        OrderBlotterRules::Sort(shown);
    else
        std::reverse(shown.begin(), shown.end());
    m_list.AppendFilled(
        shown, [](const st_Order* order) { return order->OrderID; },
        [&](int row, const st_Order* order) {
            // Looked up once per row and shared by the cells, as more than one column can depend
            // on it.
            const bool triggerOrder = HasTriggerOrder(*order);
            m_list.FillRow(row, st_Order::kFullMask, OrderColumns::kSide, order->StatusBit,
                           [&](int id) { return OrderColumns::Text(id, *order, triggerOrder); });
        });
    m_grid->Refresh();
}

void wndOrders::WriteRow(int row, const st_Order& order, std::uint32_t mask)
{
    if (row < 0)
        return;
    const bool triggerOrder = HasTriggerOrder(order);
    m_list.WriteCells(row, mask, OrderColumns::kSide, order.StatusBit,
                      [&](int id) { return OrderColumns::Text(id, order, triggerOrder); });
}

// An id of 0 stands for no order. The result can also be null for a row whose order has left the
// store, so callers check it.
st_Order* wndOrders::RowOrder(int row) const
{
    const std::int32_t id = RowId(row);
    return id != 0 ? GetOrder(id) : nullptr;
}

st_Order* wndOrders::FocusOrder() const
{
    const int row = m_grid->GetFocusCell().row;
    // Row 0 is the heading and a negative row means no focus; neither has an order.
    return row >= 1 ? RowOrder(row) : nullptr;
}

// The position is found by comparing the new order with the orders behind the rows, so it is right
// only while the rows are already sorted by the same rule.
int wndOrders::SortedRow(const st_Order& order) const
{
    return m_list.Rows().SortedPosition(
        [&](int row) { return OrderBlotterRules::Compare(&order, RowOrder(row)); });
}

void wndOrders::UpdateOrderRow(const st_Order& order, std::uint32_t mask)
{
    // The script filter holds the visibility rule.
    if (!m_window.PassOrder(order) || !m_filter.MatchOrder(&order))
        return;
    int row = m_list.Rows().Find(order.OrderID);
    const bool added = row < 0;
    if (added)
    {
        if (!order.IsOpen())
            return;
        // An empty list and an unsorted one both insert at row 1, just under the heading; only a
        // sorted list with rows needs a search.
        const int at = m_list.Rows().Count() == 0 ? 1 : m_sort ? SortedRow(order) : 1;
        row = m_list.InsertRow(at, order.OrderID);
        if (row < 0)
            return;
        // The caller's mask names just the changed fields, but a new row has no texts yet, so its
        // cells are all due.
        mask = st_Order::kFullMask;
    }
    else if (!order.IsOpen())
    {
        m_list.DeleteRow(row);
        m_grid->Refresh();
        return;
    }
    WriteRow(row, order, mask);
    if (added)
        m_grid->Refresh();
    else
        m_grid->RedrawRow(row);
}

void wndOrders::MarkTriggerRow(int action, const st_TriggerOrder& record)
{
    if (!record.HasPrimary())
        return;
    // The order id is read from the third character of the primary text on; the two characters
    // before it are skipped.
    const int row = m_list.Rows().Find(core::ReadId(record.PrimaryText + 2));
    if (row < 0)
        return;
    // An action in neither group leaves the row untouched.
    const bool mark = action == st_TriggerOrder::kAccept || action == st_TriggerOrder::kUpdate ||
                      action == st_TriggerOrder::kQuery;
    const bool unmark = action == st_TriggerOrder::kDelete;
    if (!mark && !unmark)
        return;
    if (const int column = ColumnOf(OrderColumns::kType); column >= 0)
    {
        std::string text = m_grid->GetItemText(row, column);
        // The suffix is tested first so that repeated notices do no harm: "LMT" becomes "LMT.T" on
        // accept and stays so on update, and a delete takes the two characters off once.
        const bool marked = std::string_view(text).ends_with(".T");
        if (unmark && marked)
            text.resize(text.size() - 2);
        else if (mark && !marked)
            text += ".T";
        m_grid->SetItemText(row, column, text.c_str());
    }
    if (const int column = ColumnOf(OrderColumns::kTriggers); column >= 0)
        m_grid->SetItemText(row, column, mark ? "T" : "");
    m_grid->RedrawRow(row);
}

void wndOrders::SelectOrderRow(std::int32_t orderId)
{
    const int row = m_list.Rows().Find(orderId);
    if (row < 0 || m_grid->GetColumnCount() == 0)
        return;
    m_grid->SetFocusCell(row, 0);
    m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1, true);
    m_grid->EnsureVisible(row, 0);
}

void wndOrders::RewriteTriggerCells()
{
    const int column = ColumnOf(OrderColumns::kTriggers);
    if (column < 0)
        return;
    for (int row = 1; row <= m_list.Rows().Count(); ++row)
    {
        // A row whose order is no longer in the store keeps its old text.
        if (const st_Order* order = RowOrder(row))
        {
            const std::string text = OrderColumns::TriggersText(*order, HasTriggerOrder(*order));
            m_grid->SetItemText(row, column, text.c_str());
        }
    }
    m_grid->Refresh();
}

void wndOrders::CancelOrders(const char* symbol)
{
    // The targets are gathered as ids first and looked up again one by one, so an order that
    // closes while the loop runs is skipped. A null symbol, as Cancel All passes, sets no symbol
    // limit.
    for (std::int32_t id : OrderBlotterRules::CancelTargets(GetSystem().GetTraderID(), symbol))
    {
        if (const st_Order* order = GetOrder(id); order != nullptr && order->IsOpen())
            COrderSession().CancelOrder(*order, 0);
    }
}

long wndOrders::OnGridNotify(const st_GridNotify& notify)
{
    switch (notify.code)
    {
    case controls::kGridNotifyClick:
        // The "X" column is the first one: its click cancels the row's order.
        if (notify.iRow >= 1 && notify.iColumn == 0)
        {
            // Column 0 can be taken for "X" because Configure refuses a column set that does not
            // start with it.
            if (const st_Order* order = RowOrder(notify.iRow); order && order->IsOpen())
                COrderSession().CancelOrder(*order, 0);
        }
        break;
    case controls::kGridNotifyDblClick:
        if (const st_Order* order = notify.iRow >= 1 ? RowOrder(notify.iRow) : nullptr;
            order && order->IsOpen())
        {
            // The linked window may be missing or of another class; the cast then gives null and
            // the double click does nothing.
            if (auto* montage = dynamic_cast<frmTrade*>(FindLinkedMontage()))
            {
                montage->LoadOrder(order);
                montage->ActivateWnd();
            }
        }
        break;
    case controls::kGridNotifyRClick:
        OnRightClick(notify.iRow, notify.iColumn);
        break;
    default:
        break;
    }
    return 0;
}

void wndOrders::OnRightClick(int row, int column)
{
    const std::vector<int>& columns = m_list.Columns();
    // The clicked grid column is an index into the configured column ids, so the test follows
    // "Triggers" wherever it was placed. The bounds check covers a click outside the columns.
    if (column >= 0 && column < static_cast<int>(columns.size()) &&
        columns[static_cast<size_t>(column)] == OrderColumns::kTriggers)
    {
        const QPoint at = QCursor::pos() - QPoint(3, 3);
        // A click on the heading has no order and passes an id of 0.
        GetTriggerHooks().ShowOrderTriggerMenu(row >= 1 ? RowId(row) : 0, at.x(), at.y());
        return;
    }
    std::vector<std::pair<int, const char*>> items;
    // The order items need a body row whose order still exists, and "Cancel" also needs it open;
    // elsewhere the menu holds just "Config".
    if (const st_Order* order = row >= 1 ? RowOrder(row) : nullptr)
    {
        if (order->IsOpen())
            items.insert(items.end(), {{0, ""}, {ID_CANCEL, "Cancel"}});
        items.insert(items.end(), {{0, ""},
                                   {ID_CANCEL_ALL, "Cancel All "},
                                   {ID_CANCEL_SYMBOL, "Cancel Secsym"},
                                   {0, ""},
                                   {ID_EDIT_TRIGGER_ORDER, "Edit Trigger Order"},
                                   {0, ""}});
    }
    items.emplace_back(ID_WND_CONFIG, "Config");
    ShowMenu(items);
}

bool wndOrders::OnCommand(int id)
{
    switch (id)
    {
    case ID_CANCEL:
        // The menu may have stayed up while the order filled or was cancelled, so its state is
        // tested again here.
        if (const st_Order* order = FocusOrder(); order && order->IsOpen())
            COrderSession().CancelOrder(*order, 0);
        return true;
    case ID_CANCEL_ALL:
        CancelOrders(nullptr);
        return true;
    case ID_CANCEL_SYMBOL:
        if (const st_Order* order = FocusOrder())
            CancelOrders(std::string(FieldText(order->symb)).c_str());
        return true;
    case ID_EDIT_TRIGGER_ORDER:
        if (const st_Order* order = FocusOrder(); order && order->IsOpen())
            GetTriggerHooks().RunTriggerOrderDialog(*order);
        return true;
    default:
        return BlotterWnd::OnCommand(id);
    }
}

// The order of the steps matters. The window filter is applied even if the columns are then
// refused, while a refused set returns before the sort flag or anything else is stored. The sort
// flag is set before the refill, which reads it, and the configuration is written and committed
// last.
void wndOrders::Configure()
{
    COrdColDlg::Data current;
    current.settings = m_settings;
    current.names = BlotterTexts::Headings(OrderColumns::Table(), OrderColumns::kCount);
    current.filter = m_window;
    current.sort = m_sort;
    platform::OwnedDialog<COrdColDlg> dialog(this, current);
    if (dialog.Run() != IDOK)
        return;
    const COrdColDlg::Data& chosen = dialog->GetData();
    // The filter counts from the next notice or rebuild, whatever else is refused.
    SetWindowFilter(chosen.filter);
    const std::vector<int> ids = chosen.settings.Columns();
    if (ids.empty() || ids.front() != OrderColumns::kX)
    {
        platform::MessageBox(kXFirst);
        return;
    }
    TakeSettings(chosen.settings);
    m_sort = chosen.sort;
    FullRefill();
    m_settings.SaveLooks(kSection);
    GetSystem().WriteCfgInt(kSection, kSortKey, m_sort);
    GetSystem().CommitCfg();
}
