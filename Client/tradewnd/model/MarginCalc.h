#pragma once
// The margin calculator's lines for one account: the cash it must put in to meet its margin
// requirement, or the shares of each position it would have to sell or cover instead. Reads
// the account and position stores; GUI thread.

#include <cstdint>
#include <string>
#include <vector>

namespace margincalc {

// The lines for the account; false (no lines) when the store does not hold it.
bool Calculate(std::int32_t accountId, std::vector<std::string>& lines);

} // namespace margincalc
