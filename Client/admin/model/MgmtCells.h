#pragma once
// Cell texts the management windows' column tables share: a record's fixed text field, numbers
// as the grids show them, trader and account names and server times. GUI thread (names are
// looked up in the stores).

#include <cstddef>
#include <cstdint>
#include <string>

struct MgmtCells
{
    // A fixed text field up to its terminator.
    static std::string Text(const char* field, std::size_t size);
    // "%g": six significant digits.
    static std::string G(double value);
    // "%.2f".
    static std::string Fixed2(double value);
    static std::string TraderName(std::int32_t traderId);
    static std::string AccountName(std::int32_t accountId);
    // A time of the server's day.
    static std::string Time(std::int32_t time);
};
