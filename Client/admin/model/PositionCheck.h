#pragma once
// What the position check decides: the account filter, the system's overnight positions
// collected for one comparison, the comparison of a position file's lines with them into the
// three lists (mismatches, only in the system, only in the file), the report of those lists
// and the corrections of the system's overnight positions made from their rows. Rows are the
// grids' cell texts; corrections go out through the order session. GUI thread.

#include "PositionFile.h"
#include "st_Account.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class PositionCheck
{
public:
    using Row = std::vector<std::string>;

    // The lists' columns.
    enum MismatchColumn
    {
        kMisAcc,
        kMisSec,
        kMisType,
        kMisOur,
        kMisTheir,
        kMisAvg
    };
    enum SystemColumn
    {
        kSysAcc,
        kSysSec,
        kSysType,
        kSysOur
    };
    enum FileColumn
    {
        kFileAcc,
        kFileSec,
        kFileType,
        kFileTheir,
        kFilePrice
    };

    enum class List
    {
        Mismatch,
        SystemOnly,
        FileOnly
    };

    // Field masks of a correction: account, symbol, type, field 3 and the initial shares;
    // with the initial average cost.
    static constexpr std::uint32_t kSharesMask = 31;
    static constexpr std::uint32_t kSharesCostMask = 63;

    struct Options
    {
        bool include = false; // the filter lists the accounts compared, else those left out
        bool showAll = false; // "Show Accounts even not in system"
        bool avgCost = false; // "AvgCost"
    };

    // The filter file's text ("" for a missing file): the first token of each line (blank,
    // ';' or ',' ends it) names an account; one beginning with '#' is a comment.
    void LoadAccFilter(std::string_view text);
    const std::set<std::string>& AccFilter() const { return m_filter; }
    bool Passes(const std::string& account) const;

    // Copies every overnight position (initial shares not 0) of an existing, non-training
    // account that passes the filter.
    void CollectPositions();
    // The collected copy of that account, symbol (exact text) and type; null when none.
    const st_Position* FindPosition(const std::string& account, const char* symbol, int type) const;

    // Collects the system's positions under the filter text and options and compares the
    // file's lines with them; the three lists are rebuilt. kind decides the saved-positions
    // rules.
    void Compare(PositionFile::Kind kind, const PositionFile& file, std::string_view filterText,
                 const Options& options);

    std::vector<Row> mismatches;
    std::vector<Row> systemOnly;
    std::vector<Row> fileOnly;

    // The report's bytes: "MisMatch:", "We have:" and "We Missed:" with a line per row.
    static std::string MismatchReport(const std::vector<Row>& mismatch,
                                      const std::vector<Row>& system, const std::vector<Row>& file);

    // May the logged-on trader correct positions: an Admin of no branch.
    static bool HasAuthority();
    // The position a row of a list stands for; false when it cannot be built. A file-only row
    // of an unknown account adds "insert Position:Can not find account %s" to messages.
    static bool RowToUpdate(List list, const Row& row, st_Position& position,
                            std::vector<std::string>* messages = nullptr);
    // Sends the positions of the rows ("Update", "Delete" or "Insert" by list), in order;
    // rows that cannot be built are left out (a file-only one with "Error in Insert Positon").
    // The count sent; messages gets what to show.
    static int SendRows(List list, const std::vector<Row>& rows, bool avgCost,
                        std::vector<std::string>& messages);

private:
    void Reset();

    Options m_options;
    std::set<std::string> m_filter;
    std::map<std::string, std::vector<st_Position>> m_positions;
};
