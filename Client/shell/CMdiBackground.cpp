/*
 * Replaces a widget's own painting through an event filter: each paint event is answered with the
 * tiled picture or, without one, the solid colour. The setters change the state and then ask the
 * client for a repaint.
 */
#include "CMdiBackground.h"

#include "CDC.h"
#include "SysColors.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

CMdiBackground::CMdiBackground() : m_colour(GetSysColor(COLOR_APPWORKSPACE)) {}

CMdiBackground::~CMdiBackground() = default;

// Moves the filter from the former client to the new one; null only detaches.
void CMdiBackground::SubclassWindow(QWidget* client)
{
    if (m_client != nullptr)
        m_client->removeEventFilter(this);
    m_client = client;
    if (m_client != nullptr)
    {
        m_client->installEventFilter(this);
        Repaint();
    }
}

void CMdiBackground::Reset()
{
    m_x = m_y = m_mode = 0;
    m_fileName.clear();
    m_colour = GetSysColor(COLOR_APPWORKSPACE);
    m_picture = QPixmap();
    Repaint();
}

void CMdiBackground::SetBackColor(COLORREF colour)
{
    m_colour = colour;
    Repaint();
}

// Loads into a local pixmap first, so a failure keeps the former picture and name.
int CMdiBackground::LoadPicture(const char* file, int flags)
{
    (void)flags;
    QPixmap picture;
    if (file == nullptr || !picture.load(QString::fromLocal8Bit(file)) || picture.isNull())
        return 0;
    m_picture = picture;
    m_fileName = file;
    Repaint();
    return 1;
}

void CMdiBackground::Paint(CDC& dc, const CRect& client) const
{
    if (m_picture.isNull())
    {
        dc.FillRect(client, m_colour);
        return;
    }
    int w = m_picture.width();
    int h = m_picture.height();
    // Tiles may overhang the edge: a picture 100 wide in a client of 250 is drawn at 0, 100 and
    // 200.
    for (int y = m_y; y < client.Height(); y += h)
    {
        for (int x = m_x; x < client.Width(); x += w)
            dc.DrawPixmap(CPoint(x, y), m_picture);
    }
}

bool CMdiBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_client)
        return false;
    if (event->type() == QEvent::Paint)
    {
        QPainter painter(m_client);
        CRect client(0, 0, m_client->width(), m_client->height());
        CDC dc(&painter, client);
        Paint(dc, client);
        // Returning true ends the event, or the widget would paint over this.
        return true;
    }
    return false;
}

void CMdiBackground::Repaint() const
{
    if (m_client != nullptr)
        m_client->update();
}
