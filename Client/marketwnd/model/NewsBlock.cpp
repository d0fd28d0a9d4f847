/*
 * Converts a news window's filter, column widths and looks to and from one byte block. Write and
 * Read have to go through the fields in the same order and sizes, since nothing in the block names
 * them. Read stops early when the widths or the looks are not all there and returns how far it
 * got.
 */
#include "NewsBlock.h"

#include "LeReader.h"
#include "LeWriter.h"

#include <algorithm>
#include <cstring>

namespace {

void WriteFont(platform::LeWriter& w, const std::string& font)
{
    char field[NewsBlock::kFontSize] = {};
    // At most 49 bytes are copied, so the zeroed field keeps a terminator.
    std::memcpy(field, font.data(), std::min(font.size(), sizeof field - 1));
    w.Bytes(field, sizeof field);
}

std::string ReadFont(platform::LeReader& r)
{
    char field[NewsBlock::kFontSize];
    r.Bytes(field, sizeof field);
    // A field filled without a terminator still ends at 49 characters.
    return std::string(field, strnlen(field, sizeof field - 1));
}

} // namespace

std::size_t NewsBlock::Write(void* buffer, std::size_t max) const
{
    // Three columns need 46 + 12 + 120 = 178 bytes.
    const std::size_t size = Size(widths.size());
    if (buffer == nullptr || max < size)
        return 0;
    platform::LeWriter w(buffer, max);
    w.I32(100);
    w.I32(100);
    w.Text(filter.symbol);
    w.I32(filter.category);
    w.I32(static_cast<std::int32_t>(widths.size()));
    for (std::int32_t width : widths)
        w.I32(width);
    w.U32(looks.headlineBack);
    w.U32(looks.readText);
    w.U32(looks.newText);
    w.U32(looks.storyText);
    w.U32(looks.storyBack);
    WriteFont(w, looks.gridFont);
    WriteFont(w, looks.storyFont);
    return size;
}

std::size_t NewsBlock::Read(const void* block, std::size_t length)
{
    if (block == nullptr || length < kHeadSize)
        return 0;
    platform::LeReader r(block, length);
    r.Skip(8);
    char symbol[sizeof filter.symbol];
    r.Text(symbol);
    filter.SetSymbol(symbol);
    filter.category = r.I32();
    // In a block of 60 bytes 14 remain here, so a count up to 3 is accepted. Dividing the
    // remainder by 4 avoids the overflow that multiplying a huge count could bring.
    const std::int32_t count = r.I32();
    widths.clear();
    hasLooks = false;
    // The count comes from a file: it is believed only as far as the block holds widths.
    if (count < 0 || static_cast<std::size_t>(count) > r.Remaining() / 4)
        return kHeadSize;
    for (std::int32_t i = 0; i < count; ++i)
        widths.push_back(r.I32());
    if (r.Remaining() < kLooksSize)
        return r.Position();
    looks.headlineBack = r.U32();
    looks.readText = r.U32();
    looks.newText = r.U32();
    looks.storyText = r.U32();
    looks.storyBack = r.U32();
    looks.gridFont = ReadFont(r);
    looks.storyFont = ReadFont(r);
    hasLooks = true;
    return r.Position();
}
