#pragma once
// The market clock's decisions: the texts of its digital face and countdown, the strokes of
// its analog face, the "MKTCLOCK"/"INIT" entry and the desktop block. Times are the server's
// wall clock. GUI thread.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CServerClock;

// One line of the analog face, from (x1, y1) to (x2, y2). A mark has its own pen; a hand is
// drawn with the pen the device had before the marks (width 0).
struct ClockStroke
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int width = 0;
    uint32_t colour = 0;
    bool hand = false;
};

class MktClockModel
{
public:
    static constexpr int kAnalog = 1;
    static constexpr int kDigital = 2;
    // Clock flags: the frame's topmost and no-title-bar states as the entry keeps them, and
    // the countdown to the close.
    static constexpr int kFlagTopMost = 0x01;
    static constexpr int kFlagNoTitleBar = 0x02;
    static constexpr int kFlagCountdown = 0x10;
    // The market closes at 16:00:00 of the server's day.
    static constexpr int kCloseSeconds = 57600;
    static constexpr uint32_t kTextColour = 0xFF0000;
    static constexpr uint32_t kMinuteColour = 0x464646;

    // "HH:MM:SS To Market Close", or "Market Closed" after the close.
    static std::string CountdownText(const std::tm& wall);
    // The digital face at server time now: the countdown, or the time (with the date when
    // showDate is set).
    static std::string DigitalText(int flags, int showDate, const CServerClock& clock,
                                   std::time_t now);
    // The sixty marks of a face in a client area of width x height.
    static std::vector<ClockStroke> Marks(int width, int height);
    // The hour (whole hours only), minute and second hands.
    static std::vector<ClockStroke> Hands(int width, int height, const std::tm& wall);
};

// "MKTCLOCK"/"INIT": "left,top,right,bottom,flags,mode,showDate" of the client rectangle and
// the options.
struct MktClockInit
{
    static constexpr const char* kId = "MKTCLOCK";
    static constexpr const char* kKey = "INIT";

    int left = 10;
    int top = 0;
    int right = 210;
    int bottom = 60;
    int flags = 0;
    int mode = MktClockModel::kDigital;
    int showDate = 0;

    // Reads the stored entry over these values; false (values unchanged) when there is none
    // or it does not hold seven numbers.
    bool Load();
    void Save() const;
    bool Parse(const char* text);
    std::string Format() const;
};

// The clock's own fields of its desktop layout block, after the window base's block: mode,
// show date and clock flags as int32, little-endian. Any thread.
struct MktClockBlock
{
    static constexpr int kSize = 12;

    int mode = 0;
    int showDate = 0;
    int flags = 0;
    // Which of the fields the block held, in order.
    int fields = 0;

    int Write(void* buffer, std::size_t max) const;
    // Reads each field whose bytes are all within length: the bytes used.
    int Read(const void* block, std::size_t length);
};
