/*
 * Maps column ids to headings and orders two cell texts for a sort. The id chooses between a
 * decimal, an integer and a plain text comparison, and one three-way helper turns the outcome into
 * a sign.
 */
#include "MktViewColumns.h"

#include "TextHelpers.h"

#include <charconv>
#include <cstring>

namespace {

constexpr const char* kTitles[MktViewColumns::kKinds] = {
    "Symbol", "Tick",      "Change",       "Last",        "Bid",          "Ask",       "Size",
    "Volume", "High",      "Low",          "Open",        "TodayClose",   "PrevClose", "% change",
    "Range",  "Imbalance", "Company Name", "ChgFromOpen", "%ChgFromOpen",
};

// The number a text starts with, as atof reads it but whatever the process locale.
double LeadingNumber(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+')
        ++text;
    // from_chars leaves this 0 when no number is found, so an empty cell compares as 0.
    double value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

template <class T> int Order(T a, T b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

const char* MktViewColumns::Title(int id)
{
    return IsKnown(id) ? kTitles[id - 1] : "";
}

int MktViewColumns::Compare(int id, const char* a, const char* b)
{
    // A Size text such as "12 x 3" is ordered by its leading 12.
    if ((id >= kColChange && id <= kColSize) || (id >= kColHigh && id <= kColRange))
        return Order(LeadingNumber(a), LeadingNumber(b));
    if (id == kColVolume)
        return Order(ParseSignedInt(a), ParseSignedInt(b));
    return Order(std::strcmp(a, b), 0);
}
