#include "frmMktClock.h"

#include "CDC.h"
#include "CFont.h"
#include "CMktClockCfgDlg.h"
#include "CSystem.h"
#include "OwnedDialog.h"
#include "Prompts.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// The font family bits of LOGFONT's pitch and family byte: sans serif.
constexpr uint8_t kFamilySwiss = 0x20;

// The client side from low to high that an "INIT" entry asks for: at least a pixel, at most a
// large screen. A hand-edited entry may hold any two numbers, so the difference is clamped
// before it is taken as an int.
int ClientSide(int low, int high)
{
    const long long length = static_cast<long long>(high) - low;
    return static_cast<int>(std::clamp(length, 1LL, 4000LL));
}

} // namespace

const WndClass frmMktClock::kClass{"frmMktClock",
                                   [] { return static_cast<CWndFrm*>(new frmMktClock); }};

frmMktClock::frmMktClock()
{
    if (m_init.Load())
    {
        m_clockFlags = m_init.flags;
        m_mode = m_init.mode;
        m_showDate = m_init.showDate;
    }
    int flags = GetFlags();
    if (m_clockFlags & MktClockModel::kFlagTopMost)
        flags |= kFlagTopMost;
    if (m_clockFlags & MktClockModel::kFlagNoTitleBar)
        flags |= kFlagNoTitleBar;
    SetFlags(flags);
    RegisterWnd();
    resize(ClientSide(m_init.left, m_init.right), ClientSide(m_init.top, m_init.bottom));
    // Sized once the window has its frame; a window read from a desktop keeps the size the
    // desktop gave it. The frame style goes first, as it changes what the frame takes.
    QTimer::singleShot(0, this, [this] {
        if (m_layoutLoaded)
            return;
        ApplyFrameStyle();
        QTimer::singleShot(0, this, [this] {
            SetClientSize(CRect(0, 0, ClientSide(m_init.left, m_init.right),
                                ClientSide(m_init.top, m_init.bottom)));
        });
    });
    m_timer.setInterval(kTimerMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer.start();
}

QSize frmMktClock::sizeHint() const
{
    return {ClientSide(m_init.left, m_init.right), ClientSide(m_init.top, m_init.bottom)};
}

frmMktClock::~frmMktClock()
{
    // A clock deleted with its frame (at exit) keeps its options too.
    if (!m_destroyed)
        frmMktClock::OnDestroy();
    UnregisterWnd();
}

void frmMktClock::OnDestroy()
{
    m_destroyed = true;
    UnregisterWnd();
    m_clockFlags &= ~(MktClockModel::kFlagTopMost | MktClockModel::kFlagNoTitleBar);
    if (GetFlags() & kFlagTopMost)
        m_clockFlags |= MktClockModel::kFlagTopMost;
    if (GetFlags() & kFlagNoTitleBar)
        m_clockFlags |= MktClockModel::kFlagNoTitleBar;
    MktClockInit init;
    init.left = 0;
    init.top = 0;
    init.right = width();
    init.bottom = height();
    init.flags = m_clockFlags;
    init.mode = m_mode;
    init.showDate = m_showDate;
    init.Save();
    m_timer.stop();
    CWndFrm::OnDestroy();
}

void frmMktClock::OnTimer()
{
    const std::time_t now = GetSystem().GetServerClock().GetNow();
    if (now == m_lastPainted)
        return;
    update();
    m_lastPainted = now;
    if (GetFlags() & kFlagTopMost)
        GetHostFrame()->raise();
}

void frmMktClock::SetOptions(int mode, int showDate, bool countdown)
{
    m_mode = mode;
    m_showDate = showDate;
    m_clockFlags = countdown ? m_clockFlags | MktClockModel::kFlagCountdown
                             : m_clockFlags & ~MktClockModel::kFlagCountdown;
}

void frmMktClock::Paint(CDC& dc) const
{
    const CServerClock& clock = GetSystem().GetServerClock();
    const std::time_t now = clock.GetNow();
    const int w = width();
    const int h = height();
    if (m_mode == MktClockModel::kDigital)
    {
        if (h <= 0)
            return;
        const std::string text = MktClockModel::DigitalText(m_clockFlags, m_showDate, clock, now);
        LOGFONT lf{};
        lf.lfHeight = -h;
        lf.lfWeight = 300;
        lf.lfPitchAndFamily = kFamilySwiss;
        std::strcpy(lf.lfFaceName, "Arial");
        CFont font;
        if (!font.CreateFontIndirect(lf))
            return;
        const CFont* old = dc.SelectFont(&font);
        // As high as the window, or as much lower as it takes for the whole text to fit:
        // a narrow window must not cut the seconds off, nor a font whose ascent is taller than
        // its height the digits' feet.
        auto extent = [&] {
            TEXTMETRIC metrics{};
            dc.GetTextMetrics(&metrics);
            return CSize(dc.GetTextExtent(text).cx, metrics.tmAscent);
        };
        const CSize full = extent();
        if ((full.cx > w || full.cy > h) && w > 0 && full.cx > 0 && full.cy > 0)
        {
            int height = std::max(1, std::min(h * w / full.cx, h * h / full.cy));
            for (;;)
            {
                lf.lfHeight = -height;
                if (!font.CreateFontIndirect(lf))
                    break;
                dc.SelectFont(&font);
                const CSize line = extent();
                if (height == 1 || (line.cx <= w && line.cy <= h))
                    break;
                --height;
            }
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(MktClockModel::kTextColour);
        CRect client(0, 0, w, h);
        dc.DrawText(text, &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        dc.SelectFont(old);
        return;
    }
    if (m_mode != MktClockModel::kAnalog)
        return;
    const CPen before = dc.GetPen();
    for (const ClockStroke& mark : MktClockModel::Marks(w, h))
    {
        dc.SelectPen(CPen{PS_SOLID, mark.width, mark.colour});
        dc.MoveTo(mark.x1, mark.y1);
        dc.LineTo(mark.x2, mark.y2);
    }
    dc.SelectPen(before);
    if (const auto wall = clock.GetServerTm(now))
    {
        for (const ClockStroke& hand : MktClockModel::Hands(w, h, *wall))
        {
            dc.MoveTo(hand.x1, hand.y1);
            dc.LineTo(hand.x2, hand.y2);
        }
    }
}

void frmMktClock::paintEvent(QPaintEvent* event)
{
    CWndFrm::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    Paint(dc);
}

void frmMktClock::mousePressEvent(QMouseEvent* event)
{
    // The face is the clock's caption: it drags the window.
    if (event->button() == Qt::LeftButton)
    {
        StartMove(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    CWndFrm::mousePressEvent(event);
}

void frmMktClock::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
    {
        OnConfig();
        return;
    }
    CWndFrm::mouseReleaseEvent(event);
}

void frmMktClock::OnConfig()
{
    platform::OwnedDialog<CMktClockCfgDlg> dialog(
        this, m_mode, m_showDate, (m_clockFlags & MktClockModel::kFlagCountdown) != 0);
    if (dialog.Run() != IDOK)
        return;
    SetOptions(dialog->GetMode(), dialog->GetShowDate(), dialog->GetCountdown());
}

bool frmMktClock::OnCommand(int id)
{
    if (id == ID_WND_CONFIG)
    {
        OnConfig();
        return true;
    }
    return CWndFrm::OnCommand(id);
}

int frmMktClock::SaveLayout(void* buffer, int max)
{
    const int base = CWndFrm::SaveLayout(buffer, max);
    if (base <= 0)
        return 0;
    MktClockBlock own;
    own.mode = m_mode;
    own.showDate = m_showDate;
    own.flags = m_clockFlags;
    const int used = own.Write(static_cast<char*>(buffer) + base, static_cast<size_t>(max - base));
    return used == 0 ? 0 : base + used;
}

int frmMktClock::LoadLayout(const void* block, int length)
{
    const int base = GetLayoutVersion() >= 3 ? kLayoutSize : kLayoutSizeV2;
    if (block == nullptr || length < base)
        return 0;
    MktClockBlock own;
    own.mode = m_mode;
    own.showDate = m_showDate;
    own.flags = m_clockFlags;
    const int used =
        own.Read(static_cast<const char*>(block) + base, static_cast<size_t>(length - base));
    m_layoutLoaded = true;
    if (CWndFrm::LoadLayout(block, length) == 0)
        return 0; // the window could not be made and is gone
    m_mode = own.mode;
    m_showDate = own.showDate;
    m_clockFlags = own.flags;
    return base + used;
}
