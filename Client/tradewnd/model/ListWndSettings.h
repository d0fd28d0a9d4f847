#pragma once
// A list window's looks as its configuration section keeps them: "COLOUR" (decimal COLORREF
// values, whose meaning is the window's), "FONT" (a font-spec text), "COLID" (the shown column
// ids in order; empty means the window's default columns) and "COLWidth" (widths indexed by
// column id). The window sets its default colours, loads, and keeps one; its Configure dialog
// edits a copy. GUI thread.

#include <array>
#include <string>
#include <vector>

struct ListWndSettings
{
    static constexpr int kMaxColumns = 40;
    static constexpr int kMaxColours = 8;
    static constexpr int kMaxFont = 49;

    // The window's colours; the first colourCount are read and written.
    std::array<int, kMaxColours> colours{};
    int colourCount = 0;
    std::string font;
    // Column ids in shown order, ended by the first 0.
    std::array<int, kMaxColumns> columnIds{};
    // Widths by column id; 0 has no stored width.
    std::array<int, kMaxColumns> widths{};

    // Reads the four keys of section over what is set: colours only as far as "COLOUR" holds
    // values. Column ids outside 1 to columnKinds are dropped; with none left the ids are 1 to
    // defaultColumns. A width no column can take counts as none.
    void Load(const char* section, int columnKinds, int defaultColumns);
    // "COLOUR", "FONT" and "COLID".
    void SaveLooks(const char* section) const;
    // "COLWidth", all 40 values.
    void SaveWidths(const char* section) const;

    // The shown ids, up to the first 0.
    std::vector<int> Columns() const;
    // Takes the shown columns from ids (up to 40, in order).
    void SetColumns(const std::vector<int>& ids);
    // The stored width of a column id; 0 for none.
    int WidthOf(int id) const;
    // Stores the width of each column (ids and widths in grid order) under its id.
    void TakeWidths(const std::vector<int>& ids, const std::vector<int>& gridWidths);
};
