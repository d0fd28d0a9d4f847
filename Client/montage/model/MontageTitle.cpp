/*
 * Builds the title text from two remembered numbers: bid and ask, or last price and change for an
 * index. Take refreshes the pair and reports whether it moved, and Text then prints the pair
 * rather than the record's current prices, so Take has to run first. OptionText stands apart and
 * keeps nothing.
 */
#include "MontageTitle.h"

#include "CSymbolData.h"
#include "NumberFormat.h"
#include "OptionCode.h"
#include "st_Option.h"

#include <cstdio>

namespace {

std::string Price(double price)
{
    char text[kNumTextSize];
    return PriceToStr(price, text);
}

} // namespace

bool MontageTitle::IsIndex(const CSymbolData& symbol)
{
    return symbol.m_type == 'I';
}

bool MontageTitle::Take(const CSymbolData& symbol, bool force)
{
    double first = symbol.m_bid;
    double second = symbol.m_ask;
    if (IsIndex(symbol))
    {
        first = symbol.m_last;
        second = symbol.m_last - symbol.m_prevClose;
    }
    // Both values are compared exactly. After Reset the pair is 0 and 0, so a record whose two
    // values are 0 counts as unchanged unless force is set.
    if (!force && first == m_first && second == m_second)
        return false;
    m_first = first;
    m_second = second;
    return true;
}

// An index ignores company; for a stock, null selects the shorter layout.
std::string MontageTitle::Text(const CSymbolData& symbol, const char* company) const
{
    // Made again on every quote that moves the prices: appended, not printed.
    char first[kNumTextSize];
    char second[kNumTextSize];
    PriceToStr(m_first, first);
    PriceToStr(m_second, second);
    std::string text;
    if (IsIndex(symbol))
    {
        text = "    ";
        text += symbol.m_symbol;
        text += ' ';
        text += first;
        text += '[';
        text += second;
        text += ']';
    }
    else if (company != nullptr)
    {
        text = symbol.m_symbol;
        text += "     ";
        text += first;
        text += " -- ";
        text += second;
        text += "     ";
        text += company;
    }
    else
    {
        text = "    ";
        text += symbol.m_symbol;
        text += "        ";
        text += first;
        text += " -- ";
        text += second;
    }
    return text;
}

// The parsed root is not printed, the underlying is. Month and day are padded to two digits and %g
// drops a strike's trailing zeros, so a 152.5 call for 17 January 2025 reads "152.5CALL20250117".
std::string MontageTitle::OptionText(const st_Option* option)
{
    if (option == nullptr)
        return kNoSymbol;
    char root[20];
    int side = 0, year = 0, month = 0, day = 0;
    double strike = 0;
    ParseOptionCode(option->QuoteSymbol().c_str(), root, sizeof root, side, year, month, day,
                    strike);
    char text[200];
    std::snprintf(text, sizeof text, "%s %g%s%d%02d%02d %s -- %s", option->underlying, strike,
                  side ? "CALL" : "PUT", year, month, day, Price(option->bid).c_str(),
                  Price(option->ask).c_str());
    return text;
}
