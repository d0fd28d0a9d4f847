#include "SocketMsgWnd.h"

#include "CLostConnDlg.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace {

class SocketMsgEvent : public QEvent
{
public:
    SocketMsgEvent(CServerConn* conn, int msg, int error)
        : QEvent(SocketMsgWnd::kSocketMsgEvent), m_conn(conn), m_msg(msg), m_error(error)
    {
    }
    CServerConn* m_conn;
    int m_msg;
    int m_error;
};

class StatusEvent : public QEvent
{
public:
    explicit StatusEvent(int lParam) : QEvent(SocketMsgWnd::kStatusEvent), m_lParam(lParam) {}
    int m_lParam;
};

QPointer<SocketMsgWnd> g_wnd;

} // namespace

SocketMsgWnd::SocketMsgWnd(QObject* parent) : QObject(parent)
{
    setObjectName("SOCKETMSGWND");
    net::SetMsgPoster(this);
}

SocketMsgWnd::~SocketMsgWnd()
{
    if (net::GetMsgPoster() == this)
    {
        net::SetMsgPoster(nullptr);
    }
}

void SocketMsgWnd::PostSocketMsg(CServerConn* conn, int msg, int error)
{
    QCoreApplication::postEvent(this, new SocketMsgEvent(conn, msg, error));
}

void SocketMsgWnd::PostStatus(int lParam)
{
    QCoreApplication::postEvent(this, new StatusEvent(lParam));
}

void SocketMsgWnd::WatchSocket(CServerConn* conn, int descriptor)
{
    UnwatchSocket(conn);
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this,
            [conn] { net::HandleSocketReadable(conn); });
    m_watches[conn] = notifier;
}

void SocketMsgWnd::UnwatchSocket(CServerConn* conn)
{
    const auto found = m_watches.find(conn);
    if (found == m_watches.end())
        return;
    // Later: the notifier may be the sender of the signal that is running now.
    found->second->setEnabled(false);
    found->second->deleteLater();
    m_watches.erase(found);
}

void SocketMsgWnd::SetStatusHandler(std::function<void(int)> handler)
{
    m_statusHandler = std::move(handler);
}

void SocketMsgWnd::customEvent(QEvent* event)
{
    if (event->type() == kSocketMsgEvent)
    {
        auto* message = static_cast<SocketMsgEvent*>(event);
        net::HandleSocketMsg(message->m_conn, message->m_msg, message->m_error);
    }
    else if (event->type() == kStatusEvent)
    {
        if (m_statusHandler)
        {
            m_statusHandler(static_cast<StatusEvent*>(event)->m_lParam);
        }
    }
}

SocketMsgWnd* CreateSocketMsgWnd()
{
    if (g_wnd.isNull())
    {
        g_wnd = new SocketMsgWnd(QCoreApplication::instance());
        InstallLostConnDlg();
    }
    return g_wnd.data();
}
