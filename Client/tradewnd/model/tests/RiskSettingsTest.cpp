/*
 * Checks how the risk settings are read from the configuration, corrected, validated for the
 * dialog and saved again. The configuration is shared by the whole process, so the base fixture
 * empties it before and after each test. The column and refresh tests write one raw key and read
 * it through the loader, while the last test sends a full set of values through the three save
 * methods and back.
 */
#include "RiskSettings.h"

#include "CCfgFile.h"
#include "CSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RiskSettingsTest : public ::testing::Test
{
protected:
    RiskSettingsTest() { Tovalin_GetCfg()->RmAll(); }
    ~RiskSettingsTest() override { Tovalin_GetCfg()->RmAll(); }
};

struct ColumnCase
{
    const char* name;
    const char* stored; // null: no key
    std::vector<int> columns;
};

class RiskSettingsColumns : public RiskSettingsTest,
                            public ::testing::WithParamInterface<ColumnCase>
{
};

TEST_P(RiskSettingsColumns, ForceTraderAndAccountFirst)
{
    if (GetParam().stored)
        GetSystem().WriteCfgStr("RISK", "COLUMN", GetParam().stored);
    EXPECT_EQ(RiskSettings::ReadColumns(), GetParam().columns);
}

// The first two stored places are overwritten with 1 and 2, whatever they held: "3,4,5" loses 3
// and 4 and gives 1, 2, 5. A list with fewer than two entries falls back to 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RiskSettingsColumns,
    ::testing::Values(ColumnCase{"FirstTwoReplacedNotMoved", "3,4,5", {1, 2, 5}},
                      ColumnCase{"Missing", nullptr, {1, 2}}, ColumnCase{"OneStored", "7", {1, 2}},
                      // Ids outside the table would index past the names: dropped.
                      ColumnCase{"OutOfRangeDropped", "1,2,34,6,-1,0,99999,33", {1, 2, 6, 33}}),
    [](const auto& row) { return std::string(row.param.name); });

struct RefreshCase
{
    const char* name;
    const char* stored;
    int seconds;
};

class RiskSettingsRefresh : public RiskSettingsTest,
                            public ::testing::WithParamInterface<RefreshCase>
{
};

// A missing or zero period gives the default of 30 seconds, and other values are held between 10
// and 86400. The upper bound is one day, or 86,400,000 ms, which still fits a 32-bit int.
TEST_P(RiskSettingsRefresh, TakesThePeriodWithinBounds)
{
    if (GetParam().stored)
        GetSystem().WriteCfgStr("RISK", "REFRESHSECONDS", GetParam().stored);
    const RiskSettings s = RiskSettings::Load();
    EXPECT_EQ(s.refreshSeconds, GetParam().seconds);
    EXPECT_GT(s.RefreshMs(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RiskSettingsRefresh,
                         ::testing::Values(RefreshCase{"Missing", nullptr, 30},
                                           RefreshCase{"Zero", "0", 30},
                                           RefreshCase{"Five", "5", 10},
                                           RefreshCase{"Sixty", "60", 60},
                                           // x 1,000 would overflow the timer's int.
                                           RefreshCase{"Huge", "2147483647", 86400}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RiskSettingsDialog, RefusesMisplacedColumnsThenShortPeriods)
{
    const char* columns = "trader and account has to be first two column!";
    const char* period = "The refresh seconds can't be less than 10 seconds";
    EXPECT_STREQ(RiskSettings::CheckDialog({2, 1, 3}, 30), columns);
    EXPECT_STREQ(RiskSettings::CheckDialog({1}, 30), columns);
    // Both arguments are bad here, which shows that the columns are checked before the period.
    EXPECT_STREQ(RiskSettings::CheckDialog({2, 1}, 0), columns);
    for (int seconds : {0, 9})
        EXPECT_STREQ(RiskSettings::CheckDialog({1, 2}, seconds), period);
    EXPECT_EQ(RiskSettings::CheckDialog({1, 2, 11}, 10), nullptr);
    // The list ends at the first 0, so the 9 behind it is dropped.
    EXPECT_EQ(RiskSettings::LeadingColumns({1, 2, 6, 0, 9}), (std::vector<int>{1, 2, 6}));
}

TEST_F(RiskSettingsTest, SavedValuesReadBackAndEmptyTextsRemoveTheirKeys)
{
    RiskSettings s;
    // 11 before 6 shows that the user's order survives saving and is not sorted.
    s.columns = {1, 2, 11, 6};
    s.refreshSeconds = 45;
    s.sndThreshold = 12.5;
    s.sound = "eq.wav";
    s.redLoss = 2000;
    s.yellowLoss = 1000;
    s.greenProfit = 300;
    s.lossSoundThreshold = 1500;
    s.linkWithOrders = 1;
    s.SaveColumns();
    s.SaveRefresh();
    s.SaveAlarms();
    EXPECT_STREQ(GetSystem().ReadCfgStr("RISK", "SNDTHRESHOLD"), "12.5");
    // The loss sound file was left empty above, although its threshold was set.
    EXPECT_STREQ(GetSystem().ReadCfgStr("RISK", "PNLLOSSSOUNDFILE"), "");
    const RiskSettings back = RiskSettings::Load();
    EXPECT_EQ(back.columns, s.columns);
    EXPECT_EQ(back.refreshSeconds, 45);
    EXPECT_EQ(back.sndThreshold, 12.5);
    EXPECT_EQ(back.sound, "eq.wav");
    EXPECT_EQ(back.redLoss, 2000);
    EXPECT_EQ(back.yellowLoss, 1000);
    EXPECT_EQ(back.greenProfit, 300);
    EXPECT_EQ(back.lossSoundThreshold, 1500);
    EXPECT_EQ(back.linkWithOrders, 1);
}

} // namespace
