#pragma once

#include <Qt>

namespace controls {

// Key codes with the Windows virtual-key numbers, which the grid and its editor act on
// (Return 13, Tab 9, Escape 27, Backspace 8 start or end edits; 33 to 40 move).
constexpr int kKeyBack = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPrior = 33;
constexpr int kKeyNext = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;
// The first key of an edit started by the mouse (the left button's code).
constexpr int kKeyLButton = 1;

// The virtual-key number of a Qt key: letters and digits as their upper-case characters,
// 0 for keys the controls do not act on.
inline int VirtualKeyOf(int qtKey)
{
    switch (qtKey)
    {
    case Qt::Key_Backspace:
        return kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPrior;
    case Qt::Key_PageDown:
        return kKeyNext;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_F2:
        return kKeyF2;
    default:
        break;
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    {
        return qtKey;
    }
    return 0;
}

// Whether a key moves an edit on to the next cell: Tab, the page and arrow keys.
constexpr bool IsEditMoveKey(int key)
{
    return key == kKeyTab || (key >= kKeyPrior && key <= kKeyDown);
}

} // namespace controls
