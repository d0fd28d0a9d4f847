/*
 * Stores column widths as a count and 32-bit values and reads them back, passing each value read
 * through CheckedColumnWidth, so that one out of range becomes -1 and the later columns keep their
 * places.
 */
#include "ColumnWidthBlock.h"

#include "LeReader.h"
#include "LeWriter.h"

#include <cstdint>

int CheckedColumnWidth(int width)
{
    // Wider than any screen is no width a user set; it would overflow the grid's sums.
    constexpr int kMaxWidth = 4000;
    return width >= 0 && width <= kMaxWidth ? width : -1;
}

int ColumnWidthBlock::Write(void* buffer, std::size_t max) const
{
    const std::size_t size = 4 + 4 * widths.size();
    if (buffer == nullptr || max < size)
        return 0;
    platform::LeWriter w(buffer, max);
    w.I32(static_cast<int32_t>(widths.size()));
    for (int width : widths)
        w.I32(width);
    return static_cast<int>(size);
}

int ColumnWidthBlock::Read(const void* block, std::size_t length)
{
    widths.clear();
    if (block == nullptr || length < 4)
        return 0;
    platform::LeReader r(block, length);
    const int32_t count = r.I32();
    // Dividing the remaining bytes avoids an overflow from multiplying an untested count. A length
    // of 12 leaves 8 bytes after the count, so at most 2 widths are accepted.
    if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / 4)
        return 4;
    for (int32_t i = 0; i < count; ++i)
        widths.push_back(CheckedColumnWidth(r.I32()));
    return static_cast<int>(r.Position());
}
