#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Small in-place text helpers shared by the windows, the script runner and the configuration
// readers. Number reading is independent of the process locale.

char* TrimStr(char* text);
// The text without its leading and trailing blanks, tabs and line ends.
std::string Trimmed(std::string_view text);
// Copies the first length characters of source without their trailing blanks; destination
// holds length + 1 bytes.
void CopyTrimRight(char* destination, const char* source, std::size_t length);
// Copies at most size - 1 characters of from (null counts as "") and a terminator.
void CopyText(char* to, std::size_t size, const char* from);
// The text of a record's fixed character field: up to its terminator, or the whole field
// when it has none.
template <std::size_t N> std::string_view FieldText(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}
int ParseSignedInt(const char* text);
// atoi that never overflows: the number the text begins with (after blanks and a sign), 0 when
// it begins with none or the number does not fit 32 bits.
int AtoiChecked(const char* text);
// The two readers of a number that a text begins with. Only for stored formats whose readers
// take the leading number and ignore the rest (configuration values, font descriptions, grid
// cells the program wrote); what a user types, and every file line a user may have written, is
// read by the field rules of FieldReader.h, which refuse a text that is not wholly a value.
// atof in the C locale: the number the text begins with, 0 when it begins with none.
double AtofC(const char* text);
// atoi without its undefined overflow: the number the text begins with (after blanks and a
// sign), held to the int range; 0 for none or null.
int AtoiC(const char* text);
// Cuts text at each separator into at most count pointers; count becomes the number set.
int SplitInPlace(char* text, char separator, char** pointers, int& count);
// "ABC" becomes "A B C"; destination holds 2 * strlen(source) bytes.
char* SpreadChars(const char* source, char* destination);
// "%d," per element; buffer holds 12 bytes per element and a terminator.
char* IntListToStr(const int* array, int count, char* buffer);
// Reads one number from the start of each comma-separated field into array, at most capacity
// of them; the count read.
int StrToIntList(const char* text, int* array, int capacity);
