/*
 * Value types for naming one grid cell or a block of cells, usable in constant expressions.
 * Neither knows the size of a grid, so the upper limits are checked by CGridCtrl::IsValid.
 */
#pragma once

// A cell position of a grid; (-1, -1) means none.
struct CGridCellPos
{
    int row = -1;
    int col = -1;

    constexpr CGridCellPos() = default;
    constexpr CGridCellPos(int r, int c) : row(r), col(c) {}

    constexpr bool IsValid() const { return row >= 0 && col >= 0; }
    constexpr bool operator==(const CGridCellPos&) const = default;
};

// A rectangular block of cells, both corners included; -1 means none.
struct CGridCellSpan
{
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    constexpr CGridCellSpan() = default;
    constexpr CGridCellSpan(int r1, int c1, int r2, int c2)
        : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2)
    {
    }

    constexpr bool IsValid() const
    {
        // A single cell is valid with equal corners; reversed corners are not swapped but
        // rejected.
        return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow &&
               minCol <= maxCol;
    }
    constexpr bool InRange(int row, int col) const
    {
        // Does not test IsValid first: the default span of four -1 values contains no real cell.
        return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
    constexpr bool operator==(const CGridCellSpan&) const = default;
};
