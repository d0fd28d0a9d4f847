#pragma once
// A news window's own fields of its desktop layout block, after the window base's block,
// little-endian: two int32 100, the symbol filter (30 bytes), the category filter, the
// column count n and n column widths, then the five colours (headline background, read
// text, new text, story text, story background) and the grid and story font descriptions
// (50 bytes each): 166 + 4n bytes. The colours and fonts are optional on reading. Any thread.

#include "NewsFilter.h"
#include "NewsSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct NewsBlock
{
    // The bytes through the column count, and those of the colours and fonts.
    static constexpr std::size_t kHeadSize = 46;
    static constexpr std::size_t kLooksSize = 120;
    static constexpr std::size_t kFontSize = 50;

    NewsFilter filter;
    std::vector<std::int32_t> widths;
    bool hasLooks = false;
    NewsSettings looks;

    static std::size_t Size(std::size_t columns) { return kHeadSize + 4 * columns + kLooksSize; }

    // Writes the whole block with the looks; its size, or 0 when it does not fit in max.
    std::size_t Write(void* buffer, std::size_t max) const;
    // Reads length bytes: the bytes used, 0 when the head is not all there. A column count
    // the block cannot hold gives no widths and no looks; looks are read only when all 120
    // of their bytes follow the widths.
    std::size_t Read(const void* block, std::size_t length);
};
