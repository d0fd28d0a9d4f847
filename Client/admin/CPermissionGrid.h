#pragma once
// A check list of named permission bits: column 0 shows "X" for a set bit and carries the
// row's bit number as its cell data, column 1 the label; a click on a row's first cell toggles
// it. The owner moves the bits in and out as an array of 32-bit words. GUI thread.

#include "CGridCtrl.h"

#include <cstdint>

// One permission: bit n lives in word n / 32 at position n % 32. Tables end with a bit of 0
// or less.
struct PermissionItem
{
    int bit;
    const char* label;
};

class CPermissionGrid : public CGridCtrl
{
public:
    CPermissionGrid();

    // Takes the place of the dialog item; 0 when there is none.
    int CreateFromDlgItem(int id, QWidget* parent);
    // Appends a row per item up to the table's end.
    void SetItems(const PermissionItem* items);
    // words: how many words bits holds; a row whose bit lies beyond them shows clear and is
    // left out of GetBits.
    void SetBits(const std::int32_t* bits, int words);
    // Sets or clears each row's bit; bits without a row keep their values.
    void GetBits(std::int32_t* bits, int words) const;

    // After the grid's own handling, a press and release on one first-column cell below the
    // heading toggles it.
    void OnLButtonUp(CPoint point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Setup();

    CGridCellPos m_downCell{-1, -1};
};
