#pragma once

#include "CCritLock.h"
#include "CDC.h"
#include "CGridCell.h"
#include "CGridCellBase.h"
#include "CGridCellPos.h"
#include "CGridDefaultCell.h"
#include "CGridDropTarget.h"
#include "CGridTitleTip.h"
#include "CPrintInfo.h"
#include "ControlTimers.h"
#include "GridGeometry.h"
#include "GridOwner.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CImageList;
class CellHeights;
class CellTextWidths;
class QMimeData;
class QPrinter;

namespace controls {

struct FigureAdvances;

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

// Mouse modes: what a press, a move and a release of the left button are doing.
enum MouseMode
{
    kMouseNothing = 0,
    kMouseSelectAll = 1,
    kMouseSelectCol = 2,
    kMouseSelectRow = 3,
    kMouseSelectCells = 4,
    kMouseOverRowDivide = 6,
    kMouseSizingRow = 7,
    kMouseOverColDivide = 8,
    kMouseSizingCol = 9,
    kMousePrepareEdit = 10,
    kMousePrepareDrag = 11,
    kMouseDragging = 12,
};

// The timer that scrolls while a selection is dragged outside the cells, and its interval.
constexpr int kSelectionTimerId = 513;
constexpr int kSelectionTimerMs = 25;
// The control id of the in-place editor.
constexpr int kInPlaceEditId = 8;

// Scroll bars, as EnableScrollBars names them, and their bits in the scroll-bar state.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;
constexpr int kBarStateHorz = 1;
constexpr int kBarStateVert = 2;

// Drop effects, as a drag reports them.
constexpr int kDropEffectNone = 0;
constexpr int kDropEffectCopy = 1;
constexpr int kDropEffectMove = 2;

// The standard edit command ids the grid answers.
constexpr int kCmdEditCopy = 57634;
constexpr int kCmdEditCut = 57635;
constexpr int kCmdEditPaste = 57637;
constexpr int kCmdEditSelectAll = 57642;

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
    void SetImageList(CImageList* images)
    {
        m_pImageList = images;
        m_figuresFit = false;
        DropFillMeasure();
    }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetEditable(bool on) { m_bEditable = on; }
    bool IsEditable() const { return m_bEditable; }
    void SetSingleRowSelection(bool on) { m_bSingleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_bSingleColSelection = on; }
    void SetFixedColumnSelection(bool on) { m_bFixedColumnSelection = on; }
    void SetFixedRowSelection(bool on) { m_bFixedRowSelection = on; }
    void SetHeaderSort(bool on) { m_bSortOnClick = on; }
    bool GetHeaderSort() const { return m_bSortOnClick; }
    // Rows at the bottom that sorting leaves where they are (an entry row, a total row).
    void SetSortKeepsLastRows(int rows) { m_nSortKeepsLast = rows > 0 ? rows : 0; }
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
    void EnableDragAndDrop(bool on);
    bool GetDragAndDrop() const { return m_bAllowDragAndDrop; }
    void SetTitleTipTextColour(COLORREF colour) { m_crTTipFgClr = colour; }
    void SetTitleTipBackColour(COLORREF colour) { m_crTTipBkClr = colour; }
    COLORREF GetTitleTipTextColour() const { return m_crTTipFgClr; }
    COLORREF GetTitleTipBackColour() const { return m_crTTipBkClr; }
    void SetHandleTabKey(bool on) { m_bHandleTabKey = on; }
    bool GetHandleTabKey() const { return m_bHandleTabKey; }
    void SetRowResize(bool on) { m_bAllowRowResize = on; }
    void SetColumnResize(bool on) { m_bAllowColumnResize = on; }
    // Whether a drag can make a column (row) 0 wide (high), and pick such a one up again.
    void EnableHiddenColUnhide(bool on) { m_bHiddenColUnhide = on; }
    void EnableHiddenRowUnhide(bool on) { m_bHiddenRowUnhide = on; }
    void EnableColumnHide(bool on) { m_bAllowColHide = on; }
    void EnableRowHide(bool on) { m_bAllowRowHide = on; }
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
    // Repaints the row's visible part at the next paint; false when none of it is visible.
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
    // Appends count empty body rows in one pass, each as InsertRow would make it; the first
    // of them, or -1 when refused (count below 1, or no memory: then none is added). The grid
    // is laid out once, when the burst is over. values, when given, holds count item values,
    // written into the first cell of each new row as SetItemData would.
    int AppendRows(int count, const std::intptr_t* values = nullptr);
    // Writes a cell of a row being filled whole: its text (marked modified, as SetItemText
    // does), its format (kFormatDefault leaves it) and colours. The column widens at once to
    // a figure that would not fit, without a repaint: the fill asks for one when it is done.
    // False without a cell.
    bool FillCell(int row, int col, const char* text, unsigned format, COLORREF textColour,
                  COLORREF backColour);
    // FillCell for columns 0 to count - 1 of a row, in order, the row found once: text(col,
    // format, written) gives a column's text as a std::string, and may set its format (left
    // kFormatDefault) and clear written (left true) to leave the cell's text and format and
    // give it the colours alone, as SetItemFgColour and SetItemBkColour would. text must not
    // change the grid. False when a cell is missing (the others are written).
    template <class Text>
    bool FillRow(int row, int count, Text text, COLORREF textColour, COLORREF backColour)
    {
        const FillColours colours{textColour, backColour};
        return FillRowWith(row, count, text, &colours);
    }
    // FillRow without colours: a written cell keeps its colours, and a column whose text
    // clears written is left as it is.
    template <class Text> bool FillRowTexts(int row, int count, Text text)
    {
        return FillRowWith(row, count, text, nullptr);
    }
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
    // Text and background colour of every cell of the row; false for a row out of range.
    bool SetRowColours(int row, COLORREF textColour, COLORREF backColour);
    bool SetItemFont(int row, int col, const LOGFONT* font);
    const LOGFONT* GetItemFont(int row, int col);
    bool IsItemEditing(int row, int col) const;
    bool IsCellEditable(int row, int col) const;
    CSize GetCellTextExtent(int row, int col, const char* text);

