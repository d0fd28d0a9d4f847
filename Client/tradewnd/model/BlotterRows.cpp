#include "BlotterRows.h"

int BlotterRows::Find(std::int32_t id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? -1 : static_cast<int>(it->second.slot - m_first + 1);
}

std::int32_t BlotterRows::IdAt(int row) const
{
    return row >= 1 && row <= Count() ? m_order[static_cast<size_t>(row - 1)]->id : 0;
}

void BlotterRows::Insert(int row, std::int32_t id)
{
    if (const int shown = Find(id); shown > 0)
    {
        Remove(shown);
        if (row > shown)
            --row;
    }
    const int count = Count();
    if (row < 1 || row > count + 1)
        row = count + 1;
    const size_t at = static_cast<size_t>(row - 1);
    if (at < static_cast<size_t>(count) - at)
    {
        // The rows above move up a slot, and the first slot with them.
        for (size_t i = 0; i < at; ++i)
            --m_order[i]->slot;
        --m_first;
    }
    else
    {
        for (size_t i = at; i < m_order.size(); ++i)
            ++m_order[i]->slot;
    }
    Entry& entry = m_entries[id];
    entry = Entry{id, m_first + static_cast<std::int64_t>(at)};
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(at), &entry);
}

void BlotterRows::Remove(int row)
{
    if (row < 1 || row > Count())
        return;
    const size_t at = static_cast<size_t>(row - 1);
    const std::int32_t id = m_order[at]->id;
    if (at < m_order.size() - 1 - at)
    {
        for (size_t i = 0; i < at; ++i)
            ++m_order[i]->slot;
        ++m_first;
    }
    else
    {
        for (size_t i = at + 1; i < m_order.size(); ++i)
            --m_order[i]->slot;
    }
    m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(at));
    m_entries.erase(id);
}

void BlotterRows::Clear()
{
    m_order.clear();
    m_entries.clear();
    m_first = 0;
}

int BlotterRows::SortedPosition(const std::function<int(int row)>& compare) const
{
    const int last = Count();
    if (last == 0 || compare(1) < 0)
        return 1;
    if (compare(last) >= 0)
        return last + 1;
    // The record sorts at or after row low and before row high; the gap closes on the first
    // row it sorts before, so it lands after every row equal to it.
    int low = 1;
    int high = last;
    while (high - low > 1)
    {
        const int mid = low + (high - low) / 2;
        if (compare(mid) < 0)
            high = mid;
        else
            low = mid;
    }
    return high;
}
