#pragma once
// The right-click menu of the trading windows: commands by number, shown at the cursor less
// 3 pixels; a choice is sent to the window's OnCommand. GUI thread.

#include <QPointer>

#include <utility>
#include <vector>

class CWndFrm;
class QMenu;

// Replaces the menu in slot (kept while it is open) with one of the items; a command of 0
// is a separator.
void PopupCommandMenu(CWndFrm* wnd, QPointer<QMenu>& slot,
                      const std::vector<std::pair<int, const char*>>& items);
