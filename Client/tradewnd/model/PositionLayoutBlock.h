#pragma once
// The position window's part of its desktop entry, after the window base's block,
// little-endian int32s: from desktop version 2 the show flags and the column ids (from
// version 6 a count of at most 19 and the ids 1 to 17; before it the grid column of each of
// the ids 1 to 18, -1 when hidden); then for every version a count of at most 20 and that
// many widths in grid order. A count or id out of range or beyond the bytes left damages the
// block: what was read before it stays. Any thread.

#include <cstddef>
#include <vector>

struct PositionLayoutBlock
{
    static constexpr int kMaxIds = 19;
    static constexpr int kMaxWidths = 20;
    static constexpr int kOldIds = 18;
    static constexpr int kShowVersion = 2;
    static constexpr int kIdVersion = 6;

    int showFlags = 0;
    std::vector<int> ids;
    // As read: -1 for a width no column can take.
    std::vector<int> widths;
    bool hasShow = false;
    bool hasIds = false;
    bool hasWidths = false;

    // The bytes written (at the newest version); 0 when max cannot hold them.
    int Write(void* buffer, std::size_t max) const;
    // The bytes used; false in ok when the block is damaged.
    int Read(const void* block, std::size_t length, int version, bool* ok);
};
