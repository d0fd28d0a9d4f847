/*
 * Reads a management panel's looks from its configuration section and writes them back, repairing
 * unusable values on the way in. Load gives missing values their defaults, passes the column ids
 * through SetColumns and settles clashing colours with FixColours. Save writes everything but the
 * widths, which go back separately through SaveWidths.
 */
#include "MgmtSettings.h"

#include "CSystem.h"

#include <cstdio>

namespace {

constexpr const char* kColourKey = "COLOUR";
constexpr const char* kFontKey = "FONT";
constexpr const char* kColumnKey = "COLID";
constexpr const char* kWidthKey = "COLWidth";
constexpr const char* kMaxRowsKey = "MAXROWCOUNT";

} // namespace

void MgmtSettings::Load(const char* section, int columnCount, bool withMaxRows)
{
    CSystem& system = GetSystem();
    int colours[3] = {};
    const int count = system.ReadCfgIntList(section, kColourKey, colours, 3);
    // Each colour falls back on its own. A stored list of just 255 gives back = 0x0000FF, which
    // equals the default sell colour, so FixColours then replaces all three.
    back = count > 0 ? static_cast<COLORREF>(colours[0]) : kDefaultBack;
    buy = count > 1 ? static_cast<COLORREF>(colours[1]) : kDefaultBuy;
    sell = count > 2 ? static_cast<COLORREF>(colours[2]) : kDefaultSell;
    FixColours();

    font = system.ReadCfgStr(section, kFontKey);
    if (font.size() > kMaxFont)
        font.resize(kMaxFont);

    int ids[kMaxColumns] = {};
    const int read = system.ReadCfgIntList(section, kColumnKey, ids, kMaxColumns);
    std::vector<int> chosen;
    // A 0 ends the list, because Save pads it with zeros: 3,99,5,0,7 with 20 columns gives 3,99,5
    // here, and SetColumns then keeps 3,5.
    for (int i = 0; i < read && ids[i] != 0; ++i)
        chosen.push_back(ids[i]);
    SetColumns(chosen, columnCount);
    if (columns.empty())
    {
        for (int id = 1; id <= columnCount && id <= kMaxColumns; ++id)
            columns.push_back(id);
    }

    int list[kMaxColumns] = {};
    const int widthCount = system.ReadCfgIntList(section, kWidthKey, list, kMaxColumns);
    widths.assign(list, list + widthCount);

    maxRows = withMaxRows ? system.ReadCfgInt(section, kMaxRowsKey) : kDefaultMaxRows;
    if (maxRows <= 0)
        maxRows = kDefaultMaxRows;
}

void MgmtSettings::Save(const char* section, bool withMaxRows) const
{
    CSystem& system = GetSystem();
    // Three ints of at most 11 characters, two commas and the terminator need 36 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d,%d", static_cast<int>(back), static_cast<int>(buy),
                  static_cast<int>(sell));
    system.WriteCfgStr(section, kColourKey, text);
    system.WriteCfgStr(section, kFontKey, font.c_str());
    int ids[kMaxColumns] = {};
    for (std::size_t i = 0; i < columns.size() && i < kMaxColumns; ++i)
        ids[i] = columns[i];
    system.WriteCfgIntList(section, kColumnKey, ids, kMaxColumns);
    if (withMaxRows)
        system.WriteCfgInt(section, kMaxRowsKey, maxRows);
    system.CommitCfg();
}

void MgmtSettings::SaveWidths(const char* section) const
{
    GetSystem().WriteCfgIntList(section, kWidthKey, widths.data(), static_cast<int>(widths.size()));
}

void MgmtSettings::SetColumns(const std::vector<int>& ids, int columnCount)
{
    // ids must not be the columns member itself, since this empties it before the loop reads it.
    columns.clear();
    for (int id : ids)
    {
        // The limit counts kept ids, so skipped ones take up no place.
        if (static_cast<int>(columns.size()) == kMaxColumns)
            break;
        if (id >= 1 && id <= columnCount)
            columns.push_back(id);
    }
}

void MgmtSettings::FixColours()
{
    if (back == buy || back == sell)
    {
        back = kFixedBack;
        buy = kFixedBuy;
        sell = kFixedSell;
    }
}
