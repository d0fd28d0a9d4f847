#pragma once
// Desktop files built by hand for the window tests: the header and window blocks of (class
// name, layout block) pairs, as the desktop writer lays them out, and a window's layout block
// with its own fields after it.

#include "AppDesktop.h"
#include "CRect.h"
#include "LeAppender.h"

#include <string>
#include <utility>
#include <vector>

namespace desktoptest {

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
        w.Bytes(name.c_str(), name.size() + 1);
        w.Bytes(layout.data(), layout.size());
    }
    return out;
}

// The base layout block at the rectangle, numbered wndNumber, then own.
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

} // namespace desktoptest
