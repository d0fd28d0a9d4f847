/*
 * Defines the position window's columns and turns a position into cell texts, colours and a row
 * place. QuotesOf runs first and gathers what the record itself lacks: account name, prices, and
 * profit and loss detail. CellText then formats one column from the record and those quotes
 * without further lookups of prices, so the cells of a row agree with each other. Column ids start
 * at 1 and are also the places in the heading table.
 */
#include "PositionColumns.h"

#include "CSymbolData.h"
#include "NumberFormat.h"
#include "st_Account.h"
#include "st_Option.h"

#include <cstdio>
#include <cstring>

namespace PositionColumns {

namespace {

struct Column
{
    const char* heading;
    const char* dialog;
};

// The sequence is the column id, which the switch in CellText and the id tests below use as plain
// numbers. Moving an entry means changing them too.
constexpr Column kColumns[kCount] = {
    {"Symb", "Symb"},
    {"Account", "Account"},
    {"Shares", "Shares"},
    {"Avgcost", "Average cost to open position"},
    {"Realized", "Realized Profit and Loss"},
    {"Unrealized", "Unrealized Profit and Loss"},
    {" Bid ", "Current Bid"},
    {" Ask ", "Current Ask"},
    {"Type", "Type"},
    {"Withhold BP", "Withhold BP for today"},
    {"InitShare", "Start Share of today"},
    {"MktVal", "Mkrket Val"},
    {"Diff", "Price Differene vs Avgcost"},
    {"Day Unreal", "Unrealized vs Yesterday close"},
    {"PClose", "Previouse day close price"},
    {"Last", "Current Last price"},
    {"Company Name", "The Company name"},
};

std::string Price(double value)
{
    char text[64];
    return PriceToStr(value, text);
}

std::string SignedShares(const st_Position& position, int shares)
{
    // Type 3 shows its count with a minus: 300 becomes "-300", while 0 stays "0". This relies on
    // the count being stored without a sign.
    return (position.PosType == 3 && shares != 0 ? "-" : "") + std::to_string(shares);
}

// A price not known yet (0) is blank.
std::string KnownPrice(double value)
{
    return value > 0 ? Price(value) : std::string();
}

} // namespace

const char* Heading(int id)
{
    return id >= 1 && id <= kCount ? kColumns[id - 1].heading : "";
}

const char* DialogText(int id)
{
    return id >= 1 && id <= kCount ? kColumns[id - 1].dialog : "";
}

bool IsText(int id)
{
    // This is not the opposite of IsRightAligned: columns 11 to 16 hold figures, yet both
    // functions return false for them.
    return id == 1 || id == 2 || id == 9 || id == 17;
}

bool IsRightAligned(int id)
{
    return (id >= 3 && id <= 8) || id == 10;
}

bool IsShownType(int showFlags, int posType)
{
    // Type 3 tests bit 1 << 2, which is 4; the default flags of 15 show types 1 to 4. The range
    // test comes first so that type 0 does not cause a negative shift.
    return posType >= 1 && posType <= 4 && (showFlags & (1 << (posType - 1))) != 0;
}

double Diff(const st_Position& position, double markPrice)
{
    const double diff = markPrice - position.Avgcost;
    // For type 3 a falling price is a gain. With an average cost of 50 and a mark of 48 the result
    // is 2, where the other types get -2.
    return position.PosType == 3 ? -diff : diff;
}

Quotes QuotesOf(const st_Position& position, int multiplier)
{
    Quotes quotes;
    char name[24];
    GetAccountName(position.AccountId, name);
    quotes.accountName = name;
    const st_Account* account = GetAccount(position.AccountId);
    quotes.cashAccount = account != nullptr && !account->IsMargin();
    quotes.multiplier = multiplier;
    // One zero byte more than the field, so that a symbol filling it still ends properly for the
    // lookups.
    char symbol[sizeof position.Symbol + 1] = {};
    std::memcpy(symbol, position.Symbol, sizeof position.Symbol);
    if (symbol[0] == '+')
    {
        // Set even when no option record comes back: the prices then stay 0 and CellText leaves
        // them blank.
        quotes.option = true;
        if (const st_Option* option = GetOption(symbol, 1))
        {
            quotes.bid = option->bid;
            quotes.ask = option->ask;
            quotes.last = option->last;
        }
    }
    else if (CSymbolData* data = GetSymbol(symbol, 1))
    {
        quotes.bid = data->m_bid;
        quotes.ask = data->m_ask;
        quotes.last = data->m_last;
        char company[128];
        data->GetCompanyName(company, sizeof company);
        quotes.companyName = company;
    }
    // Starts at zero, so fields that the calculation does not fill read as 0. haveDetail tells a
    // real 0 from a missing one.
    st_PLDetail detail{};
    quotes.haveDetail = position.CalcPLDetail(detail) != 0;
    quotes.unrealized = detail.Unrealized;
    quotes.marketValue = detail.MarketValue;
    quotes.dayUnrealized = detail.DayUnrealized;
    quotes.prevClose = detail.PrevClose;
    quotes.markPrice = position.GetMarkPrice();
    return quotes;
}

std::string CellText(int id, const st_Position& position, const Quotes& quotes)
{
    switch (id)
    {
    case 1:
        return std::string(position.Symbol, strnlen(position.Symbol, sizeof position.Symbol));
    case 2:
        return quotes.accountName;
    case 3:
        return SignedShares(position, position.Shares);
    case 4:
        return DoubleToCStr(position.Avgcost);
    case 5:
        return core::FormatMoney(position.Realized);
    case 6:
        // Without a quote the position's value is not known: blank, as the level 1 pass
        // leaves it.
        return quotes.haveDetail ? core::FormatMoney(quotes.unrealized) : std::string();
    case 7:
        // A price of 0 is blank for an option but is written out as a price for other symbols.
        // Columns 8, 15 and 16 follow the same rule.
        return quotes.option ? KnownPrice(quotes.bid) : Price(quotes.bid);
    case 8:
        return quotes.option ? KnownPrice(quotes.ask) : Price(quotes.ask);
    case 9:
        return position.GetTypeText();
    case 10:
        // Only a cash account has the figure divided: 8000 with a multiplier of 4 shows 2000. The
        // test for 0 prevents a division by zero.
        return core::FormatMoney(quotes.cashAccount && quotes.multiplier != 0
                                     ? position.WithholdBP / quotes.multiplier
                                     : position.WithholdBP);
    case 11:
        return SignedShares(position, position.InitShare);
    case 12:
        return quotes.haveDetail ? core::FormatMoney(quotes.marketValue) : std::string();
    case 13:
        return core::FormatDouble(Diff(position, quotes.markPrice), 'g', 6);
    case 14:
        return core::FormatMoney(quotes.dayUnrealized);
    case 15:
        return quotes.option ? KnownPrice(quotes.prevClose) : Price(quotes.prevClose);
    case 16:
        return quotes.option ? KnownPrice(quotes.last) : Price(quotes.last);
    case 17:
        return quotes.companyName;
    default:
        return "";
    }
}

bool OfSymbolOnly(int id)
{
    // The previous close (15) is left out, since QuotesOf takes it from the position's own detail.
    return id == 7 || id == 8 || id == 16 || id == 17;
}

unsigned PLColour(double value, unsigned text)
{
    // Exactly 1 and -1 still get the row's colour. Red is in the low byte of these values, so
    // 0x0000FF is red.
    if (value > 1)
        return 0x00FF00;
    if (value < -1)
        return 0x0000FF;
    return text;
}

unsigned DiffColour(double diff, bool fromLevel1)
{
    // With red in the low byte, a difference of 0 or more is light blue and a negative one light
    // red. The two sources use slightly different shades.
    if (fromLevel1)
        return diff >= 0 ? 0xFF6464 : 0x6464FF;
    return diff >= 0 ? 0xFF8080 : 0x8080FF;
}

bool InsertBefore(const std::string& rowAccount, const std::string& rowSymbol,
                  const std::string& account, const std::string& symbol)
{
    const int order = std::strcmp(rowAccount.c_str(), account.c_str());
    // An equal row also returns true, so a position placed before the first row that returns true
    // lands ahead of its equal. The comparison goes by character codes, so capitals sort before
    // small letters.
    return order > 0 || (order == 0 && std::strcmp(rowSymbol.c_str(), symbol.c_str()) >= 0);
}

std::string ColourKey(int kind)
{
    // Kind 0 has no number: kind 0 gives "COLOUR" and kind 1 gives "COLOUR1".
    return kind > 0 ? "COLOUR" + std::to_string(kind) : "COLOUR";
}

std::string FontKey(int kind)
{
    return kind > 0 ? "FONT" + std::to_string(kind) : "FONT";
}

std::string ColumnSetKey(int kind)
{
    return "NColSet" + std::to_string(kind);
}

bool HasTitleSlot(int kind)
{
    return kind == 0 || kind == 1;
}

} // namespace PositionColumns
