#pragma once
// The price-activity strip of the order-entry panel: where the prints of the last 15 seconds
// traded against the bid and ask ("Last Ticker"), or the symbol's VWAP ("VWAP"). The panel
// feeds it the quote and each print of its symbol; a one-second timer ages the prints. GUI
// thread; a member of its panel, which makes it a child in place of a placeholder.

#include "CFont.h"
#include "CRect.h"
#include "ContextMenu.h"
#include "PriceActivity.h"

#include <QTimer>
#include <QWidget>

#include <optional>

class CDC;

class CLastTickerWnd : public QWidget
{
public:
    static constexpr int kModeLastTicker = 0;
    static constexpr int kModeVwap = 1;
    static constexpr int kCmdLastTicker = 33121;
    static constexpr int kCmdVwap = 33122;
    static constexpr int kTimerMs = 1000;
    static constexpr const char* kFontDesc = "Arial,-11,0,400,0,0,1634300481";
    // Strip colours (COLORREF).
    static constexpr unsigned kBelowBid = 0xC8C8FF;
    static constexpr unsigned kAboveAsk = 0xC8FFC8;
    static constexpr unsigned kInside = 0xFFFFFF;
    static constexpr unsigned kBar = 0xC0C0C0;

    CLastTickerWnd();
    ~CLastTickerWnd() override;
    CLastTickerWnd(const CLastTickerWnd&) = delete;
    CLastTickerWnd& operator=(const CLastTickerWnd&) = delete;

    // Makes the strip a visible child of parent in rect with the control id and starts its
    // timer; until then it keeps no prints.
    void Create(QWidget* parent, const CRect& rect, int id);
    bool IsCreated() const { return m_created; }

    // No repaint: the panel refreshes the strip after each level-1 update.
    void SetQuote(double bid, double ask) { m_activity.SetQuote(bid, ask); }
    void SetVwap(double vwap) { m_activity.SetVwap(vwap); }
    // Repaints the strip when a paint now would show other than it shows: most quotes move
    // neither band's edge.
    void Refresh();
    // A print at time (0: now); nothing before Create.
    void AddPrint(double price, int size, int time);
    // The menu's commands set the mode; the next timer tick shows it.
    void OnCommand(int id);
    int GetMode() const { return m_mode; }
    const PriceActivity& GetActivity() const { return m_activity; }

    void Paint(CDC& dc);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // What a paint is drawn from, in either mode (the other mode's fields stay zero): equal
    // looks paint the same strip. The bars' weights follow the prints, the second and the mid
    // price, which stand for them here, so a quote does not walk the prints of the last seconds
    // to tell.
    struct Look
    {
        int mode = kModeLastTicker;
        int width = 0;
        int height = 0;
        int bidX = 0;
        int askX = 0;
        double vwap = 0;
        double mid = 0;
        int now = 0;
        unsigned prints = 0;
        bool operator==(const Look&) const = default;
    };
    // What a paint draws.
    struct Shown : Look
    {
        PriceActivity::Weights weights{};
    };
    Look LookNow() const;
    Shown ShownNow();
    void Paint(CDC& dc, const Shown& shown);
    void PaintLastTicker(CDC& dc, const Shown& shown);
    void PaintVwap(CDC& dc, const Shown& shown);

    PriceActivity m_activity;
    // What the last paint of the whole strip was drawn from; none after a paint of part of it.
    std::optional<Look> m_painted;
    // Prints added so far: the look of the bars changes with each.
    unsigned m_printsAdded = 0;
    int m_mode = kModeLastTicker;
    CFont m_font;
    QTimer m_timer;
    bool m_created = false;
    platform::ContextMenu m_menu{this};
};
