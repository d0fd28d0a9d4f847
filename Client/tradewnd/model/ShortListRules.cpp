/*
 * Turns typed text into a list symbol and a shortable record into its cell texts, keeping no state
 * between calls.
 */
#include "ShortListRules.h"

#include "CMarketInfo.h"
#include "TextHelpers.h"

namespace {

constexpr const char* kHeadings[ShortListRules::kColumns] = {"Symb", "Market", "HiRisk",
                                                             "ShortSize"};
constexpr int kHighRisk = 0x40;

} // namespace

const char* ShortListRules::Heading(int column)
{
    return column >= 0 && column < kColumns ? kHeadings[column] : "";
}

std::string ShortListRules::Normalise(std::string_view typed)
{
    // Trimming comes before the cut, so leading blanks do not use up any of the 19 characters.
    std::string text = Trimmed(typed);
    if (text.size() > kMaxSymbol)
        text.resize(kMaxSymbol);
    // Bytes, not characters of a locale: symbols are ASCII on the wire.
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::array<std::string, 3> ShortListRules::Cells(const st_Shortable& record)
{
    // The low byte of value is the market letter. A zero byte must give an empty text, not a
    // string of one null character.
    const char market = static_cast<char>(record.value);
    return {market != '\0' ? std::string(1, market) : std::string(),
            (record.flags & kHighRisk) != 0 ? "Y" : "N", std::to_string(record.GetQty())};
}
