#pragma once
// Which grid row shows which record: the record keys of the data rows in shown order and a
// hash from key to row, kept across insertions at either end, removals and sorts, so an event
// finds its row without scanning column 0. Row numbers start at kFirstRow (row 0 is the
// heading). A row inserted on top or appended costs one hash entry; a removal renumbers the
// shorter side. GUI thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key = std::int32_t> class MgmtRowIndex
{
public:
    static constexpr int kFirstRow = 1;

    int Count() const { return static_cast<int>(m_keys.size()); }
    // The row of key, or -1.
    int Find(const Key& key) const
    {
        auto it = m_seq.find(key);
        return it == m_seq.end() ? -1 : static_cast<int>(it->second - m_base) + kFirstRow;
    }
    // The key of a data row; the row must exist.
    const Key& KeyAt(int row) const { return m_keys[static_cast<std::size_t>(row - kFirstRow)]; }
    bool HasRow(int row) const { return row >= kFirstRow && row < kFirstRow + Count(); }

    // A new key (not yet in the index) on top; its row.
    int InsertTop(const Key& key)
    {
        m_keys.push_front(key);
        m_seq[key] = --m_base;
        return kFirstRow;
    }
    // A new key at the end; its row.
    int Append(const Key& key)
    {
        m_seq[key] = m_base + Count();
        m_keys.push_back(key);
        return kFirstRow + Count() - 1;
    }
    // Takes a data row out; the rows below move up.
    void Remove(int row)
    {
        const std::size_t at = static_cast<std::size_t>(row - kFirstRow);
        m_seq.erase(m_keys[at]);
        if (at < m_keys.size() / 2)
        {
            // The rows above keep their numbers: their sequence and the base both move.
            for (std::size_t i = 0; i < at; ++i)
                ++m_seq[m_keys[i]];
            ++m_base;
            m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(at));
        }
        else
        {
            for (std::size_t i = at + 1; i < m_keys.size(); ++i)
                --m_seq[m_keys[i]];
            m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    void Clear()
    {
        m_keys.clear();
        m_seq.clear();
        m_base = 0;
    }
    // The rows were reordered (a sort): keys holds every key in the new shown order.
    void Reorder(std::vector<Key> keys)
    {
        Clear();
        m_seq.reserve(keys.size());
        for (Key& key : keys)
            Append(std::move(key));
    }

private:
    std::deque<Key> m_keys;
    // Row = sequence - base + kFirstRow; a row on top takes base - 1.
    std::unordered_map<Key, std::int64_t> m_seq;
    std::int64_t m_base = 0;
};
