/*
 * Keeps a grid in step with the order ids in m_model.rows and turns buttons, menu commands and bus
 * events into changes of the model or of the orders. Grid row r shows m_model.rows[r - 1], row 0
 * holding the headings, and the row arithmetic throughout rests on that offset. A new row list
 * goes through BuildGrid and Render, which rewrite the whole grid; a changed order goes through
 * FillRow; the timer touches only prices and totals. Bulk loading extends the model first and the
 * grid later, so the two differ in length in between.
 */
#include "CBasketGridPanel.h"

#include "BasketFile.h"
#include "CBasketGridCfgDlg.h"
#include "CBasketOrderPanel.h"
#include "CGridCtrl.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "FileSave.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "TriggerWindows.h"
#include "frmPerDefOrder.h"

#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The panel's controls are placed for this size; the resize layout moves them from there.
constexpr int kDesignWidth = 600;
constexpr int kDesignHeight = 220;

// The columns whose right click edits the focus row with a box focused, and the box.
constexpr std::pair<const char*, int> kFocusColumns[] = {
    {"OrderId", CBasketOrderPanel::kFocusName},    {"Symbol", CBasketOrderPanel::kFocusSymbol},
    {"Share", CBasketOrderPanel::kFocusShares},    {"TIF", CBasketOrderPanel::kFocusTif},
    {"Price_Def", CBasketOrderPanel::kFocusPrice}, {"Route", CBasketOrderPanel::kFocusRoute}};

} // namespace

