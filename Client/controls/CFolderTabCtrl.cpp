/*
 * Draws and runs a strip of overlapping trapezoid tabs that hang from the strip's top edge. A new
 * tab has no place until RecomputeLayout measures the names and puts the tabs side by side;
 * painting, hit tests and scrolling all work from the rectangles set there. Each tab keeps an
 * unscrolled base rectangle, and ScrollTo shifts every tab from its base so that the chosen one
 * starts at the left edge. A left click tries the scroll arrows first, then the tabs, and a
 * changed selection is passed on to the owner. The arrow flags depend on the strip's width, the
 * tabs' total width and the first visible tab, and are worked out on scrolling and resizing.
 */
#include "CFolderTabCtrl.h"

#include "ControlOwner.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "SysColors.h"
#include "SysMetrics.h"
#include "WindowStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kTabPadding = 20; // text width + padding = tab width
constexpr int kTabOverlap = 8;  // each tab overlaps its predecessor
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kSelectedFace = RGB(255, 255, 255);
constexpr COLORREF kTabFace = RGB(200, 200, 200);

} // namespace

CFolderTabItem::CFolderTabItem(std::string name, int style)
    : m_name(std::move(name)), m_style(style)
{
}

// The corners run top left, bottom left, bottom right, top right, and Draw relies on that order. A
// rectangle from 0 to 70 with a height of 17 gives (0,0), (8,17), (61,17), (69,0).
std::vector<CPoint> CFolderTabItem::Trapezoid(const CRect& r)
{
    return {{r.left, r.top}, {r.left + 8, r.bottom}, {r.right - 9, r.bottom}, {r.right - 1, r.top}};
}

int CFolderTabItem::Layout(CDC& dc, int x)
{
    CRect extent(0, 0, 0, 0);
    dc.DrawText(m_name, &extent, DT_CALCRECT);
    return Place(extent.Width(), x);
}

// A text 50 pixels wide placed at 0 gives a tab from 0 to 70 and returns 70. Placing also sets the
// offset to 0, so a new layout drops the shift of an earlier scroll.
int CFolderTabItem::Place(int textWidth, int x)
{
    m_baseRect = CRect(x, 0, x + textWidth + kTabPadding, GetSystemMetrics(SM_CYHSCROLL));
    SetOffset(0);
    return textWidth + kTabPadding;
}

// The shift starts from the base rectangle, so a second call replaces the first instead of adding
// to it. The region is rebuilt with the rectangle to keep the hit area and the fill in step with
// it.
void CFolderTabItem::SetOffset(int dx)
{
    m_rect = m_baseRect;
    m_rect.OffsetRect(dx, 0);
    m_region = Trapezoid(m_rect);
}

// A tab that has not been placed has an empty region and is never hit.
bool CFolderTabItem::HitTest(CPoint point) const
{
    QPolygon polygon;
    for (const CPoint& p : m_region)
    {
        polygon << QPoint(p.x, p.y);
    }
    return polygon.containsPoint(QPoint(point.x, point.y), Qt::WindingFill);
}

