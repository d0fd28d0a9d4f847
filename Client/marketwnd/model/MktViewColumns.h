#pragma once
// The market viewer's columns: the ids the configuration stores, their headings, and how a
// sort compares the texts of each. Plain data and functions; any thread.

// Column ids ("COL" of "MKTVIEW%d" lists them in shown order).
enum MktViewColumnId
{
    kColSymbol = 1,
    kColTick = 2,
    kColChange = 3,
    kColLast = 4,
    kColBid = 5,
    kColAsk = 6,
    kColSize = 7,
    kColVolume = 8,
    kColHigh = 9,
    kColLow = 10,
    kColOpen = 11,
    kColTodayClose = 12,
    kColPrevClose = 13,
    kColPctChange = 14,
    kColRange = 15,
    kColImbalance = 16,
    kColCompanyName = 17,
    kColChgFromOpen = 18,
    kColPctChgFromOpen = 19,
};

class MktViewColumns
{
public:
    // Ids 1 to kKinds are known; a viewer shows at most kMaxColumns columns.
    static constexpr int kKinds = 19;
    static constexpr int kMaxColumns = 20;
    // Without a "COL" entry: Symbol to PrevClose.
    static constexpr int kDefaultCount = 13;

    // The heading of a column id; "" for an unknown id.
    static const char* Title(int id);
    static bool IsKnown(int id) { return id >= 1 && id <= kKinds; }
    // Sort order of two cell texts of a column: the numbers they start with for the price
    // and change columns, the integers (commas skipped) for Volume, else the texts. -1, 0, 1.
    static int Compare(int id, const char* a, const char* b);
};
