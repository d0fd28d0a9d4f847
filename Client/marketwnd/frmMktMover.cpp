/*
 * Collects new day lows and highs and draws them as two lists side by side. Hits arrive on the
 * EvHiLowHit bus and go through OnEvent to AddHit, which schedules a repaint when one is stored;
 * Paint draws from that store and HitAt maps mouse points back to it. A chosen symbol travels
 * through the frame, either at once to the linked montage or parked in PendingSymbol until the
 * list's timer fires. The frame holds the feed subscription and appends the list's settings to its
 * own desktop block.
 */
#include "frmMktMover.h"

#include "CDC.h"
#include "CFontSample.h"
#include "CMemoryDC.h"
#include "CMktMoverCfgDlg.h"
#include "CSystem.h"
#include "EventBuses.h"
#include "FontDesc.h"
#include "FrameSession.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QuoteManagerLink.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

constexpr const char* kHeadings[4] = {"Symbol", "Change", "Last", "Time"};

} // namespace

CMktMoverList::CMktMoverList(frmMktMover* frame) : QWidget(frame), m_frame(frame)
{
    // Qt no longer erases the background before painting, so Paint has to cover the whole client
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_settings.Load();
    ApplyFonts();
    AddEventListener(EvHiLowHit, this, &OnEvent);
    // Single shot: one right click gives one hand-over, and a further click restarts the wait.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CMktMoverList::~CMktMoverList()
{
    m_timer.stop();
    RemoveEventListener(EvHiLowHit, this, &OnEvent);
}

// The bus calls a static function, so the list comes back through the context given at
// registration. The destructor must remove the same channel, context and function before the list
// goes.
int CMktMoverList::OnEvent(int channel, void* context, void* data, int /*argument*/)
{
    if (channel == EvHiLowHit && data != nullptr)
        static_cast<CMktMoverList*>(context)->AddHit(*static_cast<const HiLowHitRecord*>(data));
    return 0;
}

void CMktMoverList::AddHit(const HiLowHitRecord& hit)
{
    if (m_hits.AddHit(hit, m_settings))
        update();
}

// The new filters apply to hits that arrive from now on; the stored ones are not filtered again.
void CMktMoverList::SetSettings(const MktMoverSettings& settings)
{
    m_settings = settings;
    ApplyFonts();
}

void CMktMoverList::ApplyFonts()
{
    for (size_t i = 0; i < m_fonts.size(); ++i)
    {
        FontDesc spec{};
        ParseFontDesc(spec, m_settings.fonts[i].c_str());
        m_fonts[i].CreateFontIndirect(ToLogFont(spec));
    }
    // Eight columns of at least a whole time each (the widest digits), so no time is cut.
    const QFontMetrics time(GetFont(MktMoverSettings::kTime).QtFont());
    // Four columns on each of two sides, with 4 pixels of gap per column and 20 over: a time 48
    // pixels wide gives 8 * 52 + 20 = 436.
    setMinimumWidth(8 * (time.horizontalAdvance(QStringLiteral("88:88:88")) + 4) + 20);
    update();
}

void CMktMoverList::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC paintDC(&painter, CRect(0, 0, width(), height()));
    CMemoryDC memDC(&paintDC);
    Paint(memDC);
}

