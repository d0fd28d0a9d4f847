#pragma once

namespace controls {

// The number a cell text starts with, read in the C locale whatever the user's locale:
// leading white space is skipped, the longest numeric prefix is read, and a text that does
// not start with a number is 0.
double CellTextToDouble(const char* text);

} // namespace controls
