#pragma once
// The program-wide settings read from the configuration at start-up, with the values they
// take when an entry is absent or unreadable. Held by the system object; read on the GUI
// thread by the windows and the trading rules, rewritten by the settings dialogs.

#include "st_DefOrdOpt.h"

#include <array>
#include <cstdint>
#include <string>

struct GlobalSettings
{
    // "System"/"GridFlag".
    int gridFlag = 0;

    // "Connection"/"HeartBeat" = "interval|missed|flags|reconnect".
    int heartBeatSeconds = 5;
    int heartBeatMissed = 3;
    int reconnectMs = 5000; // order and quote servers alike

    // Level-2 panel defaults.
    int isbNum = 10;
    int level2Grid = 0;
    std::array<std::uint32_t, 8> l2Brands{0x646464, 0x646464, 0x646464, 0x646464,
                                          0x646464, 0x646464, 0x646464, 0x646464};
    std::string level2Font;
    double level2ColorBand = 0;

    // Trading settings and the price-range limits of the order pre-checks.
    // The global default-order options of the markets N, Q and O ("DEFORDN", ...).
    st_DefOrdOpt defOrdN;
    st_DefOrdOpt defOrdQ;
    st_DefOrdOpt defOrdO;
    int defOrdFlag = 0;
    double priceRangePercent = 0;
    double priceRangeDollar = 0;

    std::array<std::string, 20> mktViewTitles;
    std::array<std::string, 2> posWndTitles{"Position 0", "Position 1"};

    // Single-venue book.
    std::uint32_t isbookColb1 = 0;
    std::uint32_t isbookColb2 = 0;
    std::string isbookFont;
    int isbookFlag = 0;
    double isbookGroupSize = 0;

    std::string frameTitle;
    std::string endKeyDefine;

    // "QUOTESFLAG": level-2 aging (bit 1 on), the price offset and the age limit in seconds.
    int agingFlags = 0;
    double agingOffset = 0.05;
    int agingLimit = 20;

    std::string panicRoute = "ARCAM";
    // One-sided cover mode of the trade panels' side buttons (the script toggles it).
    bool coverMode = false;
    // Buy, sell, short, cancel and replace buttons of the trade panel.
    std::array<std::uint32_t, 5> buttonColors{0x00FF00, 0x00FFFF, 0x8080FF, 0x0000FF, 0x00FFFF};

    int quorlaneFlag = 0;
    std::string quorlaneDll;

    int unrealizedFlag = 0;
    // Cleared when "MSGNOPROMPT" holds today's UTC date.
    bool noticePromptAllowed = true;
    int disableHint = 0;
};

// Reading helpers for the settings' text forms, in the C locale. Fields are read from the
// left until one does not parse; the outputs of unread fields keep their values. The count
// of fields read.
int ScanInts(const char* text, char separator, int* out, int count);
int ScanUnsigned(const char* text, char separator, std::uint32_t* out, int count);
// "%d,%lf,%d".
int ScanIntDoubleInt(const char* text, int& first, double& second, int& third);