void CMktMoverList::Paint(CDC& dc) const
{
    const CRect client(0, 0, width(), height());
    const MktMoverGeometry geometry = Geometry();
    const int w = geometry.ColumnWidth();
    const COLORREF background = m_settings.background;
    dc.FillRect(client, background);
    const int middle = geometry.Middle();
    dc.SelectPen(CPen{PS_SOLID, 1, 0xEEEEEE});
    dc.MoveTo(middle - 1, client.top);
    dc.LineTo(middle - 1, client.bottom);
    dc.SelectPen(CPen{PS_SOLID, 2, 0x9E9E9E});
    dc.MoveTo(middle + 1, client.top);
    dc.LineTo(middle + 1, client.bottom);

    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(background);
    dc.SelectFont(&GetFont(MktMoverSettings::kTitle));
    dc.SetTextColor(m_settings.colours[MktMoverSettings::kTitle]);
    const int headingHeight = dc.GetTextExtent("Symbol").cy + 5;
    for (int x : {geometry.LowHeadingX(), geometry.HighHeadingX()})
    {
        for (int i = 0; i < 4; ++i)
        {
            CRect cell(x + i * w, 0, x + (i + 1) * w, headingHeight);
            dc.DrawText(kHeadings[i], &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    // Tested at each paint, so the text follows the trader's current flags. The headings stay, and
    // the message takes the title font and colour still selected.
    if (!frmMktMover::IsPermitted())
    {
        CRect whole = client;
        dc.DrawText(kNotPermitted, &whole, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }

    const CServerClock& clock = GetSystem().GetServerClock();
    auto style = [&](int s) {
        dc.SelectFont(&GetFont(s));
        dc.SetTextColor(m_settings.colours[static_cast<size_t>(s)]);
    };
    auto drawSide = [&](const std::deque<HiLowHitRecord>& hits, int x) {
        const int rowHeight = dc.GetTextExtent("Symbol").cy;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            const int y = MktMoverGeometry::RowY(static_cast<int>(i));
            // Rows further down the list lie lower still, so the first one below the window ends
            // the side.
            if (y > client.bottom)
                break;
            // The hit's time is turned into clock fields by the server clock, not by the PC's time
            // zone.
            const MktMoverRow row = MktMoverRow::Of(hits[i], clock.GetServerTm(hits[i].time));
            auto cell = [&](int column, int s, const std::string& text) {
                style(s);
                CRect r(x + column * w, y, x + (column + 1) * w, y + rowHeight);
                dc.DrawText(text, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            };
            cell(0, MktMoverSettings::kSymbol, row.symbol);
            cell(1, row.up ? MktMoverSettings::kUp : MktMoverSettings::kDown, row.change);
            cell(2, MktMoverSettings::kLast, row.last);
            cell(3, MktMoverSettings::kTime, row.time);
        }
    };
    style(MktMoverSettings::kSymbol);
    drawSide(m_hits.Lows(), geometry.LowRowX());
    drawSide(m_hits.Highs(), geometry.HighRowX());
}

// Returns null when the point is on no hit. The pointer leads into the stored hits, so use it at
// once and copy what must outlast the next AddHit.
const HiLowHitRecord* CMktMoverList::HitAt(int x, int y) const
{
    const auto hit = Geometry().HitTest(x, y, m_hits.LowCount(), m_hits.HighCount());
    if (!hit)
        return nullptr;
    const auto& side = hit->high ? m_hits.Highs() : m_hits.Lows();
    return &side[static_cast<size_t>(hit->index)];
}

void CMktMoverList::OnLButtonDblClk(int x, int y)
{
    const HiLowHitRecord* hit = HitAt(x, y);
    if (hit == nullptr)
        return;
    // strnlen stops at the end of the array, since a symbol that fills it has no terminating zero.
    const std::string symbol(hit->symbol, strnlen(hit->symbol, sizeof hit->symbol));
    m_frame->SetContext(symbol.c_str(), 0);
    m_frame->OnCommand(CWndFrm::ID_LINK_MONTAGE);
    // Drops a symbol still waiting from an earlier right click: its timer may yet fire, but
    // OnTimer finds nothing to send.
    m_frame->PendingSymbol().clear();
}

void CMktMoverList::OnRButtonDown(int x, int y)
{
    const HiLowHitRecord* hit = HitAt(x, y);
    if (hit != nullptr && Geometry().InSymbolBand(x))
    {
        m_frame->PendingSymbol().assign(hit->symbol, strnlen(hit->symbol, sizeof hit->symbol));
        // Starting a running timer begins the wait anew: with clicks at 0 and 500 ms, only the
        // second symbol is sent, at 1300 ms.
        m_timer.start(kPendingMs);
    }
    else
    {
        OnConfig();
    }
    update();
}

void CMktMoverList::OnTimer()
{
    m_timer.stop();
    const std::string symbol = std::move(m_frame->PendingSymbol());
    // A moved-from string has no guaranteed content, so it is cleared explicitly. This happens
    // before the montage is called, so the symbol is handed over once.
    m_frame->PendingSymbol().clear();
    if (symbol.empty())
        return;
    if (CWndFrm* montage = CWndFrm::GetFirstMontage())
        montage->SetSymbol(symbol.c_str());
}

void CMktMoverList::OnConfig()
{
    platform::OwnedDialog<CMktMoverCfgDlg> dialog(this, m_settings);
    if (dialog.Run() != IDOK)
        return;
    SetSettings(dialog->GetSettings());
}

void CMktMoverList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        const QPoint at = event->position().toPoint();
        OnLButtonDblClk(at.x(), at.y());
    }
    // Qt's default handler passes a double click on to mousePressEvent, so a quick second right
    // click still reaches OnRButtonDown.
    QWidget::mouseDoubleClickEvent(event);
}

void CMktMoverList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
    {
        const QPoint at = event->position().toPoint();
        OnRButtonDown(at.x(), at.y());
    }
    QWidget::mousePressEvent(event);
}

const WndClass frmMktMover::kClass{"frmMktMover",
                                   [] { return static_cast<CWndFrm*>(new frmMktMover); }};

frmMktMover::frmMktMover() : m_list(new CMktMoverList(this))
{
    SetTitle("High Low Hit List", false);
    m_list->setObjectName(QString::number(kPaneId));
    m_list->show();
    RegisterWnd();
    // The list exists and listens by now, so hits that follow the subscription find a receiver.
    if (IsPermitted())
    {
        net::GetQuoteManagerLink().Subscribe("", kHiLowType);
        m_subscribed = true;
    }
}

frmMktMover::~frmMktMover()
{
    ReleaseFeed();
    UnregisterWnd();
    // The list reaches its frame until it goes.
    delete m_list;
    m_list = nullptr;
}

QSize frmMktMover::sizeHint() const
{
    // RowY counts from 0, so RowY(15) is the top of the sixteenth row and rows 0 to 14 fit above
    // it.
    return {kListWidth, MktMoverGeometry::RowY(kShownRows)};
}

bool frmMktMover::IsPermitted()
{
    return (GetFrameSession().GetTraderFlags() & kHiLowPermission) != 0;
}

// Runs from OnDestroy and again from the destructor; the flag makes the second call do nothing, so
// one Subscribe is matched by one Unsubscribe.
void frmMktMover::ReleaseFeed()
{
    if (!m_subscribed)
        return;
    net::GetQuoteManagerLink().Unsubscribe("", kHiLowType);
    m_subscribed = false;
}

void frmMktMover::OnDestroy()
{
    ReleaseFeed();
    CWndFrm::OnDestroy();
}

// Writes the frame's part first and the list's settings right behind it. If either does not fit,
// the result is 0 and the buffer must not be used, even if the first part was already written.
int frmMktMover::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    std::string own;
    m_list->GetSettings().WriteBlock(own);
    if (own.size() > static_cast<size_t>(max - base))
        return 0;
    std::memcpy(static_cast<char*>(buffer) + base, own.data(), own.size());
    return base + static_cast<int>(own.size());
}

int frmMktMover::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    // Reads into a copy, so a block that cannot be read leaves the list's settings as they were.
    // Its own part is tested before the base class applies the window's part.
    MktMoverSettings settings = m_list->GetSettings();
    const int own = block != nullptr && length >= base
                        ? settings.ReadBlock(static_cast<const char*>(block) + base,
                                             static_cast<size_t>(length - base))
                        : 0;
    if (own == 0)
        return 0;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    m_list->SetSettings(settings);
    return base + own;
}
