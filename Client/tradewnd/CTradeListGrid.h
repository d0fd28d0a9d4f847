#pragma once
// A grid that lists trades with the trade blotter's columns and texts under its own saved
// settings (the P/L report's drill-down): its filter picks the trades, its right click offers
// Config, Print and Export, and it saves its looks and widths under its section when it is
// destroyed. GUI thread.

#include "CGridCtrl.h"
#include "COrderTradeFilter.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "GridRowList.h"
#include "ListWndSettings.h"
#include "TradeColumns.h"

#include <string>

class QMenu;
struct st_Trade;

class CTradeListGrid : public CGridCtrl, public controls::GridOwner
{
public:
    static constexpr int kColourReserved = GridRowList::kReserved;
    static constexpr int kColourBackground = GridRowList::kBackground;
    static constexpr int kColourBuy = GridRowList::kBuyColour;
    static constexpr int kColourSell = GridRowList::kSellColour;
    static constexpr int ID_CONFIG = 32891;
    static constexpr int ID_EXPORT = 32893;
    static constexpr int ID_PRINT = 32895;

    CTradeListGrid();
    ~CTradeListGrid() override;

    // Reads the settings of section over the defaults and applies them.
    void LoadSettings(const char* section);
    // Where the settings are saved on destruction; null saves nothing.
    void SetSection(const char* section) { m_section = section ? section : ""; }
    // A row for every trade of the store that passes the filter.
    void FillAllTrades();
    // Adds, rewrites or removes the trade's row, by the trade blotter's rule.
    void UpdateTradeRow(const st_Trade& trade);
    // Saves the settings under the section (when there is one).
    void SaveSettings();

    COrderTradeFilter& GetFilter() { return m_filter; }
    const ListWndSettings& GetSettings() const { return m_settings; }
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const { return TextDump(); }
    QMenu* GetContextMenu() const;
    bool OnCommand(int id);

    long OnGridNotify(const st_GridNotify& notify) override;

private:
    void ApplySettings(bool withFont);
    void Configure();
    void Export();

    COrderTradeFilter m_filter;
    ListWndSettings m_settings;
    GridRowList m_list{*this, TradeColumns::Table(), m_settings};
    std::string m_section;
    platform::ContextMenu m_menu{this};
};
