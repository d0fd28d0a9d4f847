#pragma once
// What a chart keeps of itself in desktop files and in "Default.cst": kind, interval, zoom,
// panes, crosshair and the account whose orders and trades it marks. Stored as one block:
// magic "CHST", a u16 version, a u32 payload length, then the payload. The reader takes
// exactly the block: it reads the fields it knows while the payload lasts and passes over
// any it does not. Plain value type.

#include <cstdint>
#include <string>

namespace platform {

class LeReader;

struct ChartSettings
{
    static constexpr char kMagic[4] = {'C', 'H', 'S', 'T'};
    static constexpr uint16_t kVersion = 1;
    static constexpr uint32_t kMaxPayload = 4096;
    static constexpr int kMinBarWidth = 1;
    static constexpr int kMaxBarWidth = 60;
    static constexpr std::size_t kMaxAccount = 23;
    static constexpr int kIntervals[] = {1, 5, 15, 30, 60, 1440, 10080};

    int kind = 2;
    int interval = 5;
    int barWidth = 7;
    bool crosshair = true;
    bool volumePane = true;
    int volumePercent = 22; // of the plot's height
    std::string account;    // empty: every account

    static bool IsInterval(int interval);

    // Appends the block.
    void Write(std::string& out) const;
    // Reads one block into this (fields it lacks keep their values, values out of range are
    // ignored). False on a bad magic or a length past the end, which also fails in.
    bool Read(LeReader& in);
};

} // namespace platform
