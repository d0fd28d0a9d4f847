#pragma once
// The high/low hit list without its window: the settings ("MktMover" and the desktop block),
// the filtered lists of new lows and new highs (newest first, at most 50 a side), the texts
// of a row and the geometry that paints and hit-tests the two halves. Plain values; GUI
// thread.

#include "QuoteEventRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

struct MktMoverSettings
{
    static constexpr const char* kCfgId = "MktMover";
    static constexpr std::size_t kMaxFont = 49;
    // Text styles, in the order of the configuration, the block and the dialog.
    enum Style
    {
        kTitle,
        kSymbol,
        kUp,
        kDown,
        kLast,
        kTime,
        kStyles
    };
    static constexpr int kFilterPrice = 0x1;
    static constexpr int kFilterVolume = 0x2;
    static constexpr int kFilterChange = 0x4;
    static constexpr int kFilterPercent = 0x8;

    std::uint32_t background = 0x000000;
    std::uint32_t yearLow = 0x000080;
    std::uint32_t yearHigh = 0x408000;
    std::array<std::string, kStyles> fonts;
    std::array<std::uint32_t, kStyles> colours{};
    int filter = 0;
    double priceMin = 0, priceMax = 10000;
    double changeMin = 0, changeMax = 10000;
    double percentMin = 0, percentMax = 10000;
    double volumeMin = 0, volumeMax = 4200000000.0;

    MktMoverSettings();

    // Reads "MktMover"; without "fTitle" the defaults stand, and the bounds are read only
    // when a filter is on.
    void Load();
    // Writes every "MktMover" key.
    void SaveAsDefault() const;

    // The list's part of the desktop block: appended to out.
    void WriteBlock(std::string& out) const;
    // The bytes of length consumed, or 0 when the block ends early or a font text has no
    // terminator; this object is then unchanged.
    int ReadBlock(const void* block, std::size_t length);

    bool operator==(const MktMoverSettings&) const = default;
};

// The two lists of hits that passed the filters.
class MktMoverHits
{
public:
    static constexpr int kMaxPerSide = 50;

    // Filters and stores a copy of the hit; false when a filter dropped it or its flags name
    // neither side.
    bool AddHit(const HiLowHitRecord& hit, const MktMoverSettings& settings);
    static bool Passes(const HiLowHitRecord& hit, const MktMoverSettings& settings);

    const std::deque<HiLowHitRecord>& Lows() const { return m_lows; }
    const std::deque<HiLowHitRecord>& Highs() const { return m_highs; }
    int LowCount() const { return static_cast<int>(m_lows.size()); }
    int HighCount() const { return static_cast<int>(m_highs.size()); }

private:
    std::deque<HiLowHitRecord> m_lows;
    std::deque<HiLowHitRecord> m_highs;
};

// The texts of one painted row.
struct MktMoverRow
{
    std::string symbol;
    std::string change;
    // The change is drawn in the up style, else in the down style.
    bool up = false;
    std::string last;
    std::string time;

    // time: the hit's time as the server's wall clock, or nothing when it cannot be converted.
    static MktMoverRow Of(const HiLowHitRecord& hit, const std::optional<std::tm>& time);
};

// Where the list paints and what a point addresses, for a client area from left to right.
class MktMoverGeometry
{
public:
    static constexpr int kFirstRow = 18;
    static constexpr int kRowHeight = 15;

    MktMoverGeometry(int left, int right) : m_left(left), m_right(right) {}

    int ColumnWidth() const { return (m_right - m_left - 20) / 8; }
    int Middle() const { return (m_left + m_right) / 2; }
    // x of the first of the four heading cells and of the first cell of the rows.
    int LowHeadingX() const { return m_left + 8; }
    int HighHeadingX() const { return m_left + 16 + 4 * ColumnWidth(); }
    int LowRowX() const { return m_left + 8; }
    int HighRowX() const { return m_left + 18 + 4 * ColumnWidth(); }
    static int RowY(int index) { return kFirstRow + kRowHeight * index; }

    struct Hit
    {
        bool high;
        int index;
        bool operator==(const Hit&) const = default;
    };
    // The hit under the point: none on the headings (y < 18) or past the side's count.
    std::optional<Hit> HitTest(int x, int y, int lowCount, int highCount) const;
    // Whether a right click at x is on a symbol cell rather than elsewhere in the row.
    bool InSymbolBand(int x) const;

private:
    int m_left;
    int m_right;
};
