#pragma once
// The level-2 book half of a montage: bids left, asks right, in the view its mode chooses (the
// merged montage, the single book, a venue book, an option's exchange quotes), under a header
// and a heat-map row, with a tab strip, a scroll bar and a context menu. It paints and routes
// events; the rows, layout, heat map, sound and clicks are decided by the plain classes of the
// montage model. Book changes are drawn at once, invalidated or, under load, left to the
// montage's idle update. GUI thread; a child of its montage, which it tells of clicks and tab
// changes; it owns its fonts, menu, scroll bar and tab strip.

#include "CFolderTabCtrl.h"
#include "CFont.h"
#include "CRect.h"
#include "ContextMenu.h"
#include "Lv2HeatMap.h"
#include "Lv2Layout.h"
#include "Lv2Panel.h"
#include "Lv2Sound.h"
#include "Lv2View.h"

#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class CDC;
struct st_IsldOrder;
class QScrollBar;
class QTimer;

class CLv2Panel : public Lv2Panel, public controls::FolderTabOwner
{
public:
    static constexpr int kControlId = 10;
    static constexpr int kScrollBarId = 100;
    static constexpr int kTabsId = 102;
    static constexpr int kTimerMs = 1000;
    static constexpr COLORREF kGridColour = 0xC8C8C8;
    static constexpr COLORREF kHeaderBack = 0xC8C8C8;
    // Commands of the context menu.
    static constexpr int ID_REMOVE_STICKY = 32892;
    static constexpr int ID_FULL_SINGLE_BOOK = 32995;
    static constexpr int ID_LV2_CONFIG = 32800;
    static constexpr int ID_LAYOUT_CONFIG = 32891;
    static constexpr const char* kTabs[] = {"Montage", "INET", "ARCA", "NYSE"};

    explicit CLv2Panel(QWidget* parent);
    ~CLv2Panel() override;

    // The montage's interface.
    int IsBookShown(int type) const override;
    void ApplySettings() override;
    void SetOwner(CWndFrm* montage) override { m_owner = montage; }
    void SetSymbolText(const char* symbol) override;
    void Clear() override;
    // side: 1 bid, 0 ask.
    void UpdateBook(int side, CSymbolData* symbol) override;
    void UpdateOptionBook(int side, st_Option* option) override;
    void RefreshDirty() override;

    // The venue-book bus and the single-book channel.
    static int OnEcnBook(void* context, CSymbolData* symbol, std::uint8_t bookType,
                         std::uint8_t flags, int orderReference);
    static int OnSingleBook(int channel, void* context, void* data, int argument);

    // row: index into the side's row table; cell: column position, + 100 on the ask side.
    void OnClickRow(int row, int cell);
    void OnRemoveSticky();
    void OnFullSingleBook();
    // "Level 2 Configure"; OK applies the dialog's settings.
    void OnConfig();
    // A command of the context menu; the panel passes those it does not handle to its montage.
    void OnCommand(int id);
    // The one-second tick: the heat map and the change sound.
    void OnTimer();
    void OnFolderTabNotify(const st_FolderTabNotify& notify) override;

    // Paints what falls in the update rectangle, as the paint handler does.
    void Paint(CDC& dc, const CRect& update);
    void RecalcLayout();

    const Lv2Layout& GetLayout() const { return m_layout; }
    // The side's row table (100 records) as drawn last.
    const st_Lv2Row* GetRows(int side) const { return m_rows[side]; }
    // The rows the side drew last, with their cell texts and colours.
    const std::vector<Lv2Line>& GetLines(int side) const { return m_lines[side]; }
    CSymbolData* GetSymbolData() const { return m_symbol; }
    const char* GetSymbolText() const { return m_symbolText; }
    int GetDirtySides() const { return m_dirty; }
    CFolderTabCtrl* GetTabs() const { return m_tabs; }
    QScrollBar* GetScrollBar() const { return m_scroll; }
    QMenu* GetContextMenu() const { return m_menu.Menu(); }
    const CPoint& GetRightClickPoint() const { return m_rightClick; }
    const st_Lv2Heat& GetHeat(int side) const { return m_heat[side]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What a synchronous repaint draws: the whole update rectangle, one size cell, or the
    // heat-map rows.
    enum class Direct
    {
        None,
        SizeCell,
        HeatMap
    };

    static int SideIndex(int sideFlag) { return sideFlag ? 0 : 1; }
    // Fonts, row height, scroll bar and tab strip from the settings, then the layout.
    void BuildControls();
    void Defer(int side, CSymbolData* symbol);
    void RedrawSide(int side, bool now);
    void OnSingleBookChange(st_IsldOrder& order, int change);
    void RefreshSizeCell(int side, const st_IsldOrder& order);
    void ForgetOrderRows(std::int32_t ref);
    void OnScrollAction(int action);
    void ShowMenu(const CPoint& at);
    class frmTrade* Montage() const;

    // The rectangle a direct repaint draws; empty when none is under way.
    CRect DirectRect() const;
    void PaintHeader(CDC& dc, int side);
    void PaintHeatMap(CDC& dc);
    bool PaintSide(CDC& dc, int side);
    void PaintSizeCell(CDC& dc);

    CWndFrm* m_owner = nullptr;
    char m_symbolText[20] = {};
    CSymbolData* m_symbol = nullptr;
    st_Option* m_option = nullptr;
    int m_dirty = 0; // bit 0 bid, bit 1 ask
    bool m_invalidated[2] = {};

    Lv2Layout m_layout;
    st_Lv2Row m_rows[2][Lv2View::kMaxRows];
    std::vector<Lv2Line> m_lines[2];
    st_Lv2Heat m_heat[2];
    Lv2Sound m_sound;

    int m_rowHeight = 10;
    CFont m_rowFont;
    CFont m_headerFont;
    QScrollBar* m_scroll = nullptr;
    CFolderTabCtrl* m_tabs = nullptr;
    QTimer* m_timer = nullptr;
    platform::ContextMenu m_menu{this};
    QPixmap m_bitmap; // reused by "Less Flicker" while the update rectangles fit in it

    int m_dragCode = -1; // the divider being dragged, -1 when none
    CPoint m_rightClick;

    Direct m_direct = Direct::None;
    int m_directSide = 0;
    int m_directRow = 0;
    std::string m_directText;
};