CBasketGridPanel::CBasketGridPanel(frmPerDefOrder& window, QWidget* parent)
    : BasketPanel(window, parent, kDesignHeight, false), m_grid(new CGridCtrl),
      m_timer(new QTimer(this))
{
    resize(kDesignWidth, kDesignHeight);
    struct Total
    {
        const char* caption;
        int id;
        int x, captionWidth, valueWidth;
    };
    // Each value label starts where its caption ends: "Orders:" at 8 + 48 = 56, and with a width
    // of 44 it stops at 100, where the next caption begins. RefreshPricesFrom writes m_totals by
    // index, so the order here must stay orders, shares, buying power.
    static constexpr Total kTotals[] = {{"Orders:", IDC_ORDERS, 8, 48, 44},
                                        {"Total Shares: ", IDC_SHARES, 100, 80, 52},
                                        {"Rquired Buying Power:", IDC_BUYING_POWER, 232, 140, 70}};
    for (int i = 0; i < 3; ++i)
    {
        const Total& total = kTotals[i];
        auto* caption = new QLabel(QString::fromLatin1(total.caption), this);
        caption->setGeometry(total.x, 4, total.captionWidth, 20);
        m_totals[i] = new QLabel(QStringLiteral("0"), this);
        m_totals[i]->setGeometry(total.x + total.captionWidth, 4, total.valueWidth, 20);
        controls::SetDlgCtrlID(m_totals[i], total.id);
    }
    auto* frame = new QGroupBox(this);
    frame->setGeometry(4, 26, kDesignWidth - 8, kDesignHeight - 60);
    controls::SetDlgCtrlID(frame, IDC_FRAME);
    // The rectangle is given by its edges, unlike setGeometry's width and height: 8 to 592 across
    // and 32 to 182 down, inside the frame's 4 to 596 and 26 to 186.
    m_grid->Create(CRect(8, 32, kDesignWidth - 8, kDesignHeight - 38), this, IDC_GRID);
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);

    struct Button
    {
        int id;
        const char* text;
        int x, y;
    };
    static constexpr Button kButtons[] = {
        {IDC_EDIT, "Edit", 8, kDesignHeight - 30},
        {IDC_INSERT, "Insert", 84, kDesignHeight - 30},
        {IDC_DELETE, "Delete", 160, kDesignHeight - 30},
        {IDC_CLEAR, "Clear", 236, kDesignHeight - 30},
        {IDC_REVERSE, "Reverse", 312, kDesignHeight - 30},
        {IDC_TEMPLATE, "Save As a Template", 470, kDesignHeight - 30},
        {IDC_REFRESH, "Refresh View", 446, 2},
        {IDC_GRID_CFG, "Grid Cfg", 536, 2}};
    for (const Button& entry : kButtons)
    {
        auto* button = new QPushButton(QString::fromLatin1(entry.text), this);
        button->setGeometry(entry.x, entry.y,
                            entry.id == IDC_REFRESH    ? 86
                            : entry.id == IDC_GRID_CFG ? 60
                            : entry.id == IDC_TEMPLATE ? 122
                                                       : 70,
                            24);
        // Without a focus policy a click on a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        controls::SetDlgCtrlID(button, entry.id);
        connect(button, &QPushButton::clicked, this, [this, id = entry.id] {
            switch (id)
            {
            case IDC_EDIT:
                OnEdit();
                break;
            case IDC_INSERT:
                OnInsert();
                break;
            case IDC_DELETE:
                OnDelete();
                break;
            case IDC_CLEAR:
                OnClear();
                break;
            case IDC_REVERSE:
                OnReverse();
                break;
            case IDC_REFRESH:
                OnRefreshView();
                break;
            case IDC_TEMPLATE:
                SaveTemplate();
                break;
            // Only "Grid Cfg" gets here now. A button added to kButtons without a case of its own
            // would open the configuration dialog too.
            default:
                OnGridCfg();
                break;
            }
        });
    }
    // Controls are registered by id, so they must all exist and carry their ids by now. The design
    // size passed here is the one their positions were worked out for. The totals and the two
    // upper buttons are not registered.
    m_layout.Attach(this, kDesignWidth, kDesignHeight);
    m_layout.SetFreeResize(true);
    for (int id : {IDC_TEMPLATE, IDC_EDIT, IDC_INSERT, IDC_DELETE, IDC_CLEAR, IDC_REVERSE})
        m_layout.AddControlById(id, CResizeLayout::kMoveDown);
    for (int id : {IDC_GRID, IDC_FRAME})
        m_layout.AddControlById(id, CResizeLayout::kStretchWidth | CResizeLayout::kStretchHeight);

    // Render takes the columns from the model, so they are loaded before any build. The
    // constructor itself fills no rows and leaves the timer stopped; BuildGrid(true) does both.
    m_model.LoadColumns();
    connect(m_timer, &QTimer::timeout, this, [this] {
        RefreshPrices();
        // RefreshPrices returns before its own redraw when there is no manager; this call redraws
        // the grid in that case as well.
        m_grid->Refresh();
    });
    // The context must be passed as a CBasketGridPanel pointer: the class has two bases, and
    // OnBusEvent casts the void pointer straight back to this type.
    AddEventListener(EvPerDefOrder, this, &OnBusEvent);
    AddEventListener(EvPosition, this, &OnBusEvent);
    m_listening = true;
}

CBasketGridPanel::~CBasketGridPanel()
{
    if (m_listening)
    {
        // Channel, context and callback match those of the constructor, so that no event reaches a
        // destroyed panel.
        RemoveEventListener(EvPerDefOrder, this, &OnBusEvent);
        RemoveEventListener(EvPosition, this, &OnBusEvent);
    }
}

// Routes an event to the panel given as context. The constructor registers for orders and
// positions only; the market viewer branch serves a caller that passes that channel itself.
int CBasketGridPanel::OnBusEvent(int channel, void* context, void* data, int argument)
{
    if (context == nullptr)
        return 0;
    auto* panel = static_cast<CBasketGridPanel*>(context);
    if (channel == EvMktViewerList)
    {
        if (data != nullptr)
        {
            const auto* symbol = static_cast<const char*>(data);
            char text[20] = {};
            // At most 19 characters are copied into the zeroed 20, so the text is always
            // terminated: a symbol of 25 characters is cut to its first 19.
            std::memcpy(text, symbol, strnlen(symbol, sizeof text - 1));
            panel->AddFromMktViewer(text, argument);
        }
        return 0;
    }
    // Position events are gathered into one later rebuild, while other events rebuild at once.
    // OnDelete compares the row counts right after a deletion and handles a grid that was already
    // rebuilt by then.
    if (channel == EvPosition)
        panel->QueueRefreshView();
    else
        panel->OnRefreshView();
    return 0;
}

