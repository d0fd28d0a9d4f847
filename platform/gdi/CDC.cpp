/*
 * Carries out GDI-style drawing calls on a QPainter and can log them as DcRecords. The painter and
 * the log are each optional: a call records itself if there is a log, then paints if there is a
 * painter, so drawing can be examined without a surface. Colours, pen and font live in one state
 * struct that SaveDC and RestoreDC stack, and they reach the painter only when something is drawn.
 * The font and pen last given to the painter are remembered to avoid setting them again, so code
 * that restores the painter after using them must call ForgetPainterState.
 */
#include "CDC.h"

#include "CFont.h"
#include "QtGdi.h"
#include "SysColors.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const CFont& DefaultFont()
{
    // Built on first use and kept for the rest of the run, so references to it stay valid.
    static CFont font = [] {
        CFont f;
        f.CreateFontIndirect(CFont::MessageLogFont());
        return f;
    }();
    return font;
}

QString StripPrefixes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        // Drops the marker and keeps the character after it: "&File" gives "File" and "A && B"
        // gives "A & B". A lone & at the end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size())
        {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QPen ToQPen(const CPen& pen)
{
    if (pen.style == PS_NULL)
    {
        return QPen(Qt::NoPen);
    }
    QPen qpen(platform::ToQColor(pen.colour));
    // Qt draws a cosmetic pen of width 0 one device pixel wide whatever the transform; wider pens
    // scale with it.
    qpen.setWidth(pen.width <= 1 ? 0 : pen.width);
    qpen.setCosmetic(pen.width <= 1);
    // A flat cap adds nothing beyond the end point, which LineTo relies on to leave out the end
    // pixel.
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setStyle(pen.style == PS_DASH  ? Qt::DashLine
                  : pen.style == PS_DOT ? Qt::DotLine
                                        : Qt::SolidLine);
    return qpen;
}

} // namespace

std::string DcRecord::ToString() const
{
    char buf[160];
    if (op == "line")
    {
        std::snprintf(buf, sizeof buf, "line %d,%d-%d,%d #%06X", from.x, from.y, to.x, to.y,
                      colour);
    }
    else if (op == "text")
    {
        std::snprintf(buf, sizeof buf, "text %d,%d,%d,%d #%06X fmt %X w%d h%d '", rect.left,
                      rect.top, rect.right, rect.bottom, colour, format, fontWeight, fontHeight);
        // The text is appended outside the fixed buffer, so a long string is not cut at 160
        // characters.
        return buf + text + "'";
    }
    else
    {
        // An "edge" record keeps its edge bits in colour, so they are what appears after the #
        // here; its flags are not printed.
        std::snprintf(buf, sizeof buf, "%s %d,%d,%d,%d #%06X", op.c_str(), rect.left, rect.top,
                      rect.right, rect.bottom, colour);
    }
    return buf;
}

CDC::CDC() = default;

CDC::CDC(QPainter* painter, const CRect& clipBox, bool printing)
    : m_painter(painter), m_clipBox(clipBox), m_printing(printing)
{
}

CDC::~CDC() = default;

int CDC::GetClipBox(CRect* rect) const
{
    if (rect == nullptr)
    {
        return RGN_ERROR;
    }
    *rect = m_clipBox;
    return m_clipBox.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return std::exchange(m_state.textColour, colour);
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    return std::exchange(m_state.bkColour, colour);
}

int CDC::SetBkMode(int mode)
{
    return std::exchange(m_state.bkMode, mode);
}

CPen CDC::SelectPen(const CPen& pen)
{
    return std::exchange(m_state.pen, pen);
}

// Only the pointer is kept, here and in saved states, so the font must outlive its selection. The
// returned previous font may be null, which selects the default again when passed back.
const CFont* CDC::SelectFont(const CFont* font)
{
    return std::exchange(m_state.font, font);
}

const CFont* CDC::GetCurrentFont() const
{
    return &Font();
}

// Falls back to the default font when none is selected or the selected one has not been created,
// so callers need no null check.
const CFont& CDC::Font() const
{
    return m_state.font != nullptr && m_state.font->IsCreated() ? *m_state.font : DefaultFont();
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    // The level returned counts from 1; RestoreDC takes it back as it is.
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    int count = static_cast<int>(m_saved.size());
    // Negative values count back from the newest: with three states saved, -1 gives level 3 and -2
    // gives level 2. Zero and levels out of range are refused with nothing changed.
    int level = saved < 0 ? count + 1 + saved : saved;
    if (level < 1 || level > count)
    {
        return false;
    }
    m_state = m_saved[level - 1];
    // The restored level is removed together with those saved after it. The current position is
    // not part of the state and stays where it is.
    m_saved.resize(level - 1);
    return true;
}

