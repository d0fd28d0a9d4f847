#pragma once
// The account window's 22 columns: headings, the configuration dialog's texts, alignment, and
// the text of a cell from an account object, its balance block and the update masks that say
// which cells are due. Plain logic; GUI thread (the sums walk the stores).

#include "AccountFigures.h"

#include <cstdint>
#include <optional>
#include <string>

struct st_Account;
struct st_AccBalance;

namespace AccountColumns {

constexpr int kCount = 22;
constexpr int kDefaultCount = 11;
constexpr int kOvernightBP = 7;
constexpr int kOnbp = 20;

const char* Heading(int id);
const char* DialogText(int id);
// Every column but "Account", "Type" and "Status" is right-aligned.
bool IsRightAligned(int id);

// Buying power as a cash account shows it: divided by the logon multiplier (0 counts as 1);
// margin accounts and unknown accounts (null) show it as it is.
double ScaleBP(double value, const st_Account* account, int multiplier);

// The figures of one row fill, from the account's one valuation.
using RowSums = AccountFigures;
RowSums Sum(st_Account& account);

// The tooltip of a heading whose figure differs from what its name may suggest; "" for none.
const char* HeadingTip(int id);

// The text of column id for the account (null when unknown) under the masks, with its
// balance block; nullopt when the update does not carry what the cell shows.
std::optional<std::string> CellText(int id, const st_Account* account, std::uint32_t accountMask,
                                    const st_AccBalance& balance, std::uint32_t balanceMask,
                                    const RowSums* sums, int multiplier);

} // namespace AccountColumns
