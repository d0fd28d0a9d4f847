/*
 * Walks one side of a symbol's book as a single best-first list drawn from several sources.
 * BuildLayers gives each enabled source that has a level a slot in layers and a rank in order;
 * NextLayerRow copies out the level of order[0], advances that layer and puts it back at its rank.
 * Slots stay put while the indexes in order move, so a layer that has left the ranking still holds
 * its count of rows taken. BuildLayers must run first, since the walk relies on the record's
 * counts and on lv2Head.
 */
#include "Lv2Merge.h"

#include "CSymbolData.h"
#include "CSystem.h"
#include "st_IsldOrder.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kSamePrice = 0.000001;
constexpr double kBandSlack = 0.00001;

// Puts the first character in the lowest byte, whatever the machine's byte order: "NASD" gives
// 0x4453414E. The array type takes a literal of exactly four characters plus the terminator.
constexpr std::uint32_t Code(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

bool IsNasdCode(std::uint32_t code)
{
    return code == Code("NASD") || code == Code("CINN") || code == Code("CINC");
}

bool IsArcaCode(std::uint32_t code)
{
    return code == Code("ARCA") || code == Code("PACI");
}

// The first single-book order from order on that has shares.
const st_IsldOrder* NextIsldOrder(const st_IsldOrder* order)
{
    while (order != nullptr && order->shares <= 0)
        order = order->next;
    return order;
}

} // namespace

int Lv2Merge::CompareLevels(double price, int size, double otherPrice, int otherSize, int side)
{
    // Price decides first; for equal prices the larger size wins on both sides. On the ask side
    // 10.00 against 10.01 gives 1, on the bid side -1.
    const bool bid = side == 0;
    if (price > otherPrice + kSamePrice)
        return bid ? 1 : -1;
    if (price < otherPrice - kSamePrice)
        return bid ? -1 : 1;
    if (size > otherSize)
        return 1;
    if (size < otherSize)
        return -1;
    return 0;
}

const st_BookEntry* Lv2Merge::NextVisibleEntry(const st_BookEntry* entry, bool live) const
{
    const std::uint32_t flags = m_settings.ShowFlag;
    for (const st_BookEntry* e = entry; e != nullptr; e = e->next)
    {
        // The closed pass looks at liveness alone: the show flags, the aged mark and the size do
        // not filter closed quotes.
        if (!live)
        {
            if (!e->IsLive())
                return e;
            continue;
        }
        if ((flags & st_Lv2Settings::kOnlyEcn) && !GetSystem().IsEcnCode(e->code))
            continue;
        if (!(flags & st_Lv2Settings::kShowNasd) && IsNasdCode(e->code))
            continue;
        if (!(flags & st_Lv2Settings::kShowArca) && IsArcaCode(e->code))
            continue;
        if ((e->flags & st_BookEntry::kAged) || !e->IsLive() || e->size <= 0)
            continue;
        return e;
    }
    return nullptr;
}

void Lv2Merge::AddLayer(st_Lv2Merge& merge, const st_Lv2Layer& layer) const
{
    if (merge.layerCount >= st_Lv2Merge::kMaxLayers)
        return;
    const int index = merge.layerCount++;
    merge.layers[index] = layer;
    // Before the first ordered layer it does not lose to: at an equal level the layer added
    // later stands first.
    int at = 0;
    while (at < merge.orderCount)
    {
        const st_Lv2Layer& other = merge.layers[merge.order[at]];
        if (CompareLevels(layer.price, layer.size, other.price, other.size, merge.side) >= 0)
            break;
        ++at;
    }
    for (int i = merge.orderCount; i > at; --i)
        merge.order[i] = merge.order[i - 1];
    merge.order[at] = index;
    ++merge.orderCount;
}

void Lv2Merge::BuildLayers(st_Lv2Merge& merge, int side, CSymbolData* symbol) const
{
    // Zero is the starting state the walk needs: no layers, no rows taken, null nodes, closed
    // phase not begun.
    std::memset(&merge, 0, sizeof merge);
    merge.side = side == 0 ? 0 : 1;
    if (symbol == nullptr)
        return;
    const st_Lv2Settings& s = m_settings;
    const struct
    {
        int book;
        int tier;
    } venues[] = {{3, s.BrutTier}, {4, s.ArcaTier}, {2, s.IncaTier}, {5, s.OpenBookTier}};
    // At the same price and size a source added later ranks ahead, so ties go to the quotes, then
    // the single-book order, then venue books 5, 2, 4 and 3.
    for (const auto& venue : venues)
    {
        const CEcnBook* book = symbol->GetEcnBook(venue.book);
        const st_EcnBookEntry* first = book != nullptr ? book->GetFirst(merge.side) : nullptr;
        if (venue.tier <= 0 || first == nullptr)
            continue;
        st_Lv2Layer layer{};
        layer.kind = venue.book;
        layer.tier = venue.tier;
        layer.price = first->price;
        layer.size = first->shares;
        const st_EcnBookEntry* last = first;
        // The first level joins equal prices only, without the colour band that Advance applies to
        // the levels after it.
        while (last->next != nullptr && last->next->price == first->price)
        {
            last = last->next;
            layer.size += last->shares;
        }
        layer.level = last;
        AddLayer(merge, layer);
    }
    if (const st_IsldOrder* first = NextIsldOrder(symbol->m_isldOrders[merge.side]);
        s.InetTier > 0 && first)
    {
        st_Lv2Layer layer{};
        layer.kind = lv2kind::kIsldOrder;
        layer.tier = s.InetTier;
        layer.price = first->GetPrice();
        layer.size = first->shares;
        layer.order = first;
        AddLayer(merge, layer);
    }
    if (s.Lv2Tier > 0)
    {
        // Stored only when the level-2 tier is on; otherwise it stays null and the closed phase
        // finds nothing to show.
        merge.lv2Head = (merge.side == 0 ? symbol->m_lv2Bid : symbol->m_lv2Ask).GetFirst();
        if (const st_BookEntry* first = NextVisibleEntry(merge.lv2Head, true))
        {
            st_Lv2Layer layer{};
            layer.kind = lv2kind::kQuote;
            layer.tier = s.Lv2Tier;
            layer.price = first->price;
            // Quote sizes count hundreds and the other sources count shares; converting here makes
            // sizes comparable and the running sum consistent.
            layer.size = first->size * 100;
            layer.entry = first;
            AddLayer(merge, layer);
        }
    }
}

