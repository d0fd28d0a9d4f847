#pragma once
// The option chain of one underlying: calls on the left, strikes in the middle and puts on the
// right, one row per (expiry, strike, root) so a call and the put of its series share a row,
// grouped in tabs by expiry month or by strike and kept current from live option quotes. The
// window holding it (the owner) hears of clicks, double clicks and "Config". GUI thread; owns
// its tab strip, check boxes, scroll bars and grids; holds no option data (rows point into
// OptionStore).

#include "CFolderTabCtrl.h"
#include "CGridCtrl.h"
#include "COLORREF.h"
#include "ContextMenu.h"
#include "LOGFONT.h"
#include "OptChainModel.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QMenu;
class QScrollBar;
struct st_Option;

// What the chain asks of the window that holds it.
class OptChainOwner
{
public:
    virtual ~OptChainOwner() = default;
    // A click on a calls or puts row: the row's option symbol (the '+' form).
    virtual void OnChainSelect(const char* symbol) = 0;
    // A double click: the symbol goes to a montage through the owner's symbol link (the
    // window base's context symbol and command 32916).
    virtual void OnChainMontage(const char* symbol) = 0;
    // The "Config" item of the chain's "Options" menu.
    virtual void OnChainConfig() = 0;
};

class COptChainWnd;

// A chain grid: a CGridCtrl that tells its chain when it may have scrolled vertically by
// itself (keys, wheel), so the chain brings the other grids to the same first row once the
// grid's own handling is done.
class COptGrid : public CGridCtrl
{
public:
    explicit COptGrid(COptChainWnd* chain) : m_chain(chain) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    COptChainWnd* m_chain;
};

class COptChainWnd : public QWidget, public controls::GridOwner, public controls::FolderTabOwner
{
public:
    static constexpr const char* kClassName = "OptViewer";
    // Child numbers.
    static constexpr int kTabId = 1;
    static constexpr int kCallsBoxId = 4;
    static constexpr int kPutsBoxId = 5;
    static constexpr int kCallsGridId = 10;
    static constexpr int kPutsGridId = 11;
    static constexpr int kStrikeGridId = 12;
    static constexpr int kHScrollId = 59904;
    static constexpr int kVScrollId = 59905;
    // Commands of the "Options" menu.
    static constexpr int ID_OPT_AUTOFIT = 32884;
    static constexpr int ID_OPT_CONFIG = 32885;
    // Grids by side, for GetGrid.
    enum GridSide
    {
        kCalls = 0,
        kPuts = 1,
        kStrikes = 2
    };

    COptChainWnd();
    ~COptChainWnd() override;
    COptChainWnd(const COptChainWnd&) = delete;
    COptChainWnd& operator=(const COptChainWnd&) = delete;

    // Creates the scroll bars, the tab strip and the two check boxes (checked), shows the
    // chain and lays it out. The owner may be null (nothing is told).
    bool Create(const CRect& rect, QWidget* parent, int id, OptChainOwner* owner);
    int GetDlgCtrlID() const { return m_id; }
    void SetOwner(OptChainOwner* owner) { m_owner = owner; }

    // What the owner sets before ApplySettings.
    void SetUnderlying(const char* symbol);
    const char* GetUnderlying() const { return m_underlying; }
    // The display flags the chain reads: 0x2 volume filter, 0x4 price filter, 0x8 expiry
    // filter, 0x30 grouping mode, 0x100 calls, 0x200 puts, 0x400 strikes. The check boxes
    // write 0x100 and 0x200 back whenever the grids are set up; owners read them with
    // GetDisplayFlags.
    void SetDisplayFlags(uint32_t flags);
    uint32_t GetDisplayFlags() const { return m_filter.flags; }
    void SetVolumeMin(uint32_t minimum) { m_filter.volumeMin = minimum; }
    uint32_t GetVolumeMin() const { return m_filter.volumeMin; }
    void SetPriceRange(double range) { m_filter.priceRange = range; }
    double GetPriceRange() const { return m_filter.priceRange; }
    void SetMonths(int months) { m_filter.months = months; }
    int GetMonths() const { return m_filter.months; }
    // The grids' font as a font-spec text (up to 49 characters kept).
    void SetLv1Font(const char* spec);
    const char* GetLv1Font() const { return m_lv1Font; }
    void SetStripColors(COLORREF strip1, COLORREF strip2);
    COLORREF GetStripColor1() const { return m_strip[0]; }
    COLORREF GetStripColor2() const { return m_strip[1]; }
    // Up to 20 column ids in display order (1-12; 0 ends the list).
    void SetColumnIds(const int* ids, int count);
    const std::array<int, OptChainColumns::kMaxIds>& GetColumnIds() const { return m_columnIds; }

