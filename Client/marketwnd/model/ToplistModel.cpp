/*
 * Loads the top-list look from the configuration, writes back the parts a new choice changes, and
 * turns seven column widths into a 28-byte block and back. Commit compares against the values the
 * style holds, so Load has to run first for the comparison to reflect what is stored. The block's
 * Write and Read return 0 and leave their target untouched when the buffer is null or too short.
 */
#include "ToplistModel.h"

#include "CSystem.h"
#include "LeReader.h"
#include "LeWriter.h"

void ToplistStyle::Load()
{
    CSystem& system = GetSystem();
    const std::string stored = system.ReadCfgStr(kCfgId, "FONT");
    if (!stored.empty())
        font = stored.substr(0, kMaxFont);
    // Without a stored background the cells would be black under the default black text:
    // they take the window colour until one is chosen.
    const bool storedBackground = *system.ReadCfgStr(kCfgId, "BKGRD") != '\0';
    // Testing the entry's text rather than its number keeps a stored 0, which is black, apart from
    // a missing entry that would also read as 0.
    background = storedBackground
                     ? static_cast<std::uint32_t>(system.ReadCfgInt(kCfgId, "BKGRD"))
                     : kDefaultBackground;
    text = static_cast<std::uint32_t>(system.ReadCfgInt(kCfgId, "FGRD"));
    flags = system.ReadCfgInt(kCfgId, "FLAG");
}

bool ToplistStyle::Commit(const ToplistStyle& chosen)
{
    CSystem& system = GetSystem();
    bool changed = false;
    if (chosen.flags != flags)
    {
        flags = chosen.flags;
        system.WriteCfgInt(kCfgId, "FLAG", flags);
        changed = true;
    }
    if (chosen.background != background)
    {
        background = chosen.background;
        system.WriteCfgInt(kCfgId, "BKGRD", static_cast<int>(background));
        changed = true;
    }
    if (chosen.font != font)
    {
        font = chosen.font.substr(0, kMaxFont);
        system.WriteCfgStr(kCfgId, "FONT", font.c_str());
        changed = true;
    }
    if (chosen.text != text)
    {
        text = chosen.text;
        system.WriteCfgInt(kCfgId, "FGRD", static_cast<int>(text));
        changed = true;
    }
    // One commit covers the writes above; an unchanged choice leaves the configuration alone.
    if (changed)
        system.CommitCfg();
    return changed;
}

int ToplistBlock::Write(void* buffer, std::size_t max) const
{
    if (buffer == nullptr || max < static_cast<std::size_t>(kSize))
        return 0;
    platform::LeWriter w(buffer, max);
    for (int width : widths)
        w.I32(width);
    return kSize;
}

int ToplistBlock::Read(const void* block, std::size_t length)
{
    if (block == nullptr || length < static_cast<std::size_t>(kSize))
        return 0;
    platform::LeReader r(block, length);
    for (int& width : widths)
    {
        const int stored = r.I32();
        // 100000 is kept, while 100001 and -5 become 0. Write applies no such limit, so the range
        // holds for widths that came through here.
        width = stored > 0 && stored <= 100000 ? stored : 0;
    }
    return kSize;
}
