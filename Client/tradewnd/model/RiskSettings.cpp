/*
 * Moves the risk window's settings between the configuration section kSection and a RiskSettings
 * value. Load builds a complete value, repairing the column list and the refresh time as it reads.
 * Saving is split into alarms, columns and refresh, so one group can be written without touching
 * the keys of the others. CheckDialog and LeadingColumns handle the dialog's choices before they
 * are stored.
 */
#include "RiskSettings.h"

#include "CSystem.h"
#include "RiskColumns.h"

#include <algorithm>

namespace {

std::string Text(const char* key)
{
    // A null from the configuration must not reach the std::string constructor, so it becomes an
    // empty text.
    const char* value = GetSystem().ReadCfgStr(RiskSettings::kSection, key);
    return value ? value : "";
}

void WriteText(const char* key, const std::string& text)
{
    // An empty text takes the key away.
    GetSystem().WriteCfgStr(RiskSettings::kSection, key, text.empty() ? nullptr : text.c_str());
}

} // namespace

RiskSettings RiskSettings::Load()
{
    RiskSettings settings;
    settings.columns = ReadColumns();
    settings.LoadPnl();
    settings.sound = Text("SOUND");
    settings.refreshSeconds = RefreshSecondsOf(GetSystem().ReadCfgInt(kSection, "REFRESHSECONDS"));
    settings.sndThreshold = GetSystem().ReadCfgDouble(kSection, "SNDTHRESHOLD");
    return settings;
}

// Reads only the P&L rules and the order link, so calling it on an existing value leaves the
// columns, the equity sound and the refresh time as they are.
void RiskSettings::LoadPnl()
{
    CSystem& system = GetSystem();
    redLoss = system.ReadCfgInt(kSection, "PNLREDLOSSBG");
    yellowLoss = system.ReadCfgInt(kSection, "PNLYELLOWLOSSBG");
    greenProfit = system.ReadCfgInt(kSection, "PNLGREENPROFITBG");
    lossSoundThreshold = system.ReadCfgInt(kSection, "PNLLOSSSOUNDTHR");
    lossSoundFile = Text("PNLLOSSSOUNDFILE");
    linkWithOrders = system.ReadCfgInt(kSection, "LINKWITHORDERSFLAG");
}

std::vector<int> RiskSettings::ReadColumns()
{
    int ids[100] = {};
    const int count = GetSystem().ReadCfgIntList(kSection, "COLUMN", ids, 100);
    // A stored list of 5, 6, 0, 11, 40 becomes 1, 2, 11: the first two places are replaced, and 0
    // and 40 lie outside the table. With nothing stored, Trader and Account remain.
    std::vector<int> columns{1, 2};
    // The first two stored places always hold Trader and Account, whatever they say.
    for (int i = 2; i < count; ++i)
    {
        // An id outside the table would name no column.
        if (ids[i] >= 1 && ids[i] <= RiskColumns::kCount)
            columns.push_back(ids[i]);
    }
    return columns;
}

int RiskSettings::RefreshSecondsOf(int stored)
{
    // Zero stands for not set and gets the default; other values are clamped, so a negative one
    // becomes kMinRefresh.
    if (stored == 0)
        return kDefaultRefresh;
    return std::clamp(stored, kMinRefresh, kMaxRefresh);
}

const char* RiskSettings::CheckDialog(const std::vector<int>& chosen, int refresh)
{
    // The size is tested first so that the two index reads stay in range. A null result means the
    // choices are accepted; too long a refresh is not refused here but clamped at the next Load.
    if (chosen.size() < 2 || chosen[0] != 1 || chosen[1] != 2)
        return "trader and account has to be first two column!";
    if (refresh < kMinRefresh)
        return "The refresh seconds can't be less than 10 seconds";
    return nullptr;
}

std::vector<int> RiskSettings::LeadingColumns(const std::vector<int>& chosen)
{
    std::vector<int> columns;
    for (int id : chosen)
    {
        // Stops at the first empty place instead of skipping it: 1, 2, 7, 0, 9 gives 1, 2, 7.
        if (id <= 0)
            break;
        columns.push_back(id);
    }
    return columns;
}

void RiskSettings::SaveAlarms() const
{
    CSystem& system = GetSystem();
    char buffer[64];
    // %g keeps six significant digits, so 12.3456789 is stored as 12.3457.
    std::snprintf(buffer, sizeof buffer, "%g", sndThreshold);
    system.WriteCfgStr(kSection, "SNDTHRESHOLD", buffer);
    WriteText("SOUND", sound);
    system.WriteCfgInt(kSection, "PNLREDLOSSBG", redLoss);
    system.WriteCfgInt(kSection, "PNLYELLOWLOSSBG", yellowLoss);
    system.WriteCfgInt(kSection, "PNLGREENPROFITBG", greenProfit);
    system.WriteCfgInt(kSection, "PNLLOSSSOUNDTHR", lossSoundThreshold);
    WriteText("PNLLOSSSOUNDFILE", lossSoundFile);
    system.WriteCfgInt(kSection, "LINKWITHORDERSFLAG", linkWithOrders);
}

void RiskSettings::SaveColumns() const
{
    // Writes the ids as they stand; ReadColumns forces the first two places to 1 and 2 when they
    // are read back.
    GetSystem().WriteCfgIntList(kSection, "COLUMN", columns.data(),
                                static_cast<int>(columns.size()));
}

void RiskSettings::SaveRefresh() const
{
    GetSystem().WriteCfgInt(kSection, "REFRESHSECONDS", refreshSeconds);
}
