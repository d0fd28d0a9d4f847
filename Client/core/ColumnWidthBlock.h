#pragma once
// The column widths of a list window as its desktop layout block carries them after the
// window base's block: int32 count n, then n int32 widths in grid order, little-endian. Any
// thread.

#include <cstddef>
#include <vector>

// A column width read from a desktop: kept when a column can take it, else -1.
int CheckedColumnWidth(int width);

struct ColumnWidthBlock
{
    // -1: not a width a column can take.
    std::vector<int> widths;

    // The bytes written; 0 when max bytes cannot hold them.
    int Write(void* buffer, std::size_t max) const;
    // The count and its widths when they all lie within length (else no widths, and the
    // reader stops at the count): the bytes used.
    int Read(const void* block, std::size_t length);
};
