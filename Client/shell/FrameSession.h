#pragma once
// What the main frame reads of the session and the program around it: the logged-on trader,
// the session flags, the configured texts, and the periodic work of other subsystems. The
// application installs its implementation once those subsystems exist; the defaults describe
// a program with nobody logged on. GUI thread.

#include <ctime>
#include <string>
#include <vector>

class FrameSession
{
public:
    // Role bits of the trader's flag word.
    static constexpr int kRoleManager = 0x10;
    static constexpr int kRoleAdmin = 0x20;

    virtual ~FrameSession() = default;

    // The logged-on trader's flag word and first rights word.
    virtual int GetTraderFlags() const { return 0; }
    // A manager or an administrator: the roles the Admin menu is for.
    bool HoldsAdminRole() const { return (GetTraderFlags() & (kRoleManager | kRoleAdmin)) != 0; }
    virtual int GetRights() const { return 0; }
    // The logged-on trader's branch (0: head office).
    virtual int GetBranchId() const { return 0; }
    // Firm prefix and login name of the logged-on trader.
    virtual std::string GetFirm() const { return ""; }
    virtual std::string GetLogin() const { return ""; }
    virtual int GetSessionFlags() const { return 0; }
    // "Connection"/"HeartBeat": the reconnect interval in milliseconds.
    virtual int GetReconnectInterval() const;
    virtual bool HasUnreadMail() const;
    // The server's time of day (seconds since the epoch).
    virtual std::time_t GetServerTime() const;
    // The configured frame title.
    virtual std::string GetFrameTitle() const;

    // Periodic work of other subsystems, run from the frame's timer.
    virtual void ResumePollThread() {}
    virtual void UpdateMinutePnl() {}
    virtual void ClearMinutePnl() {}

    // An account of the logged-on trader that is over its overnight buying power, and by how
    // much (a positive number).
    struct OvernightBpExcess
    {
        std::string account;
        double excess = 0;
    };
    // The trader's accounts over their overnight buying power, in access-entry order: what
    // the quit question warns of and the Overnight BP Check command lists.
    virtual std::vector<OvernightBpExcess> GetOvernightBpAccounts() const { return {}; }
    // Configured names of market viewer section n (0-19) and position window n (0-1); "" when
    // none is configured.
    virtual std::string GetViewerName(int n) const
    {
        (void)n;
        return "";
    }
    virtual std::string GetPositionName(int n) const
    {
        (void)n;
        return "";
    }
    // The traffic statistics dialog (a double click on the status indicator).
    virtual void ShowTrafficStat() {}
};

FrameSession& GetFrameSession();
// Installs session (not owned); null restores the default.
void SetFrameSession(FrameSession* session);
