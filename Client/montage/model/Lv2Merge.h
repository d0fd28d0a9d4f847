#pragma once
// The montage view of a level-2 book side: up to six sources of one symbol (the level-2
// quotes, the single-book orders and four venue books), each cut to its tier, interleaved by
// price, best first, with the closed level-2 quotes after them. A merge record is built per
// side and paint on the stack and walked row by row; nothing is sorted beyond the six layers.
// GUI thread; reads the symbol's lists, owns nothing.

#include "st_Lv2Settings.h"

class CSymbolData;
struct st_BookEntry;
struct st_EcnBookEntry;
struct st_IsldOrder;

// Row kinds: a level-2 quote, a venue book level (2 to 5, the book type), a single-book order
// and an option exchange's quote.
namespace lv2kind {
constexpr int kQuote = 0;
constexpr int kIsldOrder = 100;
constexpr int kOption = 1000;
inline bool IsVenue(int kind)
{
    return kind >= 2 && kind <= 5;
}
} // namespace lv2kind

// One source of the merge and its current level.
struct st_Lv2Layer
{
    int kind;
    int tier;  // rows allowed
    int taken; // rows given
    int size;  // shares of the current level
    double price;
    // The current node by kind: the quote, the last venue order gathered into the level, the
    // single-book order.
    const st_BookEntry* entry;
    const st_EcnBookEntry* level;
    const st_IsldOrder* order;

    bool HasNode() const { return entry != nullptr || level != nullptr || order != nullptr; }
};

struct st_Lv2Merge
{
    static constexpr int kMaxLayers = 10;

    int side; // 0 bid, 1 ask
    st_Lv2Layer layers[kMaxLayers];
    int layerCount;
    int order[kMaxLayers]; // active layer indexes, best first
    int orderCount;
    // The current row.
    const st_BookEntry* entry;
    const st_EcnBookEntry* level;
    const st_IsldOrder* isldOrder;
    int row; // counted from 1
    double price;
    int size;       // shares
    int cumulative; // shares down to this row
    int kind;
    bool closedPhase;
    const st_BookEntry* lv2Head;
};

class Lv2Merge
{
public:
    explicit Lv2Merge(const st_Lv2Settings& settings) : m_settings(settings) {}

    // Prepares the merge of one side (0 bid, 1 ask) of the symbol; nothing without a symbol.
    void BuildLayers(st_Lv2Merge& merge, int side, CSymbolData* symbol) const;
    // The next row number, the row then in the record; 0 when the side is exhausted.
    int NextLayerRow(st_Lv2Merge& merge) const;
    // From entry on: with live the first open quote that the show flags let through, else the
    // first closed quote.
    const st_BookEntry* NextVisibleEntry(const st_BookEntry* entry, bool live) const;
    // 1 when the first level goes first on the side (0 bid, 1 ask), -1 when the other does,
    // 0 for the same price and size.
    static int CompareLevels(double price, int size, double otherPrice, int otherSize, int side);

private:
    void AddLayer(st_Lv2Merge& merge, const st_Lv2Layer& layer) const;
    void Advance(st_Lv2Merge& merge, st_Lv2Layer& layer) const;
    void RemoveFirst(st_Lv2Merge& merge) const;
    // Starts the closed quotes under the level-2 layer's tier, once the open rows are done.
    void BeginClosedPhase(st_Lv2Merge& merge) const;

    const st_Lv2Settings& m_settings;
};
