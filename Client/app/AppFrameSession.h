#pragma once
// What the main frame reads of the session, answered from the system object: the logged-on
// trader, the session flags, the configured texts and the server clock; and what it asks of
// the windows and dialogs of other subsystems.

#include "FrameSession.h"

class AppFrameSession : public FrameSession
{
public:
    int GetTraderFlags() const override;
    int GetRights() const override;
    int GetBranchId() const override;
    std::string GetFirm() const override;
    std::string GetLogin() const override;
    int GetSessionFlags() const override;
    int GetReconnectInterval() const override;
    std::time_t GetServerTime() const override;
    std::string GetFrameTitle() const override;
    std::vector<OvernightBpExcess> GetOvernightBpAccounts() const override;
    std::string GetViewerName(int n) const override;
    std::string GetPositionName(int n) const override;
    void ShowTrafficStat() override;
    // The per-account P/L minute histories, the same list the trading windows' hooks reach.
    void UpdateMinutePnl() override;
    void ClearMinutePnl() override;
};
