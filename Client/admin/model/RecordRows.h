#pragma once
// What the account and trader editors' lists share: which columns a change rewrites, the
// export line of a row, the branch box's text, and the branch, status and name test of their
// filters. GUI thread.

#include <cstdint>
#include <span>
#include <string>

// The branch of a branch box's text (its code up to the ':', leading blanks dropped): none
// for an empty text, 0 for an unknown code.
std::int32_t BranchOfText(const std::string& text, std::int32_t none);
// Appends an export field: tabs and line ends inside it become blanks so the columns and
// lines hold.
void AppendExportField(std::string& line, const std::string& text);
// An export line of a row's texts: the columns given, tab-separated (and tab-ended when
// endTab), then CR LF.
std::string ExportColumns(std::span<const std::string> row, std::span<const int> columns,
                          bool endTab);

// The list column a record field fills, and the bit of the change mask that carries it.
struct ColumnBit
{
    int column;
    int bit;
};
// Whether a change under mask rewrites column: its field's bit is set, or it is the id
// column, which every change carries.
bool ColumnInChangeMask(std::span<const ColumnBit> columns, int idColumn, int column,
                        std::uint32_t mask);

// The status a filter's status box selects: 0 any, 1 Open, 2 Close, 3 Deleted.
int StatusOfFilterText(const std::string& text);
// The test the account and trader filters share, on a record's flag word (status in bits 0-1,
// "MTS Master"/"MTS Sub" in bits 2-3), branch and name: branch -1 and status 0 pass any, an
// empty prefix any name. logonFlags: the logged-on trader's flag word, whose bits 2-3 let it
// see "MTS Sub" records without "MTS Master".
bool MatchRecordFilter(std::int32_t branch, int status, const std::string& prefix,
                       std::int32_t flags, std::int32_t recordBranch, const char* name,
                       std::int32_t logonFlags);
