/*
 * Translates a print's exchange letter, flag word and column id into display values through small
 * constant tables. The functions keep no state, and unknown input gets a fallback.
 */
#include "TmSaleFormat.h"

#include <iterator>

namespace {

struct Exchange
{
    char letter;
    const char* full;
    const char* abbreviated;
};

// Case matters: 'N' is "NYMX" while 'n' is "NYSE".
constexpr Exchange kExchanges[] = {
    {'B', "BATS", "b"}, {'C', "CME ", "C"}, {'G', "CMG ", "G"}, {'N', "NYMX", "N"},
    {'T', "CBT ", "T"}, {'U', "OBB ", "U"}, {'a', "AMEX", "A"}, {'b', "BOST", "B"},
    {'c', "CINN", "C"}, {'d', "FADF", "A"}, {'e', "none", "e"}, {'j', "EDGA", "J"},
    {'k', "EDGX", "K"}, {'m', "CHCA", "H"}, {'n', "NYSE", "N"}, {'p', "ARCA", "P"},
    {'t', "NASD", "Q"}, {'u', "OTO ", "u"}, {'w', "CBSX", "O"}, {'x', "PHEX", "X"},
    {'y', "BATS", "Y"},
};

// The exchange filter's letters by bit: 0x001 'a' (AMEX) to 0x100 'w' (CBOE).
constexpr char kFilterLetters[] = {'a', 'n', 't', 'c', 'd', 'p', 'x', 'b', 'w'};

constexpr const char* kColumnNames[] = {"",     "Price", "Qty", "Time", "Exch",
                                        "Flag", "Symb",  "Bid", "Ask",  "BxA"};

} // namespace

std::string GetExchangeName(char letter, bool abbreviated)
{
    if (letter == 0)
        return {};
    for (const Exchange& exchange : kExchanges)
    {
        if (exchange.letter == letter)
            return abbreviated ? exchange.abbreviated : exchange.full;
    }
    return abbreviated ? std::string(1, letter) : std::string("XXX") + letter;
}

TmSaleColour TmSaleColourClass(int flags)
{
    // The first match wins, so flags 0x5 give kTsAboveAsk although bit 0 is set too.
    if (flags & 0x4)
        return kTsAboveAsk;
    if (flags & 0x8)
        return kTsBelowBid;
    if (flags & 0x1)
        return kTsAtAsk;
    if (flags & 0x2)
        return kTsAtBid;
    return kTsBetween;
}

unsigned TmSaleExchangeBit(char letter)
{
    for (unsigned i = 0; i < std::size(kFilterLetters); ++i)
    {
        if (kFilterLetters[i] == letter)
            return 1u << i;
    }
    return 0;
}

bool IsMonitoredExchange(std::string_view name, std::string_view monitorText)
{
    // An empty name would be found in any text, hence the first test. The match is a plain
    // substring: "A" is found in "ARCA".
    return !name.empty() && monitorText.find(name) != std::string_view::npos;
}

const char* TmSaleColumnName(int id)
{
    return id >= 1 && id <= kTsColumnKinds ? kColumnNames[id] : "";
}
