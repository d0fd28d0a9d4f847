/*
 * Turns the server's time into what a clock window shows, either a line of text or pen strokes
 * scaled to the client area, and stores the clock's options. The drawing methods keep no state, so
 * each call works from its arguments alone. The options have two stored forms, a comma-separated
 * configuration entry and a binary desktop block, and the two order their fields differently.
 */
#include "MktClockModel.h"

#include "CServerClock.h"
#include "CSystem.h"
#include "FieldReader.h"
#include "LeReader.h"
#include "LeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The point at angle (radians, clockwise from 12 o'clock) and distance from the centre.
void PointAt(double cx, double cy, double angle, double distance, int& x, int& y)
{
    // Screen y grows downwards, so the cosine is subtracted to make angle 0 point up. From centre
    // (50, 50), a quarter turn at distance 40 gives (90, 50).
    x = static_cast<int>(std::lround(cx + std::sin(angle) * distance));
    y = static_cast<int>(std::lround(cy - std::cos(angle) * distance));
}

ClockStroke Stroke(double cx, double cy, double angle, double from, double to)
{
    ClockStroke s;
    PointAt(cx, cy, angle, from, s.x1, s.y1);
    PointAt(cx, cy, angle, to, s.x2, s.y2);
    return s;
}

} // namespace

std::string MktClockModel::CountdownText(const std::tm& wall)
{
    // At 15:58:30 this is 57600 - 57510 = 90, shown as "00:01:30". At 16:00:00 sharp it is 0 and
    // still counts as open; the closed text starts a second later.
    const int remaining = kCloseSeconds - (wall.tm_hour * 3600 + wall.tm_min * 60 + wall.tm_sec);
    if (remaining < 0)
        return "Market Closed";
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d To Market Close", remaining / 3600,
                  remaining / 60 % 60, remaining % 60);
    return text;
}

std::string MktClockModel::DigitalText(int flags, int showDate, const CServerClock& clock,
                                       std::time_t now)
{
    // The countdown wins over showDate. A time that cannot be converted gives an empty text.
    if (flags & kFlagCountdown)
    {
        const auto wall = clock.GetServerTm(now);
        return wall ? CountdownText(*wall) : std::string();
    }
    return showDate ? clock.FmtDateTime(now) : clock.FmtTime(now);
}

std::vector<ClockStroke> MktClockModel::Marks(int width, int height)
{
    std::vector<ClockStroke> marks;
    // Half the shorter side keeps the face round and inside the area: 200 x 60 gives radius 30
    // around (100, 30).
    const double r = std::min(width, height) / 2.0;
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    for (int position = 0; position < 60; ++position)
    {
        const double angle = position * 2 * std::numbers::pi / 60;
        ClockStroke s;
        // Multiples of 15 are multiples of 5 as well, so the quarter marks have to be tested
        // first.
        if (position % 15 == 0)
        {
            s = Stroke(cx, cy, angle, 0.9 * r, r);
            s.width = 3;
        }
        else if (position % 5 == 0)
        {
            s = Stroke(cx, cy, angle, 0.95 * r, r);
            s.width = 2;
        }
        else
        {
            s = Stroke(cx, cy, angle, 0.97 * r, r);
            s.width = 1;
            s.colour = kMinuteColour;
        }
        marks.push_back(s);
    }
    return marks;
}

std::vector<ClockStroke> MktClockModel::Hands(int width, int height, const std::tm& wall)
{
    const double r = std::min(width, height) / 2.0;
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double pi = std::numbers::pi;
    // The 24-hour value needs no reduction: 15 hours is one full turn and a quarter, which points
    // at 3.
    std::vector<ClockStroke> hands = {
        Stroke(cx, cy, wall.tm_hour * pi / 6, 0, 0.7 * r),
        Stroke(cx, cy, wall.tm_min * 2 * pi / 60, 0, 0.8 * r),
        Stroke(cx, cy, wall.tm_sec * 2 * pi / 60, 0, 0.9 * r),
    };
    for (ClockStroke& hand : hands)
        hand.hand = true;
    return hands;
}

bool MktClockInit::Load()
{
    char text[50];
    GetSystem().ReadCfgBuf(kId, kKey, text, sizeof text);
    return Parse(text);
}

void MktClockInit::Save() const
{
    GetSystem().WriteCfgStr(kId, kKey, Format().c_str());
}

bool MktClockInit::Parse(const char* text)
{
    // Parsing into a local array first leaves the members untouched when the list is refused.
    int v[7];
    if (text == nullptr || !core::ReadWholeList(text, v, 7))
        return false;
    left = v[0];
    top = v[1];
    right = v[2];
    bottom = v[3];
    flags = v[4];
    mode = v[5];
    showDate = v[6];
    return true;
}

std::string MktClockInit::Format() const
{
    char text[100];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", left, top, right, bottom, flags, mode,
                  showDate);
    return text;
}

int MktClockBlock::Write(void* buffer, std::size_t max) const
{
    if (buffer == nullptr || max < static_cast<std::size_t>(kSize))
        return 0;
    platform::LeWriter w(buffer, max);
    w.I32(mode);
    w.I32(showDate);
    w.I32(flags);
    return kSize;
}

int MktClockBlock::Read(const void* block, std::size_t length)
{
    // Fields beyond the block's end keep their former values, and the count tells the caller which
    // ones are new. A length of 8 gives mode and showDate, sets fields to 2 and returns 8.
    fields = 0;
    if (block == nullptr)
        return 0;
    platform::LeReader r(block, length);
    for (int* field : {&mode, &showDate, &flags})
    {
        if (r.Remaining() < 4)
            break;
        *field = r.I32();
        ++fields;
    }
    return static_cast<int>(r.Position());
}
