#pragma once
// The risk control window's alarms: the loss alert of an account against its maximum loss,
// and the pace that lets each account's sounds and alert lines through at most once per
// refresh period, however often quotes refill its row. One per window; GUI thread.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct st_Account;

struct LossAlert
{
    enum Level
    {
        kNone,
        kNear,   // 80 percent of the maximum
        kReached // the maximum
    };
    Level level = kNone;
    std::string text;

    // The alert of a total P&L (realized and unrealized) against maxLoss; none for a maximum
    // of 0 or a total that is not a loss.
    static LossAlert Check(double maxLoss, double total, const char* accountName);
    // The account's alert from its risk limits and positions; none without limits.
    static LossAlert Of(st_Account& account);
};

class RiskAlarms
{
public:
    enum Rule
    {
        kEqSound,
        kPnlSound,
        kLossAlert
    };

    // True when the rule may sound (or log) for the account now: the first time, and again
    // once periodMs passed since it last did. The clock is CSystem::GetTickCount.
    bool Allow(int accountId, Rule rule, std::uint32_t periodMs);
    // True when the account's risk-limit window is to open for this alert: once on reaching
    // the maximum, and again only after the loss fell back under 80 percent.
    bool OpenRiskLimit(int accountId, LossAlert::Level level);

private:
    std::map<std::pair<int, int>, std::uint32_t> m_last;
    std::map<int, bool> m_limitOpen;
};
