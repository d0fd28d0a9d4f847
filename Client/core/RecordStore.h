#pragma once

#include "CCritLock.h"

#include <cstdint>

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

// The one store update of decoded records: the stored record of key takes the fields of mask,
// or a record made by make (a copy of the whole decoded record) is stored under key. Returns
// the stored record, or null when make gave none.
template <class Map, class R, class Make>
R* UpsertRecord(Map& store, decltype(Map::Node::key) key, const R& decoded, std::uint32_t mask,
                Make make)
{
    ScopedLock<Map> hold(store);
    if (auto* node = store.FindFirst(key))
    {
        node->value->CopyFields(decoded, mask);
        return node->value;
    }
    R* stored = make(decoded);
    if (stored)
        store.Add(key, stored);
    return stored;
}

template <class Map, class R>
R* UpsertRecord(Map& store, decltype(Map::Node::key) key, const R& decoded, std::uint32_t mask)
{
    return UpsertRecord(store, key, decoded, mask, [](const R& r) { return new R(r); });
}

} // namespace core
