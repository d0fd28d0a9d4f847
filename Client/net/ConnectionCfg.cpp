/*
 * Carries the heartbeat and reconnect settings between the running system and an editable copy.
 * FromRunning fills the copy, Validate returns the first complaint about it, and Apply writes it
 * back without checking the ranges itself, so Validate has to pass first.
 */
#include "ConnectionCfg.h"

#include "CSystem.h"

#include <cstdio>

namespace net {

ConnectionCfg ConnectionCfg::FromRunning(CSystem& system)
{
    const GlobalSettings& settings = system.GetSettings();
    ConnectionCfg cfg;
    cfg.heartBeatSeconds = settings.heartBeatSeconds;
    cfg.heartBeatMissed = settings.heartBeatMissed;
    // Whole seconds only: 2500 ms reads as 2, and applying that copy stores 2000.
    cfg.reconnectSeconds = settings.reconnectMs / 1000;
    cfg.noAutoReconnect = (system.GetSessionFlags() & CSystem::kSessionNoAutoReconnect) != 0;
    cfg.noLostConnDlg = (system.GetSessionFlags() & CSystem::kSessionNoLostConnDlg) != 0;
    return cfg;
}

std::string ConnectionCfg::Validate() const
{
    // 1 to 4 gets its own message; negatives fall through to the range test below.
    if (heartBeatSeconds > 0 && heartBeatSeconds < 5)
        return "Heartbeat seconds should >=5 or =0 ";
    if (heartBeatSeconds < 0 || heartBeatSeconds > 255)
        return "Heartbeat seconds should be 0 or from 5 to 255";
    if (heartBeatMissed == 1 || heartBeatMissed == 2)
        return "Heartbeat number should >= 3  or =0";
    if (heartBeatMissed < 0 || heartBeatMissed > 255)
        return "Heartbeat number should be 0 or from 3 to 255";
    if (reconnectSeconds < 0 || reconnectSeconds > kMaxReconnectSeconds)
        return "AutoConnect Interval should be from 0 to 86400 seconds";
    return "";
}

void ConnectionCfg::Apply(CSystem& system) const
{
    const int reconnect = reconnectSeconds < 2 ? 2 : reconnectSeconds;
    // Clears just the two bits this struct sets, so the other session flags survive here and in
    // the saved text, which holds the whole flag word.
    int flags = system.GetSessionFlags() &
                ~(CSystem::kSessionNoAutoReconnect | CSystem::kSessionNoLostConnDlg);
    if (noAutoReconnect)
        flags |= CSystem::kSessionNoAutoReconnect;
    if (noLostConnDlg)
        flags |= CSystem::kSessionNoLostConnDlg;
    system.SetSessionFlags(flags);
    GlobalSettings& settings = system.GetSettings();
    settings.reconnectMs = reconnect * 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%d|%d|%d|%d", heartBeatSeconds, heartBeatMissed, flags,
                  reconnect);
    system.WriteCfgStr("Connection", "HeartBeat", text);
    settings.heartBeatSeconds = heartBeatSeconds;
    settings.heartBeatMissed = heartBeatMissed;
}

} // namespace net
