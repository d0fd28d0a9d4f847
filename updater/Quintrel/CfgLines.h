#pragma once
// Configuration files as the store's reader sees them: a sequence of records, each an entry
// line with the continuation lines of its long value ("~ N:"), or a line that is no entry.
// Edits work on records, so a long value goes with its entry. Plain functions.

#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

struct CfgRecord
{
    std::string bytes;  // as in the file, line ends included
    std::string prefix; // "ID:KEY:" of an entry; empty for other lines
};

// Cuts text into records exactly where the store's reader would.
std::vector<CfgRecord> SplitCfgRecords(std::string_view text);
// The records again, every line ending in CR LF.
std::string JoinCfgRecords(const std::vector<CfgRecord>& records);
// The text up to and including the item's second ':'; empty when it has fewer.
std::string CfgPrefix(std::string_view item);
// An item the reader takes back as one entry: "ID:KEY:VALUE" on one line that holds all the
// value it announces.
bool IsWholeCfgItem(std::string_view item);

} // namespace quintrel
