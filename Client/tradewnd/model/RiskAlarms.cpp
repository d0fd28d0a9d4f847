/*
 * Grades an account's loss against its maximum and holds back repeated alarms. LossAlert::Of adds
 * realized and unrealized P&L and passes the sum to Check, which picks the level and words the
 * message. RiskAlarms remembers per account when a rule last passed and whether the limit window
 * was opened, so one object has to live across refreshes.
 */
#include "RiskAlarms.h"

#include "CSystem.h"
#include "st_AccRisk.h"
#include "st_Account.h"

#include <cstdio>
#include <cstring>

LossAlert LossAlert::Check(double maxLoss, double total, const char* accountName)
{
    LossAlert alert;
    if (maxLoss == 0 || !(total < 0))
        return alert;
    char buffer[160];
    // With a maximum of 1000, a total of -800 is near and -1000 is reached. The higher level is
    // tested first because such a loss meets both conditions.
    if (-total >= maxLoss)
    {
        std::snprintf(buffer, sizeof buffer,
                      "Attention! Maximum loss of %.2f reached for account %s", maxLoss,
                      accountName);
        alert.level = kReached;
    }
    else if (-total >= 80 * maxLoss / 100)
    {
        std::snprintf(buffer, sizeof buffer,
                      "Attention! Loss reached %d percent of maximum %.2f for account %s", 80,
                      maxLoss, accountName);
        alert.level = kNear;
    }
    else
        return alert;
    alert.text = buffer;
    return alert;
}

LossAlert LossAlert::Of(st_Account& account)
{
    if (account.Risk == nullptr)
        return {};
    double realized = 0;
    double unrealized = 0;
    double withheld = 0;
    account.GetOpenPL(&realized, &unrealized, &withheld);
    char name[sizeof account.AccName + 1] = {};
    // The extra zero byte ends a name that fills the whole field.
    std::memcpy(name, account.AccName, strnlen(account.AccName, sizeof account.AccName));
    return Check(account.Risk->MaxNetLoss, realized + unrealized, name);
}

bool RiskAlarms::Allow(int accountId, Rule rule, std::uint32_t periodMs)
{
    const std::uint32_t now = CSystem::GetTickCount();
    auto [it, fresh] = m_last.try_emplace({accountId, rule}, now);
    if (fresh)
        return true;
    // Unsigned difference: the tick count wraps round.
    if (now - it->second < periodMs)
        return false;
    it->second = now;
    return true;
}

bool RiskAlarms::OpenRiskLimit(int accountId, LossAlert::Level level)
{
    bool& open = m_limitOpen[accountId];
    // kNear leaves the flag alone, so a loss wavering between 80 and 100 percent does not open the
    // window again.
    if (level == LossAlert::kNone)
        open = false;
    if (level != LossAlert::kReached || open)
        return false;
    open = true;
    return true;
}
