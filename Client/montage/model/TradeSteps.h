#pragma once
// The share and price steps of the trade panel's spin buttons and the form in which a share
// count is written into its field (a short quantity as "300-"). Plain functions; any thread.

#include <string>

namespace tradesteps {

// 100 shares, one for options ('+') and futures ('#').
int ShareStep(const char* symbol);
// "" for 0, "300" for 300, "300-" for -300.
std::string FormatShares(int shares);
// The field after a step: mode -1 one step down, 1 one step up from the field's number, 0 sets
// count. False (nothing to write) for any other mode.
bool StepShares(const std::string& field, int mode, int count, int step, std::string& out);
// The price field after a step up or down, coarse (0.1, or 1/8 for a fraction) or fine (0.01,
// or 1/32): an empty or zero field starts from the bid going up and from the ask going down;
// never below 0.
std::string StepPrice(const std::string& field, bool up, bool fine, double bid, double ask);

} // namespace tradesteps
