#pragma once
// The position window's 17 columns and its rules: headings, dialog texts, alignment, cell
// texts of a position with its quotes, the "Diff" colours, the row order and the
// configuration keys of the two kinds. Plain logic; GUI thread.

#include <cstdint>
#include <string>

struct st_Position;

namespace PositionColumns {

constexpr int kCount = 17;
constexpr int kDefaultCount = 10;
constexpr int kMaxIds = 20;
constexpr int kSymb = 1;
constexpr int kAccount = 2;
constexpr int kType = 9;
constexpr int kDiff = 13;
constexpr int kCompany = 17;

// Show flags: the type bits (1 << (type - 1)), "Fast computer" and zero-share rows.
constexpr int kDefaultShowFlags = 15;
constexpr int kShowFast = 1 << 5;
constexpr int kShowZero = 1 << 8;

const char* Heading(int id);
const char* DialogText(int id);
// Columns 3 to 8 and 10.
bool IsRightAligned(int id);
// Whether an id's column holds texts (symbol, account, type, company) rather than figures.
bool IsText(int id);
bool IsShownType(int showFlags, int posType);

// What a row shows beyond the position record.
struct Quotes
{
    std::string accountName;
    std::string companyName;
    bool cashAccount = false;
    int multiplier = 1;
    bool haveDetail = false; // the quote record is there
    bool option = false;     // a '+' symbol: prices it has not had yet are blank
    double unrealized = 0;
    double marketValue = 0;
    double dayUnrealized = 0;
    double prevClose = 0;
    double bid = 0;
    double ask = 0;
    double last = 0;
    double markPrice = 0;
};

// What the row of the position shows beside the record: its account's name ("%d" of the id
// when unknown), and for option symbols ('+') the option record, else the symbol record
// (either made when missing), with the P/L detail and the company name.
Quotes QuotesOf(const st_Position& position, int multiplier);

// The cell text of column id.
std::string CellText(int id, const st_Position& position, const Quotes& quotes);
// Whether column id's text comes from the symbol's quote alone (bid, ask, last, company), the
// same in every row of the symbol whose quote record is there.
bool OfSymbolOnly(int id);
// Green above 1, red below -1, else text (the row's colour).
unsigned PLColour(double value, unsigned text);
// "Diff" colour by the sign of the difference: from a position record or from a level 1
// refresh.
unsigned DiffColour(double diff, bool fromLevel1);
double Diff(const st_Position& position, double markPrice);

// A row of account name rowAccount and symbol rowSymbol comes after the position of account
// and symbol: rows are ordered by account name, then symbol.
bool InsertBefore(const std::string& rowAccount, const std::string& rowSymbol,
                  const std::string& account, const std::string& symbol);

// The configuration keys of a window kind: "COLOUR" and "FONT" carry the kind from 1 on;
// "NColSet%d" always does.
std::string ColourKey(int kind);
std::string FontKey(int kind);
std::string ColumnSetKey(int kind);
// Only kinds 0 and 1 have a title slot.
bool HasTitleSlot(int kind);

} // namespace PositionColumns
