#pragma once

#include "CRect.h"
#include "ControlTimers.h"

#include <QWidget>

class CDC;

namespace controls {

// The step message of a spin button, and the directions it carries.
constexpr int kSpinStepMessage = 0x47B;
constexpr int kSpinDown = 0;
constexpr int kSpinUp = 1;
constexpr int kSpinRight = 2; // the right button: the owner's third action

// The window that owns a spin button hears every step here, before the button goes on.
class SpinOwner
{
public:
    virtual ~SpinOwner() = default;
    virtual void OnSpin(int direction, int controlId) = 0;
};

} // namespace controls

// An up-down button in place of a dialog item: each click, each wheel notch over it and each
// repeat tick while it is held tells the owner one step; the owner decides what a step means.
// The button never takes the keyboard focus, so typing goes on reaching the focused edit.
// GUI thread; owns its timers.
class CSpinButton : public QWidget
{
public:
    static constexpr int kTimerDelay = 200;  // one shot, 1,000 ms after the press
    static constexpr int kTimerRepeat = 201; // every 200 ms while held
    static constexpr int kDelayMs = 1000;
    static constexpr int kRepeatMs = 200;

    enum Part
    {
        kNone = 0,
        kUpper = 1,
        kLower = 2
    };

    CSpinButton();
    ~CSpinButton() override;

    int CreateFromDlgItem(int id, QWidget* parent);

    int HoverPart() const { return m_hover; }
    int PressState() const { return m_press; }
    bool IsTimerRunning(int id) const { return m_timers.IsRunning(id); }
    int TimerInterval(int id) const { return m_timers.Interval(id); }
    // Which half a client point lies in; the middle row belongs to neither.
    Part HitPart(CPoint point) const;

    void OnLButtonDown(CPoint point);
    void OnLButtonDblClk(CPoint point);
    void OnLButtonUp();
    void OnRButtonDown();
    void OnMouseWheel(CPoint point, int delta);
    void OnMouseMove(CPoint point);
    void OnMouseLeave();
    void OnTimer(int id);
    void Paint(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CRect ClientRect() const { return CRect(0, 0, width(), height()); }
    bool Step(int direction);
    static void DrawPart(CDC& dc, const CRect& rect, bool hover, bool pressed, bool up);

    int m_hover = kNone;
    int m_press = 0;
    int m_direction = controls::kSpinUp;
    controls::ControlTimers m_timers;
};