void Lv2Merge::Advance(st_Lv2Merge& merge, st_Lv2Layer& layer) const
{
    if (layer.kind == lv2kind::kQuote)
    {
        // Once the closed phase has begun this steps through closed quotes instead. At the end of
        // the list entry becomes null, and NextLayerRow drops the layer by HasNode.
        layer.entry = NextVisibleEntry(layer.entry->next, !merge.closedPhase);
        if (layer.entry != nullptr)
        {
            layer.size = layer.entry->size * 100;
            layer.price = layer.entry->price;
        }
    }
    else if (layer.kind == lv2kind::kIsldOrder)
    {
        layer.order = NextIsldOrder(layer.order->next);
        if (layer.order != nullptr)
        {
            layer.size = layer.order->shares;
            layer.price = layer.order->GetPrice();
        }
    }
    else
    {
        // The next level gathers the orders within the colour band of its first one.
        const st_EcnBookEntry* first = layer.level->next;
        layer.level = first;
        if (first == nullptr)
            return;
        layer.price = first->price;
        layer.size = first->shares;
        const double band = m_settings.ColorBand + kBandSlack;
        // The band is measured from the level's first price, not from the previous one, so a level
        // cannot creep. With a band of 0.01, bids at 10.00, 9.99 and 9.98 give one level of 10.00
        // and 9.99, and 9.98 starts the next.
        while (layer.level->next != nullptr &&
               std::fabs(layer.level->next->price - first->price) < band)
        {
            layer.level = layer.level->next;
            layer.size += layer.level->shares;
        }
        // The row shows the last order's price, so the level takes its place among the other
        // layers by that price; by the first one's it could stand above a better row.
        layer.price = layer.level->price;
    }
}

void Lv2Merge::RemoveFirst(st_Lv2Merge& merge) const
{
    for (int i = 1; i < merge.orderCount; ++i)
        merge.order[i - 1] = merge.order[i];
    --merge.orderCount;
}

void Lv2Merge::BeginClosedPhase(st_Lv2Merge& merge) const
{
    // Set before the early returns, so NextLayerRow tries this phase once per merge even when
    // nothing comes of it.
    merge.closedPhase = true;
    const st_BookEntry* closed = NextVisibleEntry(merge.lv2Head, false);
    if (closed == nullptr)
        return;
    // Closed quotes count with the open ones against the level-2 tier.
    int index = 0;
    while (index < merge.layerCount && merge.layers[index].kind != lv2kind::kQuote)
        ++index;
    // No open quote passed the filters, so BuildLayers made no level-2 layer; one is made here
    // with nothing taken and the full tier.
    if (index == merge.layerCount)
    {
        if (merge.layerCount >= st_Lv2Merge::kMaxLayers)
            return;
        merge.layers[index] = st_Lv2Layer{};
        merge.layers[index].kind = lv2kind::kQuote;
        merge.layers[index].tier = m_settings.Lv2Tier;
        ++merge.layerCount;
    }
    st_Lv2Layer& layer = merge.layers[index];
    // With a tier of 5 and 3 open quotes given, 2 closed ones can follow; with 5 given, none.
    if (layer.taken >= layer.tier)
        return;
    layer.entry = closed;
    layer.level = nullptr;
    layer.order = nullptr;
    layer.price = closed->price;
    layer.size = closed->size * 100;
    merge.order[0] = index;
    merge.orderCount = 1;
}

int Lv2Merge::NextLayerRow(st_Lv2Merge& merge) const
{
    // The closed quotes follow once no source has open rows left, whichever ran out last.
    if (merge.orderCount == 0 && !merge.closedPhase)
        BeginClosedPhase(merge);
    if (merge.orderCount == 0)
        return 0;
    st_Lv2Layer& layer = merge.layers[merge.order[0]];
    // Copied before Advance, which overwrites the layer's node, price and size in place.
    merge.entry = layer.entry;
    merge.level = layer.level;
    merge.isldOrder = layer.order;
    merge.kind = layer.kind;
    merge.size = layer.size;
    merge.price = layer.price;
    merge.cumulative += layer.size;
    ++merge.row;
    ++layer.taken;
    if (layer.taken < layer.tier)
        Advance(merge, layer);
    if (layer.taken >= layer.tier || !layer.HasNode())
    {
        RemoveFirst(merge);
        return merge.row;
    }
    int at = 0;
    // Only the first layer changed, so the rest are still in order and sinking it past the better
    // ones restores the ranking. On a tie it stays in front.
    while (at + 1 < merge.orderCount)
    {
        const st_Lv2Layer& next = merge.layers[merge.order[at + 1]];
        if (CompareLevels(layer.price, layer.size, next.price, next.size, merge.side) >= 0)
            break;
        std::swap(merge.order[at], merge.order[at + 1]);
        ++at;
    }
    return merge.row;
}
