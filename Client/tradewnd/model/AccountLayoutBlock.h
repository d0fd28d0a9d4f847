#pragma once
// The account window's part of its desktop entry, after the window base's block: int32 count,
// that many int32 column widths in grid order, then from desktop version 13 the int32 flag
// word; little-endian. A count beyond 40 or beyond the bytes left damages the block: what was
// read before it stays. Any thread.

#include <cstddef>
#include <vector>

struct AccountLayoutBlock
{
    static constexpr int kMaxWidths = 40;
    static constexpr int kFlagVersion = 13;

    // As read: -1 for a width no column can take.
    std::vector<int> widths;
    int flag = 0;
    bool hasWidths = false;
    bool hasFlag = false;

    // The bytes written; 0 when max cannot hold them.
    int Write(void* buffer, std::size_t max, int version) const;
    // The bytes used; false in ok when the block is damaged.
    int Read(const void* block, std::size_t length, int version, bool* ok);
};
