#pragma once
// The market viewer's own fields of its desktop layout block, after the window base's
// block: int32 view number, then int32 list mode, little-endian. A block that ends after
// the view number leaves the mode at 0. Any thread.

#include <cstddef>

struct MktViewBlock
{
    static constexpr int kSize = 8;
    static constexpr int kSizeWithoutMode = 4;

    int view = 0;
    int mode = 0;

    // Writes both fields; kSize, or 0 when they do not fit in max bytes.
    int Write(void* buffer, size_t max) const;
    // Reads the fields of length bytes: the bytes used (8, or 4 without the mode), 0 when
    // not even the view number is there. A mode with bits no list knows becomes 0.
    int Read(const void* block, size_t length);
};
