#pragma once
// The hidden socket window: a QObject named "SOCKETMSGWND" on the GUI thread that receives
// the socket layer's messages as custom events and runs them there. It is the installed
// message poster while it lives. Created once at start-up by CreateSocketMsgWnd.

#include "MsgPoster.h"

#include <QEvent>
#include <QObject>

#include <functional>
#include <unordered_map>

class QSocketNotifier;

class SocketMsgWnd : public QObject, public net::MsgPoster
{
public:
    // The socket message and the status refresh as Qt event types.
    static constexpr QEvent::Type kSocketMsgEvent =
        static_cast<QEvent::Type>(QEvent::User + net::WM_SOCKETMSG);
    static constexpr QEvent::Type kStatusEvent =
        static_cast<QEvent::Type>(QEvent::User + net::ID_STATUS_REFRESH);

    explicit SocketMsgWnd(QObject* parent = nullptr);
    ~SocketMsgWnd() override;

    void PostSocketMsg(CServerConn* conn, int msg, int error) override;
    void PostStatus(int lParam) override;
    void WatchSocket(CServerConn* conn, int descriptor) override;
    void UnwatchSocket(CServerConn* conn) override;

    // Receives the status refreshes (the main frame's indicator); GUI thread.
    void SetStatusHandler(std::function<void(int lParam)> handler);

protected:
    void customEvent(QEvent* event) override;

private:
    std::function<void(int)> m_statusHandler;
    std::unordered_map<CServerConn*, QSocketNotifier*> m_watches; // children of this object
};

// Creates the hidden window as a child of the application object, installs it as the
// message poster and the Qt lost-connection dialog; GUI thread, once. Later calls return the
// same window.
SocketMsgWnd* CreateSocketMsgWnd();
