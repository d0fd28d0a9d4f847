/*
 * Packs a viewer's view number and list mode into a fixed-size record and unpacks them again,
 * returning the byte count used.
 */
#include "MktViewBlock.h"

#include "LeReader.h"
#include "LeWriter.h"
#include "MktViewListModes.h"

int MktViewBlock::Write(void* buffer, size_t max) const
{
    if (buffer == nullptr || max < static_cast<size_t>(kSize))
        return 0;
    platform::LeWriter w(buffer, max);
    w.I32(view);
    w.I32(mode);
    return kSize;
}

int MktViewBlock::Read(const void* block, size_t length)
{
    if (block == nullptr || length < static_cast<size_t>(kSizeWithoutMode))
        return 0;
    platform::LeReader r(block, length);
    view = r.I32();
    // Cleared before the length check, so a 4-byte block does not keep the mode of an earlier
    // read.
    mode = 0;
    if (length < static_cast<size_t>(kSize))
        return kSizeWithoutMode;
    const int stored = r.I32();
    // The commands set one bit; anything else did not come from a viewer.
    mode = (stored & ~MktViewListModes::kKnownBits) == 0 ? stored : 0;
    return kSize;
}
