#pragma once

#include "CCritLock.h"

// Empties a store of owned records: every value goes to release, then every node is removed,
// all under the store's lock. Returns the count of records released.
namespace core {

template <class Map, class Release> int FreeRecords(Map& store, Release release)
{
    ScopedLock<Map> hold(store);
    for (auto* node = store.GetFirst(); node; node = store.GetNext(node))
        release(node->value);
    return store.RemoveAll();
}

template <class Map> int FreeRecords(Map& store)
{
    return FreeRecords(store, [](auto* record) { delete record; });
}

} // namespace core
