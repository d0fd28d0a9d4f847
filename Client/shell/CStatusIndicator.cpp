/*
 * Draws two or three icons side by side for mail, the order connection and the quote connections.
 * GetIcons works them out from the live links on each call, and painting, hit testing, tooltips
 * and partial repaints all go through it, so they agree on the positions. Refresh counts a change
 * and repaints the icon concerned, which picks its picture anew when painted.
 */
#include "CStatusIndicator.h"

#include "CDC.h"
#include "CommandRegistry.h"
#include "FrameSession.h"
#include "OrderServerLink.h"
#include "QuoteManagerLink.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cstdio>

namespace {

constexpr int kInternalMessage = 32925;
// Tooltip texts are cut like the ANSI tooltip buffer.
constexpr size_t kMaxTip = 80;

} // namespace

CStatusIndicator::CStatusIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(GetIndicatorWidth());
    setMinimumHeight(16);
}

void CStatusIndicator::SetMail(bool mail)
{
    m_mail = mail;
    // The mail icon comes first and shifts the other two by 16 pixels, so the width changes and
    // the whole widget is repainted, not just one icon.
    setFixedWidth(GetIndicatorWidth());
    update();
}

std::vector<CStatusIndicator::Icon> CStatusIndicator::GetIcons() const
{
    std::vector<Icon> icons;
    int x = 0;
    if (m_mail)
    {
        icons.push_back({x, kMailIcon, kMailTool});
        x += kIconStep;
    }
    net::OrderServerLink& order = net::GetOrderServerLink();
    // Index 0 is the disconnected picture and 1 to 4 are the traffic phases: a count of 6 gives 1
    // + 6 % 4 = 3. The quote icon uses 5 and 6 to 9 in the same way.
    int orderIcon = order.IsLoggedOn() ? 1 + static_cast<int>(order.GetTrafficCount() % 4) : 0;
    icons.push_back({x, orderIcon, kOrderTool});
    x += kIconStep;
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    int quoteIcon = quotes.AllLoggedOn() ? 6 + static_cast<int>(quotes.GetTrafficCount() % 4) : 5;
    icons.push_back({x, quoteIcon, kQuoteTool});
    return icons;
}

std::string CStatusIndicator::GetTip(int tool) const
{
    std::string tip;
    switch (tool)
    {
    case kOrderTool: {
        net::OrderServerLink& order = net::GetOrderServerLink();
        if (!order.IsLoggedOn())
        {
            tip = "No Connection to OrderServer!";
            break;
        }
        char text[160];
        int version = order.GetServerVersion();
        // The version packs major and minor into its two low bytes: 515 is 0x0203 and shows as
        // 2.3.
        std::snprintf(text, sizeof text, "OrderServer:\n%s,%d,ver:%d.%d", order.GetHost(),
                      order.GetPort(), (version >> 8) & 0xFF, version & 0xFF);
        tip = text;
        break;
    }
    case kQuoteTool:
        tip = net::GetQuoteManagerLink().GetStatusTip();
        break;
    case kMailTool:
        tip = m_mail ? "Double Click to Check the Internal Mail Message!" : "Mail";
        break;
    default:
        break;
    }
    if (tip.size() > kMaxTip)
        tip.resize(kMaxTip);
    return tip;
}

int CStatusIndicator::HitTool(int x) const
{
    // An icon covers 16 pixels from its x, the right edge excluded. Without mail, x 15 is the
    // order icon, 16 the quote icon, and 32 hits nothing.
    for (const Icon& icon : GetIcons())
    {
        if (x >= icon.x && x < icon.x + kIconStep)
            return icon.tool;
    }
    return 0;
}

void CStatusIndicator::Refresh(int lParam)
{
    // Both tests exclude the other icon's number, so 0 passes each of them and reaches both icons.
    if (lParam != 2)
    {
        ++m_orderChanges;
        RepaintTool(kOrderTool);
    }
    if (lParam != 1)
    {
        ++m_quoteChanges;
        RepaintTool(kQuoteTool);
    }
}

int CStatusIndicator::GetChangeCount(int tool) const
{
    return tool == kOrderTool ? m_orderChanges : tool == kQuoteTool ? m_quoteChanges : 0;
}

void CStatusIndicator::RepaintTool(int tool)
{
    for (const Icon& icon : GetIcons())
    {
        if (icon.tool == tool)
            update(icon.x, 0, kIconStep, height());
    }
}

void CStatusIndicator::DrawIcon(CDC& dc, int index, CPoint at)
{
    // Order icons are green, quote icons blue, both red while disconnected; the lit segment
    // walks with the traffic count.
    CRect box(at.x + 2, at.y + 2, at.x + 14, at.y + 14);
    if (index == kMailIcon)
    {
        dc.FillRect(box, RGB(255, 220, 0));
        dc.FrameRect(box, RGB(0, 0, 0));
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.CenterPoint());
        dc.LineTo(box.right - 1, box.top);
        return;
    }
    bool off = index == 0 || index == 5;
    COLORREF colour = off ? RGB(200, 0, 0) : (index < 5 ? RGB(0, 160, 0) : RGB(0, 90, 220));
    dc.FillRect(box, colour);
    if (!off)
    {
        // The box is 12 pixels wide and each of the four phases lights 3 of them: quote index 8 is
        // phase 2 and lights pixels 6 to 8.
        int phase = (index < 5 ? index - 1 : index - 6);
        CRect lit(box.left + phase * 3, box.top + 4, box.left + phase * 3 + 3, box.bottom - 4);
        dc.FillRect(lit, RGB(255, 255, 255));
    }
}

bool CStatusIndicator::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        auto* help = static_cast<QHelpEvent*>(event);
        int tool = HitTool(help->pos().x());
        if (tool == 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromLatin1(GetTip(tool).c_str()), this);
        return true;
    }
    return QWidget::event(event);
}

void CStatusIndicator::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    CDC dc(&painter, CRect(0, 0, width(), height()));
    int top = (height() - kIconStep) / 2;
    for (const Icon& icon : GetIcons())
        DrawIcon(dc, icon.index, CPoint(icon.x, top));
}

void CStatusIndicator::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_mail && HitTool(static_cast<int>(event->position().x())) == kMailTool)
        CommandRegistry::Get().Run(kInternalMessage);
    else
        GetFrameSession().ShowTrafficStat();
}