    // Re-creates the grids, takes the grouping mode from the flags, rebuilds the tabs and the
    // rows and lays the chain out.
    void ApplySettings();
    // A quote of an option of the underlying changed (mask as the decoder writes it).
    void OnOptionUpdate(st_Option& option, int mask);

    // The steps ApplySettings is made of; public for the owner and for tests.
    void SetupGrids();
    void FillTabs();
    void Refill();
    // Writes the option into its row, inserting the row in order when it has none.
    void UpdateRow(st_Option& option);
    void Restripe(int fromRow);
    void Layout();
    void AutoFit();
    void ShowMenu(const QPoint& globalPos);

    // What tests and the owner look at.
    COptGrid* GetGrid(int side) const { return m_grids[side]; }
    QScrollBar* GetGridScrollBar(int side) const { return m_gridBars[side]; }
    QScrollBar* GetVScrollBar() const { return m_vBar; }
    CFolderTabCtrl* GetTabCtrl() const { return m_tabs; }
    QCheckBox* GetCallsBox() const { return m_callsBox; }
    QCheckBox* GetPutsBox() const { return m_putsBox; }
    const OptTabKeys& GetTabKeys() const { return m_keys; }
    int GetMode() const { return m_mode; }
    // The "Options" menu while it is open.
    QMenu* GetContextMenu() const;
    // Brings every grid's first row to the vertical bar's position.
    void SyncRows();

    long OnGridNotify(const st_GridNotify& notify) override;
    void OnFolderTabNotify(const st_FolderTabNotify& notify) override;
    // 4, 5 (the boxes), 32884 and 32885; true when handled.
    bool OnCommand(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class COptGrid;
    // Queues one SyncRows after the event that scrolled a grid.
    void PostSync();
    int SideOf(const CGridCtrl* grid) const;
    // The key of the selected tab, or 0.
    int SelectedKey() const;
    // The option held by a row of a side's grid, or null.
    const st_Option* RowOption(int side, int row) const;
    // Inserts a row before row (-1: appends) in every grid.
    void InsertRow(int row, const std::string& strike);
    void ForEachOption(const std::function<void(st_Option&)>& visit) const;
    bool Passes(const st_Option& option) const;
    void WriteCells(int side, int row, const st_Option& option);
    // WriteCells for a row of a fill: the row is new, so its cells take the texts and
    // colours whole.
    void FillCells(int side, int row, const st_Option& option);
    // The strip colours of a side's row, its Change cell's by the text it holds.
    void StripeRow(int side, int row);
    void RepaintGrids();

    int m_id = 0;
    OptChainOwner* m_owner = nullptr;
    CFolderTabCtrl* m_tabs = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    QCheckBox* m_callsBox = nullptr;
    QCheckBox* m_putsBox = nullptr;
    platform::ContextMenu m_menu{this};
    LOGFONT m_font{};
    OptTabKeys m_keys;
    int m_mode = 1;
    char m_underlying[20] = {};
    std::array<COLORREF, 2> m_strip{RGB(255, 255, 255), RGB(225, 225, 225)};
    std::array<COptGrid*, 3> m_grids{};
    std::array<QScrollBar*, 3> m_gridBars{};
    CGridCtrl* m_rightClicked = nullptr;
    std::array<int, OptChainColumns::kMaxIds> m_columnIds{};
    OptChainFilter m_filter;
    char m_lv1Font[50] = {};
    // The ids shown and where the symbol and Change columns stand among them.
    std::vector<int> m_shown{1, 2, 3, 4, 5, 6};
    int m_symbolCol = 0;
    int m_changeCol = 2;
    int m_rowHeight = 0;
    bool m_syncPosted = false;
};
