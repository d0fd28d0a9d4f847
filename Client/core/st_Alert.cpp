/*
 * Stores alert items in the configuration and reads them back, one section per item id. The
 * symbol, the flags and the action id share the entry "SEC", which SaveState writes as
 * "symbol,flags,actionId" and LoadCfg splits again, so the two must change together. SaveState
 * leaves its write uncommitted; SaveCfg calls it ahead of its own commit.
 */
#include "st_Alert.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "TextHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Section(int id)
{
    return "ALERT" + std::to_string(id);
}

void CopyField(char* destination, std::size_t size, const char* source)
{
    std::snprintf(destination, size, "%s", source);
}

} // namespace

int st_Alert::SaveCfg() const
{
    CSystem& system = GetSystem();
    std::string section = Section(id);
    system.WriteCfgStr(section.c_str(), "ALERTNAME", name);
    SaveState();
    system.WriteCfgStr(section.c_str(), "CONDST", condition);
    system.WriteCfgStr(section.c_str(), "SNDFILE", soundFile);
    system.CommitCfg();
    return 1;
}

int st_Alert::SaveState() const
{
    char sec[64];
    std::snprintf(sec, sizeof sec, "%s,%d,%d", symbol, flags, actionId);
    GetSystem().WriteCfgStr(Section(id).c_str(), "SEC", sec);
    return 1;
}

int st_Alert::LoadCfg(int alertId)
{
    CSystem& system = GetSystem();
    id = alertId;
    std::string section = Section(alertId);
    CopyField(name, sizeof name, system.ReadCfgStr(section.c_str(), "ALERTNAME"));
    CopyField(condition, sizeof condition, system.ReadCfgStr(section.c_str(), "CONDST"));
    CopyField(soundFile, sizeof soundFile, system.ReadCfgStr(section.c_str(), "SNDFILE"));

    // The longest entry is a 19-character symbol, two 11-character integers and two commas: 43
    // characters, which fits with its terminator.
    char sec[50];
    CopyField(sec, sizeof sec, system.ReadCfgStr(section.c_str(), "SEC"));
    char* fields[3] = {sec, nullptr, nullptr};
    // A missing comma leaves that field and those after it null: "ABC,369" gives "ABC", "369" and
    // null.
    for (int i = 1; i < 3; ++i)
    {
        char* comma = fields[i - 1] ? std::strchr(fields[i - 1], ',') : nullptr;
        if (comma)
        {
            *comma = '\0';
            fields[i] = comma + 1;
        }
    }
    CopyField(symbol, sizeof symbol, fields[0]);
    flags = AtoiChecked(fields[1]);
    actionId = AtoiChecked(fields[2]);
    return 1;
}

int st_Alert::DeleteCfg() const
{
    Tovalin_GetCfg()->RmByID(Section(id).c_str());
    GetSystem().CommitCfg();
    return 1;
}
