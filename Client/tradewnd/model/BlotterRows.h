#pragma once
// Which record each body row of a blotter shows, and the row of each record id, kept on every
// insert and delete so that a notice finds its row without a scan. Rows are numbered as the
// grid numbers them, the first body row being 1. Each id holds a slot number that grows
// down the rows; row = slot - first slot + 1. An insert or delete renumbers only the rows on
// its shorter side, so rows come and go at the top or the bottom in constant time. Also
// finds where a record goes when the rows are kept sorted. GUI thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>

class BlotterRows
{
public:
    // The row of the id; -1 when none shows it.
    int Find(std::int32_t id) const;
    // The id of a body row; 0 for a row that does not exist.
    std::int32_t IdAt(int row) const;
    // Body rows.
    int Count() const { return static_cast<int>(m_order.size()); }
    // The id now shows at row (1 to Count() + 1; anything else appends); the rows from
    // there move down. An id already shown is moved.
    void Insert(int row, std::int32_t id);
    // The row is gone; the rows below move up.
    void Remove(int row);
    void Clear();

    // Where a new record goes among sorted rows: before the first row it sorts before, so
    // after every row equal to it; Count() + 1 when it sorts before none. compare(row) is
    // negative when the new record sorts before the record of the row, 0 when equal, positive
    // after. A binary search: the rows must be sorted by compare.
    int SortedPosition(const std::function<int(int row)>& compare) const;

private:
    struct Entry
    {
        std::int32_t id;
        std::int64_t slot;
    };

    std::unordered_map<std::int32_t, Entry> m_entries;
    // The entries in row order (pointers into m_entries, whose nodes stay put).
    std::deque<Entry*> m_order;
    std::int64_t m_first = 0;
};
