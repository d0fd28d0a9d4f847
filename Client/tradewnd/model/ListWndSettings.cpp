/*
 * Moves a list window's looks between its configuration section and fixed arrays. Load reads and
 * checks the values, the Save methods write them back, and SetColumns and Columns convert between
 * a vector and the zero-ended id array. Widths are kept by column id, so they follow a column when
 * the order changes.
 */
#include "ListWndSettings.h"

#include "CSystem.h"
#include "ColumnWidthBlock.h"

#include <algorithm>

void ListWndSettings::Load(const char* section, int columnKinds, int defaultColumns)
{
    CSystem& system = GetSystem();
    std::array<int, kMaxColours> read{};
    // Read into a scratch array so that colours beyond the stored values keep what the window set;
    // colourCount must be set before and be at most 8.
    const int count = system.ReadCfgIntList(section, "COLOUR", read.data(), colourCount);
    std::copy_n(read.begin(), std::min(count, colourCount), colours.begin());

    char text[kMaxFont + 1];
    system.ReadCfgBuf(section, "FONT", text, sizeof text);
    font = text;

    std::array<int, kMaxColumns> ids{};
    const int idCount = system.ReadCfgIntList(section, "COLID", ids.data(), kMaxColumns);
    std::vector<int> shown;
    for (int i = 0; i < idCount && ids[static_cast<size_t>(i)] != 0; ++i)
    {
        const int id = ids[static_cast<size_t>(i)];
        // An id also indexes widths, so 39 is the highest usable id even with more column kinds.
        if (id >= 1 && id <= columnKinds && id < kMaxColumns)
            shown.push_back(id);
    }
    if (shown.empty())
    {
        for (int id = 1; id <= defaultColumns; ++id)
            shown.push_back(id);
    }
    SetColumns(shown);

    widths.fill(0);
    const int widthCount = system.ReadCfgIntList(section, "COLWidth", widths.data(), kMaxColumns);
    for (int i = 0; i < kMaxColumns; ++i)
    {
        int& width = widths[static_cast<size_t>(i)];
        // Entries past the stored count and negative results become 0, meaning no width.
        width = i < widthCount ? std::max(CheckedColumnWidth(width), 0) : 0;
    }
}

void ListWndSettings::SaveLooks(const char* section) const
{
    CSystem& system = GetSystem();
    system.WriteCfgIntList(section, "COLOUR", colours.data(), colourCount);
    system.WriteCfgStr(section, "FONT", font.substr(0, kMaxFont).c_str());
    const std::vector<int> shown = Columns();
    system.WriteCfgIntList(section, "COLID", shown.data(), static_cast<int>(shown.size()));
}

void ListWndSettings::SaveWidths(const char* section) const
{
    GetSystem().WriteCfgIntList(section, "COLWidth", widths.data(), kMaxColumns);
}

std::vector<int> ListWndSettings::Columns() const
{
    std::vector<int> shown;
    for (int id : columnIds)
    {
        if (id == 0)
            break;
        shown.push_back(id);
    }
    return shown;
}

void ListWndSettings::SetColumns(const std::vector<int>& ids)
{
    // Clearing first leaves a 0 after the last id, where Columns stops; 40 ids fill the array and
    // need none.
    columnIds.fill(0);
    std::copy_n(ids.begin(), std::min<size_t>(ids.size(), kMaxColumns), columnIds.begin());
}

int ListWndSettings::WidthOf(int id) const
{
    return id > 0 && id < kMaxColumns ? widths[static_cast<size_t>(id)] : 0;
}

void ListWndSettings::TakeWidths(const std::vector<int>& ids, const std::vector<int>& gridWidths)
{
    for (size_t column = 0; column < ids.size() && column < gridWidths.size(); ++column)
    {
        const int id = ids[column];
        // Columns not shown keep the width they had.
        if (id > 0 && id < kMaxColumns)
            widths[static_cast<size_t>(id)] = std::max(CheckedColumnWidth(gridWidths[column]), 0);
    }
}
