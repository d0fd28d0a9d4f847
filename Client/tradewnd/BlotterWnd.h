#pragma once
// The base of the order and trade blotters: one grid (the window's pane) with a row per
// record, the window filter and the script filter, the list-window settings of the window's
// configuration section, the desktop block (the column widths in grid order), the script
// commands "ClearFilter", "SetFilter" and "DoFilter", and the Config, Print and Export
// commands. Rows are found through an id-to-row index. GUI thread; owns its grid.

#include "BlotterFilter.h"
#include "BlotterTexts.h"
#include "COrderTradeFilter.h"
#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"
#include "GridRowList.h"
#include "ListWndSettings.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CGridCtrl;
class QMenu;

class BlotterWnd : public CWndFrm, public controls::GridOwner
{
public:
    // The colours of "COLOUR", in its order.
    static constexpr int kReserved = GridRowList::kReserved;
    static constexpr int kBackground = GridRowList::kBackground;
    static constexpr int kBuyColour = GridRowList::kBuyColour;
    static constexpr int kSellColour = GridRowList::kSellColour;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;

    ~BlotterWnd() override;

    CGridCtrl* GetGrid() const { return m_grid; }
    const ListWndSettings& GetSettings() const { return m_settings; }
    const BlotterFilter& GetWindowFilter() const { return m_window; }
    // Counts from the next notice or rebuild.
    void SetWindowFilter(const BlotterFilter& filter) { m_window = filter; }
    const COrderTradeFilter& GetScriptFilter() const { return m_filter; }
    // The record id a body row shows; 0 for none.
    std::int32_t RowId(int row) const { return m_list.Rows().IdAt(row); }
    // The row of a record id; -1 when it is not shown.
    int FindRow(std::int32_t id) const { return m_list.Rows().Find(id); }
    // The grid column showing a column id; -1 when it is hidden.
    int ColumnOf(int id) const { return m_list.ColumnOf(id); }
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;
    // The menu the last right click opened, while it is open.
    QMenu* GetContextMenu() const;

    // Empties the rows and columns, builds the columns of the ids with their headings and
    // widths (those shown keep theirs), and adds a row for every record of the store that
    // passes the window filter.
    void Rebuild();
    // Takes the font and background, rebuilds, and sizes the rows and every column without a
    // stored width to its contents.
    void FullRefill();

    // "ClearFilter", "SetFilter" and "DoFilter" before the base's words.
    int OnScriptCmd(const char* statement) override;
    bool OnCommand(int id) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

protected:
    BlotterWnd(const char* section, const BlotterColumn* columns, int columnKinds,
               int defaultColumns, int reserved);

    // Adds a row for every record of the store that passes the window filter.
    virtual void FillRows() = 0;
    // The Configure dialog and what follows it.
    virtual void Configure() = 0;

    // The menu of the right click: items (a command of 0 is a separator), then Print and Export.
    void ShowMenu(const std::vector<std::pair<int, const char*>>& items);
    // Takes the colours, font and column ids the Configure dialog chose.
    void TakeSettings(const ListWndSettings& chosen);

    void OnDestroy() override;
    // A blotter opened from a menu or a script takes the width of its columns.
    QSize sizeHint() const override;

    CGridCtrl* m_grid;
    ListWndSettings m_settings;
    BlotterFilter m_window;
    COrderTradeFilter m_filter;
    GridRowList m_list;

private:
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
    const char* m_section;
    const BlotterColumn* m_columnTable;
    int m_columnKinds;
};
