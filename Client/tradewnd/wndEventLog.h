#pragma once
// The event log: the newest log lines of the process-wide event list in a grid (time,
// category, message), filtered by a row of category tabs. New lines arrive through a refresh
// that the list's notifier posts to the application, which finds the open window; one
// refresh is pending at a time however many lines come. GUI thread; owns its grid and tabs.

#include "CFolderTabCtrl.h"
#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"

#include <string>

class CGridCtrl;
class QMenu;
struct EventLogEntry;

class wndEventLog : public CWndFrm, public controls::GridOwner, public controls::FolderTabOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 144;
    static constexpr int kTabId = 105;
    static constexpr int kTabHeight = 20;
    // The grid keeps as many rows as the list keeps entries.
    static constexpr int kMaxRows = 300;
    static constexpr int ID_REFRESH = 32910;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;

    wndEventLog();
    ~wndEventLog() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // 1 when the current tab admits entries of the category, else 0.
    int PassesTypeFilter(const char* category) const;
    int GetTypeFilter() const { return m_typeFilter; }
    // Shows the tab's entries: every row is made again from the list.
    void SetTypeFilter(int filter);
    // Adds the rows of the entries not shown yet.
    void Refresh();

    CGridCtrl* GetGrid() const { return m_grid; }
    CFolderTabCtrl* GetTabs() const { return m_tabs; }
    QMenu* GetContextMenu() const;
    // The body rows as text: "time|category|message", a line each.
    std::string Dump() const;
    // Refreshes the list's notifier has posted since start-up; any thread.
    static long GetPostedRefreshes();

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    void OnFolderTabNotify(const st_FolderTabNotify& notify) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddRow(const EventLogEntry& entry);
    // Scrolls to the newest row and repaints.
    void ShowNewest();
    void LayoutChildren();

    CGridCtrl* m_grid;
    CFolderTabCtrl* m_tabs;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
    int m_typeFilter = 0;
};