int CFolderTabItem::Draw(CDC& dc, const CFont& font, bool selected) const
{
    COLORREF face = selected ? kSelectedFace : kTabFace;
    dc.SetBkColor(face);
    dc.SetTextColor(GetSysColor(selected ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    // The face is filled without a pen; the outline follows in separate strokes because its sides
    // differ in colour.
    CPen oldPen = dc.SelectPen(CPen::Null());
    dc.Polygon(m_region, face);

    std::vector<CPoint> p = Trapezoid(m_rect);
    // Raising the corners after the first puts the bottom line on bottom - 1, inside the
    // rectangle, rather than one row below it.
    for (size_t i = 1; i < p.size(); ++i)
    {
        p[i].y -= 1;
    }
    CPen black{PS_SOLID, 1, kBlack};
    CPen shadow{PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)};
    dc.SelectPen(black);
    dc.MoveTo(p[0]);
    dc.LineTo(p[1]);
    dc.SelectPen(shadow);
    dc.LineTo(p[2]);
    dc.SelectPen(black);
    dc.LineTo(p[3]);
    if (!selected)
    {
        // A shadow inside the right edge.
        p[2].x -= 1;
        p[3].x -= 1;
        dc.SelectPen(shadow);
        dc.MoveTo(p[2]);
        dc.LineTo(p[3]);
    }
    dc.SelectPen(oldPen);

    // Taking 10 pixels off each side removes exactly kTabPadding, which leaves the width that was
    // measured for the name.
    CRect text = m_rect;
    text.DeflateRect(10, 0);
    text.OffsetRect(0, 1);
    const CFont* oldFont = dc.SelectFont(&font);
    dc.DrawText(m_name, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectFont(oldFont);
    return m_rect.right;
}

CFolderTabCtrl::CFolderTabCtrl()
{
    // Both fonts come from one description: a scroll-bar-high Arial.
    LOGFONT lf;
    lf.lfHeight = GetSystemMetrics(SM_CYHSCROLL) - 1;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    m_normalFont.CreateFontIndirect(lf);
    // RecomputeLayout measures with the normal font alone, so a selected font with wider letters
    // would not fit the tab widths.
    m_selectedFont.CreateFontIndirect(lf);
}

CFolderTabCtrl::~CFolderTabCtrl() = default;

int CFolderTabCtrl::Create(unsigned style, const CRect& rect, QWidget* parent, int id,
                           unsigned stripStyle)
{
    m_stripStyle = stripStyle;
    m_id = id;
    setParent(parent);
    controls::SetDlgCtrlID(this, id);
    setGeometry(platform::ToQRect(rect));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::ToQColor(GetSysColor(COLOR_BTNFACE)));
    setPalette(pal);
    setVisible(style & WS_VISIBLE);
    // Qt may hold back the resize event of a hidden widget until it is shown, so the arrow areas
    // are set here at once.
    OnSize();
    return 1;
}

int CFolderTabCtrl::AddItem(const std::string& name, int index)
{
    auto tab = std::make_unique<CFolderTabItem>(name, m_tabStyle);
    if (index >= 0 && index < GetItemCount())
    {
        m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    }
    else
    {
        m_tabs.push_back(std::move(tab));
    }
    return GetItemCount() - 1;
}

// Names 50 and 40 pixels wide give tabs from 0 to 70 and from 62 to 122, and a total width of 122.
// The arrow flags are not touched here; ScrollTo or OnSize brings them up to date.
void CFolderTabCtrl::RecomputeLayout()
{
    CDC dc;
    dc.SelectFont(&m_normalFont);
    int x = 0;
    for (auto& tab : m_tabs)
    {
        x += tab->Layout(dc, x) - kTabOverlap;
    }
    // The last tab's right edge is taken because x has already stepped back by the overlap. It is
    // an unscrolled value, as the layout has just set the offsets to 0.
    m_tabsWidth = m_tabs.empty() ? 0 : m_tabs.back()->GetRect().right;
}

int CFolderTabCtrl::SelectItem(int index)
{
    if (index < 0 || index >= GetItemCount())
    {
        return -1;
    }
    if (index == m_selected)
    {
        return index;
    }
    // Both the tab that loses the selection and the one that gains it need painting, since face
    // and stacking change for each.
    if (CFolderTabItem* old = GetItem(m_selected))
    {
        Invalidate(old->GetRect());
    }
    m_selected = index;
    Invalidate(m_tabs[index]->GetRect());
    return index;
}

// The selection goes back to 0, so the first tab added afterwards counts as selected without a
// call to SelectItem.
int CFolderTabCtrl::RemoveAll()
{
    m_tabs.clear();
    m_selected = 0;
    m_stripStyle = 0;
    m_tabsWidth = 0;
    m_arrows = 0;
    m_firstVisible = 0;
    update();
    return 1;
}

CFolderTabItem* CFolderTabCtrl::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_tabs[index].get() : nullptr;
}

int CFolderTabCtrl::HitTest(CPoint point) const
{
    if (!ClientRect().PtInRect(point))
    {
        return -1;
    }
    // Neighbours overlap near the top edge; a point that lies in two tabs goes to the one with the
    // lower index.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (m_tabs[i]->HitTest(point))
        {
            return i;
        }
    }
    return -1;
}

// The index must name an existing tab; both callers check it with GetItem. With tabs 122 wide in a
// client width of 100, tab 0 gives the right arrow. If tab 1 starts at 62, the remaining 60 pixels
// fit, so it gives just the left arrow.
unsigned CFolderTabCtrl::ArrowsFor(int firstVisible) const
{
    unsigned arrows = firstVisible > 0 ? kArrowLeft : 0;
    int left = m_tabs[firstVisible]->GetBaseRect().left;
    if (ClientRect().Width() < m_tabsWidth - left && firstVisible < GetItemCount() - 1)
    {
        arrows |= kArrowRight;
    }
    return arrows;
}

void CFolderTabCtrl::ScrollTo(int index)
{
    if (GetItem(index) == nullptr)
    {
        return;
    }
    // With a base left of 62 the offset is -62: the chosen tab starts at 0 and the earlier ones
    // lie left of the strip, where they are clipped.
    int dx = -m_tabs[index]->GetBaseRect().left;
    for (auto& tab : m_tabs)
    {
        tab->SetOffset(dx);
    }
    m_firstVisible = index;
    m_arrows = ArrowsFor(index);
    update();
}

