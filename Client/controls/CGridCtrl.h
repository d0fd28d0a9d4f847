#pragma once

#include "CCritLock.h"
#include "CDC.h"
#include "CGridCellBase.h"
#include "CGridCellPos.h"
#include "CGridDefaultCell.h"
#include "GridGeometry.h"
#include "GridOwner.h"

#include <QAbstractScrollArea>

#include <cstdarg>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CImageList;

namespace controls {

// Grid-line modes.
constexpr int kGridLinesNone = 0;
constexpr int kGridLinesHorz = 1;
constexpr int kGridLinesVert = 2;
constexpr int kGridLinesBoth = 3;

// Auto-size styles: which rows a column's width is measured over.
constexpr int kAutoSizeFixed = 1;
constexpr int kAutoSizeData = 2;
constexpr int kAutoSizeBoth = 3;

// Makes the grid's cells; SetDefaultCellType installs another cell class.
using CellFactory = CGridCellBase* (*)();
template <class T> CGridCellBase* MakeCell()
{
    static_assert(std::is_base_of_v<CGridCellBase, T>);
    return new T;
}

// Compares two cells for sorting: negative, zero or positive.
using CellCompare = int (*)(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t value);

} // namespace controls

// The table control of nearly every list window: rows and columns of cell objects, heading
// rows and columns that stay in place while the rest scrolls in pixels. It owns its cells,
// a Qt-free geometry and four default cells; it paints in paintEvent through a CDC, and tells
// its owner what happens through controls::GridOwner. GUI thread; only painting and row
// removal take the grid lock.
class CGridCtrl : public QAbstractScrollArea
{
public:
    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
              QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Places the grid in parent at rect with the control id.
    bool Create(const CRect& rect, QWidget* parent, int id);
    // Takes the place of parent's dialog item with that control id.
    bool CreateFromDlgItem(int id, QWidget* parent);
    int GetDlgCtrlID() const { return m_nID; }
    // The owner hears the notifications; without one, the nearest ancestor that is an owner.
    void SetOwner(controls::GridOwner* owner) { m_pOwner = owner; }
    long NotifyOwner(int row, int col, int code);

    CGridDefaultCell* GetDefaultCell(bool fixedRow, bool fixedCol);

