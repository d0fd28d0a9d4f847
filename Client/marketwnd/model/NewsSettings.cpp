/*
 * Moves a news window's colours and fonts to and from three configuration strings, with Load and
 * Save sharing one colour order that differs from the order of the members.
 */
#include "NewsSettings.h"

#include "CSystem.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string ReadFont(CSystem& system, const char* key)
{
    char text[NewsSettings::kMaxFont + 1];
    system.ReadCfgBuf(NewsSettings::kCfgId, key, text, sizeof text);
    return text;
}

} // namespace

void NewsSettings::Load()
{
    CSystem& system = GetSystem();
    std::uint32_t* const order[] = {&headlineBack, &newText, &readText, &storyBack, &storyText};
    const char* text = system.ReadCfgStr(kCfgId, "COLOR");
    for (std::uint32_t* colour : order)
    {
        char* end = nullptr;
        const unsigned long value = text != nullptr ? std::strtoul(text, &end, 10) : 0;
        // The first field without a number ends the loop: "255,0" sets headlineBack and newText
        // only, and "1,,3" sets only headlineBack.
        if (text == nullptr || end == text)
            break;
        *colour = static_cast<std::uint32_t>(value);
        text = *end == ',' ? end + 1 : nullptr;
    }
    gridFont = ReadFont(system, "GRIDFONT");
    storyFont = ReadFont(system, "NEWSFONT");
}

void NewsSettings::Save() const
{
    // Five values of up to 10 digits, four commas and the terminator take at most 55 bytes.
    char text[60];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u,%u", headlineBack, newText, readText, storyBack,
                  storyText);
    CSystem& system = GetSystem();
    system.WriteCfgStr(kCfgId, "COLOR", text);
    // The cut to 49 characters matches the 50-byte buffer, terminator included, that ReadFont
    // reads into.
    system.WriteCfgStr(kCfgId, "GRIDFONT", gridFont.substr(0, kMaxFont).c_str());
    system.WriteCfgStr(kCfgId, "NEWSFONT", storyFont.substr(0, kMaxFont).c_str());
    system.CommitCfg();
}