    // Sizes.
    int GetRowHeight(int row) const { return m_geom.RowHeight(row); }
    int GetColumnWidth(int col) const { return m_geom.ColumnWidth(col); }
    // False, changing nothing, for a line out of range or a size below 0 or beyond the largest
    // a widget can be (sizes read from files reach here).
    bool SetRowHeight(int row, int height);
    bool SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const { return m_geom.FixedRowHeight(); }
    int GetFixedColumnWidth() const { return m_geom.FixedColumnWidth(); }
    int GetTotalWidth() const { return m_geom.TotalWidth(); }
    int GetTotalHeight() const { return m_geom.TotalHeight(); }
    // The size of the grid that shows every column, the fixed rows and rows rows more (of the
    // height of its first non-fixed row, or of the default cell while it has none) next to a
    // vertical scroll bar: what a window shows of a list at first.
    QSize SizeForRows(int rows) const;
    bool AutoSizeColumn(int col, int style = 0, bool resetScroll = true);
    bool AutoSizeRow(int row, bool resetScroll = true);
    void AutoSizeColumns(int style = 0);
    // Sizes the given columns (those shown) to their cells in one walk of the rows.
    void AutoSizeColumns(const std::vector<int>& cols, int style = 0);
    void AutoSizeRows();
    // AutoSizeRows and then AutoSizeColumns(cols), in one walk of the rows.
    void AutoSizeRowsAndColumns(const std::vector<int>& cols);
    // The rows appended from now on are measured as FillCell writes them (row after row, each
    // from its first column to its last), so that the next sizing of rows or columns takes
    // their sizes from those measures instead of reading every cell of a day's rows again.
    // Any other change to cells, rows, columns or the default looks before that sizing drops
    // the measures, and the sizing reads the cells as ever. sizedCols names the columns that
    // sizing will size to all their cells: until it does, a figure written into one of them
    // does not widen it at once, as the sizing fits it anyway.
    void MeasureAppendedRows(const std::vector<int>& sizedCols = {});
    void AutoSize(int style = 0);
    void ExpandColumnsToFit(bool includeFixed = true);
    void ExpandLastColumn();
    // Figures: a column widens to show each figure written into it whole (SetItemText, a
    // width set by code, the first show, a font change), unless it is hidden (width 0) or the
    // user sized it by hand; a figure that still does not fit is drawn as '#' marks, and a
    // non-finite one blank. On unless turned off.
    void SetFitFigures(bool on)
    {
        m_figuresFit = m_figuresFit && (m_bFitFigures || !on);
        m_bFitFigures = on;
    }
    bool GetFitFigures() const { return m_bFitFigures; }
    // Widens the cell's column to its figure: for a cell whose text was set on the cell itself.
    void FitColumnToCell(int row, int col);
    void FitFigureColumns();

