#pragma once
// Desktop files built by hand for the window tests: a window's layout block (the base block at
// a rectangle, then the window's own fields), and a file of window blocks, of (class name,
// layout block) pairs or of one class.

#include "AppDesktop.h"
#include "CRect.h"
#include "LeAppender.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace desktopfile {

inline std::string Layout(int iconId, int variant, int wndNumber, const std::string& own = {},
                          const CRect& rect = CRect(10, 10, 410, 310))
{
    std::string out;
    platform::LeAppender w(out);
    for (int value :
         {0, iconId, variant, rect.left, rect.top, rect.right, rect.bottom, wndNumber, 0})
        w.I32(value);
    w.Bytes(own.data(), own.size());
    return out;
}

// A list window's own fields: the count, then the widths (as many as given).
inline std::string Widths(int count, std::initializer_list<int> widths)
{
    std::string out;
    platform::LeAppender w(out);
    w.I32(count);
    for (int width : widths)
        w.I32(width);
    return out;
}

// The header of the version, then a window block per (class name, layout block), as the desktop
// writer lays them out.
inline std::string Desktop(const std::vector<std::pair<std::string, std::string>>& blocks,
                           int version = AppDesktop::kDesktopVersion)
{
    std::string out;
    platform::LeAppender w(out);
    w.Text("KVTFILE");
    w.I32(version);
    w.Zeros(AppDesktop::kDesktopHeader - 12);
    for (const auto& [name, layout] : blocks)
    {
        w.I32(static_cast<int32_t>(name.size() + 1 + layout.size()));
        w.I32(AppDesktop::kBlockWindow);
        w.Text(name);
        w.Bytes(layout.data(), layout.size());
    }
    return out;
}

// Window blocks of a class, one per layout, after the header of the current version.
inline std::string Desktop(const std::string& className, const std::vector<std::string>& layouts)
{
    std::vector<std::pair<std::string, std::string>> blocks;
    for (const std::string& layout : layouts)
        blocks.emplace_back(className, layout);
    return Desktop(blocks);
}

} // namespace desktopfile
