#pragma once
// The news window: a headline grid over a story pane. New windows list the live feed; a
// symbol, a filter or Get Next 20 asks the quote server for more, under a request id of the
// window's own. A click opens a story (asked for in pieces when it is not stored), a right
// click on the symbols hands one to the first montage. Any number may be open; each keeps
// its own filters and looks, and all read the one NewsStore. GUI thread; owns its grid,
// pane, timers and its subscription to the news feed.

#include "CWebBrowserWnd.h"
#include "CWndFrm.h"
#include "ContextMenu.h"
#include "ControlTimers.h"
#include "GridOwner.h"
#include "NewsFeed.h"
#include "NewsFilter.h"
#include "NewsSettings.h"
#include "NewsThrottle.h"

#include <cstdint>
#include <string>
#include <vector>

class CGridCtrl;
class CPaneSplitter;

class frmNews : public CWndFrm,
                public controls::GridOwner,
                public controls::BrowserOwner,
                public NewsView
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 8;
    static constexpr int kStoryWidth = 560;
    static constexpr int kStoryHeight = 160;
    static constexpr int kIconId = 141;
    static constexpr int kGridId = 0xE900;
    static constexpr int kStoryPaneId = 0xE901;
    // Commands of the "News" menu.
    static constexpr int ID_FILTER = 32881;
    static constexpr int ID_GET_NEXT_20 = 32882;
    static constexpr int ID_READ = 32999;
    static constexpr int ID_CONFIG = ID_WND_CONFIG;
    // The montage hand-over after a right click, and the retry of a deferred query.
    static constexpr int kMontageTimer = 123;
    static constexpr int kMontageDelayMs = 500;
    static constexpr int kQueryTimer = 124;
    static constexpr int kColumns = 5;
    static constexpr int kDateColumn = 1;
    static constexpr int kSymbolColumn = 2;
    static constexpr int kHeadlineColumn = 3;
    static constexpr int kCategoryColumn = 4;
    static constexpr const char* kNoNewsRight = "NOT PERMISSIONED FOR NEWS!";

    frmNews();
    ~frmNews() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new news window shows kShownRows headlines above a story pane.
    QSize sizeHint() const override;

    // What the news packets ask of the window.
    std::uint32_t GetRequestId() const override { return m_requestId; }
    bool PassesFilter(const st_News& item) const override { return m_filter.Passes(item); }
    void ShowItem(const st_News& item) override;
    void ShowStory(const st_News* item) override;
    void AppendListedRows(const std::vector<std::uint32_t>& ids) override;

    // Sends the window's headline query, or leaves it to the retry timer within the spacing.
    void RequestHeadlines();
    void FillRow(int row, const st_News& item);
    // A click and a right click on a grid cell.
    void OnOpenStory(int row);
    void OnRClick(int row, int column);
    void OnFilter();
    void OnGetNext20();
    void OnRead();
    void OnConfig();
    void UpdateTitle();
    void OnTimer(int id);

    bool OnCommand(int id) override;
    int OnScriptCmd(const char* statement) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    // A symbol typed in, linked or scripted becomes the symbol filter of a new query.
    int SetSymbol(const char* symbol) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    long OnBrowserNotify(const st_BrowserNotify& notify) override;

    CGridCtrl* GetGrid() const { return m_grid; }
    CWebBrowserWnd* GetStoryPane() const { return m_story; }
    CPaneSplitter* GetSplitter() const { return m_splitter; }
    const NewsFilter& GetFilter() const { return m_filter; }
    const NewsSettings& GetSettings() const { return m_settings; }
    // The item whose story the pane shows; 0 for none.
    std::uint32_t GetShownId() const { return m_shownId; }
    const std::string& GetPendingSymbol() const { return m_pendingSymbol; }
    bool IsTimerRunning(int id) const { return m_timers.IsRunning(id); }
    // The row of the item; -1 when the grid has none.
    int FindRow(std::uint32_t id) const;
    // The context menu of the last right click while it is open.
    QMenu* GetContextMenu() const { return m_menu.Menu(); }

protected:
    void OnDestroy() override;
    bool event(QEvent* event) override;

private:
    // A new request id, then the query; a filter or symbol change first empties the grid.
    void StartQuery(bool emptyGrid);
    // The smallest non-zero id the grid shows, compared unsigned; kNoneShown without one.
    std::uint32_t LowestShownId() const;
    std::uint32_t RowId(int row) const;
    int AddRow(bool atTop);
    // Applies the grid font and rewrites the rows and the story in the window's looks.
    void ApplyLooks();
    void ShowContextMenu();
    static void Speak(const std::string& text);

    CPaneSplitter* m_splitter;
    CGridCtrl* m_grid;
    CWebBrowserWnd* m_story;
    NewsFilter m_filter;
    NewsSettings m_settings;
    NewsThrottle m_throttle;
    std::uint32_t m_requestId = 0;
    std::uint32_t m_lastClickedId = 0;
    std::uint32_t m_shownId = 0;
    std::string m_pendingSymbol;
    controls::ControlTimers m_timers;
    platform::ContextMenu m_menu{this};
};
