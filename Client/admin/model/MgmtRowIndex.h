#pragma once
// Which grid row shows which record: the record keys of the data rows in shown order and a
// hash from key to row, kept across insertions at either end, removals and sorts, so an event
// finds its row without scanning column 0. Row numbers start at kFirstRow (row 0 is the
// heading). Every key sits in a slot of a run that has room at both ends; a row's number is
// the count of live slots before its own, kept in a Fenwick tree, so finding a row, the key of
// a row, an insertion at either end and a removal anywhere all cost O(log rows) however many
// rows the window holds. The run is rebuilt when an end runs out of room or half its slots
// are dead, which costs O(rows) once per rows/2 changes. Each key may carry a value of the
// owner's (Payload) in its hash entry, so the owner keeps what it knows of a row without a
// hash of its own. GUI thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

struct MgmtNoPayload
{
};

template <class Key = std::int32_t, class Payload = MgmtNoPayload> class MgmtRowIndex
{
public:
    static constexpr int kFirstRow = 1;

    // The hash's entries come from nodes (an owner's pool, so that its rows' entries lie
    // together and go back at once).
    explicit MgmtRowIndex(std::pmr::memory_resource* nodes = std::pmr::get_default_resource())
        : m_slotOf(nodes)
    {
    }

    int Count() const { return m_count; }
    // The row of key, or -1.
    int Find(const Key& key) const
    {
        auto it = m_slotOf.find(key);
        return it == m_slotOf.end() ? -1 : m_live.CountBefore(it->second.slot) + kFirstRow;
    }
    // The payload of a data row's key; the row must exist.
    const Payload& PayloadAt(int row) const { return m_slotOf.find(KeyAt(row))->second.payload; }
    // The key of a data row; the row must exist.
    const Key& KeyAt(int row) const { return m_slots[SlotOfRow(row)]; }
    bool HasRow(int row) const { return row >= kFirstRow && row < kFirstRow + Count(); }

    // A new key (not yet in the index) on top, with its payload; its row.
    int InsertTop(const Key& key, const Payload& payload = {})
    {
        if (m_front == 0)
            Rebuild();
        Place(--m_front, key, payload);
        return kFirstRow;
    }
    // A new key at the end, with its payload; its row.
    int Append(const Key& key, const Payload& payload = {})
    {
        if (m_back == m_slots.size())
            Rebuild();
        Place(m_back++, key, payload);
        return kFirstRow + Count() - 1;
    }
    // Takes a data row out; the rows below move up.
    void Remove(int row)
    {
        const std::size_t slot = SlotOfRow(row);
        m_slotOf.erase(m_slots[slot]);
        m_alive[slot] = false;
        m_live.Add(slot, -1);
        --m_count;
        if (m_back - m_front > 2 * static_cast<std::size_t>(m_count) + kMinRoom)
            Rebuild();
    }
    // Every key goes, with every entry the hash holds from its nodes.
    void Clear()
    {
        m_slots.clear();
        m_alive.clear();
        m_live.Reset({});
        m_slotOf = KeyMap(m_slotOf.get_allocator());
        m_front = m_back = 0;
        m_count = 0;
    }
    // The rows were reordered (a sort): keys holds every key in the new shown order. The keys
    // keep their payloads.
    void Reorder(std::vector<Key> keys)
    {
        KeyMap entries = std::move(m_slotOf);
        Clear();
        m_slotOf = std::move(entries);
        Lay(std::move(keys));
    }
    // Room for rows more keys at the end before the run is laid out again (a fill that knows
    // how many rows it brings).
    void Reserve(std::size_t rows)
    {
        m_slotOf.reserve(m_slotOf.size() + rows);
        if (m_slots.size() - m_back >= rows)
            return;
        if (m_count == 0)
        {
            // Nothing to move: the run is laid out again in the storage it has.
            m_slots.assign(rows + 2 * kMinRoom, Key{});
            m_alive.assign(m_slots.size(), false);
            m_front = m_back = kMinRoom;
            m_live.Reset(m_alive);
            return;
        }
        Rebuild(rows);
    }

private:
    // Room left at each end of a rebuilt run, at least.
    static constexpr std::size_t kMinRoom = 16;

    // Counts of live slots: O(log n) to change one, to count those before a slot and to find
    // the n-th.
    class LiveCounts
    {
    public:
        void Reset(const std::vector<bool>& alive)
        {
            m_tree.assign(alive.size() + 1, 0);
            for (std::size_t i = 1; i < m_tree.size(); ++i)
            {
                m_tree[i] += alive[i - 1] ? 1 : 0;
                const std::size_t parent = i + (i & (~i + 1));
                if (parent < m_tree.size())
                    m_tree[parent] += m_tree[i];
            }
            m_top = 1;
            while (m_top * 2 < m_tree.size())
                m_top *= 2;
        }
        void Add(std::size_t slot, int delta)
        {
            for (std::size_t i = slot + 1; i < m_tree.size(); i += i & (~i + 1))
                m_tree[i] += delta;
        }
        int CountBefore(std::size_t slot) const
        {
            int count = 0;
            for (std::size_t i = slot; i > 0; i -= i & (~i + 1))
                count += m_tree[i];
            return count;
        }
        // The slot of the live slot that has n live slots before it.
        std::size_t Nth(int n) const
        {
            std::size_t at = 0;
            for (std::size_t step = m_top; step > 0; step /= 2)
            {
                if (at + step < m_tree.size() && m_tree[at + step] <= n)
                {
                    at += step;
                    n -= m_tree[at];
                }
            }
            return at;
        }

    private:
        std::vector<int> m_tree;
        std::size_t m_top = 1;
    };

    std::size_t SlotOfRow(int row) const { return m_live.Nth(row - kFirstRow); }

    void Place(std::size_t slot, const Key& key, const Payload& payload)
    {
        m_slots[slot] = key;
        m_alive[slot] = true;
        m_live.Add(slot, 1);
        m_slotOf[key] = Entry{slot, payload};
        ++m_count;
    }
    // The live keys, in shown order, laid out again with room at both ends (at least
    // backRoom at the back): each key keeps its entry in the hash, which learns its new slot.
    void Rebuild(std::size_t backRoom = 0)
    {
        const auto count = static_cast<std::size_t>(m_count);
        const std::size_t room = count / 2 + kMinRoom;
        std::vector<Key> laid(count + room + std::max(room, backRoom));
        std::vector<bool> alive(laid.size(), false);
        // Where each used slot went: the keys move in order.
        std::vector<std::size_t> moved(m_slots.size());
        std::size_t next = room;
        for (std::size_t slot = m_front; slot < m_back; ++slot)
        {
            if (!m_alive[slot])
                continue;
            moved[slot] = next;
            alive[next] = true;
            laid[next++] = std::move(m_slots[slot]);
        }
        for (auto& [key, entry] : m_slotOf)
            entry.slot = moved[entry.slot];
        m_slots = std::move(laid);
        m_alive = std::move(alive);
        m_front = room;
        m_back = next;
        m_live.Reset(m_alive);
    }
    // Lays keys out on an empty index, in that order (a key's entry kept when it has one).
    void Lay(std::vector<Key> keys)
    {
        const std::size_t room = keys.size() / 2 + kMinRoom;
        m_slots.assign(keys.size() + 2 * room, Key{});
        m_alive.assign(m_slots.size(), false);
        m_front = m_back = room;
        m_slotOf.reserve(keys.size());
        for (Key& key : keys)
        {
            m_slotOf[key].slot = m_back;
            m_alive[m_back] = true;
            m_slots[m_back++] = std::move(key);
        }
        m_count = static_cast<int>(keys.size());
        m_live.Reset(m_alive);
    }

    std::vector<Key> m_slots;
    std::vector<bool> m_alive;
    LiveCounts m_live;
    struct Entry
    {
        std::size_t slot = 0;
        Payload payload{};
    };
    using KeyMap = std::pmr::unordered_map<Key, Entry>;
    KeyMap m_slotOf;
    // The used slots: [m_front, m_back).
    std::size_t m_front = 0;
    std::size_t m_back = 0;
    int m_count = 0;
};