    // Modified marks and sorting.
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool GetModified() const { return m_bModified; }
    void SetSortColumn(int col);
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortAscending(bool ascending) { m_bAscending = ascending; }
    bool GetSortAscending() const { return m_bAscending; }
    void SetCompareFunction(controls::CellCompare compare) { m_pfnCompare = compare; }
    // Sorts the non-fixed rows by the number each text of the column starts with (0 for
    // none); false for a column out of range or fewer than two rows.
    bool SortNumeric(int col, bool ascending);
    bool SortRowsNumeric(int col, bool ascending, int low, int high = -1);
    bool SortTextRange(int col, bool ascending, int low, int high);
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
    virtual void OnFixedColumnClick(const CGridCellPos& cell);

    // Cells as integers: the number the text starts with; "%d" into the text (false without
    // a cell).
    int GetItemInt(int row, int col) const;
    bool SetItemInt(int row, int col, int value);

    // Writes every cell text, fixed rows included, one row a line with the separator between
    // cells; false (after telling the user) when the file cannot be written.
    bool Save(const char* fileName, char separator = ',');
    // Asks for a file name and writes the grid there as CSV.
    void ExportCsv();
    // The CSV form of the grid: a field with a comma, a quote or a line break is quoted with
    // its quotes doubled; every line ends with a comma.
    std::string CsvText() const;
    // The rows from firstRow on as text: cells joined by '|', a line each ('\n'). What tests
    // and diagnostics compare a grid by.
    std::string TextDump(int firstRow = 1) const;

    // Printing. Without a printer the print dialog asks for one.
    void Print(QPrinter* printer = nullptr);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual void PrintRowCells(int firstCol, int endCol, int row, CRect& rect, CDC* dc,
                               bool& leftEdge);
    virtual void PrintFixedRows(CDC* dc, CPrintInfo* info);
    virtual void PrintHeader(CDC* dc, CPrintInfo* info);
    virtual void PrintFooter(CDC* dc, CPrintInfo* info);
    virtual void PrintFixedColumns(CDC* dc, CPrintInfo* info);
    void SetPrintAsShown(bool on) { m_bPrintAsShown = on; }
    void SetPrintMargins(int header, int footer, int left, int right, int top, int bottom, int gap);

    // Scroll bar controls outside the grid that it drives instead of its own.
    int SetExternalScrollBars(QScrollBar* horz, QScrollBar* vert);