void CBasketGridPanel::QueueRefreshView()
{
    // A logon's positions, or the fills of one burst of packets, come one event each: the grid
    // is built once for all of them, before the next paint.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so an event raised while the grid is being built queues
            // another one instead of being lost. With the panel as context object, Qt drops the
            // queued call if the panel is destroyed first.
            m_refreshQueued = false;
            OnRefreshView();
        },
        Qt::QueuedConnection);
}

std::string CBasketGridPanel::GetStaticText(int id) const
{
    QWidget* item = controls::GetDlgItem(this, id);
    // A missing control or one that is not a label gives an empty string, since qobject_cast
    // returns null for both.
    auto* label = qobject_cast<QLabel*>(item);
    return label != nullptr ? label->text().toStdString() : std::string();
}

void CBasketGridPanel::resizeEvent(QResizeEvent* event)
{
    BasketPanel::resizeEvent(event);
    m_layout.Reposition();
}

void CBasketGridPanel::BuildGrid(bool firstFill)
{
    // When Build returns false the grid keeps what it shows, and on a first fill the timer is not
    // started either. Starting a timer that already runs begins its 300 ms afresh.
    if (!m_model.Build())
        return;
    Render();
    if (firstFill)
    {
        m_timer->start(kTimerMs);
        m_layout.Reposition();
    }
}

void CBasketGridPanel::Render()
{
    const std::vector<int>& columns = m_model.GetColumns();
    m_appended.clear(); // every row of the model is written below
    // Cutting the grid down to the heading row first drops the old cells before the columns
    // change. With 12 orders it goes to 1 row here and to 13 further down.
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(0);
    m_grid->SetColumnCount(static_cast<int>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i)
    {
        // The grid column is the position i in the list, while the value found there is a column
        // id counted from 1. A list of {4, 7, 1} puts kHeadings[3], kHeadings[6] and kHeadings[0]
        // in grid columns 0, 1 and 2.
        m_grid->SetItemText(0, static_cast<int>(i), BasketGrid::kHeadings[columns[i] - 1]);
        m_grid->SetTextColumn(static_cast<int>(i), BasketGrid::IsWordColumn(columns[i]));
    }
    m_grid->SetRowCount(static_cast<int>(m_model.rows.size()) + 1);
    for (size_t i = 0; i < m_model.rows.size(); ++i)
        FillRow(static_cast<int>(i) + 1);
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

void CBasketGridPanel::FillRow(int row)
{
    // The heading row and rows the model does not have are ignored. Callers that add a row must
    // therefore extend m_model.rows before filling it.
    if (row < 1 || row > static_cast<int>(m_model.rows.size()))
        return;
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    const int id = m_model.rows[static_cast<size_t>(row - 1)];
    WriteRow(row, id, manager ? manager->GetOrder(id) : nullptr);
}

void CBasketGridPanel::WriteRow(int row, int id, const st_PerDefOrder* order)
{
    // The id is stored even when the order cannot be found; the row's texts then stay as they
    // were.
    m_grid->SetItemData(row, 0, id);
    if (order == nullptr)
        return;
    const std::vector<int>& columns = m_model.GetColumns();
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const std::string text = BasketGrid::CellText(*order, columns[i]);
        m_grid->SetItemText(row, static_cast<int>(i), text.c_str());
    }
}

