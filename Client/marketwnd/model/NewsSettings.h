#pragma once
// A news window's looks: the five colours (COLORREF) and the two font descriptions of its
// headline grid and story pane. New windows take them from configuration ID "NEWS"; the
// configuration dialog edits a copy and writes them back; desktop blocks carry each window's
// own. Plain value; GUI thread.

#include <cstdint>
#include <string>

struct NewsSettings
{
    static constexpr const char* kCfgId = "NEWS";
    static constexpr std::size_t kMaxFont = 49;

    std::uint32_t headlineBack = 0xFFFFFF;
    std::uint32_t newText = 0xFF0000;
    std::uint32_t readText = 0x808080;
    std::uint32_t storyText = 0x000000;
    std::uint32_t storyBack = 0xFFFFFF;
    std::string gridFont;  // empty: the grid's own font
    std::string storyFont; // empty: the pane's own font

    // "COLOR" (headline background, new, read, story background, story text; values missing
    // from it keep theirs), "GRIDFONT" and "NEWSFONT".
    void Load();
    void Save() const;
    bool operator==(const NewsSettings&) const = default;
};
