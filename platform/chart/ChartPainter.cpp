/*
 * Draws a chart in layers, each over the one before: backdrop and grid, header, bars, order and
 * fill marks, volume, crosshair. Paint lays out the geometry first and hands the same copy to each
 * drawing helper, so they agree on bars and scale. The helpers share one painter, so pen, brush,
 * clip and antialiasing left by one reach the next. Bars and volume have a fast path that fills
 * rectangles in batches and a fallback for painters where that would not match.
 */
#include "ChartPainter.h"

#include "ChartTime.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

const QColor kBackground(16, 22, 30);
const QColor kGrid(40, 50, 62);
const QColor kText(200, 208, 216);
const QColor kDim(130, 140, 150);
const QColor kUp(38, 166, 154);
const QColor kDown(239, 83, 80);
const QColor kLine(79, 195, 247);
const QColor kBuy(66, 133, 244);
const QColor kSell(239, 83, 80);
const QColor kShort(255, 152, 0);
const QColor kCrosshair(220, 220, 220);
// The bars' colours at 60% over the background, opaque: blending costs every pixel.
const QColor kVolumeUp(29, 108, 104);
// Mixed by hand from kDown and kBackground, for red 0.6 * 239 + 0.4 * 16 = 149.8, so a change to
// either colour means working both volume colours out again.
const QColor kVolumeDown(150, 58, 60);

QColor SideColour(int kind)
{
    return kind == 0 ? kBuy : kind == 2 ? kShort : kSell;
}

const char* SideLetter(int kind)
{
    return kind == 0 ? "B" : kind == 2 ? "SS" : "S";
}

// From the daily interval up the label is a full date. Below it, dayChanged picks month and day
// over the clock time. Minute 2010 is 570 minutes into its day and reads 09:30. The header passes
// interval 1 so that dayChanged alone chooses the form.
QString TimeLabel(int32_t minute, int interval, bool dayChanged)
{
    int year = 0;
    int month = 0;
    int day = 0;
    ChartTime::CivilFromDays(ChartTime::FloorDiv(minute, ChartTime::kMinutesPerDay), year, month,
                             day);
    if (interval >= kIntervalDaily)
        return QString::asprintf("%02d/%02d/%02d", month, day, year % 100);
    if (dayChanged)
        return QString::asprintf("%02d/%02d", month, day);
    const int inDay = minute - ChartTime::FloorDiv(minute, 1440) * 1440;
    return QString::asprintf("%02d:%02d", inDay / 60, inDay % 60);
}

// Short enough for the axis column: 99999 is written in full, 100000 as 100K, 2500000 as 2500K,
// and the M form starts at 10000000 as 10.0M.
QString Volume(int64_t v)
{
    if (v >= 10000000)
        return QString::asprintf("%.1fM", static_cast<double>(v) / 1e6);
    if (v >= 100000)
        return QString::asprintf("%.0fK", static_cast<double>(v) / 1e3);
    return QString::number(v);
}

