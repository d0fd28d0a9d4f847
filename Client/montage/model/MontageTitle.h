#pragma once
// The montage's title line: the symbol with its bid and ask (an index with its last price and
// change), and the company name when the trader wants it; or an option's contract and quote.
// Keeps the values last put into the title so that an unchanged quote writes nothing. GUI
// thread.

#include <string>

class CSymbolData;
struct st_Option;

class MontageTitle
{
public:
    static constexpr const char* kNoSymbol = "Trading";

    // Takes the record's title values; false when they equal those taken last and force is
    // off, so the title stays as it is.
    bool Take(const CSymbolData& symbol, bool force);
    // The title of the record with the values taken; company is null when the title carries
    // no company name.
    std::string Text(const CSymbolData& symbol, const char* company) const;
    void Reset() { m_first = m_second = 0; }

    // "<underlying> <strike><CALL|PUT><yyyymmdd> <bid> -- <ask>"; "Trading" for null.
    static std::string OptionText(const st_Option* option);
    static bool IsIndex(const CSymbolData& symbol);

private:
    double m_first = 0;  // bid, or an index's last price
    double m_second = 0; // ask, or an index's change
};