    // Clipboard and drag and drop. Texts travel as Latin-1 plain text: cells of a row
    // separated by tabs, rows by line feeds.
    void EditCellText(int row, int col, const char* text);
    virtual void CutSelectedText();
    // The selection (or the whole grid when copying whole grids is set) as drag or clipboard
    // data; null when nothing is selected. The caller owns it.
    virtual QMimeData* CopyTextFromGrid();
    virtual bool PasteTextToGrid(CGridCellPos start, const QMimeData* mime, bool select = true);
    virtual bool OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // The standard edit commands, and whether each is enabled now.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    virtual void OnBeginDrag();
    virtual int OnDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point);
    virtual int OnDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, CPoint point);
    virtual void OnDragLeave();
    virtual bool OnDrop(const QMimeData* mime, int effect, CPoint point);
    // The focus cell drawn as a one-image list, its default background transparent, for the
    // drag's picture; hotSpot gets the point of the picture under the pointer. Null without a
    // focus cell on show. The caller owns the list.
    virtual std::unique_ptr<CImageList> CreateDragImage(CPoint* hotSpot);
    // Whole-grid copies instead of the selection (the "System" "GridFlag" setting), for
    // every grid of the process.
    static void SetCopyWholeGrid(bool on);

    // In-place editing.
    virtual void OnEditCell(int row, int col, CPoint point, unsigned firstKey);
    virtual void OnEndEditCell(int row, int col, const char* text);
    virtual bool ValidateEdit(int row, int col, const char* text);
    // Ends an open edit, taking its text into the cell. Every change of the rows or columns
    // (count, insertion, removal, sorting) ends it first, so the text lands in the cell that
    // was edited.
    virtual void EndEditing();
    // The editor reports the ended edit; a Tab, page or arrow key that ended it moves on and
    // opens the next cell.
    void OnEndInPlaceEdit(const st_GridDispInfo& info, Qt::KeyboardModifiers keys);
    CGridTitleTip& TitleTip() { return m_TitleTip; }

    // Mouse and keyboard, in client coordinates and Windows key codes.
    void OnKeyDown(int key, Qt::KeyboardModifiers keys);
    void OnChar(unsigned character, Qt::KeyboardModifiers keys);
    void OnLButtonDown(CPoint point, Qt::KeyboardModifiers keys);
    void OnMouseMove(CPoint point, Qt::MouseButtons buttons);
    void OnLButtonUp(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown();
    void OnRButtonUp(CPoint point);
    void OnTimer(int id);
    void OnCaptureChanged();
    int GetMouseMode() const { return m_nMouseMode; }
    bool MouseOverRowResizeArea(CPoint point);
    bool MouseOverColumnResizeArea(CPoint point);

    // Focus and selection.
    CGridCellPos GetFocusCell() const { return m_idCurrentCell; }
    CGridCellPos SetFocusCell(CGridCellPos cell);
    CGridCellPos SetFocusCell(int row, int col) { return SetFocusCell(CGridCellPos(row, col)); }
    bool IsCellSelected(int row, int col) const;
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
    CGridCellSpan GetSelectedCellRange() const;
    void SetSelectedRange(const CGridCellSpan& range, bool forceRepaint = false,
                          bool select = true);
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                          bool select = true)
    {
        SetSelectedRange(CGridCellSpan(minRow, minCol, maxRow, maxCol), forceRepaint, select);
    }
    void ResetSelectedRange();
    void SelectAllCells();
    void SelectColumns(CGridCellPos current, bool forceRepaint = false, bool select = true);
    void SelectRows(CGridCellPos current, bool forceRepaint = false, bool select = true);
    void SelectCells(CGridCellPos current, bool forceRepaint = false, bool select = true);
    // Selects what the mouse mode selects, from the selection start to the current cell.
    void OnSelecting(const CGridCellPos& current);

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
    // The tooltip of a column's heading cell, which says what its figure includes; an empty
    // text removes it.
    void SetHeadingTip(int col, const std::string& text);
    // Marks a column as one of texts (symbols, names): its cells are drawn as they are, never
    // blanked or marked as figures. The mark lives on the column's heading cell.
    void SetTextColumn(int col, bool text = true);
    bool IsTextColumn(int col) const;
    std::string GetHeadingTip(int col) const;
    bool IsCellVisible(int row, int col);
    void EnsureVisible(int row, int col);
    void ResetScrollBars();
    int GetScrollPos32(Qt::Orientation bar) const;
    void SetScrollPos32(Qt::Orientation bar, int pos);
    // Shows or hides the grid's own bar (SB_HORZ, SB_VERT or SB_BOTH), or enables or disables
    // the outside bar that stands in for it; nothing when the state already says so.
    void EnableScrollBars(int bar, bool enable);
    // kBarStateHorz and kBarStateVert: which bars are shown (or enabled, outside ones).
    int GetScrollBarState();
    // The largest scroll position of each bar (0 when it is hidden).
    int GetScrollRange(Qt::Orientation bar);
    void OnVScroll(int code);
    void OnHScroll(int code);
    void OnMouseWheel(int delta);
    // The geometry, with the current client size and scroll position.
    const controls::GridGeometry& Geometry();

