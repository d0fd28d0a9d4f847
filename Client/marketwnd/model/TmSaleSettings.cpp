/*
 * Moves a print list's settings between the struct, the configuration and a desktop block.
 * LoadDefaults and SaveAsDefault mirror one another entry by entry, while WriteBlock and ReadBlock
 * share a positional layout: a change of field order or size in one needs the same change in the
 * other and in the group constants. Columns and widths are parallel arrays joined by position, so
 * SetColumns rebuilds them together and FixWidths can then fill the gaps it leaves.
 */
#include "TmSaleSettings.h"

#include "CSystem.h"
#include "ColumnWidthBlock.h"
#include "LeAppender.h"
#include "LeReader.h"

#include <algorithm>

namespace {

constexpr const char* kColourId = "TSColor";
constexpr const char* kListId = "TimeSell";
constexpr const char* kColourKeys[kTsColours] = {"BackGround", "AboveAsk", "AtAsk", "Between",
                                                 "AtBid",      "BelowBid", "Tape"};

// Block groups after the first: colours and grid (then the font text), columns and widths,
// exchange mask, tape colour, size filter, monitor colours (after the monitor text).
constexpr size_t kFirstGroup = 16;
constexpr size_t kColourGroup = 28;
constexpr size_t kColumnGroup = 80;
constexpr size_t kFilterGroup = 12;
constexpr size_t kMonitorGroup = 12;

// A width read from a desktop or the configuration: one a column can take, else the default.
int ReadWidth(int width)
{
    const int checked = CheckedColumnWidth(width);
    return checked < 0 ? TmSaleSettings::kDefaultWidth : checked;
}

std::string ReadText(const char* id, const char* key, size_t max)
{
    std::string text = GetSystem().ReadCfgStr(id, key);
    return text.substr(0, std::min(max, text.size()));
}

} // namespace

void TmSaleSettings::LoadDefaults()
{
    CSystem& system = GetSystem();
    for (int i = 0; i < kTsColours; ++i)
        colours[static_cast<size_t>(i)] =
            static_cast<uint32_t>(system.ReadCfgInt(kColourId, kColourKeys[i]));
    // The loop starts past the background, which would otherwise match itself. With no colour
    // entries stored everything reads 0, so the six other colours become the contrast of 0.
    for (size_t i = kTsAboveAsk; i < kTsColours; ++i)
    {
        if (colours[i] == colours[kTsBackground])
            colours[i] = CSystem::GetContrastColor(colours[kTsBackground]);
    }
    monitor = ReadText(kColourId, "MonMMID", kMaxMonitor);
    monitorText = static_cast<uint32_t>(system.ReadCfgInt(kColourId, "MonFg"));
    monitorBack = static_cast<uint32_t>(system.ReadCfgInt(kColourId, "MonBg"));
    monitorWholeRow = system.ReadCfgInt(kColourId, "MonHighLightRow") != 0;

    font = ReadText(kListId, "Font", kMaxFont);
    grid = system.ReadCfgInt(kListId, "Grid");
    exchangeMask = 0xFFFFFFFF;
    int read[kMaxColumns] = {};
    system.ReadCfgIntList(kListId, "Column", read, kMaxColumns);
    // An id of 0 ends the list, so a first id of 0 means no stored columns. Assigning four values
    // sets the other six slots to 0, which ends the list after the exchange column.
    if (read[0] == 0)
        columns = {kTsColPrice, kTsColQty, kTsColTime, kTsColExch};
    else
        std::copy(std::begin(read), std::end(read), columns.begin());
    // Without this, a missing width entry could leave the column ids in read, and they would pass
    // for widths.
    std::fill(std::begin(read), std::end(read), 0);
    system.ReadCfgIntList(kListId, "ColWidth", read, kMaxColumns);
    if (read[0] == 0)
        widths = {30, 40, 60, 30};
    else
        std::transform(std::begin(read), std::end(read), widths.begin(), ReadWidth);
    sizeFilterOn = system.ReadCfgInt(kListId, "UseFilter") != 0;
    filterShares = system.ReadCfgInt(kListId, "FilterShares");
    filterSign = system.ReadCfgInt(kListId, "FilterSign");
}

void TmSaleSettings::SaveAsDefault() const
{
    CSystem& system = GetSystem();
    for (int i = 0; i < kTsColours; ++i)
        system.WriteCfgInt(kColourId, kColourKeys[i],
                           static_cast<int>(colours[static_cast<size_t>(i)]));
    system.WriteCfgStr(kColourId, "MonMMID", monitor.c_str());
    system.WriteCfgInt(kColourId, "MonFg", static_cast<int>(monitorText));
    system.WriteCfgInt(kColourId, "MonBg", static_cast<int>(monitorBack));
    system.WriteCfgInt(kColourId, "MonHighLightRow", monitorWholeRow ? 1 : 0);
    system.WriteCfgStr(kListId, "Font", font.c_str());
    system.WriteCfgInt(kListId, "Grid", grid);
    system.WriteCfgInt(kListId, "UseFilter", sizeFilterOn ? 1 : 0);
    system.WriteCfgInt(kListId, "FilterShares", filterShares);
    system.WriteCfgInt(kListId, "FilterSign", filterSign);
    system.WriteCfgIntList(kListId, "Column", columns.data(), kMaxColumns);
    system.WriteCfgIntList(kListId, "ColWidth", widths.data(), kMaxColumns);
    system.CommitCfg();
}

