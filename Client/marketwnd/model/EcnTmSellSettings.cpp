/*
 * Turns execution flags, share counts and book numbers into cell texts and colours, and stores a
 * window's symbol, widths and look as one little-endian block. Write and Read must handle the
 * fields in the same order, since the block has no tags or version. Read collects everything in
 * locals and assigns the members last, so a failed read leaves the object as it was.
 */
#include "EcnTmSellSettings.h"

#include "LeAppender.h"
#include "LeReader.h"

#include <cstring>

std::string EcnTmSellSettings::SideText(int exeFlags)
{
    // The side letter comes first: flags 3 give "Sh", flags 2 give "Bh".
    std::string text = (exeFlags & kAskSide) ? "S" : "B";
    if (exeFlags & kHidden)
        text += 'h';
    return text;
}

std::string EcnTmSellSettings::SharesText(int shares) const
{
    // Whole hundreds, rounded down: 250 shares show as 2, and 99 as 0.
    return std::to_string((flags & kShare100) ? shares / 100 : shares);
}

uint32_t EcnTmSellSettings::SideColour(int exeFlags) const
{
    return colours[(exeFlags & kAskSide) ? kExeAtAsk : kExeAtBid];
}

uint32_t EcnTmSellSettings::BookColour(int bookType) const
{
    switch (bookType)
    {
    case 1:
        return colours[kIsld];
    case 2:
        return colours[kInca];
    case 3:
        return colours[kBrut];
    case 4:
        return colours[kArca];
    default:
        return colours[kBackground];
    }
}

std::string EcnTmSellBlock::Write() const
{
    std::string out;
    platform::LeAppender w(out);
    char field[EcnTmSellSettings::kSymbolField] = {};
    // At most 19 characters are copied into the zeroed field, so it always ends in a zero byte.
    std::strncpy(field, symbol.c_str(), sizeof field - 1);
    w.Bytes(field, sizeof field);
    w.I32(static_cast<int32_t>(widths.size()));
    for (int width : widths)
        w.I32(width);
    w.I32(settings.flags);
    // Cut to 49 characters, which with the terminator is what Read's font buffer holds.
    w.Text(settings.font.substr(0, EcnTmSellSettings::kMaxFont));
    for (uint32_t colour : settings.colours)
        w.U32(colour);
    return out;
}

size_t EcnTmSellBlock::Read(const void* block, size_t size)
{
    if (block == nullptr)
        return 0;
    platform::LeReader r(block, size);
    char field[EcnTmSellSettings::kSymbolField];
    r.Text(field);
    const int32_t count = r.I32();
    // The count comes from the block, so it is checked against the bytes left, at 4 per width,
    // before the vector is sized. With 40 bytes left, a count of 11 is refused.
    if (!r.Ok() || count < 0 || static_cast<size_t>(count) > r.Remaining() / 4)
        return 0;
    std::vector<int> readWidths(static_cast<size_t>(count));
    for (int& width : readWidths)
        width = r.I32();
    EcnTmSellSettings read;
    read.flags = r.I32();
    if (!r.Ok() || r.Remaining() == 0)
        return 0;
    char font[EcnTmSellSettings::kMaxFont + 1];
    r.CText(font, sizeof font);
    read.font = font;
    for (uint32_t& colour : read.colours)
        colour = r.U32();
    if (!r.Ok())
        return 0;
    symbol = field;
    widths = std::move(readWidths);
    settings = read;
    // Tells the caller where this block ended, so data behind it can be read on from there.
    return r.Position();
}
