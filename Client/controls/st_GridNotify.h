#pragma once

#include <cstdint>
#include <string>

class CGridCtrl;

namespace controls {

// What a grid tells its owner; the numbers are the grid's notification codes.
constexpr int kGridNotifyClick = -2;
constexpr int kGridNotifyDblClick = -3;
constexpr int kGridNotifyRClick = -5;
constexpr int kGridNotifySelChanging = -100;
constexpr int kGridNotifySelChanged = -101;
constexpr int kGridNotifyBeginEdit = -105; // a negative answer refuses the edit
constexpr int kGridNotifyEndEdit = -106;   // a negative answer puts the old text back
constexpr int kGridNotifyBeginDrag = -109;

} // namespace controls

// The record of a grid notification: which grid (and its control id), the code, the cell.
struct st_GridNotify
{
    CGridCtrl* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
    int iRow = -1;
    int iColumn = -1;
};

// One cell as an edit reports it: the position, which fields are set (1 text, 4 user
// value), the text, and a user value (the key that ended an in-place edit).
struct st_GridItem
{
    int row = -1;
    int col = -1;
    unsigned mask = 0;
    std::string strText;
    std::intptr_t lParam = 0;
};

// The record the in-place editor ends an edit with (code -106 from control id 8).
struct st_GridDispInfo
{
    st_GridNotify hdr;
    st_GridItem item;
};
