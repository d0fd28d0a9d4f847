#pragma once
// Desktop files built by hand for the window tests: a window's layout block (the base block at
// a rectangle, then the window's own fields) and a file of window blocks of one class.

#include "AppDesktop.h"
#include "CRect.h"
#include "LeAppender.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace desktopfile {

inline std::string Layout(int iconId, int variant, int wndNumber, const std::string& own,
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

// Window blocks of a class, one per layout, after the header of the current version.
inline std::string Desktop(const std::string& className, const std::vector<std::string>& layouts)
{
    std::string out;
    platform::LeAppender w(out);
    w.Text("KVTFILE");
    w.I32(AppDesktop::kDesktopVersion);
    w.Zeros(AppDesktop::kDesktopHeader - 12);
    for (const std::string& layout : layouts)
    {
        w.I32(static_cast<int32_t>(className.size() + 1 + layout.size()));
        w.I32(AppDesktop::kBlockWindow);
        w.Text(className);
        w.Bytes(layout.data(), layout.size());
    }
    return out;
}

} // namespace desktopfile