void CBasketGridPanel::WriteFreshRow(int row, const st_PerDefOrder& order, int skipColumn)
{
    const std::vector<int>& columns = m_model.GetColumns();
    m_grid->FillRowTexts(
        row, static_cast<int>(columns.size()), [&](int column, unsigned&, bool& written) {
            // The skipped column leaves the text empty and so takes the same path as an empty
            // cell: nothing is written.
            std::string text;
            if (column != skipColumn)
                text = BasketGrid::CellText(order, columns[static_cast<size_t>(column)]);
            // A new row's cells are empty already (and appending it ended
            // any sort shown).
            written = !text.empty();
            return text;
        });
}

void CBasketGridPanel::RefillRows()
{
    // Rewrites texts only. The number of rows is not adjusted, so this suits changes that leave
    // the row list at the same length.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        FillRow(row);
    m_grid->Refresh();
}

// Gives the grid row of the first match, not the index in the model: the order at rows[0] is in
// row 1. An order that is not listed gives -1.
int CBasketGridPanel::RowOf(int id) const
{
    for (size_t i = 0; i < m_model.rows.size(); ++i)
    {
        if (m_model.rows[i] == id)
            return static_cast<int>(i) + 1;
    }
    return -1;
}

void CBasketGridPanel::RefreshPrices()
{
    // No row number reaches this limit, so each price is compared with its cell before it is
    // written.
    RefreshPricesFrom(std::numeric_limits<int>::max());
}

void CBasketGridPanel::RefreshPricesFrom(int emptyFrom)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return;
    manager->Resubscribe();
    // The list runs parallel to the model's rows, hence row i + 1 below. An entry can be null, and
    // its row is then passed over.
    const std::vector<const st_PerDefOrder*> orders = m_model.RowOrders();
    // ColumnOf gives a negative number when the price column is not shown. The totals are still
    // worked out in that case.
    const int column = m_model.ColumnOf("Price_RT");
    if (column >= 0)
    {
        // A price that reads as the cell does stays: the write would only mark it modified
        // and fit its column to the width it has. In the sort column every write counts (it
        // ends the sort the heading shows).
        const bool sortColumn = column == m_grid->GetSortColumn();
        for (size_t i = 0; i < orders.size(); ++i)
        {
            const st_PerDefOrder* order = orders[i];
            if (order == nullptr)
                continue;
            const int row = static_cast<int>(i) + 1;
            const std::string text = order->GetRealTimePriceText();
            // With emptyFrom 8, rows 8 and up are written without reading the cell, while rows 1
            // to 7 are written only if their text differs, or if this is the sort column.
            if (sortColumn || row >= emptyFrom || m_grid->GetItemText(row, column) != text)
                m_grid->SetItemText(row, column, text.c_str());
        }
    }
    const BasketTotals totals = BasketGrid::TotalsOf(orders);
    m_totals[0]->setText(QString::asprintf("%d", totals.orders));
    m_totals[1]->setText(QString::asprintf("%d", totals.shares));
    m_totals[2]->setText(QString::asprintf("%4.2f", totals.buyingPower));
    // The grid alone shows the new prices (the totals' labels repaint themselves): repainting
    // the whole panel would redraw its frames on every tick too.
    m_grid->Refresh();
}

void CBasketGridPanel::ExecuteRows(const BasketOptions& options)
{
    // The callback gets an index into the model counted from 0, so index 0 removes grid row 1.
    m_model.ExecuteRows(options, [this](size_t index) {
        m_grid->DeleteRow(static_cast<int>(index) + 1);
        m_grid->Refresh();
    });
    // A rebuild that was put off is made once here, after the run, and not between the row
    // callbacks, which count on grid rows and model indexes matching.
    if (m_model.TakeHeldBuild())
        OnRefreshView();
    m_window.LayoutPanels();
}

