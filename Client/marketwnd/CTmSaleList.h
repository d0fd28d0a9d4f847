#pragma once
// The painted print list of a time and sale window: a header row of column names, then the
// rows newest on top, each coloured by where the print traded against the quote, with NYSE
// quote lines between them, a 10-pixel scroll bar at the right edge and header edges that
// resize columns. A print scrolls the row area by one row and paints the new top row; in
// batch mode prints are only counted and the owner catches up at idle time. Listens to the
// print bus and the NYSE quote channel for its symbol. GUI thread; owns its rows, font and
// scroll bar.

#include "CFont.h"
#include "COLORREF.h"
#include "CRect.h"
#include "TmSaleRows.h"
#include "TmSaleSettings.h"

#include <QWidget>

#include <string>

class CDC;
class CSymbolData;
class QScrollBar;
class frmTimeSell;
struct st_TmSale;

class CTmSaleList : public QWidget
{
public:
    static constexpr int kScrollBarId = 100;
    static constexpr int kScrollBarWidth = 10;
    static constexpr int kScrollRange = 300;
    static constexpr int kMaxSymbol = 19;
    static constexpr COLORREF kHeaderColour = RGB(200, 200, 200);
    static constexpr COLORREF kEdgeShadow = RGB(128, 128, 128);
    static constexpr COLORREF kGridLineColour = RGB(128, 128, 128);

    explicit CTmSaleList(QWidget* parent = nullptr);
    ~CTmSaleList() override;
    CTmSaleList(const CTmSaleList&) = delete;
    CTmSaleList& operator=(const CTmSaleList&) = delete;

    // The window queued for the idle catch-up.
    void SetOwner(frmTimeSell* owner) { m_owner = owner; }
    // Empties the list and fills it from the symbol's stored prints, with the NYSE quote
    // line of its book when the tape is shown.
    void SetSymbol(const char* symbol);
    const std::string& GetSymbol() const { return m_symbol; }
    // A print; force 1 bypasses batch mode.
    void AddPrint(CSymbolData* symbol, const st_TmSale& print, int force);
    void AddQuoteLine(CSymbolData* symbol, double bid, double ask, int bidSize, int askSize,
                      int time);
    // Adds the prints counted in batch mode from the symbol's history and repaints once.
    void CatchUp();
    // Empties the rows: the symbol's history is about to come again.
    void ClearRows();

    const TmSaleSettings& GetSettings() const { return m_settings; }
    void SetSettings(const TmSaleSettings& settings) { m_settings = settings; }
    // Makes the font and row height, sets up the scroll bar and repaints.
    void ApplyFont();
    // The settings dialog; OK takes its settings.
    void OnConfig();
    void OnVScroll(TmSaleRows::ScrollCode code, int thumb);

    // The column whose right edge lies within 2 pixels of the point in the header; -1 else.
    int HitTestColumnEdge(CPoint point) const;
    // Paints what lies in clip: background, header and the rows in view.
    void Paint(CDC& dc, const CRect& clip) const;
    void DrawHeader(CDC& dc) const;
    // One row with its top at top.
    void DrawRow(CDC& dc, const st_TmSaleRow& row, int top) const;

    const TmSaleRows& GetRows() const { return m_rows; }
    TmSaleRows& GetRows() { return m_rows; }
    int GetRowHeight() const { return m_rowHeight; }
    // Whole rows in view, less one.
    int GetPage() const;
    QScrollBar* GetScrollBar() const { return m_scrollBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static int OnTmSale(void* context, CSymbolData* symbol, st_TmSale* print);
    static int OnNyseQuote(int channel, void* context, void* data, int argument);

    // Draws a row that was added: the row area moves down one row and its top is exposed.
    void ShowAdded(TmSaleRows::Outcome outcome);
    void PlaceScrollBar();
    void SyncScrollBar();
    void DrawCell(CDC& dc, const st_TmSaleRow& row, int id, const CRect& cell,
                  COLORREF colour) const;
    CRect RowArea() const;

    TmSaleRows m_rows;
    TmSaleSettings m_settings;
    std::string m_symbol;
    CFont m_font;
    int m_rowHeight = 10;
    QScrollBar* m_scrollBar = nullptr;
    frmTimeSell* m_owner = nullptr;
    bool m_resizing = false;
    int m_resizeColumn = -1;
};
