#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Numbers to the texts a trader reads and back: prices in fractions of 1/256, thousands
// separators, fixed decimals, changes in percent, IPv4 addresses. Every text is written and
// read in the C locale whatever locale the process runs in. Buffers passed in must hold
// kNumTextSize bytes.

constexpr std::size_t kNumTextSize = 64;
// What StrToPrice gives for a text that is not a price.
constexpr double kBadPrice = -1e38;

namespace core {
// printf-style "%.*g" (style 'g') or "%.*f" (style 'f') of value, always with a '.' point.
// A value that is not finite is shown blank: never "nan" or "inf" in a window.
std::string FormatDouble(double value, char style, int precision);
// A money figure with fixed decimals ("%.2f" by default), blank when it is not finite.
std::string FormatMoney(double value, int decimals = 2);
// "%.15g" of a value that is a whole number of ten-thousandths below 1e9 in size, written at
// out from that number (the prices a trader types, without the general conversion); returns
// the end of the text. Null for any other value, and for -0, whose sign callers treat apart.
// out holds kNumTextSize bytes.
char* FormatG15Short(double value, char* out);
// Reads a whole decimal number from text (leading blanks and a '+' allowed); false when
// anything but blanks follows it or there is no number.
bool ParseDouble(const char* text, double& value);
// Reads a whole decimal 32-bit integer as ParseDouble reads a number; false when the text
// holds anything else or the number does not fit.
bool ParseInt(const char* text, int& value);
bool ParseLong(const char* text, long long& value);
} // namespace core

char* PriceToStr(double price, char* buffer);
// PriceToStr into a buffer of the calling thread's, valid until its next call.
const char* PriceToStrS(double price);
// A price as core::ReadPrice reads it; kBadPrice for a number or a fraction followed by more
// text, 0 for a text without a number. What a user types is read with core::ReadPrice, which
// refuses both.
double StrToPrice(const char* text);
bool HasSlash(const char* text);
char* IntToStrComma(int value, char* buffer);
int FmtDecimals(char* buffer, double value, int decimals);
const char* FmtDecimalsS(double value, int decimals);
std::string DoubleToCStr(double value);
char* StripZeros(char* text);
int FmtChange(double base, double value, int mode, char* buffer);
const char* IpToStr(std::uint32_t address, char* buffer);
