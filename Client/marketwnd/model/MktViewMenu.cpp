/*
 * Assembles the context menu as a tree of plain items. Small helpers make commands, separators and
 * mode sub-menus, and Build appends them in display order. The mode table supplies the sub-menu
 * entries, and the current mode's bits decide their check marks.
 */
#include "MktViewMenu.h"

#include "MktViewListModes.h"

namespace {

MktViewMenuItem Item(int command, const char* text, bool checked = false)
{
    return {command, text, checked, {}};
}

MktViewMenuItem Separator()
{
    // A separator has command 0 like a sub-menu, but neither text nor items.
    return {};
}

// The sub-menu of the modes whose bits are within bits.
MktViewMenuItem ModeMenu(const char* text, int bits, int mode)
{
    // The parent is checked as soon as one mode of its group is on.
    MktViewMenuItem menu{0, text, (mode & bits) != 0, {}};
    const MktViewListMode* modes = MktViewListModes::All();
    for (int i = 0; i < MktViewListModes::kCount; ++i)
    {
        // The user-defined entry has bit 0 and so lands in neither sub-menu; Build adds it by
        // itself.
        if ((modes[i].bit & bits) != 0)
            menu.items.push_back(Item(modes[i].command, modes[i].menu, (mode & modes[i].bit) != 0));
    }
    return menu;
}

} // namespace

std::vector<MktViewMenuItem> MktViewMenu::Build(bool onSymbol, bool sortRealTime, int mode)
{
    std::vector<MktViewMenuItem> menu;
    // This group brings its own closing separator, so without a symbol the menu starts directly at
    // "Delete Row".
    if (onSymbol)
    {
        menu.push_back(Item(ID_MONTAGE, "Montage"));
        menu.push_back(Item(ID_TIMESALE, "TimeSale"));
        menu.push_back(Item(ID_CHART, "Chart"));
        menu.push_back(Separator());
        menu.push_back(Item(ID_SORT_REALTIME, "Sort In RealTime", sortRealTime));
        menu.push_back(Item(ID_BASKET_TRADE, "BasketTrade"));
        menu.push_back(Separator());
    }
    menu.push_back(Item(ID_DELETE_ROW, "Delete Row"));
    menu.push_back(Item(ID_NEW_ROW, "New Row"));
    menu.push_back(Item(ID_CONFIG, "Config"));
    menu.push_back(Separator());
    menu.push_back(ModeMenu("View TopLists", MktViewListModes::kTopListBits, mode));
    menu.push_back(ModeMenu("View HiLowTickers", MktViewListModes::kHiLowBits, mode));
    menu.push_back(Item(MktViewListModes::All()[0].command, "User Defined List", mode == 0));
    menu.push_back(Item(ID_SAVE_AS_USER, "Save As UserDefined"));
    menu.push_back(Separator());
    menu.push_back(Item(ID_EXPORT, "Export..."));
    menu.push_back(Item(ID_IMPORT, "Import..."));
    return menu;
}