void CBasketGridPanel::OnEdit()
{
    const int row = m_grid->GetFocusCell().row;
    // No focus cell at all, a negative row, means a new order; the heading row, 0, does nothing.
    // The row goes along to the order panel as the place to refill after the edit.
    if (row < 0)
    {
        OnInsert();
        return;
    }
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (row < 1 || row > static_cast<int>(m_model.rows.size()) || manager == nullptr)
        return;
    const st_PerDefOrder* order = manager->GetOrder(m_model.rows[static_cast<size_t>(row - 1)]);
    if (order == nullptr)
        return;
    m_window.ShowOrderPanel(true);
    m_window.GetOrderPanel()->EditOrder(*order, row);
}

void CBasketGridPanel::OnInsert()
{
    m_window.ShowOrderPanel(true);
    m_window.GetOrderPanel()->InsertOrder();
}

// Works whether or not the deletion has already rebuilt the grid. With 5 orders the grid has 6
// rows and the model drops to 4: a count of 6 equals 4 + 2, so the row is still there and is
// removed, while a rebuilt grid has 5 and is left alone.
void CBasketGridPanel::OnDelete()
{
    const int row = m_grid->GetFocusCell().row;
    // The count is taken before the deletion, which may change the number of groups. The
    // comparison at the end then tells whether the window must refresh its baskets.
    const int groups = CPerDefOrderManager::GetInstance()
                           ? CPerDefOrderManager::GetInstance()->m_groups.GetCount()
                           : 0;
    if (row < 1 || row >= m_grid->GetRowCount() || !m_model.DeleteRow(row))
        return;
    // The deletion told every basket window, this one included, which rebuilt its grid.
    if (m_grid->GetRowCount() == static_cast<int>(m_model.rows.size()) + 2)
        m_grid->DeleteRow(row);
    m_grid->Refresh();
    if (CPerDefOrderManager::GetInstance() &&
        CPerDefOrderManager::GetInstance()->m_groups.GetCount() != groups)
        m_window.OnBasketsChanged();
    RefreshPrices();
}

void CBasketGridPanel::OnClear()
{
    // The model is changed first, since Render writes whatever it holds. Render fits the columns
    // to their texts, so widening them has to come after it.
    m_model.Clear();
    Render();
    m_grid->ExpandColumnsToFit();
    m_grid->Refresh();
    m_window.OnBasketsChanged();
    RefreshPrices();
}

void CBasketGridPanel::OnReverse()
{
    // The totals are not worked out again here; the next RefreshPrices does that.
    m_model.Reverse();
    RefillRows();
}

void CBasketGridPanel::OnGridCfg()
{
    platform::OwnedDialog<CBasketGridCfgDlg> dialog(this, m_model.GetColumns());
    if (dialog.Run() != IDOK)
        return;
    // The columns are set in the model before they are saved and committed, and the refresh comes
    // last because Render reads them from the model. Any result but IDOK leaves all of this
    // undone.
    m_model.SetColumns(dialog->GetColumns());
    m_model.SaveColumns();
    GetSystem().CommitCfg();
    OnRefreshView();
}

// The focus row's id comes first, then the others from top to bottom. With the focus on row 3 and
// rows 2, 3 and 5 selected in its column, the ids are those of rows 3, 2 and 5. If the focus is
// not on an order row, the front id is merely the first selected one, so callers that need the
// focus order must check the row.
std::vector<int> CBasketGridPanel::SelectedIds() const
{
    std::vector<int> ids;
    const CGridCellPos focus = m_grid->GetFocusCell();
    const int count = static_cast<int>(m_model.rows.size());
    if (focus.row >= 1 && focus.row <= count)
        ids.push_back(m_model.rows[static_cast<size_t>(focus.row - 1)]);
    if (focus.col < 0)
        return ids;
    for (int row = 1; row <= count; ++row)
    {
        if (row != focus.row && m_grid->IsCellSelected(row, focus.col))
            ids.push_back(m_model.rows[static_cast<size_t>(row - 1)]);
    }
    return ids;
}

void CBasketGridPanel::EditAndFocus(int code)
{
    // OnEdit can return without opening the order panel, for instance on the heading row, so the
    // panel is checked before its focus is set.
    OnEdit();
    if (m_window.IsOrderPanelShown())
        m_window.GetOrderPanel()->SetFocusCode(code);
}

