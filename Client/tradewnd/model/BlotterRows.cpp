#include "BlotterRows.h"

#include <algorithm>

int BlotterRows::Find(std::int32_t id) const
{
    auto it = m_where.find(id);
    if (it == m_where.end())
        return -1;
    const Block& block = *it->second;
    const auto at = std::find(block.items.begin(), block.items.end(), id);
    return static_cast<int>(block.start + static_cast<std::size_t>(at - block.items.begin()) + 1);
}

std::int32_t BlotterRows::IdAt(int row) const
{
    return row >= 1 && row <= Count() ? m_ids[static_cast<std::size_t>(row - 1)] : 0;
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
    m_ids.insert(static_cast<std::size_t>(row - 1), id);
}

void BlotterRows::Remove(int row)
{
    if (row < 1 || row > Count())
        return;
    m_where.erase(m_ids[static_cast<std::size_t>(row - 1)]);
    m_ids.erase(static_cast<std::size_t>(row - 1));
}

void BlotterRows::Clear()
{
    m_ids.clear();
    m_where.clear();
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