protected:
    // Runs a drag of data and answers the drop effect it ended with.
    virtual int RunDrag(QMimeData* mime);
    // The mouse is dragging data from here: the press that began it is over.
    void EnterDragMode();

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Before the rows or columns change: an open edit ends in the cell it edits.
    void EndEditBeforeChange()
    {
        if (m_editCell.IsValid())
            EndEditing();
    }
    // Takes the client size and scroll position into the geometry, laying the scroll bars out
    // first when rows came or went since they last were.
    void SyncGeometry();
    // Rows were inserted or removed: the scroll bars are laid out once the burst is over, or
    // before anything reads the geometry, instead of once per row.
    void ScrollBarsStale();
    void OnScrollAction(Qt::Orientation bar, int action);
    void ClearSelectionMaps();
    // Rows from `from` on moved by delta (a row inserted before them, or one taken out above
    // them): the selection, the focus and the cells a press or a drag started from follow
    // their rows, so a live row coming in above does not move what the user marked.
    void ShiftRowMarks(int from, int delta);
    // The marks on a row about to be taken out go.
    void DropRowMarks(int row);
    // Deletes a row's cells as DestroyCell does each, their pooled slots going back together.
    void DestroyRowCells(int row);
    void MarkFixed(int fromRow, int toRow, int fromCol, int toCol, unsigned add, unsigned remove,
                   bool defaultColours);
    std::vector<CGridCellBase*> MakeRow(int row);
    // FillCell past the write itself, for the cell written at (row, col): the measures of a
    // fill, the sort mark and the column's fit to a figure.
    void CellFilled(int row, int col, CGridCellBase& cell);
    // The colours a fill gives the cells it writes.
    struct FillColours
    {
        COLORREF text;
        COLORREF back;
    };
    // FillRow, and with null colours FillRowTexts.
    template <class Text>
    bool FillRowWith(int row, int count, Text& text, const FillColours* colours)
    {
        if (row < 0 || row >= GetRowCount())
        {
            return false;
        }
        bool whole = true;
        std::vector<CGridCellBase*>* cells = &m_RowData[static_cast<std::size_t>(row)];
        for (int col = 0; col < count; ++col)
        {
            unsigned format = controls::kFormatDefault;
            bool written = true;
            const std::string shown = text(col, format, written);
            whole =
                FillRowCell(cells, row, col, written ? shown.c_str() : nullptr, format, colours) &&
                whole;
        }
        return whole;
    }
    // One cell of FillRowWith, cells being the row's: a cell of the plain class is written in
    // place, any other through the calls that write one cell, which may call out to its class
    // (so cells is found again after them). A null text gives the colours alone; null colours
    // leave the cell's.
    bool FillRowCell(std::vector<CGridCellBase*>*& cells, int row, int col, const char* text,
                     unsigned format, const FillColours* colours);
    // FillCell, leaving the cell's colours when colours is null.
    bool FillCellWith(int row, int col, const char* text, unsigned format,
                      const FillColours* colours);
    // A cell just made: one of a class other than the plain one clears m_figuresFit.
    void NoteMadeCell(const CGridCellBase* cell);
    // Sets each column's width to the widest of its cells in the rows the auto-size style
    // names, in one walk of those rows; with sizeRows, sizes every row that is not hidden to
    // its cells in the same walk.
    void SizeColumnsToCells(const std::vector<int>& cols, int style, bool sizeRows = false);
    // The columns of cols that exist and are not hidden.
    std::vector<int> ShownOf(const std::vector<int>& cols) const;
    // Sizes a row to its cells, measured through heights.
    void FitRowHeight(int row, CellHeights& heights);
    bool DrawCellWithLines(int row, int col, CDC* dc);
    // Asks for a paint of a cell's rectangle (right and bottom included).
    void InvalidateClientRect(CRect rect);
    // The width the cell's figure needs when its column is narrower; 0 when it fits, is no
    // figure, or its column does not follow figures.
    // widths, when given, measures the cells of one pass over a column.
    int FigureWidthWanted(int row, int col, CGridCellBase* cell, CellTextWidths* widths = nullptr);
    // The cell at a position for the grid's own reads and writes: unlike GetCell, it does not
    // count as handing the cell out to a caller that may change it behind the grid's back.
    // It may change the cell's size, so it drops the measures of a fill.
    CGridCellBase* CellAt(int row, int col) const;
    // CellAt for the writes and reads that leave the cell's size as it is (its item value,
    // colours, its text read): the measures of a fill stay.
    CGridCellBase* CellIn(int row, int col) const;
    // CellIn for a write of an item value, colour or state mark, which leaves a cell of the
    // plain class its size; a cell of another class may show what it is given, so for one of
    // those the measures of a fill go.
    CGridCellBase* CellKeepingSize(int row, int col);
    // The sizes of the rows appended since MeasureAppendedRows, taken as FillCell wrote them.
    struct FillMeasure;
    struct FillMeasureDrop
    {
        void operator()(FillMeasure* measure) const;
    };
    // Drops the measures unused: a figure column they let go unfitted is fitted at the next
    // show.
    void DropFillMeasure() const;
    // FillCell wrote cell at (row, col): it joins the measures (after the cells before it that
    // the fill passed by), or drops them when it was measured already.
    void MeasureFilled(int row, int col, CGridCellBase& cell);
    // Measures the cells from the next one the measures wait for up to (row, col), that one
    // left out; then the next cell, cell.
    void MeasureUpTo(int row, int col) const;
    void MeasureNext(CGridCellBase& cell) const;
    // The measures, completed, when they hold every row appended since they began, no more
    // rows came since, and the columns and default looks are those they were taken in; else
    // null.
    const FillMeasure* FillMeasureInUse();
    // The default cells' widths and heights, in turn.
    std::vector<int> DefaultSizes() const;
    // What the figures of the cells are measured in: the default cells' fonts, margins and
    // formats.
    struct DefaultLooks
    {
        struct Kind
        {
            bool ownFont = false;
            LOGFONT font;
            int margin = 0;
            unsigned format = 0;
            bool operator==(const Kind&) const = default;
        };
        Kind kinds[4];
        bool operator==(const DefaultLooks&) const = default;
    };
    DefaultLooks LooksNow() const;
    // FitColumnToCell for a valid cell already found.
    void FitColumnTo(int row, int col, CGridCellBase* cell);
    bool FitFigureColumn(int col);
    // FitFigureColumn of each column, in one walk of the rows; whether one widened.
    bool FitFigureColumnsOf(const std::vector<int>& cols);
    bool IsSizedByHand(int col) const
    {
        return col >= 0 && col < static_cast<int>(m_colSizedByHand.size()) &&
               m_colSizedByHand[static_cast<std::size_t>(col)];
    }
    // Exchanges two rows whole: their cells and their heights.
    void SwapRows(int a, int b);
    void SetMouseCursor(Qt::CursorShape shape);
    void StartColumnSizing(CPoint point);
    void StartRowSizing(CPoint point);
    void ShowTitleTip(CPoint point);
    // Print helpers: the grid lines of one printed cell, and the print window origin.
    // Grid lines of a printed cell: its bottom from leftOffset pixels left of it and its right
    // from topOffset pixels above it, plus a top line at extraTop and a left line at extraLeft.
    void PrintCellLines(CDC* dc, const CRect& rect, int leftOffset, int topOffset,
                        std::optional<int> extraTop, std::optional<int> extraLeft);
    void SetPrintOrigin(CDC* dc, CPoint origin);
    void OffsetPrintOrigin(CDC* dc, int dx, int dy);
    // The first row (column) of each band of rows (columns) that fills a page.
    std::vector<int> PrintRowBands() const;
    std::vector<int> PrintColumnBands() const;
    std::string PrintDocumentName() const;

    controls::GridOwner* m_pOwner = nullptr;
    int m_nID = 0;
    CCritLock m_lock;

    controls::GridGeometry m_geom;
    // One vector of cells per row, in blocks, so a row goes in or out anywhere in place.
    platform::BlockList<std::vector<CGridCellBase*>> m_RowData;
    controls::CellFactory m_pfnCellFactory = &controls::MakeCell<CGridCell>;
    // While MakeRow makes a row of cells of the plain class: pool slots for them, taken at
    // once, which CreateCell uses up; empty otherwise.
    CGridCell::SlotRun m_cellSlots;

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
    int m_nSortKeepsLast = 0;
    bool m_bHandleTabKey = true;
    bool m_bDoubleBuffer = true;
    bool m_bTitleTips = true;
    bool m_bTrackFocusCell = true;
    bool m_bFrameFocus = true;
    int m_nAutoSizeColumnStyle = controls::kAutoSizeBoth;
    bool m_bPrintColours = true;
    bool m_bModified = false;
    bool m_bFitFigures = true;
    // The widest advance of a figure's characters in the normal cells' font, 0 until measured:
    // a figure of n characters is sure to fit n times this (and the margins).
    int m_figureCharWidth = 0;
    // The figure characters' advances in that font, taken with it (shared by every grid of
    // the font).
    const controls::FigureAdvances* m_figureAdvances = nullptr;
    // Whether every figure is known to fit its column: true after a walk that fitted them all,
    // and kept while each change that could make one too wide goes through the grid (texts
    // written through it, widths it sets, cells of the plain class); anything else (a cell
    // handed out by GetCell, a cell of another class, a width narrowed without a fit) clears
    // it. A show walks the cells when it is clear or the default cells' looks differ from
    // m_figuresLooks, those of the last walk.
    mutable bool m_figuresFit = true;
    DefaultLooks m_figuresLooks;
    mutable std::unique_ptr<FillMeasure, FillMeasureDrop> m_fillMeasure;
    // Columns whose border the user dragged: they keep the width given and show marks for a
    // figure that does not fit. Shorter than the column count when the last were never sized.
    std::vector<bool> m_colSizedByHand;

    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;
    int m_nBarState = 0;
    bool m_scrollBarsStale = false;
    bool m_scrollBarsQueued = false;
    bool m_bInResetScrollBars = false;

    bool m_bAllowRowResize = true;
    bool m_bAllowColumnResize = true;
    bool m_bHiddenColUnhide = true;
    bool m_bHiddenRowUnhide = true;
    bool m_bAllowColHide = true;
    bool m_bAllowRowHide = true;
    int m_nResizeCaptureRange = 3;

    int m_nMouseMode = 0;
    bool m_bLMouseButtonDown = false;
    bool m_bRMouseButtonDown = false;
    bool m_bCaptured = false;
    CPoint m_LeftClickDownPoint;
    CPoint m_LastMousePoint;
    CGridCellPos m_LeftClickDownCell;
    // The bar that follows a row or column border being dragged: its position, -1 none.
    int m_nTrackBar = -1;
    controls::ControlTimers m_Timers;
    // The cell rectangles Qt was asked to paint since the last paint, and the region of the
    // paint under way (empty outside paintEvent: everything in the clip box is drawn).
    std::unordered_set<std::uint64_t> m_pendingPaint;
    QRegion m_paintRegion;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    CGridCellPos m_idCurrentCell;
    // The cell whose editor is open, none while nothing is edited.
    CGridCellPos m_editCell;
    CGridCellPos m_SelectionStartCell;
    CGridCellPos m_LastDragOverCell;
    CGridDropTarget m_DropTarget;
    CGridTitleTip m_TitleTip;
    // Bars of the parent's: a parent deleting its children may delete them before the grid.
    QPointer<QScrollBar> m_pExtHorzBar;
    QPointer<QScrollBar> m_pExtVertBar;

    // Print state, between OnBeginPrinting and OnEndPrinting.
    CFont m_PrinterFont;
    CSize m_CharSize;
    CSize m_PaperSize;
    CSize m_LogicalPageSize;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    int m_nPageMultiplier = 1;
    int m_nCurrPrintRow = 0;
    int m_nCurrPrintCol = 0;
    int m_nCurrPrintRowEnd = 0;
    int m_nCurrPrintColEnd = 0;
    int m_nPageCount = 0;
    CPoint m_PrintOrigin;
    int m_nHeaderHeight = 2;
    int m_nFooterHeight = 2;
    int m_nLeftMargin = 4;
    int m_nRightMargin = 4;
    int m_nTopMargin = 1;
    int m_nBottomMargin = 1;
    int m_nGap = 1;
    bool m_bPrintAsShown = false;
    // Keyed by row and column together, so grids of any size keep their selections apart.
    std::unordered_map<std::uint64_t, CGridCellPos> m_SelectedCellMap;
    std::unordered_map<std::uint64_t, CGridCellPos> m_PrevSelectedCellMap;

    int m_nSortColumn = -1;
    bool m_bAscending = true;
    controls::CellCompare m_pfnCompare = nullptr;
    std::map<int, std::string> m_headingTips;
};
