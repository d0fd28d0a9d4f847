/*
 * Carries a numbered symbol list to and from the configuration store. A row's number lives in its
 * key, so Save can leave out blank rows without moving the others. Load walks the whole store and
 * picks its entries by the id that Id builds.
 */
#include "MktViewUserList.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "TextHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string MktViewUserList::Id(int n)
{
    return "MKTMDSYM" + std::to_string(n);
}

std::vector<std::pair<int, std::string>> MktViewUserList::Load(int n)
{
    std::vector<std::pair<int, std::string>> rows;
    CCfgFile* cfg = Tovalin_GetCfg();
    if (cfg == nullptr)
        return rows;
    const std::string list = Id(n);
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition pos = cfg->EnumFirst(&id, &key, &value); pos;
         pos = cfg->EnumNext(pos, &id, &key, &value))
    {
        if (list != id || value == nullptr || value[0] == '\0')
            continue;
        std::int32_t row = 0;
        if (key != nullptr && core::ReadWhole(key, 1, kMaxRows, row))
            rows.emplace_back(row, value);
    }
    return rows;
}

void MktViewUserList::Save(int n, const std::vector<std::string>& rows)
{
    const std::string list = Id(n);
    // Old entries go first; otherwise rows that are now blank or past the end would come back on
    // the next Load.
    if (CCfgFile* cfg = Tovalin_GetCfg())
        cfg->RmByID(list.c_str());
    CSystem& system = GetSystem();
    for (size_t i = 0; i < rows.size() && i < kMaxRows; ++i)
    {
        const std::string symbol = Trimmed(rows[i]);
        if (symbol.empty())
            continue;
        char key[16];
        // Rows "A", "", "B" give the keys 001 and 003, so B stays on row 3.
        std::snprintf(key, sizeof key, "%03d", static_cast<int>(i + 1));
        system.WriteCfgStr(list.c_str(), key, symbol.c_str());
    }
    system.CommitCfg();
}
