#pragma once
// The decisions of the option chain, apart from its widgets: the order of rows, the tab keys
// and labels, the filter, the texts of strike and quote cells and the row colours. Plain
// functions over st_Option records; GUI thread (records of OptionStore are read unlocked).

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CServerClock;
class CSymbolData;
struct st_Option;

// Grouping modes of the chain (display-flag bits 0x30 >> 4).
constexpr int kOptNoGroup = 0;
constexpr int kOptByMonth = 1;
constexpr int kOptByStrike = 2;

// What the chain filters by, with the display flags it reads.
struct OptChainFilter
{
    static constexpr uint32_t kVolumeFilter = 0x2;
    static constexpr uint32_t kPriceFilter = 0x4;
    static constexpr uint32_t kExpiryFilter = 0x8;
    static constexpr uint32_t kGroupMask = 0x30;
    static constexpr uint32_t kCalls = 0x100;
    static constexpr uint32_t kPuts = 0x200;
    static constexpr uint32_t kStrikes = 0x400;

    uint32_t flags = 0x700;
    uint32_t volumeMin = 0;
    double priceRange = 0;
    int months = 5;

    // The grouping mode; a value outside the three modes groups nothing.
    int Mode() const
    {
        int mode = static_cast<int>((flags & kGroupMask) >> 4);
        return mode <= kOptByStrike ? mode : kOptNoGroup;
    }
};

// The tab keys of a chain in ascending order: month keys (year * 100 + month) or strikes
// x 1,000. Holds at most kMax keys; a full table drops its largest key to take a smaller one.
class OptTabKeys
{
public:
    static constexpr int kMax = 100;

    void Clear() { m_count = 0; }
    int Count() const { return m_count; }
    int At(int index) const { return m_keys[static_cast<size_t>(index)]; }
    // The key's place, or -1.
    int Find(int key) const;
    // Where the key goes in order: its place when present, else the first larger key's.
    int LowerBound(int key) const;
    // Inserts a key not yet present (FillTabs): its place, or -1 when it is present or the
    // table is full and the key is larger than every key in it.
    int Insert(int key);

private:
    std::array<int, kMax> m_keys{};
    int m_count = 0;
};

// The quote columns of the calls and puts grids, by id 1-12.
struct OptChainColumns
{
    static constexpr int kMaxIds = 20;
    static constexpr int kSymbol = 1;
    static constexpr int kChange = 3;
    static constexpr int kLastId = 12;

    // The heading of an id; "" outside 1-12.
    static const char* Heading(int id);
    // The ids a grid shows, from a list ended by 0 (or by kMaxIds ids): ids outside 1-12
    // skipped, and the first replaced by 1 when 1 is missing.
    static std::vector<int> Shown(const int* ids, int count);
    // The defaults for a missing configuration entry: 1-6.
    static std::array<int, kMaxIds> Defaults();
    // The ids of new chains: configuration entry ("OPTION", "COLUMNID"), or the defaults.
    static std::array<int, kMaxIds> Load();
    // The text of a cell of the option's row: the '+' symbol for id 1.
    static std::string CellText(int id, const st_Option& option);
};

class OptChainModel
{
public:
    static constexpr double kStrikeSlack = 0.000001;
    static constexpr uint32_t kNegative = 0x0000FF; // uint32_t red
    static constexpr uint32_t kPositive = 0x00FF00; // uint32_t green

    // 1 places a after b, -1 before b, 0 when both belong to one row (a call and its put).
    // Roots (the symbols up to the first '^' or '*') compare as text.
    static int CompareRows(const st_Option& a, const st_Option& b, int mode);
    static bool IsCall(const st_Option& option);
    // year * 100 + month (1-12) of a time, local time; 0 for a time that cannot be converted.
    static int MonthKey(std::time_t time);
    // "%b%y" of the first day of the key's month, in the C locale ("Jan25").
    static std::string MonthLabel(int key);
    // The tab key of an option in a grouping mode (0 for mode 0).
    static int TabKey(const st_Option& option, int mode);
    // The label of a tab key: MonthLabel by month, "%g" of the strike by strike.
    static std::string TabLabel(int key, int mode);
    // Whether the chain shows the option. underlying is the underlying's record (null when
    // it does not exist); the expiry filter counts months in the server's wall clock from
    // the start of its day.
    static bool PassesFilter(const st_Option& option, const OptChainFilter& filter,
                             const CSymbolData* underlying, const CServerClock& clock);
    // The strike cell of a new row: mode 0 "Mon25 42.5" (server wall clock), mode 1 "42.5" or
    // "42.5(50)" for a contract size other than 100, mode 2 the expiry's month label.
    static std::string StrikeText(const st_Option& option, int mode, const CServerClock& clock);
    // The strip colour (COLORREF) of a data row (row 1 strip 1).
    static uint32_t StripColor(int row, uint32_t strip1, uint32_t strip2)
    {
        return row % 2 != 0 ? strip1 : strip2;
    }
    // The background of a Change cell by the sign its text reads as.
    static uint32_t ChangeColor(const char* text, uint32_t strip);
};
