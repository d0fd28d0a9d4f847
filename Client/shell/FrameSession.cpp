/*
 * Supplies the session defaults that read the system object and the clock, and holds the pointer
 * that decides which session callers get.
 */
#include "FrameSession.h"

#include "CSystem.h"
#include "Clock.h"

namespace {

FrameSession g_default;
FrameSession* g_installed = nullptr;

} // namespace

int FrameSession::GetReconnectInterval() const
{
    return GetSystem().ReadCfgInt("Connection", "HeartBeat");
}

bool FrameSession::HasUnreadMail() const
{
    return GetSystem().HasUnreadMail();
}

std::time_t FrameSession::GetServerTime() const
{
    return platform::Now();
}

std::string FrameSession::GetFrameTitle() const
{
    return "Pelmora";
}

FrameSession& GetFrameSession()
{
    // Chosen anew on each call, so a reference kept across SetFrameSession still names the earlier
    // session.
    return g_installed ? *g_installed : g_default;
}

void SetFrameSession(FrameSession* session)
{
    g_installed = session;
}