void CDC::Record(DcRecord record) const
{
    // Does not check for a log; the caller must have done so.
    m_log->push_back(std::move(record));
}

void CDC::RecordText(const CRect& rect, const QString& text, unsigned format) const
{
    if (m_log == nullptr)
    {
        return;
    }
    const LOGFONT& lf = Font().GetLogFont();
    DcRecord record;
    record.op = "text";
    record.rect = rect;
    record.colour = m_state.textColour;
    // Callers pass the text as it will be drawn, with prefixes stripped and, on a single line,
    // already elided.
    record.text = text.toStdString();
    record.format = format;
    record.fontWeight = lf.lfWeight;
    record.fontHeight = lf.lfHeight;
    Record(std::move(record));
}

void CDC::UsePainterFont(const CFont& font)
{
    // Setting the font is skipped when the painter already has it. Id 0 stands for no known font,
    // so a real font must not use it.
    if (m_painterFontId != font.Id())
    {
        m_painter->setFont(font.QtFont());
        m_painterFontId = font.Id();
    }
}

void CDC::UsePainterPen(const CPen& pen)
{
    // A separate flag says whether the remembered pen counts, since any pen value could be a real
    // one.
    if (!m_painterPenSet || !(m_painterPen == pen))
    {
        m_painter->setPen(ToQPen(pen));
        m_painterPen = pen;
        m_painterPenSet = true;
    }
}

// Makes the next text or line set its font and pen again. Needed after a painter restore, which
// brings back older ones behind the cache's back.
void CDC::ForgetPainterState()
{
    m_painterFontId = 0;
    m_painterPenSet = false;
}

// Paints without logging, so a frame or an edge made of several fills appears in the log as one
// record.
void CDC::PaintFill(const CRect& rect, COLORREF colour)
{
    if (m_painter != nullptr && !rect.IsRectEmpty())
    {
        m_painter->fillRect(platform::ToQRect(rect), platform::ToQColor(colour));
    }
}

void CDC::FillRect(const CRect& rect, COLORREF brush)
{
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "fill";
        record.rect = rect;
        record.colour = brush;
        Record(std::move(record));
    }
    PaintFill(rect, brush);
}

