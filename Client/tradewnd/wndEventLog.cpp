/*
 * Feeds a grid of log lines from the process-wide event list and filters it by the selected tab. A
 * new line reaches the window in two steps: the list's notifier posts a queued call to the
 * application, and that call finds the registered window and has it take the entries not shown
 * yet. Changing the tab instead empties the grid and reads the whole list again. Both paths go
 * through AddRow, which applies the filter and the row limit, and end by scrolling to the newest
 * row.
 */
#include "wndEventLog.h"

#include "CGridCtrl.h"
#include "EventLogList.h"
#include "EventLogTabs.h"
#include "PaneGrid.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>
#include <atomic>

namespace {

// Atomic because the appending thread raises it while another thread may read it through
// GetPostedRefreshes.
std::atomic<long> g_postedRefreshes{0};

// Runs from the application's event queue and looks the window up only then, so a refresh that
// arrives after the window has closed does nothing.
void RefreshOpenLog()
{
    const auto open = CWndFrm::GetRegistered(&wndEventLog::kClass);
    if (!open.empty())
        static_cast<wndEventLog*>(open.front())->Refresh();
}

// The list calls it on the appending thread for the first line the window has not taken,
// maybe after the window has gone: it holds no window, only posts to the application, which
// outlives every window.
void PostRefresh()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    ++g_postedRefreshes;
    QMetaObject::invokeMethod(app, &RefreshOpenLog, Qt::QueuedConnection);
}

} // namespace

const WndClass wndEventLog::kClass{"wndEventLog",
                                   [] { return static_cast<CWndFrm*>(new wndEventLog); }};

wndEventLog::wndEventLog() : m_grid(new CGridCtrl), m_tabs(new CFolderTabCtrl)
{
    PaneGrid::Create(*m_grid, this, this, CRect(0, 0, 600, 200), false);
    m_grid->SetColumnCount(3);
    m_grid->SetItemText(0, 0, "Time");
    m_grid->SetItemText(0, 1, "Event");
    m_grid->SetItemText(0, 2, "Message");
    m_grid->AutoSizeColumns();
    m_grid->SetFocusFrame(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetDefCellMargin(2);

    m_tabs->Create(0, CRect(0, 200, 600, 200 + kTabHeight), this, kTabId, 0);
    for (int tab = 0; tab < EventLogTabs::kCount; ++tab)
        m_tabs->AddItem(EventLogTabs::Name(tab));
    m_tabs->SelectItem(0);
    m_tabs->RecomputeLayout();
    m_tabs->show();

    // Registration comes before the notifier, so a posted refresh can find the window. The
    // notifier comes before TakeAll, so a line appended in between is either taken here or
    // announced.
    RegisterWnd();
    GetEventLogList().SetNotifier(&PostRefresh);
    for (const EventLogEntry& entry : GetEventLogList().TakeAll())
        AddRow(entry);
    m_grid->EnsureVisible(1, 0);
    m_grid->AutoSizeColumns();
    m_grid->ExpandLastColumn();
    m_grid->Refresh();
}

wndEventLog::~wndEventLog()
{
    // The window leaves the registry first, otherwise the check below would count it and the
    // notifier would stay set.
    UnregisterWnd();
    if (CWndFrm::GetRegistered(&kClass).empty())
        GetEventLogList().SetNotifier({});
}

int wndEventLog::PassesTypeFilter(const char* category) const
{
    return EventLogTabs::Passes(m_typeFilter, category ? category : "");
}

void wndEventLog::SetTypeFilter(int filter)
{
    m_typeFilter = filter;
    // Row 0 holds the headings, so a count of 1 drops just the body rows.
    m_grid->SetRowCount(1);
    for (const EventLogEntry& entry : GetEventLogList().TakeAll())
        AddRow(entry);
    ShowNewest();
}

void wndEventLog::Refresh()
{
    const auto entries = GetEventLogList().TakeUnshown();
    if (entries.empty())
        return;
    for (const EventLogEntry& entry : entries)
        AddRow(entry);
    ShowNewest();
}

void wndEventLog::AddRow(const EventLogEntry& entry)
{
    if (!PassesTypeFilter(entry.category.c_str()))
        return;
    const int row = m_grid->InsertRow("");
    if (row < 0)
        return;
    const char* texts[3] = {entry.time.c_str(), entry.category.c_str(), entry.message.c_str()};
    for (int column = 0; column < 3; ++column)
    {
        // A colour of 0 means the entry has none, and the cell keeps the grid's background.
        if (entry.colour != 0)
            m_grid->SetItemBkColour(row, column, entry.colour);
        m_grid->SetItemText(row, column, texts[column]);
    }
    // The heading is not counted. With 300 body rows, one more makes 301 and row 1, the oldest,
    // goes.
    if (m_grid->GetRowCount() - 1 > kMaxRows)
        m_grid->DeleteRow(1);
}

void wndEventLog::ShowNewest()
{
    if (m_grid->GetRowCount() > 1)
        m_grid->EnsureVisible(m_grid->GetRowCount() - 1, 0);
    m_grid->Refresh();
}

std::string wndEventLog::Dump() const
{
    return m_grid->TextDump();
}

long wndEventLog::GetPostedRefreshes()
{
    return g_postedRefreshes.load();
}

bool wndEventLog::OnCommand(int id)
{
    if (m_menu.Run(id))
        return true;
    switch (id)
    {
    case ID_REFRESH:
        Refresh();
        return true;
    default:
        return CWndFrm::OnCommand(id);
    }
}

long wndEventLog::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.code == controls::kGridNotifyRClick)
        m_menu.Popup({}, [this](int id) { OnCommand(id); });
    return 0;
}

void wndEventLog::OnFolderTabNotify(const st_FolderTabNotify& notify)
{
    if (notify.code == controls::kFolderTabNotifySelect)
        SetTypeFilter(m_tabs->GetCurSel());
}

void wndEventLog::resizeEvent(QResizeEvent* event)
{
    CWndFrm::resizeEvent(event);
    LayoutChildren();
}

void wndEventLog::LayoutChildren()
{
    const QRect area = contentsRect();
    // An area lower than the tab strip, say 15 pixels against 20, gives the grid a height of 0
    // rather than -5.
    const int gridHeight = std::max(0, area.height() - kTabHeight);
    m_grid->setGeometry(area.x(), area.y(), area.width(), gridHeight);
    m_tabs->setGeometry(area.x(), area.y() + gridHeight, area.width(), kTabHeight);
}

QMenu* wndEventLog::GetContextMenu() const
{
    return m_menu.Menu();
}
