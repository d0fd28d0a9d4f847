#pragma once
// The rows of the hotkey configuration list and their way to and from a hotkey store: a row
// is one entry (NAME = the entry's KEY part, KEY = its ID part, the key name; Command(s) =
// its value). Plain data; GUI thread.

#include <string>
#include <vector>

class CCfgFile;

struct HotKeyRow
{
    std::string name;
    std::string key;
    std::string script;
};

// The store's entries in its own enumeration order.
std::vector<HotKeyRow> ReadHotKeyRows(CCfgFile& store);
// Empties store and sets every row in list order; a row with an empty script is dropped.
void WriteHotKeyRows(const std::vector<HotKeyRow>& rows, CCfgFile& store);
// True when some row already has key (exact, case-sensitive).
bool IsHotKeyUsed(const std::vector<HotKeyRow>& rows, const std::string& key);
// The part after the last folder separator.
std::string HotKeyFileName(const std::string& path);
