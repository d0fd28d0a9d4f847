#include "MailWndPos.h"

#include <cstdio>

MailWndPos MailWndPos::Parse(const std::string& text)
{
    MailWndPos pos;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &pos.x, &pos.y, &pos.cx, &pos.cy);
    return pos;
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
    const long right = static_cast<long>(x) + cx;
    const long bottom = static_cast<long>(y) + cy;
    return right > 0 && bottom > 0 && x < areaWidth && y < areaHeight;
}
