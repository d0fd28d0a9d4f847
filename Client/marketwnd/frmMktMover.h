#pragma once
// The high/low hit list: new lows of the day in the left half, new highs in the right half,
// newest on top, filtered by price, volume, change and percent change. The frame hosts one
// painted list, which owns the hits, the settings and the drawing; any number can be open.
// A double click hands a symbol to the linked montage, a right click on a symbol (after a
// short wait for a second one) to the first montage. GUI thread; the frame owns its list.

#include "CFont.h"
#include "CWndFrm.h"
#include "MktMoverModel.h"

#include <QTimer>

#include <array>
#include <string>

class CDC;
class frmMktMover;

class CMktMoverList : public QWidget
{
public:
    static constexpr int kPendingTimer = 123;
    static constexpr int kPendingMs = 800;
    static constexpr const char* kNotPermitted = "Trader not permitted for this HiLo Ticker!";

    explicit CMktMoverList(frmMktMover* frame);
    ~CMktMoverList() override;

    // Filters and stores a hit, and repaints.
    void AddHit(const HiLowHitRecord& hit);
    // Makes the six fonts from their descriptions and repaints.
    void ApplyFonts();
    void SetSettings(const MktMoverSettings& settings);
    const MktMoverSettings& GetSettings() const { return m_settings; }
    const MktMoverHits& GetHits() const { return m_hits; }
    const CFont& GetFont(int style) const { return m_fonts[static_cast<size_t>(style)]; }
    MktMoverGeometry Geometry() const { return MktMoverGeometry(0, width()); }

    void Paint(CDC& dc) const;
    // The mouse handlers, at a point of the client area.
    void OnLButtonDblClk(int x, int y);
    void OnRButtonDown(int x, int y);
    // The wait after a right click ended: the first montage takes the pending symbol.
    void OnTimer();
    bool IsWaiting() const { return m_timer.isActive(); }
    // Runs the configuration dialog and takes its settings on "OK".
    void OnConfig();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static int OnEvent(int channel, void* context, void* data, int argument);
    const HiLowHitRecord* HitAt(int x, int y) const;

    frmMktMover* m_frame;
    MktMoverSettings m_settings;
    std::array<CFont, MktMoverSettings::kStyles> m_fonts;
    MktMoverHits m_hits;
    QTimer m_timer;
};

class frmMktMover : public CWndFrm
{
public:
    static const WndClass kClass;
    static constexpr int kShownRows = 15;
    static constexpr int kListWidth = 520;
    static constexpr int kIconId = 363;
    static constexpr int kHiLowType = 2;
    // The trader flag that permits the high/low ticker.
    static constexpr int kHiLowPermission = 0x2000000;

    frmMktMover();
    ~frmMktMover() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    // A new list shows kShownRows hits on each side.
    QSize sizeHint() const override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

    static bool IsPermitted();
    CMktMoverList* GetList() const { return m_list; }
    // The symbol a right click chose, waiting for the list's timer.
    std::string& PendingSymbol() { return m_pending; }
    bool HoldsFeed() const { return m_subscribed; }

protected:
    void OnDestroy() override;

private:
    void ReleaseFeed();

    std::string m_pending;
    CMktMoverList* m_list;
    // Whether this window took the hit feed: released on that, not on the trader's flags at
    // closing, which a later logon may have changed.
    bool m_subscribed = false;
};
