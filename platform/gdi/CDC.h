#pragma once

#include "COLORREF.h"
#include "CRect.h"

#include <string>
#include <string_view>
#include <vector>

class CFont;
class QPainter;
class QString;
class QPixmap;

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_INTERNAL = 0x1000;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_MODIFYSTRING = 0x10000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// DrawEdge borders and sides.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_ADJUST = 0x2000;

// GetClipBox results.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

// A pen as selected into a DC: width 0 is one pixel at any scale.
struct CPen
{
    int style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;

    static CPen Null() { return {PS_NULL, 0, 0}; }
    bool operator==(const CPen&) const = default;
};

struct TEXTMETRIC
{
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    int tmOverhang = 0;
};

// One drawing operation as a recording DC keeps it: what was drawn where, in which colour
// (the brush, pen or text colour) and, for text, with which format and font.
struct DcRecord
{
    std::string op; // "fill", "frame", "3d", "edge", "line", "text", "image", "polygon"
    CRect rect;
    CPoint from;
    CPoint to;
    COLORREF colour = 0;
    COLORREF colour2 = 0;
    std::string text;
    unsigned format = 0;
    int fontWeight = 0;
    int fontHeight = 0;
    int penWidth = 0; // of a line

    std::string ToString() const;
};

// A device context with the GDI meanings the windows are written against (coordinates with
// right and bottom excluded, COLORREF colours, DrawText flags, lines without their end pixel,
// saved states), drawing through a QPainter. Without a painter it only measures, like a screen
// DC. When a record log is attached every drawing operation is appended to it. GUI thread;
// it does not own the painter.
class CDC
{
public:
    // A measuring DC with no surface.
    CDC();
    // Draws through painter (may be null); clipBox is the area the caller wants painted.
    CDC(QPainter* painter, const CRect& clipBox, bool printing = false);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* Painter() const { return m_painter; }
    bool IsPrinting() const { return m_printing; }
    // A two-colour device (a black-and-white printer).
    bool IsMonochrome() const { return m_monochrome; }
    void SetMonochrome(bool monochrome) { m_monochrome = monochrome; }
    // The clip box in logical coordinates; NULLREGION when it is empty.
    int GetClipBox(CRect* rect) const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_state.textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_state.bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    CPen SelectPen(const CPen& pen);
    const CPen& GetPen() const { return m_state.pen; }
    // Selects a font (null = the DC's default font) and returns the one selected before.
    const CFont* SelectFont(const CFont* font);
    const CFont* GetCurrentFont() const;

    // Pushes the current state; returns its level (1 for the first). RestoreDC(-1) pops the
    // latest, RestoreDC(n) returns to the state saved at level n.
    int SaveDC();
    bool RestoreDC(int saved);

    void FillRect(const CRect& rect, COLORREF brush);
    void FrameRect(const CRect& rect, COLORREF brush);
    void Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
    bool DrawEdge(CRect* rect, unsigned edge, unsigned flags);
    CPoint MoveTo(CPoint point);
    CPoint MoveTo(int x, int y) { return MoveTo(CPoint(x, y)); }
    // Draws from the current position up to, not including, the end point.
    bool LineTo(CPoint point);
    bool LineTo(int x, int y) { return LineTo(CPoint(x, y)); }
    // Texts are Latin-1 bytes. With DT_CALCRECT nothing is drawn and the rectangle is set to
    // the text's bounds. Returns the height of the text.
    int DrawText(std::string_view text, CRect* rect, unsigned format);
    void DrawPixmap(CPoint at, const QPixmap& pixmap);
    // Fills the polygon (winding rule) with the brush colour and outlines it with the current
    // pen; a null pen only fills.
    void Polygon(const std::vector<CPoint>& points, COLORREF brush);

    CSize GetTextExtent(std::string_view text) const;
    // The width DrawText gives text drawn on one line without prefixes. While painting it
    // comes from the text's laid-out run, which the DrawText that follows then draws: a text
    // measured before it is drawn is laid out once.
    int GetLineWidth(std::string_view text) const;
    // Where a line drawn in the selected font may look different once `before` is drawn as
    // `after` from the same point, in pixels from that point: from a little before the first
    // character that differs to a little past the end of the longer line (from == to for the
    // same text). `widest` is the longer line's width.
    struct LineChange
    {
        int from = 0;
        int to = 0;
        int widest = 0;
        bool sameWidth = true; // both lines are as wide
    };
    LineChange ChangedLineSpan(std::string_view before, std::string_view after) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;

    // Attaches a record log (not owned); null detaches.
    void SetRecordLog(std::vector<DcRecord>* log) { m_log = log; }
    std::vector<DcRecord>* RecordLog() const { return m_log; }

private:
    struct State
    {
        COLORREF textColour = 0;
        COLORREF bkColour = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        CPen pen;
        const CFont* font = nullptr;
    };

    const CFont& Font() const;
    void Record(DcRecord record) const;
    void RecordText(const CRect& rect, const QString& text, unsigned format) const;
    void PaintFill(const CRect& rect, COLORREF colour);
    // The painter keeps what was last set on it; set only what changed.
    void UsePainterFont(const CFont& font);
    void UsePainterPen(const CPen& pen);
    void ForgetPainterState();
    // A line from `from` to `to` in the current pen that filling its pixels draws the same.
    bool FillsAsLine(CPoint from, CPoint to) const;
    void PaintEdgeRing(const CRect& rect, COLORREF topLeft, COLORREF bottomRight, unsigned flags);

    QPainter* m_painter = nullptr;
    CRect m_clipBox;
    bool m_printing = false;
    bool m_monochrome = false;
    State m_state;
    std::vector<State> m_saved;
    CPoint m_position;
    std::vector<DcRecord>* m_log = nullptr;
    unsigned m_painterFontId = 0;
    CPen m_painterPen;
    bool m_painterPenSet = false;
};
