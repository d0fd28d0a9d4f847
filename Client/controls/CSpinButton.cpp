/*
 * Turns mouse input on a two-part button into step calls to the window that owns it. The Qt event
 * handlers convert positions and pass them to the On... methods, which find the half that was hit
 * and call Step. A left press also starts a delay timer, whose tick starts the repeat timer;
 * releasing the button kills both. Hover, press state and direction are kept in members that Paint
 * reads, so changes to them are followed by update().
 */
#include "CSpinButton.h"

#include "CDC.h"
#include "ControlOwner.h"
#include "DlgItem.h"
#include "SysColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

CPoint PointOf(const QPointF& p)
{
    return {static_cast<int>(p.x()), static_cast<int>(p.y())};
}

} // namespace

CSpinButton::CSpinButton() : m_timers([this](int id) { OnTimer(id); })
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt reports moves only while a button is down, and the hover colour would
    // not follow the pointer.
    setMouseTracking(true);
}

CSpinButton::~CSpinButton() = default;

int CSpinButton::CreateFromDlgItem(int id, QWidget* parent)
{
    if (!controls::ReplaceDlgItem(parent, id, this))
    {
        return 0;
    }
    setAutoFillBackground(true);
    return 1;
}

CSpinButton::Part CSpinButton::HitPart(CPoint point) const
{
    CRect c = ClientRect();
    // With a height of 21, h is 10: rows 0 to 9 are the upper half, row 10 belongs to neither and
    // rows 11 to 20 are the lower half.
    int h = c.Height() / 2;
    if (point.x < c.left || point.x >= c.right)
    {
        return kNone;
    }
    if (point.y >= c.top && point.y < c.top + h)
    {
        return kUpper;
    }
    if (point.y >= c.top + h + 1 && point.y < c.bottom)
    {
        return kLower;
    }
    return kNone;
}

bool CSpinButton::Step(int direction)
{
    auto* owner = controls::OwnerOf<controls::SpinOwner>(this);
    if (owner == nullptr)
    {
        return false;
    }
    owner->OnSpin(direction, controls::GetDlgCtrlID(this));
    return true;
}

void CSpinButton::OnLButtonDown(CPoint point)
{
    Part part = HitPart(point);
    // With no owner to hear the steps, the press is ignored and no timer starts.
    if (part == kNone || controls::OwnerOf<controls::SpinOwner>(this) == nullptr)
    {
        return;
    }
    m_direction = part == kUpper ? controls::kSpinUp : controls::kSpinDown;
    // State and timer are set before Step, so the owner's handler already finds the button
    // pressed.
    m_press = 1;
    m_timers.Set(kTimerDelay, kDelayMs);
    update();
    Step(m_direction);
}

// Qt sends the second press of a quick pair as a double click instead of a press, so it must step
// here or every other fast click would be lost. It starts no timer.
void CSpinButton::OnLButtonDblClk(CPoint point)
{
    Part part = HitPart(point);
    if (part != kNone)
    {
        Step(part == kUpper ? controls::kSpinUp : controls::kSpinDown);
    }
}

void CSpinButton::OnLButtonUp()
{
    // Either timer may be the one running, depending on how long the button was held, so both are
    // killed.
    m_timers.Kill(kTimerDelay);
    m_timers.Kill(kTimerRepeat);
    m_press = 0;
    update();
}

void CSpinButton::OnRButtonDown()
{
    Step(controls::kSpinRight);
}

void CSpinButton::OnMouseWheel(CPoint point, int delta)
{
    if (ClientRect().PtInRect(point))
    {
        Step(delta > 0 ? controls::kSpinUp : controls::kSpinDown);
    }
}

void CSpinButton::OnMouseMove(CPoint point)
{
    // Repainting only when the part changes avoids a repaint for every pixel the pointer moves.
    int part = HitPart(point);
    if (part != m_hover)
    {
        m_hover = part;
        update();
    }
}

void CSpinButton::OnMouseLeave()
{
    if (m_hover != kNone)
    {
        m_hover = kNone;
        update();
    }
}

void CSpinButton::OnTimer(int id)
{
    if (id != kTimerDelay && id != kTimerRepeat)
    {
        return;
    }
    // Both timers end up here. Holding the button steps at once, after about 1000 ms, and then at
    // about 1200, 1400 and so on. The direction stays that of the press, even if the pointer has
    // moved to the other half.
    m_timers.Kill(kTimerDelay);
    m_press = 2;
    m_timers.Set(kTimerRepeat, kRepeatMs);
    Step(m_direction);
}

void CSpinButton::Paint(CDC& dc) const
{
    CRect c = ClientRect();
    int h = c.Height() / 2;
    DrawPart(dc, CRect(c.left, c.top, c.right, c.top + h), m_hover == kUpper,
             m_press != 0 && m_direction == controls::kSpinUp, true);
    // The lower half is drawn from row h, so it covers the middle row that HitPart gives to
    // neither half.
    DrawPart(dc, CRect(c.left, c.top + h, c.right, c.bottom), m_hover == kLower,
             m_press != 0 && m_direction == controls::kSpinDown, false);
}

void CSpinButton::DrawPart(CDC& dc, const CRect& r, bool hover, bool pressed, bool up)
{
    constexpr COLORREF kDark = RGB(100, 100, 100);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    dc.FillRect(r, hover ? RGB(255, 150, 150) : GetSysColor(COLOR_BTNFACE));
    if (pressed)
    {
        dc.Draw3dRect(r, kDark, kWhite);
    }
    else
    {
        dc.Draw3dRect(r, kWhite, kDark);
    }
    // The arrow is inset by a fifth of the width and a quarter of the height. For an upper half of
    // 20 x 10 at the origin, a is 4 and b is 2, giving the points (4,8), (10,2) and (16,8).
    int a = r.Width() / 5;
    int b = r.Height() / 4;
    int cx = (r.left + r.right) / 2;
    CPoint first = up ? CPoint(r.left + a, r.bottom - b) : CPoint(r.left + a, r.top + b);
    CPoint tip = up ? CPoint(cx, r.top + b) : CPoint(cx, r.bottom - b);
    CPoint last = up ? CPoint(r.right - a, r.bottom - b) : CPoint(r.right - a, r.top + b);
    CPen old = dc.SelectPen(CPen{PS_SOLID, 1, RGB(0, 0, 0)});
    dc.MoveTo(first);
    dc.LineTo(tip);
    dc.LineTo(last);
    dc.LineTo(first);
    // The caller's pen is put back so that drawing here leaves the device context as it was.
    dc.SelectPen(old);
}

void CSpinButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, ClientRect());
    Paint(dc);
}

void CSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonDown(PointOf(event->position()));
    }
    else if (event->button() == Qt::RightButton)
    {
        OnRButtonDown();
    }
}

void CSpinButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonDblClk(PointOf(event->position()));
    }
    else if (event->button() == Qt::RightButton)
    {
        OnRButtonDown();
    }
}

void CSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        OnLButtonUp();
    }
}

void CSpinButton::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(PointOf(event->position()));
}

void CSpinButton::leaveEvent(QEvent* /*event*/)
{
    OnMouseLeave();
}

void CSpinButton::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(PointOf(event->position()), event->angleDelta().y());
    // Accepting the event stops Qt from passing the wheel on to the parent, which might scroll as
    // well.
    event->accept();
}
