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

// Watches a connection's descriptor and runs its read straight from the notifier's event,
// rather than through the activated signal: this is the first thing the GUI thread does when
// a quote arrives, so the fewer steps between the wake and the read, the sooner the packet
// is in the store.
class ReadWatch : public QSocketNotifier
{
public:
    ReadWatch(CServerConn* conn, int descriptor, QObject* parent)
        : QSocketNotifier(descriptor, QSocketNotifier::Read, parent), m_conn(conn)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::SockAct)
            return QSocketNotifier::event(event);
        net::HandleSocketReadable(m_conn);
        return true;
    }

private:
    CServerConn* m_conn;
};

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
    m_watches[conn] = new ReadWatch(conn, descriptor, this);
}

void SocketMsgWnd::UnwatchSocket(CServerConn* conn)
{
    const auto found = m_watches.find(conn);
    if (found == m_watches.end())
        return;
    // Later: the notifier's own event may be the one running now.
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
