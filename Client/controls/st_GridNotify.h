#pragma once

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
