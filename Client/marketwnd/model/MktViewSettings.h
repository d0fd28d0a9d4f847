#pragma once
// A market viewer's settings: the columns of its view number with their widths ("MKTVIEW%d"),
// and the colours, options and font that every viewer shares ("MKTVIEW"), with the configured
// titles of the 20 views. The window keeps one; its dialog edits a copy. GUI thread.

#include "MktViewColumns.h"
#include "MktViewPaint.h"

#include <array>
#include <string>

struct MktViewSettings
{
    static constexpr int kViews = 20;
    static constexpr int kMaxTitle = 49;
    static constexpr int kMaxFont = 49;

    // Column ids in shown order, ended by 0.
    std::array<int, MktViewColumns::kMaxColumns> columns{};
    // Widths by column id; 0 or less leaves the grid's default.
    std::array<int, MktViewColumns::kMaxColumns> widths{};
    MktViewColours colours;
    std::string font;

    // The columns and widths of view n: ids 1 to 13 without a "COL" entry.
    void LoadView(int n);
    // "COL" and "COLWID" of view n, 20 values each.
    void SaveView(int n) const;
    // "COLOR" (flags, strip 1, strip 2, background, up, down, symbol, text) and "FONT".
    void LoadShared();
    void SaveShared() const;
    int ColumnCount() const;

    // The configured title of view n (0-19); "" for other numbers.
    static std::string Title(int n);
    // Keeps the title (at most 49 characters) for view n and writes "Title%d".
    static void SetTitle(int n, const std::string& title);
    static bool IsView(int n) { return n >= 0 && n < kViews; }
    static std::string ViewId(int n);
};
