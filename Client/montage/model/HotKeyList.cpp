/*
 * Moves hotkey entries between a store and a plain list of rows, so callers can change and check
 * the list in memory and replace the store's content in one go.
 */
#include "HotKeyList.h"

#include "CCfgFile.h"

#include <algorithm>

std::vector<HotKeyRow> ReadHotKeyRows(CCfgFile& store)
{
    std::vector<HotKeyRow> rows;
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    // The pointers may come back null, and a std::string must not be built from null, so null
    // becomes empty.
    for (CfgPosition pos = store.EnumFirst(&id, &key, &value); pos != nullptr;
         pos = store.EnumNext(pos, &id, &key, &value))
        rows.push_back(
            {key != nullptr ? key : "", id != nullptr ? id : "", value != nullptr ? value : ""});
    return rows;
}

void WriteHotKeyRows(const std::vector<HotKeyRow>& rows, CCfgFile& store)
{
    // Clearing first keeps entries that have left the list from surviving.
    store.RmAll();
    for (const HotKeyRow& row : rows)
        store.Set(row.key.c_str(), row.name.c_str(), row.script.c_str());
}

bool IsHotKeyUsed(const std::vector<HotKeyRow>& rows, const std::string& key)
{
    return std::any_of(rows.begin(), rows.end(),
                       [&](const HotKeyRow& row) { return row.key == key; });
}

std::string HotKeyFileName(const std::string& path)
{
    // A path that ends in a separator gives an empty name.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
