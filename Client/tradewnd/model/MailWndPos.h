#pragma once
// The placement of a mail frame as its configuration value "left,top,width,height", in the
// coordinates of the MDI area. Plain value.

#include <string>

struct MailWndPos
{
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;

    // Missing numbers read as 0.
    static MailWndPos Parse(const std::string& text);
    std::string Format() const;
    // A placement worth using: some size, and at least part of it inside an area of that
    // size. A value cut short would otherwise make an invisible frame.
    bool Usable(int areaWidth, int areaHeight) const;
};
