#pragma once
// The user-defined symbol list of a market viewer view: configuration id "MKTMDSYM%d", one
// entry per row, key "%03d" (the row number 1-100), value the symbol. GUI thread.

#include <string>
#include <utility>
#include <vector>

class MktViewUserList
{
public:
    static constexpr int kMaxRows = 100;

    // The saved (row, symbol) pairs of view n, in the store's order: rows 1-100 with a
    // symbol; other keys and empty values are passed over.
    static std::vector<std::pair<int, std::string>> Load(int n);
    // Replaces the list of view n: rows[k] is row k + 1; each trimmed, non-empty symbol is
    // written under its row number.
    static void Save(int n, const std::vector<std::string>& rows);
    static std::string Id(int n);
};
