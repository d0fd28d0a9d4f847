#pragma once
// The load and free skeleton of the managers whose items each live in a numbered section of
// the configuration ("ALERT12", "PDO3"): an entry key marks such a section, and each item
// reads its own section with LoadCfg(number). GUI thread.

#include "CCfgFile.h"
#include "CLockedIntMap.h"

#include <cstddef>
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

// The sections holding key, numbered by the id's text after its first prefixLength characters.
std::vector<int> FindCfgSections(const char* key, std::size_t prefixLength);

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

// Deletes every item and empties the map.
template <class T> void DeleteCfgItems(CLockedIntMap<T*>& items)
{
    for (auto* node = items.GetFirst(); node; node = items.GetNext(node))
        delete node->value;
    items.RemoveAll();
}