    // Options.
    void SetGridLines(int mode);
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLineColor(COLORREF colour) { m_crGridLineColour = colour; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    void SetGridBkColor(COLORREF colour) { m_crGridBkColour = colour; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    void SetImageList(CImageList* images) { m_pImageList = images; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetEditable(bool on) { m_bEditable = on; }
    bool IsEditable() const { return m_bEditable; }
    void SetSingleRowSelection(bool on) { m_bSingleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_bSingleColSelection = on; }
    void SetFixedColumnSelection(bool on) { m_bFixedColumnSelection = on; }
    void SetFixedRowSelection(bool on) { m_bFixedRowSelection = on; }
    void SetHeaderSort(bool on) { m_bSortOnClick = on; }
    bool GetHeaderSort() const { return m_bSortOnClick; }
    void SetTrackFocusCell(bool on) { m_bTrackFocusCell = on; }
    bool GetTrackFocusCell() const { return m_bTrackFocusCell; }
    void SetFocusFrame(bool on) { m_bFrameFocus = on; }
    bool GetFocusFrame() const { return m_bFrameFocus; }
    void EnableTitleTips(bool on) { m_bTitleTips = on; }
    bool GetTitleTips() const { return m_bTitleTips; }
    void EnableSelection(bool on);
    bool IsSelectable() const { return m_bEnableSelection; }
    void SetListMode(bool on);
    bool GetListMode() const { return m_bListMode; }
    void EnableDragAndDrop(bool on) { m_bAllowDragAndDrop = on; }
    void SetTitleTipTextColour(COLORREF colour) { m_crTTipFgClr = colour; }
    void SetTitleTipBackColour(COLORREF colour) { m_crTTipBkClr = colour; }
    void SetDoubleBuffering(bool on) { m_bDoubleBuffer = on; }
    void SetPrintColours(bool on) { m_bPrintColours = on; }
    bool GetPrintColours() const { return m_bPrintColours; }
    void SetDefCellMargin(int margin);
    // Drawing allowed: off stops every paint and redraw.
    void SetRedraw(bool allow);
    bool IsRedrawAllowed() const { return m_bAllowDraw; }

    // Drawing.
    virtual void OnDraw(CDC* dc);
    void EraseBkgnd(CDC* dc);
    bool RedrawCell(int row, int col, CDC* dc = nullptr);
    bool RedrawCell(const CGridCellPos& cell, CDC* dc = nullptr)
    {
        return RedrawCell(cell.row, cell.col, dc);
    }
    bool RedrawRow(int row);
    bool InvalidateCellRect(int row, int col);
    void Refresh();
    // Follows a change of the system colours in default cells that use them.
    void OnSysColorChange();
    // The normal cells take the font, the heading cells the font in weight 800.
    void OnSetFont(const LOGFONT& font);
    const CFont* GetFont() const { return m_cellDefault.GetFontObject(); }

    // Structure.
    int GetRowCount() const { return m_geom.RowCount(); }
    int GetColumnCount() const { return m_geom.ColumnCount(); }
    int GetFixedRowCount() const { return m_geom.FixedRowCount(); }
    int GetFixedColumnCount() const { return m_geom.FixedColumnCount(); }
    bool SetRowCount(int rows);
    bool SetColumnCount(int cols);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int cols);
    // -1 when refused (a fixed row, a row past the end, or no memory); else the new row.
    int InsertRow(const char* heading, int row = -1);
    int InsertColumn(const char* heading, unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int col = -1);
    bool DeleteRow(int row);
    bool DeleteNonFixedRows();
    bool DeleteAllItems();
    bool SetDefaultCellType(controls::CellFactory factory);
    virtual CGridCellBase* CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);
    CGridCellBase* GetCell(int row, int col) const;
    // Stores cell at the position (the grid owns it from then on) without deleting what
    // stood there; false out of range.
    bool SetCell(int row, int col, CGridCellBase* cell);

    // Cell access; setters return false without a cell.
    bool SetItemText(int row, int col, const char* text);
    bool SetItemTextFmt(int row, int col, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    std::string GetItemText(int row, int col) const;
    bool SetItemData(int row, int col, std::intptr_t value);
    std::intptr_t GetItemData(int row, int col) const;
    bool SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    bool SetItemFormat(int row, int col, unsigned format);
    bool SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    bool SetItemFont(int row, int col, const LOGFONT* font);
    const LOGFONT* GetItemFont(int row, int col);
    bool IsItemEditing(int row, int col) const;
    bool IsCellEditable(int row, int col) const;
    CSize GetCellTextExtent(int row, int col, const char* text);

    // Sizes.
    int GetRowHeight(int row) const { return m_geom.RowHeight(row); }
    int GetColumnWidth(int col) const { return m_geom.ColumnWidth(col); }
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const { return m_geom.FixedRowHeight(); }
    int GetFixedColumnWidth() const { return m_geom.FixedColumnWidth(); }
    int GetTotalWidth() const { return m_geom.TotalWidth(); }
    int GetTotalHeight() const { return m_geom.TotalHeight(); }
    bool AutoSizeColumn(int col, int style = 0, bool resetScroll = true);
    bool AutoSizeRow(int row, bool resetScroll = true);
    void AutoSizeColumns(int style = 0);
    void AutoSizeRows();
    void AutoSize(int style = 0);
    void ExpandColumnsToFit(bool includeFixed = true);
    void ExpandLastColumn();

    // Modified marks and sorting.
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified() const { return m_bModified; }
    void SetSortColumn(int col);
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortAscending(bool ascending) { m_bAscending = ascending; }
    bool GetSortAscending() const { return m_bAscending; }
    void SetCompareFunction(controls::CellCompare compare) { m_pfnCompare = compare; }
    bool SortTextItems(int col, bool ascending, std::intptr_t value = 0);
    bool SortItems(int col, bool ascending, std::intptr_t value = 0);
    bool SortItemsWith(controls::CellCompare compare, int col, bool ascending,
                       std::intptr_t value = 0);
    bool SortRange(controls::CellCompare compare, int col, bool ascending, std::intptr_t value,
                   int low, int high);
    static int CompareText(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t value);
    static int CompareNumeric(const CGridCellBase* a, const CGridCellBase* b, std::intptr_t value);
    // A press on a heading cell: sorts by its column when heading sorting is on.
    virtual void OnFixedRowClick(const CGridCellPos& cell);

    // Focus and selection.
    CGridCellPos GetFocusCell() const { return m_idCurrentCell; }
    CGridCellPos SetFocusCell(CGridCellPos cell);
    CGridCellPos SetFocusCell(int row, int col) { return SetFocusCell(CGridCellPos(row, col)); }
    bool IsCellSelected(int row, int col) const;
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
    CGridCellSpan GetSelectedCellRange() const;
    void SetSelectedRange(const CGridCellSpan& range, bool forceRepaint = false,
                          bool select = true);
    void ResetSelectedRange();
    void SelectAllCells();

    // Geometry and scrolling.
    bool IsValid(int row, int col) const { return m_geom.IsValid(row, col); }
    bool IsValid(const CGridCellPos& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CGridCellSpan& range) const;
    CGridCellPos GetTopLeftNonFixedCell(bool force = false);
    CGridCellSpan GetVisibleNonFixedCellRange(CRect* rect = nullptr, bool force = false);
    bool GetCellOrigin(int row, int col, CPoint* origin);
    bool GetCellRect(int row, int col, CRect* rect);
    bool GetTextRect(int row, int col, CRect* rect);
    CGridCellPos GetCellFromPt(CPoint point, bool allowFixed = true);
    bool IsCellVisible(int row, int col);
    void EnsureVisible(int row, int col);
    void ResetScrollBars();
    int GetScrollPos32(Qt::Orientation bar) const;
    void SetScrollPos32(Qt::Orientation bar, int pos);
    // The largest scroll position of each bar (0 when it is hidden).
    int GetScrollRange(Qt::Orientation bar) const
    {
        return bar == Qt::Vertical ? m_nVScrollMax : m_nHScrollMax;
    }
    void OnVScroll(int code);
    void OnHScroll(int code);
    void OnMouseWheel(int delta);
    // The geometry, with the current client size and scroll position.
    const controls::GridGeometry& Geometry();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    void SyncGeometry();
    void OnScrollAction(Qt::Orientation bar, int action);
    void ClearSelectionMaps();
    void MarkFixed(int fromRow, int toRow, int fromCol, int toCol, unsigned add, unsigned remove,
                   bool defaultColours);
    std::vector<CGridCellBase*> MakeRow(int row);
    bool DrawCellWithLines(int row, int col, CDC* dc);

    controls::GridOwner* m_pOwner = nullptr;
    int m_nID = 0;
    CCritLock m_lock;

    controls::GridGeometry m_geom;
    std::vector<std::vector<CGridCellBase*>> m_RowData;
    controls::CellFactory m_pfnCellFactory = &controls::MakeCell<CGridCell>;

    CGridDefaultCell m_cellDefault;
    CGridDefaultCell m_cellFixedColDef;
    CGridDefaultCell m_cellFixedRowDef;
    CGridDefaultCell m_cellFixedRowColDef;
    CImageList* m_pImageList = nullptr;

    COLORREF m_crGridBkColour = 0;
    COLORREF m_crGridLineColour = RGB(192, 192, 192);
    COLORREF m_crWindowText = 0;
    COLORREF m_crWindowColour = 0;
    COLORREF m_cr3DFace = 0;
    COLORREF m_crShadow = 0;
    COLORREF m_crTTipBkClr = CLR_DEFAULT;
    COLORREF m_crTTipFgClr = CLR_DEFAULT;

    int m_nGridLines = controls::kGridLinesBoth;
    bool m_bEditable = true;
    bool m_bAllowDragAndDrop = false;
    bool m_bListMode = false;
    bool m_bSingleRowSelection = false;
    bool m_bSingleColSelection = false;
    bool m_bAllowDraw = true;
    bool m_bEnableSelection = true;
    bool m_bFixedColumnSelection = true;
    bool m_bFixedRowSelection = true;
    bool m_bSortOnClick = false;
    bool m_bHandleTabKey = true;
    bool m_bDoubleBuffer = true;
    bool m_bTitleTips = true;
    bool m_bTrackFocusCell = true;
    bool m_bFrameFocus = true;
    int m_nAutoSizeColumnStyle = controls::kAutoSizeBoth;
    bool m_bPrintColours = true;
    bool m_bModified = false;

    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;
    bool m_bInResetScrollBars = false;

    int m_nMouseMode = 0;
    CGridCellPos m_idCurrentCell;
    CGridCellPos m_SelectionStartCell;
    // Keyed by row and column together, so grids of any size keep their selections apart.
    std::unordered_map<std::uint64_t, CGridCellPos> m_SelectedCellMap;
    std::unordered_map<std::uint64_t, CGridCellPos> m_PrevSelectedCellMap;

    int m_nSortColumn = -1;
    bool m_bAscending = true;
    controls::CellCompare m_pfnCompare = nullptr;
};
