#pragma once
// The market viewer's context menu as data: item texts, command ids, check marks and the two
// list-mode sub-menus, built for the row clicked and the viewer's state. The window shows it.
// Any thread.

#include <string>
#include <vector>

struct MktViewMenuItem
{
    int command = 0; // 0 for a separator or a sub-menu
    std::string text;
    bool checked = false;
    std::vector<MktViewMenuItem> items; // a sub-menu's items
};

class MktViewMenu
{
public:
    // Commands of the viewer.
    static constexpr int ID_CONFIG = 32891;
    static constexpr int ID_DELETE_ROW = 32892;
    static constexpr int ID_EXPORT = 32893;
    static constexpr int ID_NEW_ROW = 32894;
    static constexpr int ID_IMPORT = 33003;
    static constexpr int ID_BASKET_TRADE = 33115;
    static constexpr int ID_SAVE_AS_USER = 33116;
    static constexpr int ID_SORT_REALTIME = 33120;
    static constexpr int ID_MONTAGE = 32916;
    static constexpr int ID_TIMESALE = 32918;
    static constexpr int ID_CHART = 32915;

    // onSymbol: the click was on a data row with a symbol.
    static std::vector<MktViewMenuItem> Build(bool onSymbol, bool sortRealTime, int mode);
};
