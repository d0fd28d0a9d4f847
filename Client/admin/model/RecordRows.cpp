/*
 * Turns list rows into tab-separated export lines and decides which records pass a filter and
 * which columns a change touches. BranchOfText and StatusOfFilterText turn box texts into the kind
 * of numbers MatchRecordFilter compares. The functions here keep no state between calls.
 */
#include "RecordRows.h"

#include "st_Branch.h"

#include <algorithm>
#include <cstring>

std::int32_t BranchOfText(const std::string& text, std::int32_t none)
{
    // For blanks alone the search gives npos; min caps it at the size, because substr throws
    // beyond that.
    std::string code = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    if (code.empty())
        return none;
    const st_Branch* branch = GetBranchByCode(code.c_str());
    return branch ? branch->BranchId : 0;
}

void AppendExportField(std::string& line, const std::string& text)
{
    for (char c : text)
        line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

std::string ExportColumns(std::span<const std::string> row, std::span<const int> columns,
                          bool endTab)
{
    std::string line;
    for (std::size_t n = 0; n < columns.size(); ++n)
    {
        if (n > 0)
            line += '\t';
        // The column numbers are not range-checked, so each must index row.
        AppendExportField(line, row[static_cast<std::size_t>(columns[n])]);
    }
    if (endTab)
        line += '\t';
    line += "\r\n";
    return line;
}

bool ColumnInChangeMask(std::span<const ColumnBit> columns, int idColumn, int column,
                        std::uint32_t mask)
{
    for (const ColumnBit& entry : columns)
    {
        // The first entry for a column decides, even for idColumn.
        if (entry.column == column)
            return (mask & (1u << entry.bit)) != 0;
    }
    return column == idColumn;
}

int StatusOfFilterText(const std::string& text)
{
    if (text == "Open")
        return 1;
    if (text == "Close")
        return 2;
    if (text == "Deleted")
        return 3;
    return 0;
}

bool MatchRecordFilter(std::int32_t branch, int status, const std::string& prefix,
                       std::int32_t flags, std::int32_t recordBranch, const char* name,
                       std::int32_t logonFlags)
{
    if ((logonFlags & 0xC) == 0 && (flags & 0xC) == 0x8)
        return false;
    if (branch != -1 && branch != recordBranch)
        return false;
    const std::int32_t bits = flags & 3;
    // Low bits of 3 pass only status 0 or 3: Open needs exactly 1, Close exactly 0.
    if ((status == 1 && bits != 1) || (status == 2 && bits != 0) ||
        (status == 3 && (bits & 2) == 0))
        return false;
    // Case counts in this comparison.
    return prefix.empty() || std::strncmp(name, prefix.c_str(), prefix.size()) == 0;
}
