#pragma once
// The rows of the trader and account choosers: one per record of the trader or account
// store, in store order, deleted records left out. Column 0 is empty and the row carries the
// record's id. GUI thread (reads the stores).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ChooserRow
{
    std::int32_t id = 0;
    std::array<std::string, 6> cells;
};

class ChooserRows
{
public:
    static constexpr int kColumns = 6;

    static std::array<std::string, 6> TraderHeadings();
    static std::array<std::string, 6> AccountHeadings();
    static std::vector<ChooserRow> Traders();
    static std::vector<ChooserRow> Accounts();
    // "code:name" of the branch, or its id as a number when there is no such branch.
    static std::string BranchText(std::int32_t branchId);
};
