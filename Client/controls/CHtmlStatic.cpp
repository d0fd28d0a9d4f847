/*
 * Keeps HTML text, renders it on demand into an off-screen picture, and turns mouse positions into
 * link actions. SetHtmlText only marks the layout stale and repaints; paintEvent runs Layout,
 * which redraws the picture and refills m_links, then copies the picture out. Hovering and
 * clicking both search m_links, so they see the links of the last layout.
 */
#include "CHtmlStatic.h"

#include "CDC.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "SysColors.h"
#include "TextScan.h"
#include "UrlOpener.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cctype>

namespace {

// A leading quote is skipped before the prefix test, so both APP:x and "APP:x count as application
// commands.
bool IsAppCommand(const std::string& target)
{
    std::string_view t = target;
    if (!t.empty() && t.front() == '"')
    {
        t.remove_prefix(1);
    }
    return controls::StartsNoCase(t, "APP:");
}

} // namespace

CHtmlStatic::CHtmlStatic()
    : m_back(GetSysColor(COLOR_WINDOW)), m_textColour(GetSysColor(COLOR_WINDOWTEXT))
{
    // Without tracking, Qt reports moves only while a button is held, and hovering would never
    // change the cursor.
    setMouseTracking(true);
}

bool CHtmlStatic::SubclassDlgItem(int id, QWidget* parent)
{
    // The cast gives null when the item is missing or not a QLabel; the text then stays empty and
    // the replacement is still tried.
    auto* label = qobject_cast<QLabel*>(controls::GetDlgItem(parent, id));
    std::string text = label != nullptr ? label->text().toLatin1().toStdString() : std::string();
    if (!controls::ReplaceDlgItem(parent, id, this))
    {
        return false;
    }
    if (!text.empty())
    {
        SetHtmlText(text);
    }
    return true;
}

void CHtmlStatic::SetHtmlText(const std::string& text)
{
    m_text = text;
    m_layoutNeeded = true;
    repaint();
}

void CHtmlStatic::Layout()
{
    if (!m_layoutNeeded)
    {
        return;
    }
    m_layoutNeeded = false;
    m_links.clear();
    // At least one pixel each way, since a QPainter cannot begin on a null image of zero size.
    m_picture =
        QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(m_transparent ? QColor(Qt::transparent) : platform::ToQColor(m_back));
    if (m_text.empty())
    {
        return;
    }
    QPainter painter(&m_picture);
    CRect client(0, 0, width(), height());
    CDC dc(&painter, client);
    controls::HtmlRenderer renderer(dc, client, platform::FromQFont(font()), m_textColour, m_back,
                                    m_transparent);
    renderer.Render(m_text);
    m_links = renderer.Links();
}

// The result points into m_links, so it is valid only until the next layout pass clears that list.
const std::string* CHtmlStatic::LinkAt(CPoint point) const
{
    for (const controls::HtmlLink& link : m_links)
    {
        if (link.rect.PtInRect(point))
        {
            return &link.target;
        }
    }
    return nullptr;
}

bool CHtmlStatic::ActivateLink(CPoint point)
{
    const std::string* target = LinkAt(point);
    if (target == nullptr)
    {
        return false;
    }
    // Application commands are looked up in the program's own command table, which has no
    // entries, so they do nothing; they are never handed to the opener.
    if (IsAppCommand(*target))
    {
        return false;
    }
    return platform::OpenUrl(*target);
}

void CHtmlStatic::OnMouseMove(CPoint point)
{
    bool over = !m_links.empty() && isVisible() && LinkAt(point) != nullptr;
    // The cursor is touched only when the pointer enters or leaves a link, not on each move.
    if (over && !m_overLink)
    {
        setCursor(Qt::PointingHandCursor);
    }
    else if (!over && m_overLink)
    {
        unsetCursor();
    }
    m_overLink = over;
}

void CHtmlStatic::paintEvent(QPaintEvent* /*event*/)
{
    Layout();
    if (m_text.empty())
    {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void CHtmlStatic::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
}

void CHtmlStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        ActivateLink(CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    }
}