// Whether a one-pixel pen lights exactly the pixels between a straight line's ends, so that
// the line may be filled as a rectangle: Qt's raster engine at one device pixel to the point
// (a high-density screen's scale widens the line), aliased, over what is there.
bool Pixelwise(const QPainter& p)
{
    // TxNone admits only the identity, so even a plain translation takes the slower path. The
    // answer depends on the painter's state at the moment of the call, so it has to be asked after
    // hints and transforms are set.
    const QPaintEngine* engine = p.paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster &&
           p.deviceTransform().type() == QTransform::TxNone &&
           !p.testRenderHint(QPainter::Antialiasing) &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The pixels a one-pixel pen lights between two points on a row or a column, both ends in.
QRect Span(int x1, int y1, int x2, int y2)
{
    // QRect built from two points includes both corners, and the min and max let the ends come in
    // either order: rows 20 and 12 in column 5 give a rectangle one wide and nine tall.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Fills rects in colour, as fillRect would one by one, keeping the painter's pen and brush.
void FillRects(QPainter& p, const std::vector<QRect>& rects, const QColor& colour)
{
    if (rects.empty())
        return;
    if (!Pixelwise(p))
    {
        for (const QRect& rect : rects)
            p.fillRect(rect, colour);
        return;
    }
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    // Without a pen drawRects covers exactly each rectangle's width and height; a pen would add an
    // outline. Rectangles in one batch may overlap, as a wick and its body do, which does no harm
    // because the colours are opaque.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(rects.data(), static_cast<int>(rects.size()));
    p.setPen(pen);
    p.setBrush(brush);
}

// A bar at a time, in strokes: for painters that scale or blend.
void StrokeBars(QPainter& p, const ChartGeometry& g, const std::vector<SeriesBar>& bars, int kind)
{
    // Bar widths 6 and 7 give half 2, a body five pixels wide, and 8 gives half 3. Widths up to 3
    // give 0, and such a candle is its wick alone.
    const int half = std::max(0, (g.barWidth - 2) / 2);
    for (int i = g.first; i <= g.last; ++i)
    {
        const SeriesBar& bar = bars[static_cast<std::size_t>(i)];
        const int x = g.XOf(i);
        const bool up = bar.close >= bar.open;
        const QColor colour = up ? kUp : kDown;
        const int yHigh = g.YOf(bar.high);
        const int yLow = g.YOf(bar.low);
        const int yOpen = g.YOf(bar.open);
        const int yClose = g.YOf(bar.close);
        p.setPen(colour);
        p.drawLine(x, yHigh, x, yLow);
        if (kind == kChartOhlc)
        {
            p.drawLine(x - half, yOpen, x, yOpen);
            p.drawLine(x, yClose, x + half, yClose);
            continue;
        }
        if (half == 0)
            continue;
        const int top = std::min(yOpen, yClose);
        const int height = std::max(1, std::abs(yOpen - yClose));
        // The body goes over the wick drawn above, so a rising bar's background fill hides the
        // wick inside it. Filling before the wick would leave a line through the hollow.
        if (up)
            p.fillRect(x - half, top, 2 * half + 1, height, kBackground);
        else
            p.fillRect(x - half, top, 2 * half + 1, height, colour);
        // The outline lights 2 * half + 1 columns and height + 1 rows, one row more than the fill.
        // drawRect also fills with the current brush, so this needs the painter to have none,
        // which is how FillRects and DrawMarks leave it.
        p.drawRect(x - half, top, 2 * half, height);
    }
}

void DrawBars(QPainter& p, const ChartGeometry& g, const std::vector<SeriesBar>& bars, int kind)
{
    if (kind == kChartLine)
    {
        QPolygonF line;
        line.reserve(g.last - g.first + 1);
        for (int i = g.first; i <= g.last; ++i)
            line << QPointF(g.XOf(i), g.YOf(bars[static_cast<std::size_t>(i)].close));
        p.setPen(QPen(kLine, 1.5));
        // Antialiasing is on for this line only. It is switched off again because Pixelwise
        // refuses an antialiased painter, which would send DrawVolume down its slow path.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPolyline(line);
        p.setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    if (!Pixelwise(p))
    {
        StrokeBars(p, g, bars, kind);
        return;
    }
    // Here every part of a bar is a rectangle of pixels: its wick and ticks are one pixel
    // wide, and its outline lights the edges of its body and the row below. A bar is at least
    // two pixels narrower than its slot, so no two bars share a pixel, and the bars are
    // filled by colour, in three calls in place of three or four per bar: each bar's wick and
    // body in its colour, then the hollow of each rising body in the background.
    const int half = std::max(0, (g.barWidth - 2) / 2);
    std::vector<QRect> solid[2]; // [0] rising bars, [1] falling ones
    std::vector<QRect> hollows;
    const std::size_t count = static_cast<std::size_t>(g.last - g.first + 1);
    solid[0].reserve(2 * count);
    solid[1].reserve(2 * count);
    for (int i = g.first; i <= g.last; ++i)
    {
        const SeriesBar& bar = bars[static_cast<std::size_t>(i)];
        const int x = g.XOf(i);
        const bool rising = bar.close >= bar.open;
        std::vector<QRect>& rects = solid[rising ? 0 : 1];
        const int yHigh = g.YOf(bar.high);
        const int yLow = g.YOf(bar.low);
        const int yOpen = g.YOf(bar.open);
        const int yClose = g.YOf(bar.close);
        rects.push_back(Span(x, yHigh, x, yLow));
        if (kind == kChartOhlc)
        {
            rects.push_back(Span(x - half, yOpen, x, yOpen));
            rects.push_back(Span(x, yClose, x + half, yClose));
            continue;
        }
        if (half == 0)
            continue;
        const int top = std::min(yOpen, yClose);
        const int height = std::max(1, std::abs(yOpen - yClose));
        // Has to light the same pixels as StrokeBars. With half 3, open at row 40 and close at row
        // 30, the solid is 7 by 11 over rows 30 to 40 and the hollow 5 by 9 over rows 31 to 39,
        // leaving a border one pixel wide.
        rects.emplace_back(x - half, top, 2 * half + 1, height + 1);
        if (rising && height > 1)
            hollows.emplace_back(x - half + 1, top + 1, 2 * half - 1, height - 1);
    }
    // The hollows go last, since they cut the background colour out of bodies already filled. Put
    // before the solids they would be painted over and rising bars would look filled.
    FillRects(p, solid[0], kUp);
    FillRects(p, solid[1], kDown);
    FillRects(p, hollows, kBackground);
}

void DrawVolume(QPainter& p, const ChartGeometry& g, const std::vector<SeriesBar>& bars)
{
    // With the pane off Layout leaves this box with no height, and then not even the rule or the
    // label is drawn.
    if (g.volume.Height() <= 0)
        return;
    // The rule above the pane: the stroker would light it a pixel at a time.
    const int rule = g.volume.top - 1;
    if (Pixelwise(p))
        p.fillRect(Span(g.volume.left, rule, g.volume.right, rule), kGrid);
    else
    {
        p.setPen(kGrid);
        p.drawLine(g.volume.left, rule, g.volume.right, rule);
    }
    // Apart from one another, as the bars above are.
    const int half = std::max(0, (g.barWidth - 2) / 2);
    std::vector<QRect> columns[2]; // [0] rising bars, [1] falling ones
    for (int i = g.first; i <= g.last; ++i)
    {
        const SeriesBar& bar = bars[static_cast<std::size_t>(i)];
        if (bar.volume <= 0)
            continue;
        const int x = g.XOf(i);
        const int y = g.VolumeYOf(bar.volume);
        // VolumeYOf puts the largest visible volume one row below the pane's top and a tiny one on
        // its last row, so a bar with volume gets a column at least one pixel high.
        columns[bar.close >= bar.open ? 0 : 1].emplace_back(x - half, y, 2 * half + 1,
                                                            g.volume.bottom - y);
    }
    FillRects(p, columns[0], kVolumeUp);
    FillRects(p, columns[1], kVolumeDown);
    p.setPen(kDim);
    // The label stands for the top of the pane: it is the largest volume among the visible bars,
    // so it changes with scroll and zoom.
    p.drawText(QRect(g.priceAxis.left + 4, g.volume.top, g.priceAxis.Width() - 4, 14),
               Qt::AlignLeft | Qt::AlignVCenter, Volume(g.maxVolume));
}

void DrawGrid(QPainter& p, const ChartGeometry& g, const std::vector<SeriesBar>& bars, int interval)
{
    const QFontMetrics metrics = p.fontMetrics();
    const double step = g.GridStep(36);
    p.setPen(kGrid);
    p.drawLine(g.price.right, g.header.bottom, g.price.right, g.timeAxis.top);
    p.drawLine(0, g.timeAxis.top, g.priceAxis.right, g.timeAxis.top);
    if (g.HasBars())
    {
        // Starts at the first multiple of step inside the scale, so lines fall on round prices:
        // low 99, high 111 and step 2 give 100, 102 and on to 110. The loop ends only because
        // GridStep returns a positive step, 1 when there is no span to divide.
        for (double v = std::ceil(g.low / step) * step; v <= g.high; v += step)
        {
            const int y = g.YOf(v);
            p.setPen(kGrid);
            p.drawLine(g.price.left, y, g.price.right, y);
            p.setPen(kDim);
            p.drawText(QRect(g.priceAxis.left + 4, y - 7, g.priceAxis.Width() - 4, 14),
                       Qt::AlignLeft | Qt::AlignVCenter, ChartPainter::FormatPrice(v));
        }
        // Time labels at least a label's width apart, from the newest bar back.
        const int every = std::max(1, (metrics.horizontalAdvance("00/00/00") + 16) / g.barWidth);
        // Counting back from the newest visible bar keeps that bar labelled at any zoom. If the
        // label and its spacing take 66 pixels, bars 6 wide are labelled every 11th, and bars
        // wider than 66 each get a label.
        for (int i = g.last; i >= g.first; i -= every)
        {
            const int x = g.XOf(i);
            const int32_t t = bars[static_cast<std::size_t>(i)].time;
            // Compares with the bar just before, not with the last one labelled, so a date appears
            // only where the label falls on the first bar of a day. The oldest bar has no
            // predecessor and counts as no change.
            const bool newDay =
                i > 0 && ChartTime::FloorDiv(bars[static_cast<std::size_t>(i - 1)].time, 1440) !=
                             ChartTime::FloorDiv(t, 1440);
            p.setPen(kGrid);
            p.drawLine(x, g.price.top, x, g.timeAxis.top);
            p.setPen(kDim);
            p.drawText(QRect(x - 40, g.timeAxis.top + 1, 80, g.timeAxis.Height() - 1),
                       Qt::AlignCenter, TimeLabel(t, interval, newDay));
        }
    }
}

void DrawMarks(QPainter& p, const ChartGeometry& g, const std::vector<SeriesBar>& bars,
               const std::vector<ChartMark>& orders, const std::vector<ChartMark>& trades,
               int interval)
{
    for (const ChartMark& order : orders)
    {
        // Orders do not take part in the scale, so one priced beyond the visible range is left out
        // rather than squeezing the bars.
        if (order.price < g.low || order.price > g.high)
            continue;
        const int y = g.YOf(order.price);
        const QColor colour = SideColour(order.kind);
        p.setPen(QPen(colour, 1, Qt::DashLine));
        p.drawLine(g.price.left, y, g.price.right, y);
        const QString label = QString::asprintf("%s %d %s", SideLetter(order.kind), order.quantity,
                                                qPrintable(ChartPainter::FormatPrice(order.price)));
        // Only the size of this rectangle is used; its position is replaced below so that the
        // label is centred on the order's line.
        const QRect box = p.fontMetrics().boundingRect(label).adjusted(-3, -1, 3, 1);
        QRect at(g.price.left + 4, y - box.height() / 2, box.width(), box.height());
        p.fillRect(at, colour);
        p.setPen(Qt::white);
        p.drawText(at, Qt::AlignCenter, label);
    }
    if (!g.HasBars())
        return;
    const int32_t firstTime = bars[static_cast<std::size_t>(g.first)].time;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const ChartMark& trade : trades)
    {
        if (trade.minute == ChartTime::kNoTime || trade.price < g.low || trade.price > g.high)
            continue;
        const int32_t bucket = ChartTime::BucketOf(trade.minute, interval);
        if (bucket < firstTime)
            continue;
        // The bar the fill fell in: the last bar starting at or before it.
        auto it = std::upper_bound(bars.begin() + g.first, bars.begin() + g.last + 1, bucket,
                                   [](int32_t t, const SeriesBar& bar) { return t < bar.time; });
        const int index = static_cast<int>(it - bars.begin()) - 1;
        if (index < g.first)
            continue;
        const int x = g.XOf(index);
        const int y = g.YOf(trade.price);
        const bool buy = trade.kind == 0;
        const int s = 6;
        QPolygonF mark;
        // The tip sits on the fill price. Pixel rows grow downward, so a buy's triangle hangs
        // below its price and points up, while a sell's or short's stands above and points down.
        if (buy)
            mark << QPointF(x, y) << QPointF(x - s, y + 2 * s) << QPointF(x + s, y + 2 * s);
        else
            mark << QPointF(x, y) << QPointF(x - s, y - 2 * s) << QPointF(x + s, y - 2 * s);
        p.setPen(Qt::white);
        p.setBrush(SideColour(trade.kind));
        p.drawPolygon(mark);
    }
    // Both are reset for what follows: a leftover brush would fill later outlines, and
    // antialiasing would turn off the rectangle path for the volume columns.
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// text cut to width with an ellipsis, as QFontMetrics::elidedText cuts it; measured is
// metrics' width of text. That width is the exact one rounded, so text narrower than width
// after rounding is narrower before it too, and is kept without being shaped again. (A text
// of several variants, parted by U+009C, is measured by its first alone: Qt picks for it.)
QString Elided(const QFontMetrics& metrics, const QString& text, int measured, int width)
{
    if (measured < width && !text.contains(QChar(0x9c)))
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void DrawHeader(QPainter& p, const ChartGeometry& g, const ChartState& chart,
                const std::vector<SeriesBar>& bars, int shown, const ChartLevel1* level1)
{
    p.fillRect(g.header.left, g.header.top, g.header.Width(), g.header.Height(),
               QColor(24, 32, 42));
    const QString name = QString::fromLatin1(chart.symbol[0] ? chart.symbol : "(no symbol)") +
                         "  " +
                         QString::fromStdString(ChartCore::IntervalName(chart.settings.interval));
    // The name comes first because eliding cuts from the right, so the bar's values go before it
    // does. With no bar to show, shown is -1 and the name stands alone.
    QString text = name;
    if (shown >= 0)
    {
        const SeriesBar& bar = bars[static_cast<std::size_t>(shown)];
        text += QString("   %1  O %2  H %3  L %4  C %5  V %6")
                    .arg(TimeLabel(bar.time, 1, chart.settings.interval >= kIntervalDaily))
                    .arg(ChartPainter::FormatPrice(bar.open), ChartPainter::FormatPrice(bar.high),
                         ChartPainter::FormatPrice(bar.low), ChartPainter::FormatPrice(bar.close),
                         Volume(bar.volume));
    }
    QString quote;
    if (level1 != nullptr)
    {
        quote =
            QString("Bid %1  Ask %2  Last %3")
                .arg(ChartPainter::FormatPrice(level1->bid), ChartPainter::FormatPrice(level1->ask),
                     ChartPainter::FormatPrice(level1->last));
    }
    // In a narrow chart the bar's values give way first, then the quote: the two never
    // overlap.
    const QFontMetrics metrics = p.fontMetrics();
    const int gap = metrics.horizontalAdvance(QStringLiteral("    "));
    const int textWidth = metrics.horizontalAdvance(text);
    const int quoteWidth = quote.isEmpty() ? 0 : metrics.horizontalAdvance(quote);
    // The 8 is a margin of 4 pixels at each end. The name's width is passed as the least the left
    // text should keep, so the quote shrinks only once the values have gone.
    const ChartGeometry::HeaderSplit split = ChartGeometry::SplitHeader(
        g.header.Width() - 8, textWidth, metrics.horizontalAdvance(name), quoteWidth, gap);
    p.setPen(kText);
    p.drawText(QRect(4, 0, split.left, g.header.Height()), Qt::AlignLeft | Qt::AlignVCenter,
               Elided(metrics, text, textWidth, split.left));
    if (split.right > 0)
    {
        p.drawText(QRect(4 + g.header.Width() - 8 - split.right, 0, split.right, g.header.Height()),
                   Qt::AlignRight | Qt::AlignVCenter,
                   Elided(metrics, quote, quoteWidth, split.right));
    }
}

void DrawCrosshair(QPainter& p, const ChartGeometry& g, QPoint at)
{
    p.setPen(QPen(kCrosshair, 1, Qt::DotLine));
    p.drawLine(at.x(), g.price.top, at.x(), g.timeAxis.top);
    // A horizontal line and a price mean something only in the price pane. Over the volume pane or
    // the gap just the vertical line is drawn.
    if (!g.price.Contains(at.x(), at.y()))
        return;
    p.drawLine(g.price.left, at.y(), g.price.right, at.y());
    const QRect label(g.priceAxis.left, at.y() - 8, g.priceAxis.Width(), 16);
    p.fillRect(label, kCrosshair);
    p.setPen(kBackground);
    p.drawText(label.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               ChartPainter::FormatPrice(g.PriceAt(at.y())));
}

} // namespace

QString ChartPainter::FormatPrice(double price)
{
    // The sign does not matter: 12.3 gives 12.30, 0.5 gives 0.5000 and -0.25 gives -0.2500.
    return QString::number(price, 'f', std::fabs(price) < 1.0 ? 4 : 2);
}

ChartGeometry ChartPainter::Paint(QPainter& p, ChartCore& core, ChartState& chart, QSize size,
                                  QPoint pointer, ChartBackdrop* backdrop)
{
    const std::vector<SeriesBar>& bars = core.BarsOf(chart).Bars();
    ChartGeometry g;
    // Layout reads and writes the scale held in chart, so painting changes the chart state and the
    // next frame starts from this frame's scale.
    g.Layout(size.width(), size.height(), chart.settings, bars, chart.scroll, &chart.scaleLow,
             &chart.scaleHigh);
    if (backdrop == nullptr)
    {
        p.fillRect(0, 0, size.width(), size.height(), kBackground);
        DrawGrid(p, g, bars, chart.settings.interval);
    }
    else
    {
        // Holds the inputs DrawGrid draws from, so it can be built only after Layout. Anything new
        // that DrawGrid comes to depend on has to be added here, or an old picture stays on
        // screen. The bar count and last time catch bars that shift under unchanged indices.
        const ChartBackdrop::Key key{size.width(),
                                     size.height(),
                                     g.low,
                                     g.high,
                                     g.first,
                                     g.last,
                                     bars.size(),
                                     g.HasBars() ? bars[static_cast<std::size_t>(g.last)].time : 0,
                                     g.barWidth,
                                     chart.settings.interval,
                                     chart.settings.volumePane,
                                     chart.settings.volumePercent};
        const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;
        if (!(backdrop->key == key) || backdrop->image.isNull() ||
            backdrop->image.devicePixelRatio() != ratio)
        {
            // The image is sized in device pixels, 800 by 600 for a 400 by 300 chart at ratio 2,
            // and told its ratio before the painter opens, so DrawGrid keeps working in the
            // chart's own coordinates. A new QImage has undefined pixels, so the full background
            // fill is needed.
            backdrop->image = QImage(size * ratio, QImage::Format_RGB32);
            backdrop->image.setDevicePixelRatio(ratio);
            QPainter layer(&backdrop->image);
            layer.setFont(p.font());
            layer.fillRect(0, 0, size.width(), size.height(), kBackground);
            DrawGrid(layer, g, bars, chart.settings.interval);
            backdrop->key = key;
        }
        p.drawImage(0, 0, backdrop->image);
    }

    // The volume pane and the gap above it count as well. A pointer of (-1, -1) fails the first
    // bound and so means no crosshair.
    const bool crosshair = chart.settings.crosshair && pointer.x() >= g.price.left &&
                           pointer.x() < g.price.right && pointer.y() >= g.price.top &&
                           pointer.y() < g.volume.bottom;
    const int under = crosshair ? g.IndexAt(pointer.x()) : -1;
    DrawHeader(p, g, chart, bars, under >= 0 ? under : g.last, core.Level1Of(chart));
    if (g.HasBars())
    {
        // Marks can reach past the pane, as a fill's triangle near its edge does, and the clip
        // keeps them off the header and axes. It has to be lifted before DrawVolume, whose pane
        // lies outside it.
        p.setClipRect(g.price.left, g.price.top, g.price.Width(), g.price.Height());
        DrawBars(p, g, bars, chart.settings.kind);
        std::vector<ChartMark> orders;
        std::vector<ChartMark> trades;
        core.MarksOf(chart, orders, trades);
        DrawMarks(p, g, bars, orders, trades, chart.settings.interval);
        p.setClipping(false);
        if (chart.settings.volumePane)
            DrawVolume(p, g, bars);
    }
    if (crosshair)
        DrawCrosshair(p, g, pointer);
    return g;
}

} // namespace platform