void CBasketGridPanel::OnColumnMenu(int column)
{
    const std::vector<int>& columns = m_model.GetColumns();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return;
    const std::string heading = BasketGrid::kHeadings[columns[static_cast<size_t>(column)] - 1];
    for (const auto& [name, code] : kFocusColumns)
    {
        if (heading == name)
        {
            EditAndFocus(code);
            return;
        }
    }
    auto run = [this](int command) { OnMenuCommand(command); };
    auto entry = [&run](const char* text, int command) {
        // The handler holds a copy of run and the command number, so it does not depend on the
        // locals of this call.
        return platform::MenuEntry::Command(
            text, [run, command] { run(command); }, command);
    };
    std::vector<platform::MenuEntry> entries;
    if (heading == "Action")
        entries = {entry("BUY", BasketGrid::ID_BUY), entry("SELL", BasketGrid::ID_SELL),
                   entry("SHORT", BasketGrid::ID_SHORT)};
    else if (heading == "Status")
        entries = {entry("Enable", BasketGrid::ID_ENABLE),
                   entry("Disable", BasketGrid::ID_DISABLE)};
    else if (heading == "Account")
        entries = platform::ListEntries(m_model.AccountMenu(), run);
    else if (heading == "BasketId")
        entries = platform::ListEntries(m_model.BasketMenu(), run);
    else if (heading == "Triggers")
    {
        // The table is a member because OnMenuCommand looks the chosen command up in it later. It
        // must be built before notShownAtTop is read or the menu is made from it.
        m_triggerTable.Build(0);
        if (m_triggerTable.notShownAtTop)
            entries.push_back(entry("Not Shown Here", TriggerMenu::kNotShown));
        entries.push_back(TriggerWindows::AddTriggerMenu(m_triggerTable, run));
        std::vector<platform::MenuEntry> remove;
        std::vector<platform::MenuEntry> edit;
        const std::vector<int> focus = SelectedIds();
        CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
        const st_PerDefOrder* order =
            manager && !focus.empty() ? manager->GetOrder(focus.front()) : nullptr;
        // The slots listed are those of the front order of the selection only. Without such an
        // order both submenus are still added, but empty.
        if (order != nullptr)
        {
            remove = platform::ListEntries(
                BasketGrid::SlotEntries(*order, TriggerMenu::kRemoveBase, true), run);
            edit = platform::ListEntries(
                BasketGrid::SlotEntries(*order, TriggerMenu::kEditBase, false), run);
        }
        entries.push_back(platform::MenuEntry::Submenu("RemoveTrigger", std::move(remove)));
        entries.push_back(platform::MenuEntry::Submenu("EditTrigger", std::move(edit)));
    }
    else
        return;
    // Opening 3 pixels above and to the left of the cursor puts the pointer over the menu instead
    // of at its corner.
    m_menu.Popup(entries, QCursor::pos() - QPoint(3, 3));
}

