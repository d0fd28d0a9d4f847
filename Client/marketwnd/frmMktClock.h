#pragma once
// The market clock: the order server's wall-clock time as an analog face or digital text,
// or the time left to the 16:00 close. It checks the server clock four times a second and
// repaints when the second changes; a topmost clock raises its frame again each second. The
// face can be dragged to move the window, also without a title bar. Its size and options live
// in "MKTCLOCK"/"INIT" and in desktops. One at a time; GUI thread.

#include "CWndFrm.h"
#include "MktClockModel.h"

#include <QTimer>

#include <ctime>

class CDC;

class frmMktClock : public CWndFrm
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 220;
    static constexpr int kTimerId = 100;
    static constexpr int kTimerMs = 250;

    frmMktClock();
    ~frmMktClock() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Timer 100: repaints when the server's second changed.
    void OnTimer();
    void Paint(CDC& dc) const;
    // The options the dialog commits.
    void SetOptions(int mode, int showDate, bool countdown);
    void OnConfig();

    int GetMode() const { return m_mode; }
    int GetShowDate() const { return m_showDate; }
    int GetClockFlags() const { return m_clockFlags; }
    bool IsTimerRunning() const { return m_timer.isActive(); }

    bool OnCommand(int id) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;
    // A new clock takes the client size it had when the last one closed ("INIT").
    QSize sizeHint() const override;

protected:
    void OnDestroy() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_mode = MktClockModel::kDigital;
    int m_showDate = 0;
    int m_clockFlags = 0;
    MktClockInit m_init;
    std::time_t m_lastPainted = 0;
    bool m_layoutLoaded = false;
    bool m_destroyed = false;
    QTimer m_timer;
};
