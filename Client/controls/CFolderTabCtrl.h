#pragma once

#include "CDC.h"
#include "CFont.h"
#include "CRect.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CFolderTabCtrl;

// One folder tab: its name, its place (the unscrolled base rectangle and the scrolled one) and
// the trapezoid that is its outline, hit area and fill. Owned by its strip.
class CFolderTabItem
{
public:
    explicit CFolderTabItem(std::string name, int style = 0);

    const std::string& GetText() const { return m_name; }
    const CRect& GetRect() const { return m_rect; }
    const CRect& GetBaseRect() const { return m_baseRect; }
    int GetStyle() const { return m_style; }
    const std::vector<CPoint>& GetRegion() const { return m_region; }

    // Measures the name with the DC's font and places the tab at x; returns its width.
    int Layout(CDC& dc, int x);
    // Places a tab whose name is textWidth pixels wide at x; returns its width.
    int Place(int textWidth, int x);
    // Moves the tab dx pixels right of its base place.
    void SetOffset(int dx);
    bool HitTest(CPoint point) const;
    // Draws the tab; returns its right edge.
    int Draw(CDC& dc, const CFont& font, bool selected) const;

    // The corners of a tab's trapezoid, hanging from the rectangle's top edge.
    static std::vector<CPoint> Trapezoid(const CRect& rect);

private:
    std::string m_name;
    CRect m_rect;
    std::vector<CPoint> m_region;
    int m_style = 0;
    CRect m_baseRect;
};

// What a click on another tab tells the strip's owner.
struct st_FolderTabNotify
{
    CFolderTabCtrl* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
    int iItem = -1;
    CFolderTabItem* pItem = nullptr;
};

namespace controls {

constexpr int kFolderTabNotifySelect = 1;

// The window that owns a folder tab strip hears of tab changes here.
class FolderTabOwner
{
public:
    virtual ~FolderTabOwner() = default;
    virtual void OnFolderTabNotify(const st_FolderTabNotify& notify) = 0;
};

} // namespace controls

// A strip of folder tabs along the top of an area; a click on another tab selects it and tells
// the owner, arrows at the bottom corners scroll the tabs when they do not fit. GUI thread;
// owns its tabs and fonts.
class CFolderTabCtrl : public QWidget
{
public:
    static constexpr unsigned kArrowLeft = 1;
    static constexpr unsigned kArrowRight = 2;

    CFolderTabCtrl();
    ~CFolderTabCtrl() override;

    int Create(unsigned style, const CRect& rect, QWidget* parent, int id, unsigned stripStyle);
    int GetDlgCtrlID() const { return m_id; }

    // Inserts a tab before index, or appends it (index -1 or past the end); returns the last
    // tab's index. Callers lay the tabs out afterwards.
    int AddItem(const std::string& name, int index = -1);
    void RecomputeLayout();
    // Selects the tab without telling the owner; -1 for an index out of range.
    int SelectItem(int index);
    int RemoveAll();
    CFolderTabItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    int GetCurSel() const { return m_selected; }
    int GetTabsWidth() const { return m_tabsWidth; }
    int GetTotalWidth() const { return m_tabsWidth; }
    int HitTest(CPoint point) const;
    void ScrollTo(int index);

    unsigned GetArrowFlags() const { return m_arrows; }
    int GetFirstVisible() const { return m_firstVisible; }
    const CRect& GetLeftArrowArea() const { return m_leftArrow; }
    const CRect& GetRightArrowArea() const { return m_rightArrow; }

    void Paint(CDC& dc) const;
    void OnSize();
    void OnLButtonDown(CPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CRect ClientRect() const;
    unsigned ArrowsFor(int firstVisible) const;
    void Invalidate(const CRect& rect);
    static void DrawArrow(CDC& dc, const CRect& area, bool left);

    std::vector<std::unique_ptr<CFolderTabItem>> m_tabs;
    unsigned m_stripStyle = 0;
    int m_selected = 0;
    CFont m_normalFont;
    CFont m_selectedFont;
    int m_tabsWidth = 0;
    CRect m_leftArrow;
    CRect m_rightArrow;
    unsigned m_arrows = 0;
    int m_firstVisible = 0;
    int m_tabStyle = 0;
    int m_id = 0;
};
