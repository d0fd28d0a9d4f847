#pragma once

#include "CCritLock.h"

#include <cstddef>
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
    auto* node = store.Upsert(
        key, [&] { return make(decoded); }, [&](R* stored) { stored->CopyFields(decoded, mask); });
    return node ? node->value : nullptr;
}

template <class Map, class R>
R* UpsertRecord(Map& store, decltype(Map::Node::key) key, const R& decoded, std::uint32_t mask)
{
    return UpsertRecord(store, key, decoded, mask, [](const R& r) { return new R(r); });
}

// A singly linked list of heap records, newest first, for the small record lists that are
// only ever added to and emptied whole. GUI thread; owns its records.
template <class R> class RecordChain
{
public:
    RecordChain() = default;
    ~RecordChain() { FreeAll(); }
    RecordChain(const RecordChain&) = delete;
    RecordChain& operator=(const RecordChain&) = delete;

    // Links a cleared record in at the head and returns it.
    R* AddHead()
    {
        auto* link = new Link{R{}, m_head};
        m_head = link;
        return &link->record;
    }
    // The first record, newest first, for which match is true; null when none.
    template <class Match> R* Find(Match match) const
    {
        for (Link* link = m_head; link; link = link->next)
            if (match(link->record))
                return &link->record;
        return nullptr;
    }
    template <class Visit> void ForEach(Visit visit) const
    {
        for (Link* link = m_head; link; link = link->next)
            visit(link->record);
    }
    // Deletes every record; returns how many there were.
    int FreeAll()
    {
        int count = 0;
        while (Link* link = m_head)
        {
            m_head = link->next;
            delete link;
            ++count;
        }
        return count;
    }

private:
    struct Link
    {
        R record;
        Link* next;
    };
    Link* m_head = nullptr;
};

} // namespace core
