#pragma once
// How a print row reads: the exchange names of the print's exchange letter, the colour class
// of its flag word, the exchange-filter bit of its letter, whether a monitor text picks it
// out, and the print list's column names. Plain functions; any thread.

#include <string>
#include <string_view>

// The print list's seven colours, in the order of its settings, its configuration keys and
// its dialog's legend.
enum TmSaleColour : int
{
    kTsBackground = 0,
    kTsAboveAsk = 1,
    kTsAtAsk = 2,
    kTsBetween = 3,
    kTsAtBid = 4,
    kTsBelowBid = 5,
    kTsTape = 6,
    kTsColours = 7,
};

// Column ids of the print list.
enum TmSaleColumn : int
{
    kTsColPrice = 1,
    kTsColQty = 2,
    kTsColTime = 3,
    kTsColExch = 4,
    kTsColFlag = 5,
    kTsColSymb = 6,
    kTsColBid = 7,
    kTsColAsk = 8,
    kTsColBxA = 9,
    kTsColumnKinds = 9,
};

// The name of an exchange letter: four letters (some ending in a blank), or one with
// abbreviated; "XXX" and the letter (the letter alone abbreviated) for a letter the table does
// not know; "" for letter 0.
std::string GetExchangeName(char letter, bool abbreviated);

// The colour class of a print's flag word: above the ask (bit 2) before below the bid (bit 3)
// before at the ask (bit 0) before at the bid (bit 1); none of them is inside.
TmSaleColour TmSaleColourClass(int flags);

// The exchange-filter bit of a print's exchange letter; 0 for the letters the filter never
// hides.
unsigned TmSaleExchangeBit(char letter);

// Whether a row of that exchange name is monitored: the name is found within the monitor
// text. A row without a name is never monitored.
bool IsMonitoredExchange(std::string_view name, std::string_view monitorText);

// The heading of a column id; "" for ids outside 1-9.
const char* TmSaleColumnName(int id);
