/*
 * Exercises the loss alert and the pacing of risk alarms. The alert tests feed a maximum loss and
 * a running total, either as plain numbers or through an account with risk limits set, and compare
 * the level and message. The pacing tests drive a replaceable tick source to show when an account
 * and rule may sound again. The last test follows the limit window through a sequence of levels in
 * which each call depends on the ones before it.
 */
#include "RiskAlarms.h"

#include "CSystem.h"
#include "TradeWndFixture.h"
#include "st_AccRisk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LossCase
{
    const char* name;
    double maxLoss;
    double total;
    LossAlert::Level level;
    const char* text;
};

class RiskLossAlert : public ::testing::TestWithParam<LossCase>
{
};

TEST_P(RiskLossAlert, NamesTheLevelReached)
{
    const LossCase& c = GetParam();
    const LossAlert alert = LossAlert::Check(c.maxLoss, c.total, "ACC1001");
    EXPECT_EQ(alert.level, c.level);
    EXPECT_EQ(alert.text, c.text);
}

// The bounds are inclusive. With a maximum of 1000, a total of -800 is already near and -1000
// already reached, while -799 gives no alert. A maximum of 0 means no limit, whatever the loss.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskLossAlert,
    ::testing::Values(
        LossCase{"Under80Percent", 1000, -799, LossAlert::kNone, ""},
        LossCase{"At80Percent", 1000, -800, LossAlert::kNear,
                 "Attention! Loss reached 80 percent of maximum 1000.00 for account ACC1001"},
        LossCase{"AtMaximum", 1000, -1000, LossAlert::kReached,
                 "Attention! Maximum loss of 1000.00 reached for account ACC1001"},
        LossCase{"PastMaximum", 1000, -5000, LossAlert::kReached,
                 "Attention! Maximum loss of 1000.00 reached for account ACC1001"},
        LossCase{"MaximumZero", 0, -5000, LossAlert::kNone, ""},
        LossCase{"Profit", 1000, 50, LossAlert::kNone, ""}),
    [](const auto& row) { return std::string(row.param.name); });

using RiskLossAlertOf = tradewndtest::TradeWndFixture;

TEST_F(RiskLossAlertOf, NeedsTheAccountsRiskLimits)
{
    st_Account& account = *GetAccount(1001);
    account.Balance.RealizedPL = -1200;
    EXPECT_EQ(LossAlert::Of(account).level, LossAlert::kNone); // no limits
    st_AccRisk risk{};
    risk.AccountId = 1001;
    SetAccRisk(account, risk);
    EXPECT_EQ(LossAlert::Of(account).level, LossAlert::kNone); // maximum 0
    risk.MaxNetLoss = 1000;
    SetAccRisk(account, risk);
    EXPECT_EQ(LossAlert::Of(account).level, LossAlert::kReached);
    account.FreeTables();
}

class RiskAlarmPace : public ::testing::Test
{
protected:
    RiskAlarmPace()
    {
        CSystem::SetTickSource([] { return s_now; });
    }
    ~RiskAlarmPace() override { CSystem::SetTickSource(nullptr); }
    static inline std::uint32_t s_now = 0;
};

TEST_F(RiskAlarmPace, OncePerPeriodPerAccountAndRule)
{
    // 4096 ticks before the 32-bit count wraps. Adding 29999 lands at 25903, yet the elapsed time
    // must still come out as 29999, one short of the period.
    s_now = 0xFFFFF000; // across the wrap of the tick count
    RiskAlarms alarms;
    EXPECT_TRUE(alarms.Allow(1001, RiskAlarms::kPnlSound, 30000));
    EXPECT_FALSE(alarms.Allow(1001, RiskAlarms::kPnlSound, 30000));
    EXPECT_TRUE(alarms.Allow(1001, RiskAlarms::kEqSound, 30000));
    EXPECT_TRUE(alarms.Allow(1002, RiskAlarms::kPnlSound, 30000));
    s_now += 29999;
    EXPECT_FALSE(alarms.Allow(1001, RiskAlarms::kPnlSound, 30000));
    s_now += 1;
    EXPECT_TRUE(alarms.Allow(1001, RiskAlarms::kPnlSound, 30000));
    // The alarm allowed at 30000 ticks starts a new period.
    EXPECT_FALSE(alarms.Allow(1001, RiskAlarms::kPnlSound, 30000));
}

TEST(RiskAlarmLimitWindow, OpensOnceUntilTheLossFallsBackUnder80Percent)
{
    RiskAlarms alarms;
    EXPECT_FALSE(alarms.OpenRiskLimit(1001, LossAlert::kNear));
    EXPECT_TRUE(alarms.OpenRiskLimit(1001, LossAlert::kReached));
    EXPECT_FALSE(alarms.OpenRiskLimit(1001, LossAlert::kReached));
    // Falling back to near does not rearm the window; only the kNone level further down does.
    EXPECT_FALSE(alarms.OpenRiskLimit(1001, LossAlert::kNear));
    EXPECT_FALSE(alarms.OpenRiskLimit(1001, LossAlert::kReached));
    EXPECT_TRUE(alarms.OpenRiskLimit(1002, LossAlert::kReached));
    EXPECT_FALSE(alarms.OpenRiskLimit(1001, LossAlert::kNone));
    EXPECT_TRUE(alarms.OpenRiskLimit(1001, LossAlert::kReached));
}

} // namespace
