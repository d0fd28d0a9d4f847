/*
 * Converts a frame placement to and from its configuration text and tells whether it would show
 * within a given area.
 */
#include "MailWndPos.h"

#include "TextHelpers.h"

#include <cstdio>

MailWndPos MailWndPos::Parse(const std::string& text)
{
    int values[4] = {};
    StrToIntList(text.c_str(), values, 4);
    return {values[0], values[1], values[2], values[3]};
}

std::string MailWndPos::Format() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", x, y, cx, cy);
    return text;
}

bool MailWndPos::Usable(int areaWidth, int areaHeight) const
{
    if (cx <= 0 || cy <= 0)
        return false;
    // At x = -300 and cx = 200 the right edge is -100, so nothing would show. An edge that only
    // touches the area's border does not count as inside.
    const long right = static_cast<long>(x) + cx;
    const long bottom = static_cast<long>(y) + cy;
    return right > 0 && bottom > 0 && x < areaWidth && y < areaHeight;
}
