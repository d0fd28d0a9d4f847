/*
 * Stores and restores the account window's column widths and flag word. Write and Read must keep
 * the same field order and version test, since the block carries no field tags.
 */
#include "AccountLayoutBlock.h"

#include "ColumnWidthBlock.h"
#include "LeReader.h"
#include "LeWriter.h"

int AccountLayoutBlock::Write(void* buffer, std::size_t max, int version) const
{
    platform::LeWriter out(buffer, max);
    out.I32(static_cast<int>(widths.size()));
    for (int width : widths)
        out.I32(width);
    if (version >= kFlagVersion)
        out.I32(flag);
    return out.Ok() ? static_cast<int>(out.Position()) : 0;
}

int AccountLayoutBlock::Read(const void* block, std::size_t length, int version, bool* ok)
{
    platform::LeReader in(block, length);
    bool good = false;
    const int count = in.I32();
    // The count is bounded before it is multiplied or used to read; widths are replaced only after
    // this test, so a bad count leaves the old ones.
    if (in.Ok() && count >= 0 && count <= kMaxWidths &&
        in.Remaining() >= static_cast<std::size_t>(count) * 4)
    {
        widths.clear();
        for (int i = 0; i < count; ++i)
            widths.push_back(CheckedColumnWidth(in.I32()));
        hasWidths = true;
        good = true;
        if (version >= kFlagVersion)
        {
            const int read = in.I32();
            good = in.Ok();
            if (good)
            {
                flag = read;
                hasFlag = true;
            }
        }
    }
    if (ok)
        *ok = good;
    // Never reports more bytes than the block has.
    return static_cast<int>(in.Position() > length ? length : in.Position());
}
