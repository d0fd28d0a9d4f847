/*
 * Flattens one side of an order book into display rows, builds the caption from the best bid and
 * ask, and stores the symbol with the column widths. SideLevels walks the linked orders and
 * numbers price groups, and RowOf formats one level, so SideRows is the two combined. The orders
 * are read in list order without sorting, and a side's first order is taken as its best.
 */
#include "IsldBookModel.h"

#include "CSymbolData.h"
#include "ColumnWidthBlock.h"
#include "LeReader.h"
#include "LeWriter.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// "price(shares/100)" of a side's first order, "-(-)" for an empty side.
std::string Best(const st_IsldBookEntry* first)
{
    if (first == nullptr)
        return "-(-)";
    char price[kNumTextSize];
    PriceToStr(first->price, price);
    char text[kNumTextSize + 16];
    // Shares are shown in whole hundreds, rounded down: 350 becomes 3.
    std::snprintf(text, sizeof text, "%s(%d)", price, first->shares / 100);
    return text;
}

} // namespace

std::vector<IsldBookLevel> IsldBookModel::SideLevels(const st_IsldBookEntry* first,
                                                     double groupSize)
{
    std::vector<IsldBookLevel> levels;
    int group = 0;
    double groupPrice = 0;
    for (const st_IsldBookEntry* order = first; order != nullptr; order = order->next)
    {
        // The distance is measured from the order that opened the group, not from the previous
        // order, so a chain of small steps cannot stretch a group. With a group size of 0.05 and a
        // slack under 0.01, prices 10.00, 9.97 and 9.80 get groups 1, 1 and 2. The slack absorbs
        // floating-point error at the boundary.
        if (std::fabs(order->price - groupPrice) > groupSize + kGroupSlack)
        {
            ++group;
            groupPrice = order->price;
        }
        levels.push_back({order->price, order->shares, group});
    }
    return levels;
}

IsldBookRow IsldBookModel::RowOf(const IsldBookLevel& level)
{
    char price[kNumTextSize];
    PriceToStr(level.price, price);
    return {price, std::to_string(level.shares), level.group};
}

std::vector<IsldBookRow> IsldBookModel::SideRows(const st_IsldBookEntry* first, double groupSize)
{
    std::vector<IsldBookRow> rows;
    for (const IsldBookLevel& level : SideLevels(first, groupSize))
        rows.push_back(RowOf(level));
    return rows;
}

std::string IsldBookModel::Caption(const char* symbol, const CSymbolData* data)
{
    std::string caption = " ";
    caption += symbol;
    // Without symbol data the caption is just the name; with data, an empty side shows as "-(-)".
    if (data == nullptr)
        return caption;
    return caption + " " + Best(data->m_isldBid.GetFirst()) + "-" +
           Best(data->m_isldAsk.GetFirst());
}

int IsldBookBlock::Write(void* buffer, std::size_t max) const
{
    if (buffer == nullptr || max < static_cast<std::size_t>(kSize))
        return 0;
    platform::LeWriter w(buffer, max);
    w.Text(symbol);
    for (int width : widths)
        w.I32(width);
    return kSize;
}

int IsldBookBlock::Read(const void* block, std::size_t length, int layoutVersion)
{
    // Layouts from version 14 on have the longer symbol field; the widths start right after it.
    const std::size_t symbolSize =
        layoutVersion >= 14 ? static_cast<std::size_t>(kSymbolSize) : kOldSymbolSize;
    std::fill(std::begin(symbol), std::end(symbol), '\0');
    // -1 marks a width the block did not supply, so a short block leaves the later columns at -1.
    widths.fill(-1);
    if (block == nullptr || length < symbolSize)
        return 0;
    platform::LeReader r(block, length);
    r.Bytes(symbol, symbolSize);
    // The stored field may be full, so its last byte becomes the terminator.
    symbol[symbolSize - 1] = '\0';
    for (int& width : widths)
    {
        if (r.Remaining() < 4)
            break;
        width = CheckedColumnWidth(r.I32());
    }
    // Counts the bytes really read, so a block that ends among the widths gives a smaller result
    // than a full one.
    return static_cast<int>(r.Position());
}
