#pragma once
// The position window: a row per position (account, symbol, type) of the accounts the
// logged-on trader may trade, with shares, cost, P/L, quotes, market value and the day's
// change, coloured by position type. Position records rewrite their row at once; level 1
// changes are marked and refreshed on the idle pass. Kinds 0 ("Positions") and 1 ("Bullets")
// keep their own title, colours, type filter and columns; the kind is the window's variant.
// Rows drag their symbol to other windows. GUI thread; owns its grid.

#include "CSymDragGrid.h"
#include "CWndFrm.h"
#include "GridMenu.h"
#include "GridOwner.h"
#include "Lv1IdleQueue.h"
#include "PositionColumns.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CSymbolData;
class QMenu;
struct st_AccAccess;
struct st_Option;
struct st_Position;

class wndPosition : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr const char* kSection = "WNDPOSITION";
    static constexpr const char* kTitleSection = "POSWND";
    static constexpr int kIconId = 183;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;
    // "COLOUR" values in order; the eighth is the show flags.
    static constexpr int kCash = 0;
    static constexpr int kMargin = 1;
    static constexpr int kShort = 2;
    static constexpr int kStrip1 = 3;
    static constexpr int kStrip2 = 4;
    static constexpr int kBackground = 5;
    static constexpr int kBullets = 6;
    static constexpr int kColours = 7;
    static constexpr int kWidthSlots = 20;

    wndPosition();
    ~wndPosition() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Reads the kind's settings and title and lays the window out anew.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    // Writes the position's row: adds, rewrites or removes it.
    void UpdatePosition(const st_Position& position);
    // Rows of the entry's account follow the trader's access to it (action 3: removed).
    void OnAccAccessChanged(const st_AccAccess& entry, int action);
    // Empties the rows and loads every position of the trader's accounts.
    void Reload();

    CSymDragGrid* GetGrid() const { return m_grid; }
    const std::array<int, kColours>& GetColours() const { return m_colours; }
    int GetShowFlags() const { return m_showFlags; }
    const std::vector<int>& GetColumns() const { return m_ids; }
    const std::string& GetFont() const { return m_font; }
    int WidthOf(int id) const;
    int ColumnOf(int id) const;
    // Takes chosen looks, flags and columns, rebuilds the grid and writes the kind's keys; the
    // title goes to the kind's slot (kinds 0 and 1) and to the caption.
    void TakeSettings(const std::array<int, kColours>& colours, int showFlags,
                      const std::vector<int>& ids, const std::string& font,
                      const std::string& title);
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;
    QMenu* GetContextMenu() const;
    int GetIdleRowUpdates() const { return m_idleRowUpdates; }
    // The symbol a drag from row carries: its "Symb" text, trimmed on the left.
    std::string GetDragSymbol(int row) const;

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    int OnIdleUpdate(int pass) override;
    int LoadLayout(const void* block, int length) override;
    int SaveLayout(void* buffer, int max) override;

protected:
    void OnDestroy() override;
    bool event(QEvent* event) override;
    QSize sizeHint() const override;

private:
    static int OnOptionQuote(void* context, st_Option* option, int mask);
    static int OnChannel(int channel, void* context, void* data, int argument);
    void OnCompanyName(CSymbolData& symbol);
    void ReadSettings();
    // Columns, fonts and colours; withFonts also reloads the rows.
    void Layout(bool withFonts);
    void Colour();
    bool KeysShown() const;
    int FindRow(std::int32_t accountId, const std::string& symbol, int type) const;
    int InsertRow(const st_Position& position, const std::string& accountName);
    void WriteRow(int row, const st_Position& position, bool inserted);
    // A body row and the key of the position it shows, as the row index keeps them.
    struct ShownRow
    {
        int row;
        std::int32_t accountId;
        int type;
    };
    // Where a refresh writes: the quote cells shown (cell, column id) and the rows in view,
    // taken once for a batch of rows.
    struct QuoteCells
    {
        std::vector<std::pair<int, int>> cells;
        CGridCellSpan shown;
    };
    QuoteCells QuoteCellsShown();
    // By column id, the texts that show the symbol's quote alone, made by the first of the
    // symbol's rows a batch refreshes and taken by the others.
    using SymbolTexts = std::array<std::pair<bool, std::string>, PositionColumns::kCount + 1>;
    // Refreshes the quote cells of a row of symbol; fromOption leaves "Diff" and the company
    // alone.
    void RefreshQuotes(const ShownRow& shown, const char* symbol, bool fromOption,
                       const QuoteCells& cells, SymbolTexts& shared);
    // The rows of symbol, indexed again after rows come or go.
    const std::vector<ShownRow>& RowsOf(const std::string& symbol);
    void StoreShownWidths();
    void Configure();
    unsigned TypeColour(int type) const;

    CSymDragGrid* m_grid;
    int m_kind = -2;
    bool m_titlePending = false;
    std::array<int, kColours> m_colours{};
    int m_showFlags = 0;
    std::string m_font;
    std::vector<int> m_ids;
    std::array<int, kWidthSlots> m_widths{};
    Lv1IdleQueue m_quotes{*this};
    std::unordered_map<std::string, std::vector<ShownRow>> m_symbolRows;
    bool m_indexDirty = true;
    // While Reload fills the grid: rows are striped once at its end, not after every insert.
    bool m_reloading = false;
    int m_idleRowUpdates = 0;
    int m_clickedRow = 0;
    controls::GridMenu m_menu{this, *m_grid, ID_PRINT, ID_EXPORT};
};
