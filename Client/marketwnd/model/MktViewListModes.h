#pragma once
// The market viewer's list modes: the user-defined list (mode 0), the six server top lists
// and the three running lists of new highs and lows, with their commands, menu texts and
// captions; and the two server-wide feeds a viewer takes for them. GUI thread.

#include <string>

struct MktViewListMode
{
    int bit;
    int command;
    const char* menu;
    const char* caption;
    int topList; // 1-6, 0 for the other modes
};

class MktViewListModes
{
public:
    static constexpr int kUserDefined = 0;
    static constexpr int kTopListBits = 0x07E;
    static constexpr int kHighs = 0x080;
    static constexpr int kLows = 0x100;
    static constexpr int kHighsAndLows = 0x200;
    static constexpr int kHiLowBits = kHighs | kLows | kHighsAndLows;
    static constexpr int kKnownBits = kTopListBits | kHiLowBits;
    // Hit flags of the high/low channel.
    static constexpr int kHitHigh = 1;
    static constexpr int kHitLow = 2;
    // Rows of a top list and of a high/low list.
    static constexpr int kTopListRows = 20;
    static constexpr int kHitRows = 20;
    static constexpr int kCount = 10;

    // The modes in menu order, the user-defined list first.
    static const MktViewListMode* All();
    static const MktViewListMode* ByCommand(int command);
    // The mode of the highest set bit; the user-defined list for 0.
    static const MktViewListMode& Caption(int mode);
    // "Market Viewer%d  --- %s" (the view number itself), "Market Viewer  --- %s" for view 0.
    static std::string CaptionText(int view, int mode);
    // Whether a hit with the flags goes into a list of the mode.
    static bool TakesHit(int mode, int flags);
    static bool ShowsTopLists(int mode) { return (mode & kTopListBits) != 0; }
    static bool ShowsHits(int mode) { return (mode & kHiLowBits) != 0; }
};
