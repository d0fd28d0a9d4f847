/*
 * Stores a position window's layout as a block of 32-bit numbers and reads it back, including
 * older forms. Write puts out the show flags, the counted column ids and the counted widths. Read
 * chooses by version: the oldest form has widths only, the next adds show flags and a fixed table
 * of grid columns, and the newest has the id list. The has flags tell the caller which parts were
 * read, since a block can fail after some of them.
 */
#include "PositionLayoutBlock.h"

#include "ColumnWidthBlock.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "PositionColumns.h"

#include <algorithm>
#include <map>

namespace {

bool HasInts(const platform::LeReader& in, int count)
{
    // A negative count is refused before the cast, which would turn it into a huge size.
    return count >= 0 && in.Remaining() >= static_cast<std::size_t>(count) * 4;
}

// The old block's grid column of each id into ids in grid order; false when two ids claim
// one column or a column is out of range.
bool ConvertOldColumns(const int (&columns)[PositionLayoutBlock::kOldIds], std::vector<int>& ids)
{
    // The map is sorted by grid column, which gives the ids in display order. If id 1 is in column
    // 2, id 2 in column 0 and the rest are negative (not shown), ids becomes 2, 1.
    std::map<int, int> byColumn;
    for (int id = 1; id <= PositionLayoutBlock::kOldIds; ++id)
    {
        const int column = columns[id - 1];
        if (column < 0)
            continue;
        if (column >= PositionColumns::kMaxIds || byColumn.count(column) != 0)
            return false;
        // An id above kCount has its column checked but is not carried over.
        if (id <= PositionColumns::kCount)
            byColumn[column] = id;
    }
    ids.clear();
    for (const auto& [column, id] : byColumn)
        ids.push_back(id);
    return true;
}

} // namespace

int PositionLayoutBlock::Write(void* buffer, std::size_t max) const
{
    platform::LeWriter out(buffer, max);
    out.I32(showFlags);
    // The written count and the loop use the same capped number; otherwise a reader would take
    // leftover ids for the width count.
    const int idCount = std::min<int>(static_cast<int>(ids.size()), kMaxIds);
    out.I32(idCount);
    for (int i = 0; i < idCount; ++i)
        out.I32(ids[static_cast<std::size_t>(i)]);
    out.I32(static_cast<int>(widths.size()));
    for (int width : widths)
        out.I32(width);
    // Three ids and three widths take 36 bytes. If the buffer is too small the result is 0, not a
    // partial length.
    return out.Ok() ? static_cast<int>(out.Position()) : 0;
}

int PositionLayoutBlock::Read(const void* block, std::size_t length, int version, bool* ok)
{
    platform::LeReader in(block, length);
    const auto finish = [&](bool good) {
        if (ok)
            *ok = good;
        // The result is the number of bytes consumed, also on failure, so callers need ok to tell
        // the two apart. It is kept within the block's length.
        return static_cast<int>(std::min(in.Position(), length));
    };
    if (version >= kShowVersion)
    {
        if (!HasInts(in, 1))
            return finish(false);
        showFlags = in.I32();
        // Set at once: if the ids turn out bad, the show flags still count as read.
        hasShow = true;
        if (version >= kIdVersion)
        {
            const int count = in.I32();
            // The whole list must be present before the loop starts, so a wrong count cannot run
            // past the block.
            if (!in.Ok() || count > kMaxIds || !HasInts(in, count))
                return finish(false);
            // Filled aside, so a bad id leaves the ids already in the object unchanged.
            std::vector<int> read;
            for (int i = 0; i < count; ++i)
            {
                const int id = in.I32();
                if (id < 1 || id > PositionColumns::kCount)
                    return finish(false);
                // A column shows once: a repeated id is dropped.
                if (std::find(read.begin(), read.end(), id) == read.end())
                    read.push_back(id);
            }
            ids = read;
        }
        else
        {
            if (!HasInts(in, kOldIds))
                return finish(false);
            int columns[kOldIds];
            for (int& column : columns)
                column = in.I32();
            if (!ConvertOldColumns(columns, ids))
                return finish(false);
        }
        hasIds = true;
    }
    const int count = in.I32();
    if (!in.Ok() || count < 0 || count > kMaxWidths || !HasInts(in, count))
        return finish(false);
    widths.clear();
    for (int i = 0; i < count; ++i)
        widths.push_back(CheckedColumnWidth(in.I32()));
    hasWidths = true;
    return finish(true);
}
