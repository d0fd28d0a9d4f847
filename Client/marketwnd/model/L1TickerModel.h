#pragma once
// The level 1 ticker's decisions: the direction and texts of a new row, the stored symbol
// lists ("L1TICKSYM", one entry per list name), the settings every ticker shares ("L1TIKER")
// and the desktop block. GUI thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CServerClock;
class CSymbolData;

class L1TickerModel
{
public:
    static constexpr int kColumns = 5;
    // Grid rows kept, the heading row included.
    static constexpr int kMaxRows = 100;
    static constexpr int kMaxListItems = 100;
    // The window keeps list names of at most this many characters.
    static constexpr std::size_t kMaxName = 9;
    static constexpr std::size_t kMaxLine = 20;
    static constexpr const char* kListId = "L1TICKSYM";
    static constexpr const char* kBadName = "Ticker Name can't be empty";
    static constexpr int kUp = 1;
    static constexpr int kDown = 0;

    // Up when the bid rose, down when it fell; with the bid unchanged, up when the ask rose,
    // down when it fell or stayed.
    static int Direction(double bid, double bidBefore, double ask, double askBefore);
    // Symbol, bid, ask, change from the previous close, and the last-sale time.
    static std::array<std::string, kColumns> RowTexts(const CSymbolData& q,
                                                      const CServerClock& clock);

    // The names of the stored lists in the store's order, each once.
    static std::vector<std::string> ListNames();
    // The stored symbols of a list, each followed by ",".
    static std::string ListText(const std::string& name);
    // The lines of the symbol box, each cut to 20 characters and trimmed, the empty ones left
    // out, each followed by ",".
    static std::string JoinLines(const std::string& lines);
    // Stores the lines as the list of the trimmed name; false (nothing stored) for a name
    // that is empty or longer than the window keeps.
    static bool SaveList(const std::string& name, const std::string& lines);
};

// The colours, grid lines and font every ticker shows; "L1TIKER" in the configuration. A
// colour never stored reads as its default: without them rows would be black on black.
struct L1TickerSettings
{
    static constexpr uint32_t kDefaultUp = 0xFF0000;   // blue (0x00BBGGRR)
    static constexpr uint32_t kDefaultDown = 0x0000FF; // red
    static constexpr uint32_t kDefaultBack = 0xFFFFFF; // white

    int flags = 0; // bit 0 horizontal grid lines, bit 1 vertical
    uint32_t up = kDefaultUp;
    uint32_t down = kDefaultDown;
    uint32_t back = kDefaultBack;
    std::string font;

    void Load();
    // Stores each value that differs from before.
    void SaveChanged(const L1TickerSettings& before) const;
    bool operator==(const L1TickerSettings&) const = default;
};

// The symbols a ticker lists and the ones it holds subscribed for level 1. Loading another
// list subscribes only what is new and releases only what was dropped; a symbol in both stays
// subscribed once. Dropped symbols keep an entry (state 0).
class L1TickerList
{
public:
    static constexpr int kDropped = 0;
    static constexpr int kListed = 1;

    L1TickerList() = default;
    ~L1TickerList() { ReleaseAll(); }
    L1TickerList(const L1TickerList&) = delete;
    L1TickerList& operator=(const L1TickerList&) = delete;

    // Makes the comma-separated symbols (at most 100) the list.
    void Load(const std::string& text);
    // Releases every subscription.
    void ReleaseAll();
    bool IsSubscribed(const std::string& symbol) const { return m_subscribed.count(symbol) != 0; }
    const std::map<std::string, int>& States() const { return m_states; }

private:
    static constexpr int kKept = 2;
    static constexpr int kNew = 3;

    std::map<std::string, int> m_states;
    std::set<std::string> m_subscribed;
};

// The ticker's own fields of its desktop layout block, after the window base's block: the
// list name (char[10]) and the five column widths as int32, little-endian. Any thread.
struct L1TickerBlock
{
    static constexpr int kNameSize = 10;
    static constexpr int kSize = kNameSize + 4 * L1TickerModel::kColumns;

    char name[kNameSize] = {};
    // -1: not in the block, or not a width a column can take.
    std::array<int, L1TickerModel::kColumns> widths{-1, -1, -1, -1, -1};

    int Write(void* buffer, std::size_t max) const;
    // Reads each field whose bytes are all within length: the bytes used.
    int Read(const void* block, std::size_t length);
};
