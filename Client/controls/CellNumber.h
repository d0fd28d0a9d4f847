#pragma once

namespace controls {

// The number a cell text starts with, read in the C locale whatever the user's locale:
// leading white space is skipped, the longest numeric prefix is read, and a text that does
// not start with a number is 0.
double CellTextToDouble(const char* text);

// What a cell text is as a figure. A number is digits with the marks that figures carry
// (sign, thousands separator, decimal point, '%', '$', parentheses, the ':' of a time, the '/'
// of a date or fraction, blanks); cut short, it reads as another number. A non-finite figure
// is one with "nan" or "inf" where digits belong, as printf writes those values.
enum class CellFigure
{
    kNone,
    kNumber,
    kNonFinite,
};
CellFigure ClassifyCellText(const char* text);

} // namespace controls
