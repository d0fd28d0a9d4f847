#pragma once

#include <cstddef>

// The compact option symbol: "+" root, '^' (call side flag 1) or '*' (0), one character each
// for year (2010 + base-36 digit), month (1-9, A-C) and day (1-9, A-V), then the strike.

bool IsOptionSymbol(const char* symbol);
// 0 (and an empty buffer) when the date cannot be written in one character per field.
int BuildOptionCode(char* buffer, std::size_t size, const char* root, int side, int year, int month,
                    int day, double strike);
// 0 when code is not an option code: no '+', no side, a root longer than rootSize - 1, fewer
// than three date characters after the side, or a date character out of its range.
int ParseOptionCode(const char* code, char* root, std::size_t rootSize, int& side, int& year,
                    int& month, int& day, double& strike);
