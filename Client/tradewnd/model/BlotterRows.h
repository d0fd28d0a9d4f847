#pragma once
// Which record each body row of a blotter shows, and the row of each record id, kept on every
// insert and delete so that a notice finds its row without a scan of the rows. Rows are
// numbered as the grid numbers them, the first body row being 1. The ids are kept in blocks
// of a few hundred rows and each id knows its block, so finding a row, inserting and deleting
// anywhere cost about the same at 100,000 rows as at 10,000. Also finds where a record goes
// when the rows are kept sorted. GUI thread.

#include "BlockList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

class BlotterRows
{
public:
    BlotterRows() = default;
    // The block list tells this object's own map where each id is.
    BlotterRows(const BlotterRows&) = delete;
    BlotterRows& operator=(const BlotterRows&) = delete;

    // The row of the id; -1 when none shows it.
    int Find(std::int32_t id) const;
    // The id of a body row; 0 for a row that does not exist.
    std::int32_t IdAt(int row) const;
    // Body rows.
    int Count() const { return static_cast<int>(m_ids.size()); }
    // The id now shows at row (1 to Count() + 1; anything else appends); the rows from
    // there move down. An id already shown is moved.
    void Insert(int row, std::int32_t id);
    // The row is gone; the rows below move up.
    void Remove(int row);
    void Clear();
    // Room for count more ids, so that a fill's rows find the index grown already.
    void Reserve(std::size_t count) { m_where.reserve(m_where.size() + count); }

    // Where a new record goes among sorted rows: before the first row it sorts before, so
    // after every row equal to it; Count() + 1 when it sorts before none. compare(row) is
    // negative when the new record sorts before the record of the row, 0 when equal, positive
    // after. A binary search: the rows must be sorted by compare.
    int SortedPosition(const std::function<int(int row)>& compare) const;

private:
    using Block = platform::ListBlock<std::int32_t>;
    using Where = std::unordered_map<std::int32_t, const Block*>;
    // Keeps the block of every id placed.
    struct Track
    {
        Where* where;
        void operator()(std::int32_t id, const Block* block) const { (*where)[id] = block; }
    };
    using Ids = platform::BlockList<std::int32_t, Track>;

    // The block of each shown id.
    Where m_where;
    Ids m_ids{Track{&m_where}};
};
