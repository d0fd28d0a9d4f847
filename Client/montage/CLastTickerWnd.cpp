/*
 * Draws a small strip that shows either recent prints as bars against the bid and ask, or the VWAP
 * as text. AddPrint feeds the price activity and asks for a repaint; paintEvent takes one snapshot
 * of the values and draws from it. The snapshot's Look part is remembered after a full paint, and
 * Refresh compares it with the present state to skip needless repaints. A timer also repaints,
 * since the bars depend on the current time. Prints are dropped until Create has run.
 */
#include "CLastTickerWnd.h"

#include "CDC.h"
#include "CFontSample.h"
#include "Clock.h"
#include "DlgItem.h"
#include "FontDesc.h"
#include "NumberFormat.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cstdio>

CLastTickerWnd::CLastTickerWnd()
{
    // Both modes fill the whole strip: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FontDesc spec{};
    ParseFontDesc(spec, kFontDesc);
    m_font.CreateFontIndirect(ToLogFont(spec));
    m_timer.setInterval(kTimerMs);
    // Bars are weighed against the current time, so they can change without a new print.
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
}

CLastTickerWnd::~CLastTickerWnd() = default;

void CLastTickerWnd::Create(QWidget* parent, const CRect& rect, int id)
{
    setParent(parent);
    setObjectName("TinyTicker");
    controls::SetDlgCtrlID(this, id);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    show();
    m_created = true;
    m_timer.start();
}

void CLastTickerWnd::AddPrint(double price, int size, int time)
{
    if (!m_created)
        return;
    const int now = static_cast<int>(platform::Now());
    // A time of 0 means the print carries none and counts as happening now.
    m_activity.AddPrint(price, size, time != 0 ? time : now, now);
    // Part of the look, so two prints in the same second at an unchanged mid price still differ
    // for Refresh.
    ++m_printsAdded;
    update();
}

void CLastTickerWnd::OnCommand(int id)
{
    // An unknown id leaves the mode alone. The mode is part of the look, so the next Refresh sees
    // the change.
    if (id == kCmdLastTicker)
        m_mode = kModeLastTicker;
    else if (id == kCmdVwap)
        m_mode = kModeVwap;
}

void CLastTickerWnd::Refresh()
{
    // Nothing is remembered before the first paint or after a partial one, and then it repaints in
    // any case.
    if (!m_painted || *m_painted != LookNow())
        update();
}

CLastTickerWnd::Look CLastTickerWnd::LookNow() const
{
    Look look;
    look.mode = m_mode;
    look.width = width();
    look.height = height();
    // In this mode the bid, ask and time keep their default values, so their changes cause no
    // repaint.
    if (m_mode == kModeVwap)
    {
        look.vwap = m_activity.GetVwap();
        return look;
    }
    look.bidX = m_activity.BidX(look.width);
    look.askX = m_activity.AskX(look.width);
    // Without prints the bars are empty, whatever the time and the mid price.
    if (m_activity.GetCount() > 0)
    {
        look.mid = (m_activity.GetBid() + m_activity.GetAsk()) / 2;
        look.now = static_cast<int>(platform::Now());
        look.prints = m_printsAdded;
    }
    return look;
}

CLastTickerWnd::Shown CLastTickerWnd::ShownNow()
{
    Shown shown;
    static_cast<Look&>(shown) = LookNow();
    // The weights are no part of the look, so Refresh compares without weighing the prints.
    if (shown.mode != kModeVwap)
        shown.weights = m_activity.Weigh(static_cast<int>(platform::Now()));
    return shown;
}

void CLastTickerWnd::Paint(CDC& dc)
{
    Paint(dc, ShownNow());
}

void CLastTickerWnd::Paint(CDC& dc, const Shown& shown)
{
    if (shown.mode == kModeVwap)
        PaintVwap(dc, shown);
    else
        PaintLastTicker(dc, shown);
}

void CLastTickerWnd::PaintLastTicker(CDC& dc, const Shown& shown)
{
    const int w = shown.width;
    const int h = shown.height;
    // The three background areas come first, as the bars are drawn over them.
    dc.FillRect(CRect(0, 0, shown.bidX, h), kBelowBid);
    dc.FillRect(CRect(shown.askX, 0, w, h), kAboveAsk);
    dc.FillRect(CRect(shown.bidX, 0, shown.askX, h), kInside);
    // Ten fresh prints at one price fill the strip's height.
    for (int i = 0; i < PriceActivity::kBuckets; ++i)
    {
        const int weight = shown.weights[static_cast<std::size_t>(i)];
        if (weight <= 0)
            continue;
        // The height is in proportion to a weight of 150: in a strip 30 high, weight 75 gives a
        // bar of 15. The right edge uses the same formula as the next bar's left edge, so rounding
        // leaves no gaps.
        dc.FillRect(CRect(i * w / PriceActivity::kBuckets, h - h * weight / 150,
                          (i + 1) * w / PriceActivity::kBuckets, h),
                    kBar);
    }
}

void CLastTickerWnd::PaintVwap(CDC& dc, const Shown& shown)
{
    const CRect client(0, 0, shown.width, shown.height);
    dc.FillRect(client, kBar);
    dc.FrameRect(client, 0xFFFFFF);
    char text[kNumTextSize];
    // The number has five decimals and is padded to ten characters: 10.5 becomes "10.50000" with
    // two spaces before it.
    std::snprintf(text, sizeof text, "VWAP : %10s", core::FormatDouble(shown.vwap, 'f', 5).c_str());
    // The font and background mode are put back at the end, because the drawing context belongs to
    // the caller.
    const CFont* old = dc.SelectFont(&m_font);
    const int mode = dc.SetBkMode(TRANSPARENT);
    CRect rect = client;
    dc.DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(mode);
    dc.SelectFont(old);
}

void CLastTickerWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    // Drawing and remembering use the same snapshot; reading the values twice could record a look
    // that was never drawn.
    const Shown shown = ShownNow();
    Paint(dc, shown);
    // A paint of part of the strip leaves the rest as an earlier paint drew it.
    if (event->region() == QRegion(rect()))
        m_painted = static_cast<const Look&>(shown);
    else
        m_painted.reset();
}

void CLastTickerWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return QWidget::mousePressEvent(event);
    // Opens three pixels up and left of the pointer. The chosen id goes to OnCommand.
    m_menu.Popup(platform::CommandEntries({{kCmdLastTicker, "Last Ticker"}, {kCmdVwap, "VWAP"}},
                                          [this](int id) { OnCommand(id); }),
                 event->globalPosition().toPoint() - QPoint(3, 3));
}
