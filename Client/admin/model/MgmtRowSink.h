#pragma once
// Where a management panel's rows are written: the panel's grid, or a text table in tests.
// Row 0 is the heading row; column 0 holds the record's id. GUI thread.

#include "COLORREF.h"

#include <cstdint>
#include <string>

class MgmtRowSink
{
public:
    virtual ~MgmtRowSink() = default;

    // Inserts an empty data row before row (-1 appends); the new row's number.
    virtual int InsertRow(int before) = 0;
    virtual void DeleteRow(int row) = 0;
    // Every data row goes; the heading stays.
    virtual void DeleteDataRows() = 0;
    virtual int GetRowCount() const = 0;
    virtual void SetText(int row, int col, const std::string& text) = 0;
    // The key kept in the row's column-0 cell.
    virtual void SetRowKey(int row, std::intptr_t key) = 0;
    // Text and background colour of every cell of the row.
    virtual void SetRowColours(int row, COLORREF text, COLORREF back) = 0;
    // Row changed: inserted or removed (the rows below moved), or rewritten in place.
    virtual void RowsChanged(int row, bool inserted) = 0;
};