void CDC::FrameRect(const CRect& rect, COLORREF brush)
{
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "frame";
        record.rect = rect;
        record.colour = brush;
        Record(std::move(record));
    }
    // An empty rectangle is logged but must stop here: the strips are made one pixel thick from
    // its edges and could still paint something.
    if (rect.IsRectEmpty())
    {
        return;
    }
    PaintFill({rect.left, rect.top, rect.right, rect.top + 1}, brush);
    PaintFill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    PaintFill({rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    PaintFill({rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
}

void CDC::PaintEdgeRing(const CRect& r, COLORREF topLeft, COLORREF bottomRight, unsigned flags)
{
    if (flags & BF_TOP)
    {
        PaintFill({r.left, r.top, r.right, r.top + 1}, topLeft);
    }
    if (flags & BF_LEFT)
    {
        PaintFill({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    }
    // Bottom and right come after top and left, so the corners they share take the bottom-right
    // colour.
    if (flags & BF_BOTTOM)
    {
        PaintFill({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    }
    if (flags & BF_RIGHT)
    {
        PaintFill({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }
}

void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "3d";
        record.rect = rect;
        record.colour = topLeft;
        record.colour2 = bottomRight;
        Record(std::move(record));
    }
    // The top-right and bottom-left corner pixels belong to the bottom-right colour, as in GDI.
    PaintFill({rect.left, rect.top, rect.right - 1, rect.top + 1}, topLeft);
    PaintFill({rect.left, rect.top, rect.left + 1, rect.bottom - 1}, topLeft);
    PaintFill({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    PaintFill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

bool CDC::DrawEdge(CRect* rect, unsigned edge, unsigned flags)
{
    if (rect == nullptr)
    {
        return false;
    }
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "edge";
        record.rect = *rect;
        record.colour = edge;
        record.format = flags;
        Record(std::move(record));
    }
    // Outer ring first, then the inner ring one pixel in; each border has its own colour pair.
    CRect r = *rect;
    unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Moves in only on the sides that have a border, so the inner ring still reaches the edge on
    // an open side.
    auto shrink = [&] {
        r.DeflateRect(flags & BF_LEFT ? 1 : 0, flags & BF_TOP ? 1 : 0, flags & BF_RIGHT ? 1 : 0,
                      flags & BF_BOTTOM ? 1 : 0);
    };
    if (outer != 0)
    {
        bool raised = outer & BDR_RAISEDOUTER;
        PaintEdgeRing(r, GetSysColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW),
                      GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT), flags);
        shrink();
    }
    if (inner != 0)
    {
        bool raised = inner & BDR_RAISEDINNER;
        PaintEdgeRing(r, GetSysColor(raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW),
                      GetSysColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT), flags);
        shrink();
    }
    // With four sides and both rings, a rectangle of 0,0,20,20 comes back as 2,2,18,18, the area
    // left for content. Without the flag the caller's rectangle is unchanged.
    if (flags & BF_ADJUST)
    {
        *rect = r;
    }
    return true;
}

CPoint CDC::MoveTo(CPoint point)
{
    return std::exchange(m_position, point);
}

bool CDC::LineTo(CPoint point)
{
    // The position moves even if nothing is painted, so a chain of lines continues correctly with
    // a null pen or no painter.
    CPoint from = std::exchange(m_position, point);
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "line";
        record.from = from;
        record.to = point;
        record.colour = m_state.pen.colour;
        record.penWidth = m_state.pen.width;
        Record(std::move(record));
    }
    if (m_painter == nullptr || m_state.pen.style == PS_NULL || from == point)
    {
        return true;
    }
    if (FillsAsLine(from, point))
    {
        // A grid's rules: a one-pixel rectangle is a single span, where the stroker walks the
        // line a pixel at a time. The stroker lights the pixels from the lower end on and
        // leaves out the higher end, whichever way the line runs.
        const QRect pixels(std::min(from.x, point.x), std::min(from.y, point.y),
                           std::max(std::abs(point.x - from.x), 1),
                           std::max(std::abs(point.y - from.y), 1));
        // From 10,5 to 4,5 the rectangle starts at 4,5 and is 6 by 1: pixels 4 to 9 are lit and 10
        // is left out.
        m_painter->fillRect(pixels, platform::ToQColor(m_state.pen.colour));
        return true;
    }
    // GDI leaves out the end pixel; so does a one-pixel Qt pen with a flat cap.
    UsePainterPen(m_state.pen);
    m_painter->drawLine(QPoint(from.x, from.y), QPoint(point.x, point.y));
    return true;
}

// Tells whether a filled rectangle can stand in for the line: it must be horizontal or vertical,
// solid and at most one pixel wide. The painter is used unchecked, so LineTo tests it for null
// first.
bool CDC::FillsAsLine(CPoint from, CPoint to) const
{
    if ((from.x != to.x && from.y != to.y) || m_state.pen.style != PS_SOLID ||
        m_state.pen.width > 1)
    {
        return false;
    }
    // On pixels alone, as the stroker would light them: a printer keeps the line a line.
    const QPaintEngine* engine = m_painter->paintEngine();
    // Even a plain translation sends the line to the pen, since TxNone means no transform at all.
    return engine != nullptr && engine->type() == QPaintEngine::Raster &&
           m_painter->worldTransform().type() == QTransform::TxNone &&
           !m_painter->testRenderHint(QPainter::Antialiasing) &&
           m_painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Measures or draws Latin-1 text and returns its height. DT_CALCRECT sets the right and bottom of
// the rectangle and returns before anything is logged or painted. Otherwise a single line is
// placed by hand from cached glyph runs, while other text is laid out by Qt.
int CDC::DrawText(std::string_view text, CRect* rect, unsigned format)
{
    if (rect == nullptr)
    {
        return 0;
    }
    const CFont& font = Font();
    const QFontMetrics& fm = font.Metrics();
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (!(format & DT_NOPREFIX))
    {
        s = StripPrefixes(s);
    }
    bool single = format & DT_SINGLELINE;
    int align = (format & DT_RIGHT)    ? Qt::AlignRight
                : (format & DT_CENTER) ? Qt::AlignHCenter
                                       : Qt::AlignLeft;
    int qtFlags = align | ((format & DT_EXPANDTABS) ? Qt::TextExpandTabs : 0);

    if (format & DT_CALCRECT)
    {
        QRect bounds;
        if (single)
        {
            bounds = QRect(0, 0, font.Width(s), fm.height());
        }
        else
        {
            // Without word breaks the width is made so large that only line breaks in the text end
            // a line. With them it is at least 1, even for an empty rectangle.
            int width = (format & DT_WORDBREAK) ? std::max(1, rect->Width()) : 1 << 20;
            bounds = fm.boundingRect(QRect(0, 0, width, 1 << 20),
                                     qtFlags | ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0), s);
        }
        rect->right = rect->left + bounds.width();
        rect->bottom = rect->top + bounds.height();
        return bounds.height();
    }

    const CRect& r = *rect;
    int height = fm.height();
    if (single)
    {
        // A run holds a text's shaped glyphs and width. It is asked for only when painting, and
        // where there is none the text is measured and drawn through Qt instead.
        const CFont::TextRun* run = m_painter != nullptr ? font.Run(s) : nullptr;
        int width = run != nullptr ? run->width : font.Width(s);
        if (width > r.Width() && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
        {
            const int room = std::max(0, r.Width());
            // The run of the full text remembers its last elided form and the room it was made
            // for, so repainting at the same width does not elide again.
            if (run != nullptr && run->elidedWidth == room)
            {
                s = run->elided;
            }
            else
            {
                s = fm.elidedText(s, Qt::ElideRight, room);
                if (run != nullptr)
                {
                    run->elidedWidth = room;
                    run->elided = s;
                }
            }
            // The shortened text needs its own glyphs and width, or the full text would be drawn
            // and aligned.
            run = m_painter != nullptr ? font.Run(s) : nullptr;
            width = run != nullptr ? run->width : font.Width(s);
        }
        // Centred text 40 wide in a rectangle from 10 to 110 starts at 10 + (100 - 40) / 2 = 40.
        // Text wider than the rectangle starts left of it and relies on the clip below.
        int x = (format & DT_RIGHT)    ? r.right - width
                : (format & DT_CENTER) ? r.left + (r.Width() - width) / 2
                                       : r.left;
        int y = (format & DT_BOTTOM)    ? r.bottom - height
                : (format & DT_VCENTER) ? r.top + (r.Height() - height) / 2
                                        : r.top;
        RecordText(r, s, format);
        if (m_painter == nullptr || s.isEmpty())
        {
            return height;
        }
        CRect textRect(x, y, x + width, y + height);
        // Clipping is set up only when the text sticks out, which spares the usual case a save and
        // restore and keeps the remembered font and pen.
        bool clip = !(format & DT_NOCLIP) && (textRect.left < r.left || textRect.right > r.right ||
                                              textRect.top < r.top || textRect.bottom > r.bottom);
        if (clip)
        {
            m_painter->save();
            m_painter->setClipRect(platform::ToQRect(r), Qt::IntersectClip);
        }
        if (m_state.bkMode == OPAQUE)
        {
            PaintFill(textRect, m_state.bkColour);
        }
        UsePainterFont(font);
        UsePainterPen({PS_SOLID, 0, m_state.textColour});
        if (run != nullptr)
        {
            for (const QGlyphRun& glyphs : run->glyphs)
            {
                // Glyph runs and drawText are placed by their baseline, so the ascent is added to
                // the top of the line.
                m_painter->drawGlyphRun(QPointF(x, y + fm.ascent()), glyphs);
            }
        }
        else
        {
            m_painter->drawText(x, y + fm.ascent(), s);
        }
        if (clip)
        {
            m_painter->restore();
            // The font and pen were set inside the save, so the restore has just undone them while
            // the cache still names them.
            ForgetPainterState();
        }
        return height;
    }

    qtFlags |= Qt::AlignTop | ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0);
    // The height returned is that of the whole laid-out text, which may exceed the rectangle.
    QRect bounds = fm.boundingRect(platform::ToQRect(r), qtFlags, s);
    RecordText(r, s, format);
    if (m_painter != nullptr && !s.isEmpty())
    {
        m_painter->save();
        if (!(format & DT_NOCLIP))
        {
            m_painter->setClipRect(platform::ToQRect(r), Qt::IntersectClip);
        }
        if (m_state.bkMode == OPAQUE)
        {
            PaintFill(platform::FromQRect(bounds), m_state.bkColour);
        }
        // Font and pen are set directly, past the cache, because the restore below undoes them.
        m_painter->setFont(font.QtFont());
        m_painter->setPen(platform::ToQColor(m_state.textColour));
        m_painter->drawText(platform::ToQRect(r), qtFlags, s);
        m_painter->restore();
        ForgetPainterState();
    }
    return bounds.height();
}

void CDC::DrawPixmap(CPoint at, const QPixmap& pixmap)
{
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "image";
        record.rect = CRect(at, CSize(pixmap.width(), pixmap.height()));
        Record(std::move(record));
    }
    if (m_painter != nullptr)
    {
        m_painter->drawPixmap(at.x, at.y, pixmap);
    }
}

void CDC::Polygon(const std::vector<CPoint>& points, COLORREF brush)
{
    if (m_log != nullptr)
    {
        DcRecord record;
        record.op = "polygon";
        for (size_t i = 0; i < points.size(); ++i)
        {
            const CPoint& p = points[i];
            // The log keeps the bounding box, whose right and bottom are the largest coordinates
            // themselves, not one past them: points 2,3 and 8,3 and 5,9 give 2,3,8,9.
            record.rect =
                i == 0 ? CRect(p.x, p.y, p.x, p.y)
                       : CRect(std::min(record.rect.left, p.x), std::min(record.rect.top, p.y),
                               std::max(record.rect.right, p.x), std::max(record.rect.bottom, p.y));
        }
        record.colour = brush;
        record.colour2 = m_state.pen.colour;
        Record(std::move(record));
    }
    if (m_painter == nullptr || points.size() < 2)
    {
        return;
    }
    QPolygon polygon;
    for (const CPoint& p : points)
    {
        polygon << QPoint(p.x, p.y);
    }
    // The pen is set directly inside save and restore, so the painter ends with the pen the cache
    // remembers and nothing need be forgotten.
    m_painter->save();
    m_painter->setPen(ToQPen(m_state.pen));
    m_painter->setBrush(platform::ToQColor(brush));
    m_painter->drawPolygon(polygon, Qt::WindingFill);
    m_painter->restore();
}

// Measures the text as given: an & counts as a character here, while DrawText strips it unless
// DT_NOPREFIX is set.
CSize CDC::GetTextExtent(std::string_view text) const
{
    const CFont& font = Font();
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return {font.Width(s), font.Metrics().height()};
}

int CDC::GetLineWidth(std::string_view text) const
{
    const CFont& font = Font();
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (m_painter != nullptr)
    {
        // With a painter, the width comes from the same run that DrawText would draw, so measured
        // and painted text agree.
        if (const CFont::TextRun* run = font.Run(s))
        {
            return run->width;
        }
    }
    return font.Width(s);
}

// Finds the horizontal span, counted from the start of the line, to repaint when one text replaces
// another. From "100.25" to "100.75" four characters agree, so the span starts at the width of
// "100" less the slack and ends at the wider text plus the slack.
CDC::LineChange CDC::ChangedLineSpan(std::string_view before, std::string_view after) const
{
    LineChange change;
    const int beforeWidth = GetLineWidth(before);
    const int afterWidth = GetLineWidth(after);
    change.widest = std::max(beforeWidth, afterWidth);
    change.sameWidth = beforeWidth == afterWidth;
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin());
    // Equal texts return with the widths set and the span left at its defaults.
    if (same == before.size() && same == after.size())
    {
        return change;
    }
    // The last character in common may kern with the next one or join it in a ligature, so its
    // glyph counts as changed. Past its advance, a glyph's ink reaches no further than the
    // overhang of printable ASCII for such text, and less than half the font's height for other
    // text or a slanted face (which may be made from an upright one); two pixels more cover
    // rounding and antialiasing.
    const CFont& font = Font();
    // Bytes above 0x7E fail this test whether char is signed, where those from 0x80 are negative,
    // or unsigned.
    const auto printable = [](char c) { return c >= 0x20 && c <= 0x7E; };
    const bool ascii = std::all_of(before.begin(), before.end(), printable) &&
                       std::all_of(after.begin(), after.end(), printable);
    const int slack =
        (ascii && !font.QtFont().italic() ? font.AsciiOverhang() : font.Metrics().height() / 2) + 2;
    change.from = std::max(0, GetLineWidth(before.substr(0, same > 0 ? same - 1 : 0)) - slack);
    // Ending at the wider of the two also covers the tail of a longer old text that has to be
    // erased.
    change.to = change.widest + slack;
    return change;
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (metrics == nullptr)
    {
        return false;
    }
    const CFont& font = Font();
    const QFontMetrics& fm = font.Metrics();
    metrics->tmHeight = fm.height();
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // The part of the line height beyond the font's pixel size, held at zero for a face whose
    // height is smaller than that size.
    metrics->tmInternalLeading = std::max(0, fm.height() - font.QtFont().pixelSize());
    metrics->tmExternalLeading = fm.leading();
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    metrics->tmWeight = font.QtFont().weight();
    metrics->tmOverhang = 0;
    return true;
}