void CBasketGridPanel::OnMenuCommand(int command)
{
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    if (manager == nullptr)
        return;
    const std::vector<int> ids = SelectedIds();
    // Zero stands for no focused order. The trigger commands below act on this one order, whereas
    // the commands passed to ApplyCommand act on all of ids.
    const int focusId = ids.empty() || m_grid->GetFocusCell().row < 1 ? 0 : ids.front();
    if (command == BasketGrid::ID_ACCOUNT_NOT_SHOWN)
        return EditAndFocus(CBasketOrderPanel::kFocusAccount);
    if (command == BasketGrid::ID_BASKET_NOT_SHOWN || command == BasketGrid::ID_BASKET_CREATE)
        return EditAndFocus(CBasketOrderPanel::kFocusBasket);
    if (command == TriggerMenu::kCreateNew)
        return OnInsert();
    if (command == TriggerMenu::kNotShown)
        return;
    if (const TriggerMenu::Position* position = m_triggerTable.Find(command))
    {
        // Copied out of the table, so the change to the order does not lean on an entry of
        // m_triggerTable staying in place.
        const TriggerMenu::Position chosen = *position;
        BasketGrid::ApplyToOrders({focusId}, [chosen](st_PerDefOrder& order) {
            order.AddTrigger(chosen.id, chosen.isGroup);
        });
        manager->Resubscribe();
        RefillRows();
        return;
    }
    if (command >= TriggerMenu::kRemoveBase && command < TriggerMenu::kRemoveBase + 10)
    {
        // Ten command numbers from the base on stand for slots 0 to 9: kRemoveBase + 3 removes the
        // trigger in slot 3. The edit commands are numbered the same way from kEditBase.
        const int slot = command - TriggerMenu::kRemoveBase;
        BasketGrid::ApplyToOrders({focusId},
                                  [slot](st_PerDefOrder& order) { order.RemoveTriggerAt(slot); });
        manager->Resubscribe();
        RefillRows();
        return;
    }
    if (command >= TriggerMenu::kEditBase && command < TriggerMenu::kEditBase + 10)
    {
        const st_PerDefOrder* order = manager->GetOrder(focusId);
        const int slot = command - TriggerMenu::kEditBase;
        // Only a slot that names an existing order can be edited; a group or an id the manager
        // does not know ends the command here.
        if (order == nullptr || order->isGroup[slot] ||
            manager->GetOrder(order->triggers[slot]) == nullptr)
            return;
        const int trigger = order->triggers[slot];
        int row = RowOf(trigger);
        if (row < 0)
        {
            // The filter hides the trigger order: it gets a row of its own.
            m_model.rows.push_back(trigger);
            row = m_grid->InsertRow("");
            FillRow(row);
        }
        m_grid->RedrawRow(row);
        m_grid->AutoSizeColumns();
        // OnEdit works on the focus cell, so the trigger order's row must have the focus before
        // the call.
        m_grid->SetFocusCell(row, 0);
        OnEdit();
        RefreshPrices();
        // Rebuilds the rows from the model, so a row added above stays only if the build lists
        // that order.
        OnRefreshView();
        return;
    }
    // Commands that none of the tests above took are left to the model. A result of 0 means there
    // is nothing to refill.
    if (m_model.ApplyCommand(command, ids) == 0)
        return;
    RefillRows();
    if (command == BasketGrid::ID_ENABLE || command == BasketGrid::ID_DISABLE)
        RefreshPrices();
}

void CBasketGridPanel::OnOrderUpdated(int id, int row, int focusCode)
{
    // The row was noted when the edit began and the grid may have been rebuilt since. It is
    // refilled only if it still holds this order.
    if (row >= 1 && row <= static_cast<int>(m_model.rows.size()) &&
        m_model.rows[static_cast<size_t>(row - 1)] == id)
    {
        FillRow(row);
        m_grid->RedrawRow(row);
    }
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    const st_PerDefOrder* order = manager ? manager->GetOrder(id) : nullptr;
    // Codes below kFocusShares copy nothing to the other rows.
    if (order != nullptr && focusCode >= CBasketOrderPanel::kFocusShares)
    {
        std::vector<int> ids = SelectedIds();
        // The edited order already has the new value and is taken out, so that it is not copied
        // onto itself.
        std::erase(ids, id);
        BasketGrid::CopyFocusAttribute(focusCode, *order, ids);
        RefillRows();
    }
    RefreshPrices();
}

void CBasketGridPanel::OnOrderAdded(int id)
{
    // The model grows first, or FillRow would refuse the new row as out of range. The row
    // InsertRow returns must match the model's last entry, so no rows of AppendOrderRow may be
    // waiting at this point.
    m_model.rows.push_back(id);
    const int row = m_grid->InsertRow("");
    FillRow(row);
    m_grid->Refresh();
    RefreshPrices();
}

