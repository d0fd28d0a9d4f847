#pragma once
// The load and free skeleton of the managers whose items each live in a numbered section of
// the configuration ("ALERT12", "PDO3"): an entry key marks such a section, and each item
// reads its own section with LoadCfg(number). GUI thread.

#include "CCfgFile.h"
#include "CLockedIntMap.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <set>
#include <vector>

// The section numbers of one walk over the process-wide store: numberOf(id, key) gives the
// number of the section an entry belongs to, or 0 for an entry of no such section. They are
// collected before anything is loaded, since loading reads the store, which must not change
// under the walk; a section may be listed more than once.
template <class NumberOf> std::vector<int> FindCfgSections(NumberOf numberOf)
{
    std::vector<int> numbers;
    CCfgFile& cfg = *Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition at = cfg.EnumFirst(&id, &key, &value); at;
         at = cfg.EnumNext(at, &id, &key, &value))
    {
        if (int n = numberOf(id, key))
            numbers.push_back(n);
    }
    return numbers;
}

// The number of a section named prefix and a positive decimal (no sign, no leading zero) of
// at most limit; 0 for any other name.
int CfgSectionNumber(const char* id, const char* prefix, int limit);
// The sections named prefix and a number below 2^31 - 1 that hold key: numbering items by
// them never takes the next id past the 32-bit range.
std::vector<int> FindCfgSections(const char* key, const char* prefix);

// The numbers of every section named prefix and a positive 32-bit number, whatever its keys,
// each once, in ascending order.
std::vector<int> FindNumberedSections(const char* prefix);

// Moves next past id (a positive id; next stops at the top of the 32-bit range).
void PassId(int& next, int id);

// Makes, loads and adds an item for each number above 0 that items does not hold yet; nextId,
// when given, is moved past every number loaded.
template <class T>
void LoadCfgItems(CLockedIntMap<T*>& items, const std::vector<int>& numbers, int* nextId = nullptr)
{
    for (int n : numbers)
    {
        if (n <= 0 || items.Find(n))
            continue;
        auto* item = new T;
        item->LoadCfg(n);
        items.Add(n, item);
        if (nextId && n >= *nextId)
            *nextId = n + 1;
    }
}

// The next id of items numbered from 1 up: next, which then moves on. Once next has reached
// the top of the 32-bit range it stays there, and the lowest id not in taken() is given:
// taken gathers the ids held and those that stored records name, only then.
int NextFreeId(int& next, const std::function<std::set<int>()>& taken);

// Adds the keys of items to ids.
template <class T> void AddKeys(CLockedIntMap<T*>& items, std::set<int>& ids)
{
    for (auto* node = items.GetFirst(); node; node = items.GetNext(node))
        ids.insert(node->key);
}

// Deletes every item and empties the map.
template <class T> void DeleteCfgItems(CLockedIntMap<T*>& items)
{
    for (auto* node = items.GetFirst(); node; node = items.GetNext(node))
        delete node->value;
    items.RemoveAll();
}
