#include "FrameTimer.h"

#include "CMsgCenterSocket.h"
#include "CSystem.h"
#include "FrameSession.h"
#include "OrderServerLink.h"
#include "QuoteManagerLink.h"

#include <algorithm>

FrameTimer::FrameTimer(Hooks hooks) : m_hooks(std::move(hooks)) {}

bool FrameTimer::Tick(uint64_t nowMs)
{
    // A handler below may run a nested event loop that delivers the next tick; that tick
    // must not run the heartbeat and reconnect steps a second time.
    if (m_inTick)
        return false;
    m_inTick = true;

    FrameSession& session = GetFrameSession();
    bool mail = session.HasUnreadMail();
    if (mail != m_mail)
    {
        m_mail = mail;
        if (m_hooks.mailChanged)
            m_hooks.mailChanged(mail);
    }

    net::OrderServerLink& order = net::GetOrderServerLink();
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    if (order.CheckHeartBeat(nowMs) == 0)
    {
        GetSystem().WriteLog(0, LOG_ERROR, "%s", kMissedHeartBeat);
        m_heartBeatMissed = true;
        if (m_hooks.notify)
            m_hooks.notify(kMissedHeartBeat);
    }
    else if (m_heartBeatMissed && order.IsLoggedOn())
    {
        m_heartBeatMissed = false;
        if (m_hooks.withdraw)
            m_hooks.withdraw(kMissedHeartBeat);
    }
    quotes.CheckHeartBeat(nowMs);

    Reconnect(nowMs);

    session.ResumePollThread();
    if (GetSystem().GetSystemFlag() & kFlagPnlChart)
        session.UpdateMinutePnl();
    order.UpdateTraffic(nowMs);
    quotes.UpdateTraffic(nowMs);

    m_inTick = false;
    return true;
}

void FrameTimer::Reconnect(uint64_t nowMs)
{
    FrameSession& session = GetFrameSession();
    net::OrderServerLink& order = net::GetOrderServerLink();
    net::QuoteManagerLink& quotes = net::GetQuoteManagerLink();
    bool automatic =
        (session.GetSessionFlags() & CSystem::kSessionReconnectMask) == CSystem::kSessionActive;
    uint64_t interval = static_cast<uint64_t>(std::max(0, session.GetReconnectInterval()));

    // The notice server serves every session, logged on or not.
    CMsgCenterSocket& notice = GetMsgCenter();
    if (notice.NeedsReconnect() && nowMs - m_lastNoticeReconnect > interval)
    {
        notice.ConnectServer();
        m_lastNoticeReconnect = nowMs;
    }

    if (order.IsLoggedOn())
    {
        if (!quotes.AllLoggedOn() && automatic && nowMs - m_lastQuoteReconnect > interval)
        {
            quotes.ConnectServers();
            m_lastQuoteReconnect = nowMs;
        }
        return;
    }
    if (!automatic)
    {
        quotes.LogoutAll();
        return;
    }
    if (nowMs - m_lastOrderReconnect > interval)
    {
        // A walk still in progress holds the socket and goes on by itself; only a finished
        // walk starts again at the first server.
        if (!order.IsAttached())
        {
            order.RestartServerList();
            order.ConnectNext();
        }
        m_lastOrderReconnect = nowMs;
    }
}
