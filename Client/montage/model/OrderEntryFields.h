#pragma once
// What the order-entry panel writes into its level-1 fields: the texts and colours of a stock's
// or an option's quote. For a stock it keeps the values last shown, so that an update writes
// only the fields whose value changed. GUI thread (the panel's).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CSymbolData;
struct st_Option;
struct st_Shortable;

namespace orderentry {

// Text colours (COLORREF): a rise, a fall, no change.
constexpr std::uint32_t kRiseColour = 0xFF0000;
constexpr std::uint32_t kFallColour = 0x0000FF;
constexpr std::uint32_t kFlatColour = 0x000000;

// One write into a field: a new text, a new text colour, or both.
struct FieldWrite
{
    int id = 0;
    std::optional<std::string> text;
    std::optional<std::uint32_t> colour;

    bool operator==(const FieldWrite&) const = default;
};

// "<change>   (<percent>%)" of last against the previous close, trailing zeros trimmed, and the
// colour of the move; an empty text in black for a previous close of 0.
std::string ChangeText(double last, double close, std::uint32_t& colour);
// The market letter with "r" and "s" for the flag bits 0x2 and 0x4; empty without a letter.
std::string MarketText(char letter, int flags);
// The bid's colour for a tick direction (1 and 3 up, 2 and 4 down).
std::uint32_t TickColour(int tick);
// The shortable marker's text: "S" while the symbol can be sold short.
const char* ShortableMark(const st_Shortable& record);
// The marker's tooltip: the shortable quantity (or "Not shortable") from the record, and the
// no-downtick line for a Nasdaq symbol whose information word has bit 0x8. Empty without a
// symbol.
std::string ShortableTip(const CSymbolData* symbol, const st_Shortable* record);

class OrderEntryFields
{
public:
    // The next stock update writes every field.
    void Forget() { m_valid = false; }
    // The writes that bring the fields to the stock's quote.
    std::vector<FieldWrite> Stock(const CSymbolData& symbol);
    // Every field of an option's quote.
    static std::vector<FieldWrite> Option(const st_Option& option);
    // Keeps the tick direction the arrow shows; true when it changed.
    bool TakeTick(int tick);
    int GetTick() const { return m_tick; }

private:
    bool m_valid = false;
    double m_ask = 0;
    double m_bid = 0;
    double m_high = 0;
    double m_low = 0;
    double m_close = 0;
    double m_last = 0;
    int m_volume = 0;
    std::uint32_t m_bidColour = kFlatColour;
    char m_market = 0;
    int m_flags = 0;
    int m_tick = 0;
};

} // namespace orderentry
