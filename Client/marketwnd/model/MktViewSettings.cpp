/*
 * Moves viewer settings between memory and the configuration. Columns and widths are kept per view
 * under a numbered section, while colours, options, font and titles share one section. Loading and
 * saving must agree on key names and on the order of the values, as the colour entry is a bare
 * list of numbers. Titles are also held in the global settings, which is where they are read from.
 */
#include "MktViewSettings.h"

#include "CSystem.h"
#include "GlobalSettings.h"

#include <cstdio>

namespace {

constexpr const char* kShared = "MKTVIEW";

} // namespace

std::string MktViewSettings::ViewId(int n)
{
    return "MKTVIEW" + std::to_string(n);
}

void MktViewSettings::LoadView(int n)
{
    CSystem& system = GetSystem();
    const std::string id = ViewId(n);
    int read[MktViewColumns::kMaxColumns + 1] = {};
    const int count = system.ReadCfgIntList(id.c_str(), "COL", read, MktViewColumns::kMaxColumns);
    // Unused slots must be 0, because ColumnCount takes the first 0 as the end of the list.
    columns.fill(0);
    if (count == 0)
    {
        // Ids start at 1, so slot 0 gets Symbol and slot 12 gets PrevClose.
        for (int i = 0; i < MktViewColumns::kDefaultCount; ++i)
            columns[static_cast<size_t>(i)] = i + 1;
    }
    else
    {
        for (int i = 0; i < count; ++i)
            columns[static_cast<size_t>(i)] = read[i];
    }
    widths.fill(0);
    const int widthCount =
        system.ReadCfgIntList(id.c_str(), "COLWID", read, MktViewColumns::kMaxColumns);
    // The buffer still holds column ids from the first read, so only the entries reported by the
    // second one may be copied.
    for (int i = 0; i < widthCount; ++i)
        widths[static_cast<size_t>(i)] = read[i];
}

void MktViewSettings::SaveView(int n) const
{
    CSystem& system = GetSystem();
    const std::string id = ViewId(n);
    // Writes the full array, including the zeros after the last column.
    system.WriteCfgIntList(id.c_str(), "COL", columns.data(), MktViewColumns::kMaxColumns);
    system.WriteCfgIntList(id.c_str(), "COLWID", widths.data(), MktViewColumns::kMaxColumns);
}

void MktViewSettings::LoadShared()
{
    CSystem& system = GetSystem();
    char text[100];
    system.ReadCfgBuf(kShared, "COLOR", text, sizeof text);
    int words[8] = {};
    ScanInts(text, ',', words, 8);
    auto colour = [&](int i) { return static_cast<std::uint32_t>(words[i]); };
    // The word order is that of SaveShared, not that of the struct's members; change both
    // together.
    colours.options = words[0];
    colours.strip1 = colour(1);
    colours.strip2 = colour(2);
    colours.background = colour(3);
    colours.up = colour(4);
    colours.down = colour(5);
    colours.symbol = colour(6);
    colours.text = colour(7);
    char fontText[kMaxFont + 1];
    system.ReadCfgBuf(kShared, "FONT", fontText, sizeof fontText);
    font = fontText;
}

void MktViewSettings::SaveShared() const
{
    char text[120];
    // Eight ints of up to 11 characters, seven commas and the terminator come to 96 bytes, which
    // also fits the 100-byte buffer in LoadShared.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d", colours.options,
                  static_cast<int>(colours.strip1), static_cast<int>(colours.strip2),
                  static_cast<int>(colours.background), static_cast<int>(colours.up),
                  static_cast<int>(colours.down), static_cast<int>(colours.symbol),
                  static_cast<int>(colours.text));
    CSystem& system = GetSystem();
    system.WriteCfgStr(kShared, "COLOR", text);
    system.WriteCfgStr(kShared, "FONT", font.c_str());
}

int MktViewSettings::ColumnCount() const
{
    int count = 0;
    // The bound is tested first, so a full array of 20 columns is not read past its end. Columns
    // 1, 3, 0, 5 count as 2.
    while (count < MktViewColumns::kMaxColumns && columns[static_cast<size_t>(count)] != 0)
        ++count;
    return count;
}

std::string MktViewSettings::Title(int n)
{
    // An unknown view number gives an empty title instead of indexing the array.
    return IsView(n) ? GetSystem().GetSettings().mktViewTitles[static_cast<size_t>(n)]
                     : std::string();
}

void MktViewSettings::SetTitle(int n, const std::string& title)
{
    if (!IsView(n))
        return;
    // The shortened title goes to both memory and configuration, so the two hold the same text.
    const std::string kept = title.substr(0, kMaxTitle);
    GetSystem().GetSettings().mktViewTitles[static_cast<size_t>(n)] = kept;
    const std::string key = "Title" + std::to_string(n);
    GetSystem().WriteCfgStr(kShared, key.c_str(), kept.c_str());
}
