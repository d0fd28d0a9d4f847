#pragma once
// The market viewer: the trader's watch list, a grid with a row per symbol and a column per
// chosen quote field, kept current from the level 1 and option quote buses, or showing a
// server top list or the running list of new highs and lows. Its view number (0-19, -1 for a
// viewer opened by script) selects its columns, symbol list and title. Level 1 updates are
// gathered per symbol and written at idle time or by the one-second timer. GUI thread; owns
// its grid, its symbol counts and its list feeds.

#include "CWndFrm.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "MktViewFeeds.h"
#include "MktViewSettings.h"
#include "MktViewSymbols.h"
#include "WindowHooks.h"

#include <QTimer>

#include <string>
#include <unordered_map>
#include <vector>

class CGridCell_MktView;
class CMktViewGrid;
class CSymbolData;
class QMenu;
struct st_Option;

class frmMktViewer : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 15;
    static constexpr int kIconId = 134;
    // Grid rows, the heading included, that typing into the last row grows the list to.
    static constexpr int kMaxEditRows = 100;
    static constexpr int kInitialRows = 20;
    static constexpr int kInitialColumns = 14;
    static constexpr int kTimerMs = 1000;
    static constexpr uint64_t kSortSpacingMs = 3000;
    static constexpr const char* kCapMessage =
        "You can't watch more than 200 symbols in market viewer!";
    static constexpr const char* kNoSymbolColumn = "Symbol has to be in the column list!";

    frmMktViewer();
    ~frmMktViewer() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new viewer shows every column and kShownRows rows.
    QSize sizeHint() const override;

    // Binds the window to view number n and loads that view's settings and rows.
    void LoadViewSettings(int n);
    // Lays the columns out (rebuild) and applies font, colours, grid lines and row heights;
    // a rebuild fills the rows again.
    void ApplyColumns(int rebuild);
    // Gives the cells of a row (-1: of every data row) their owner; only the symbol cells of
    // the user-defined list can be edited.
    void BindCells(int row);
    // Puts symbol into a data row in place of old: 0, and nothing changes, for a row outside
    // the grid. A symbol refused by the watch cap leaves the row empty.
    int SetRowSymbol(int row, const char* old, const char* symbol);
    // Writes a row from the record under the update mask; null clears it.
    void ShowQuoteRow(int row, CSymbolData* q, int mask);
    void ShowOptionRow(int row, const st_Option* o, int mask);
    void UpdateOptionRows(const st_Option* o, int mask);
    int QueueUpdate(CSymbolData* q, int mask);
    void FlushUpdates();
    void LoadSymbolList();
    void SaveSymbolList();
    static int CountWatchedSymbols();

    // List modes.
    void SetListMode();
    void FillTopLists();
    void AddHiLowRow(const char* symbol);

    // Commands.
    void OnConfig();
    void OnBasketTrade();
    void OnExport();
    void OnImport();
    void OnDeleteRow();
    void OnNewRow();

    bool OnCommand(int id) override;
    int OnIdleUpdate(int pass) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    // A symbol dropped on the window or typed in goes into the user-defined list.
    int SetSymbol(const char* symbol) override;
    long OnGridNotify(const st_GridNotify& notify) override;

    // What the cells and the grid ask of their window.
    const MktViewColours& GetColours() const { return m_settings.colours; }
    int GetSymbolColumn() const { return m_symbolColumn; }
    int GetColumnId(int column) const;
    void OnFlashStarted() { ++m_flashCount; }
    void OnFlashEnded();
    // The rows were reordered or replaced behind the window's back (a heading sort).
    void OnRowsMoved() { m_indexStale = true; }

    CMktViewGrid* GetGrid() const { return m_grid; }
    int GetViewNumber() const { return m_view; }
    int GetListMode() const { return m_mode; }
    const MktViewSettings& GetSettings() const { return m_settings; }
    int GetFlashCount() const { return m_flashCount; }
    bool IsSortingInRealTime() const { return m_sortRealTime; }
    // The symbol shown in a row; "" for an empty or missing row.
    std::string GetRowSymbol(int row) const;
    // The rows of this window holding the symbol, as the window counts them.
    int GetSymbolCount(const std::string& symbol) const { return m_symbols.Count(symbol); }
    // The context menu of the last right click while it is open.
    QMenu* GetContextMenu() const;

protected:
    void OnDestroy() override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Gathers the refusals of the watch cap while rows are filled in bulk into one message.
    class CapBatch
    {
    public:
        explicit CapBatch(frmMktViewer& viewer);
        ~CapBatch();
        CapBatch(const CapBatch&) = delete;
        CapBatch& operator=(const CapBatch&) = delete;

    private:
        frmMktViewer& m_viewer;
    };

    static int OnLv1(void* context, CSymbolData* q, int mask);
    static int OnOptionQuote(void* context, st_Option* o, int mask);
    static int OnEvent(int channel, void* context, void* data, int argument);

    CGridCell_MktView* Cell(int row, int column) const;
    std::vector<std::string> RowSymbols() const;
    // Fills a row from the stores as a symbol is entered.
    void ShowStoredRow(int row, const std::string& symbol);
    // Deletes every data row, releasing its symbol.
    void RemoveDataRows();
    void RemoveRow(int row);
    int AppendRow();
    void AfterRowsChanged();
    void RebuildIndex();
    void SortNow();
    void StoreShownWidths();
    void SetListModeCommand(int mode);
    void ShowContextMenu(int row);
    void OnTimer();
    void OnEndEdit(int row, int column);
    void SendToMontage(int row);
    std::string ConfiguredTitle() const;
    void ApplyConfiguredTitle();

    CMktViewGrid* m_grid;
    int m_view = -1;
    bool m_bound = false;
    bool m_loadingLayout = false;
    MktViewSettings m_settings;
    int m_symbolColumn = 0;
    std::string m_editText;
    int m_flashCount = 0;
    int m_currentRow = 0;
    // Level 1 updates since the last flush: symbol -> OR of the masks.
    std::unordered_map<std::string, int> m_pending;
    bool m_updatesPending = false;
    // Symbol -> the data rows showing it, rebuilt when rows moved.
    std::unordered_map<std::string, std::vector<int>> m_rowIndex;
    bool m_indexStale = true;
    uint64_t m_lastSortTime = 0;
    bool m_sortRealTime = false;
    bool m_sortDue = false;
    ViewerBasket m_basket;
    int m_mode = 0;
    int m_capBatch = 0;
    int m_capRefused = 0;
    MktViewSymbols m_symbols;
    MktViewFeeds m_feeds;
    QTimer m_timer;
    platform::ContextMenu m_menu{this};
};