void CFolderTabCtrl::OnSize()
{
    CRect c = ClientRect();
    m_leftArrow = CRect(c.left, c.bottom - 10, c.left + 10, c.bottom);
    m_rightArrow = CRect(c.right - 11, c.bottom - 10, c.right - 1, c.bottom);
    m_arrows = 0;
    if (GetItem(m_firstVisible) != nullptr)
    {
        m_arrows = ArrowsFor(m_firstVisible);
    }
}

void CFolderTabCtrl::OnLButtonDown(CPoint point)
{
    // The arrows are drawn over the tabs, so they are tested first; a click on one scrolls and
    // leaves the selection as it is.
    if ((m_arrows & kArrowLeft) && m_leftArrow.PtInRect(point))
    {
        ScrollTo(m_firstVisible - 1);
        return;
    }
    if ((m_arrows & kArrowRight) && m_rightArrow.PtInRect(point))
    {
        ScrollTo(m_firstVisible + 1);
        return;
    }
    int hit = HitTest(point);
    if (hit < 0 || hit == m_selected)
    {
        return;
    }
    // The selection changes before the owner is told, so GetCurSel already gives the new tab
    // inside the handler. Nothing of the strip is read after the notification, which lets the
    // handler refill the tabs.
    SelectItem(hit);
    if (auto* owner = controls::OwnerOf<controls::FolderTabOwner>(this))
    {
        st_FolderTabNotify notify;
        notify.hwndFrom = this;
        notify.idFrom = m_id;
        notify.code = controls::kFolderTabNotifySelect;
        notify.iItem = hit;
        notify.pItem = m_tabs[hit].get();
        owner->OnFolderTabNotify(notify);
    }
}

void CFolderTabCtrl::Paint(CDC& dc) const
{
    CRect client = ClientRect();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (i == m_selected)
        {
            continue;
        }
        // Tabs lie in rising order from left to right, so once one passes the right edge the later
        // ones need no drawing.
        if (m_tabs[i]->Draw(dc, m_normalFont, false) > client.right)
        {
            break;
        }
    }
    // The selected tab is drawn last so that it covers the overlapping edges of its neighbours.
    const CFolderTabItem* selected = GetItem(m_selected);
    if (selected != nullptr)
    {
        selected->Draw(dc, m_selectedFont, true);
    }

    // The line along the top stays open over the selected tab.
    CPen oldPen = dc.SelectPen(CPen{PS_SOLID, 1, RGB(0, 0, 0)});
    if (selected != nullptr)
    {
        const CRect& r = selected->GetRect();
        dc.MoveTo(r.right, r.top);
        dc.LineTo(client.right, r.top);
        dc.MoveTo(client.left, r.top);
        dc.LineTo(r.left, r.top);
    }
    else
    {
        dc.MoveTo(client.left, 0);
        dc.LineTo(client.right, 0);
    }
    dc.SelectPen(oldPen);

    if (m_arrows & kArrowLeft)
    {
        DrawArrow(dc, m_leftArrow, true);
    }
    if (m_arrows & kArrowRight)
    {
        DrawArrow(dc, m_rightArrow, false);
    }
}

void CFolderTabCtrl::DrawArrow(CDC& dc, const CRect& area, bool left)
{
    // Both arrows need the same number of points: the conditional in the loop below yields an
    // array just when the two types match.
    static const CPoint kLeft[] = {{0, 5}, {6, 9}, {6, 7}, {9, 7}, {9, 3}, {6, 3}, {6, 1}};
    static const CPoint kRight[] = {{10, 5}, {3, 9}, {3, 7}, {0, 7}, {0, 3}, {3, 3}, {3, 1}};
    std::vector<CPoint> points;
    for (const CPoint& p : left ? kLeft : kRight)
    {
        points.push_back({area.left + p.x, area.top + p.y});
    }
    constexpr COLORREF kFill = RGB(125, 125, 125);
    // The same shape is drawn twice: the thick pen leaves a wide rim, and the thin one then draws
    // the outline over its middle.
    CPen oldPen = dc.SelectPen(CPen{PS_SOLID, 4, RGB(0, 255, 255)});
    dc.Polygon(points, kFill);
    dc.SelectPen(CPen{PS_SOLID, 1, RGB(0, 0, 255)});
    dc.Polygon(points, kFill);
    dc.SelectPen(oldPen);
}

CRect CFolderTabCtrl::ClientRect() const
{
    return CRect(0, 0, width(), height());
}

void CFolderTabCtrl::Invalidate(const CRect& rect)
{
    update(platform::ToQRect(rect));
}

void CFolderTabCtrl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    CDC dc(&painter, ClientRect());
    Paint(dc);
}

void CFolderTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}

void CFolderTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        QPoint p = event->position().toPoint();
        OnLButtonDown({p.x(), p.y()});
    }
}