// Apart from the two texts the block takes 156 bytes: 16 + 28 + 80 + 4 + 4 + 12 + 12.
std::string TmSaleSettings::WriteBlock() const
{
    std::string out;
    platform::LeAppender w(out);
    // The first four widths go out twice, here and again with the full ten. ReadBlock lets the
    // later set overwrite these, so they count when a block stops before the columns.
    for (size_t i = 0; i < 4; ++i)
        w.I32(widths[i]);
    for (size_t i = kTsBackground; i <= kTsBelowBid; ++i)
        w.I32(static_cast<int32_t>(colours[i]));
    w.I32(grid);
    w.Text(font.substr(0, kMaxFont));
    for (int id : columns)
        w.I32(id);
    for (int width : widths)
        w.I32(width);
    w.U32(exchangeMask);
    w.I32(static_cast<int32_t>(colours[kTsTape]));
    w.I32(filterSign);
    w.I32(filterShares);
    w.I32(sizeFilterOn ? 1 : 0);
    w.Text(monitor.substr(0, kMaxMonitor));
    w.I32(static_cast<int32_t>(monitorText));
    w.I32(static_cast<int32_t>(monitorBack));
    w.I32(monitorWholeRow ? 1 : 0);
    return out;
}

// Walks the groups in WriteBlock's order and stops at the first one that is short; fields read
// before that stay changed. A block of 20 bytes sets four widths, finds 4 bytes left where 28 are
// needed, and returns 16.
size_t TmSaleSettings::ReadBlock(const void* block, size_t size)
{
    // One buffer serves both texts and is sized for the monitor text, so the font must not be the
    // longer of the two.
    static_assert(kMaxMonitor >= kMaxFont);
    if (block == nullptr || size < kFirstGroup)
        return 0;
    platform::LeReader r(block, size);
    for (size_t i = 0; i < 4; ++i)
        widths[i] = ReadWidth(r.I32());
    if (r.Remaining() < kColourGroup)
        return r.Position();
    for (size_t i = kTsBackground; i <= kTsBelowBid; ++i)
        colours[i] = r.U32();
    grid = r.I32();
    char text[kMaxMonitor + 1];
    // A text without its terminator ends the block and changes nothing.
    r.CText(text, kMaxFont + 1);
    if (!r.Ok())
        return r.Position();
    font = text;
    if (r.Remaining() < kColumnGroup)
        return r.Position();
    for (int& id : columns)
        id = r.I32();
    for (int& width : widths)
        width = ReadWidth(r.I32());
    // Mask and tape colour are tested separately, so a block that stops after the mask still
    // delivers it and keeps the present tape colour.
    if (r.Remaining() < 4)
        return r.Position();
    exchangeMask = r.U32();
    if (r.Remaining() < 4)
        return r.Position();
    colours[kTsTape] = r.U32();
    if (r.Remaining() < kFilterGroup)
        return r.Position();
    filterSign = r.I32();
    filterShares = r.I32();
    sizeFilterOn = r.I32() != 0;
    if (r.Remaining() == 0)
        return r.Position();
    // The monitor field holds 99 characters: a longer text is cut, never copied whole.
    r.CText(text, sizeof text);
    if (!r.Ok())
        return r.Position();
    monitor = text;
    if (r.Remaining() < kMonitorGroup)
        return r.Position();
    monitorText = r.U32();
    monitorBack = r.U32();
    monitorWholeRow = r.I32() != 0;
    return r.Position();
}

// The bound is tested first: ten chosen columns leave no 0 to stop at, and the index must not
// reach 10.
int TmSaleSettings::ColumnCount() const
{
    int count = 0;
    while (count < kMaxColumns && columns[static_cast<size_t>(count)] != 0)
        ++count;
    return count;
}

// Looks up widths in the old arrays while filling new ones, so reordering can't overwrite a width
// still needed. From price 30, quantity 40, time 60 and exchange 30, the ids time and price give
// widths 60 and 30 with zeros after them. Ids past the tenth are dropped.
void TmSaleSettings::SetColumns(const std::vector<int>& ids)
{
    std::array<int, kMaxColumns> newColumns{};
    std::array<int, kMaxColumns> newWidths{};
    const int count = ColumnCount();
    for (size_t i = 0; i < ids.size() && i < newColumns.size(); ++i)
    {
        newColumns[i] = ids[i];
        for (int j = 0; j < count; ++j)
        {
            if (columns[static_cast<size_t>(j)] == ids[i])
            {
                newWidths[i] = widths[static_cast<size_t>(j)];
                break;
            }
        }
    }
    columns = newColumns;
    widths = newWidths;
}

// After SetColumns this turns the 0 of a newly added column into 30. Positions past the last
// chosen column are left alone.
void TmSaleSettings::FixWidths()
{
    for (int i = 0; i < ColumnCount(); ++i)
    {
        int& width = widths[static_cast<size_t>(i)];
        if (width <= 0)
            width = kDefaultWidth;
    }
}

// With filterShares at 500, a print of exactly 500 passes kAtMost and kAtLeast but neither kBelow
// nor kAbove.
bool TmSaleSettings::PassesSizeFilter(int size) const
{
    if (!sizeFilterOn)
        return true;
    switch (filterSign)
    {
    case kBelow:
        return size < filterShares;
    case kAtMost:
        return size <= filterShares;
    case kAbove:
        return size > filterShares;
    case kAtLeast:
        return size >= filterShares;
    default:
        return true;
    }
}
