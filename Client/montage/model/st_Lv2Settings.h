#pragma once

#include <cstdint>
#include <vector>

class CSystem;
namespace platform {
class LeAppender;
class LeReader;
} // namespace platform

// The settings of one level-2 book panel: what it shows, how deep each source goes, its font,
// colours, monitored and hidden market makers, columns and change sound. A plain block that
// the configuration dialog copies whole and that travels in the montage's desktop entry. GUI
// thread.
struct st_Lv2Settings
{
    // ShowFlag bits.
    static constexpr std::uint32_t kOnlyEcn = 0x1;
    static constexpr std::uint32_t kEcnMark = 0x2;
    static constexpr std::uint32_t kShowNasd = 0x4;
    static constexpr std::uint32_t kShowArca = 0x8;
    static constexpr std::uint32_t kOptimizedPaint = 0x8000;
    static constexpr std::uint32_t kHideHeader = 0x10000;
    static constexpr std::uint32_t kNoScrollBar = 0x20000;
    static constexpr std::uint32_t kLessFlicker = 0x40000;
    static constexpr std::uint32_t kFastPaint = 0x80000;
    static constexpr std::uint32_t kHeatMap = 0x100000;
    static constexpr std::uint32_t kWholeRow = 0x200000;
    static constexpr std::uint32_t kShowSelector = 0x400000;
    static constexpr std::uint32_t kCompressBook = 0x800000;
    static constexpr std::uint32_t kKeepSizeOnClick = 0x1000000;
    static constexpr std::uint32_t kKeepRouteOnClick = 0x8000000;

    static constexpr std::uint32_t kShowInca = 0x10;
    static constexpr std::uint32_t kShowBrut = 0x20;
    static constexpr std::uint32_t kShowOrder = 0x2000000;
    static constexpr std::uint32_t kCancelOrder = 0x4000000;

    // Column ids.
    static constexpr int kColName = 1;
    static constexpr int kColPrice = 2;
    static constexpr int kColSize = 3;
    static constexpr int kColFlag = 4;
    static constexpr int kColTime = 5;
    static constexpr int kColCondition = 6;
    static constexpr int kColAccSize = 7;

    static constexpr int kTextSize = 50;
    static constexpr int kSoundFileSize = 400;
    static constexpr int kColumns = 10;
    // Column weights are kept per column id.
    static constexpr int kColumnIds = 20;

    std::uint32_t ShowFlag;
    std::int32_t Mode; // 0 merged montage, 1 single-venue book, 2 and 3 venue books
    std::int32_t InetTier;
    std::int32_t BrutTier;
    std::int32_t ArcaTier;
    std::int32_t IncaTier;
    std::int32_t Lv2Tier;
    std::int32_t OpenBookTier;
    std::int32_t Grid;
    std::int32_t PriceFmt;
    char Font[kTextSize];
    double ColorBand;
    std::uint32_t Brand[8];
    std::uint32_t FontColor;
    char Mon1List[kTextSize];
    std::uint32_t Mon1Fg;
    std::uint32_t Mon1Bk;
    char Mon2List[kTextSize];
    std::uint32_t Mon2Fg;
    std::uint32_t Mon2Bk;
    char HideList[kTextSize];
    std::int32_t ColId[kColumns];
    std::int32_t TextPad;
    std::int32_t SoundOn;
    std::uint32_t SoundMmid;
    char SoundFile[kSoundFileSize];

    // The settings a new panel starts with: the level-2 entries of the configuration and the
    // values the system object read at start-up.
    void Load(CSystem& system);

    // The quote data types of the books the mode and the depths ask for, in the order they
    // are subscribed.
    std::vector<int> BookTypes() const;
    // 1 when the panel shows the book of that quote data type (1 level 2, 3 the single book,
    // 8 and 10 the venue books it has views of), else 0.
    int IsBookShown(int type) const;
    // Whether a book change waits for the montage's idle update: always under "Optimized Paint",
    // else while the quote connections have a backlog or a burst of book packets.
    bool DefersPaint(bool backlog, bool burst) const
    {
        return backlog || burst || (ShowFlag & kOptimizedPaint) != 0;
    }
    // The shown columns: ColId up to its first 0; an id that names no column (outside 1-7)
    // ends the list there.
    int ColumnCount() const;
    void EndColumnsAtBadId();

    // The panel's part of a montage desktop entry, with the column weights by column id.
    void WritePanelBlock(platform::LeAppender& out, const double (&weights)[kColumnIds]) const;
    // Reads what a desktop of that version holds; false (the settings and weights unchanged)
    // when the block ends early or a text has no terminator before the block's end.
    bool ReadPanelBlock(platform::LeReader& in, int version, double (&weights)[kColumnIds]);
};
