#pragma once
// The risk control window's settings under "RISK": the account grid's column ids, the EQ and
// P&L alarm thresholds and sounds, the refresh period and the link with the order windows.
// A plain value read and written through the system object; GUI thread.

#include <string>
#include <vector>

struct RiskSettings
{
    static constexpr const char* kSection = "RISK";
    static constexpr int kDefaultRefresh = 30;
    static constexpr int kMinRefresh = 10;
    // A day: the timer's milliseconds stay far inside an int.
    static constexpr int kMaxRefresh = 86400;

    std::vector<int> columns{1, 2};
    std::string sound;
    int refreshSeconds = kDefaultRefresh;
    double sndThreshold = 0;
    int redLoss = 0;
    int yellowLoss = 0;
    int greenProfit = 0;
    int lossSoundThreshold = 0;
    std::string lossSoundFile;
    int linkWithOrders = 0;

    // Every key; what is missing takes its default.
    static RiskSettings Load();
    // The six P&L keys and the link flag alone (reloaded with the accounts).
    void LoadPnl();
    // "COLUMN": the ids in display order, at least two, the first two always 1 and 2; ids
    // outside 1 to 33 are dropped.
    static std::vector<int> ReadColumns();
    // "REFRESHSECONDS" as the timer takes it: 0 gives 30, below 10 gives 10, at most a day.
    static int RefreshSecondsOf(int stored);
    int RefreshMs() const { return refreshSeconds * 1000; }

    // The configuration dialog's refusal of its values, or null when they are taken.
    static const char* CheckDialog(const std::vector<int>& chosen, int refreshSeconds);
    // The leading positive ids of a dialog's choice.
    static std::vector<int> LeadingColumns(const std::vector<int>& chosen);
    // Writes every key but "COLUMN" and "REFRESHSECONDS" (an empty text removes its key).
    void SaveAlarms() const;
    void SaveColumns() const;
    void SaveRefresh() const;
};