long CBasketGridPanel::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyDblClick)
        OnEdit();
    else if (notify.code == controls::kGridNotifyRClick)
        OnColumnMenu(notify.iColumn);
    return 0;
}

void CBasketGridPanel::AppendOrderRow(int id)
{
    // Both lists grow by one entry each time, a null standing in when there is no manager, so they
    // stay aligned. The pointers kept here must remain valid until WriteAppended has used them.
    m_model.rows.push_back(id);
    // A new order heads its chain in the manager's map: found at once while it is at hand.
    CPerDefOrderManager* manager = CPerDefOrderManager::GetInstance();
    m_appended.push_back(manager ? manager->GetOrder(id) : nullptr);
}

void CBasketGridPanel::WriteAppendedRows()
{
    WriteAppended(-1);
}

int CBasketGridPanel::WriteAppended(int skipColumn)
{
    // Taking the list out leaves m_appended empty at once, so a second call finds nothing and no
    // row is written twice.
    const std::vector<const st_PerDefOrder*> orders = std::exchange(m_appended, {});
    const int count = static_cast<int>(orders.size());
    if (count == 0)
        return -1;
    // The rows' order ids go in as their item values while the rows are made; a row past
    // the model's keeps none.
    const int known = static_cast<int>(m_model.rows.size());
    // The new rows start where the grid ends. With 10 ids in the model, 3 of them waiting, the
    // grid has 8 rows counting the headings: next is 8, and rows 8 to 10 take rows[7] to rows[9].
    const int next = m_grid->GetRowCount();
    std::vector<std::intptr_t> ids(static_cast<size_t>(count), 0);
    for (int n = 0; n < count && next + n <= known; ++n)
    {
        if (next + n >= 1)
            ids[static_cast<size_t>(n)] = m_model.rows[static_cast<size_t>(next + n - 1)];
    }
    const int first = m_grid->AppendRows(count, ids.data());
    // A first row of 0 or less means there is no order row to write, and no texts are filled in.
    for (int n = 0; first > 0 && n < count; ++n)
    {
        const int row = first + n;
        if (row > known)
            break;
        if (const st_PerDefOrder* order = orders[static_cast<size_t>(n)])
            WriteFreshRow(row, *order, skipColumn);
    }
    return first;
}

void CBasketGridPanel::FinishAppending()
{
    // The real-time prices are the refresh's to write, once: the new rows' cells are empty.
    const int first = WriteAppended(m_model.ColumnOf("Price_RT"));
    m_grid->Refresh();
    // With nothing appended, first is -1 and the limit makes this a plain RefreshPrices.
    RefreshPricesFrom(first > 0 ? first : std::numeric_limits<int>::max());
}

void CBasketGridPanel::SaveTemplate()
{
    std::string path;
    // A false result, such as a cancelled choice, ends this without writing a file.
    if (!GetSystem().BrowseFile(path, false, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                                "Save Basket Definition File As Template"))
        return;
    WriteTemplate(path);
}

bool CBasketGridPanel::WriteTemplate(const std::string& path)
{
    if (platform::SaveFileAtomic(path, BasketFile::Write(m_model.Table())))
        return true;
    // The trader is told here, so SaveTemplate can ignore the result.
    platform::MessageBox("The template cannot be written to " + path + ".",
                         BasketGrid::kAdviceTitle, MB_OK | MB_ICONERROR);
    return false;
}

void CBasketGridPanel::AddFromMktViewer(const char* symbol, int view)
{
    bool groupCreated = false;
    // A result of 0 means no order was added, and neither the baskets nor the grid are touched.
    if (m_model.AddFromMktViewer(symbol, view, &groupCreated) == 0)
        return;
    // The window learns of a new basket before the grid is rebuilt. The prices come last, because
    // they are written into the rebuilt rows.
    if (groupCreated)
        m_window.OnBasketsChanged();
    OnRefreshView();
    RefreshPrices();
}
