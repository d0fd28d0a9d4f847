#pragma once
// The basket window's list of predefined orders: its columns and their texts, the filter
// that picks the listed orders, the totals, the basket run, and the edits that act on the
// listed orders one at a time or by column. Holds ids only: the orders stay the manager's.
// The grid panel shows its rows. GUI thread.

#include "TriggerMenu.h"
#include "st_PerDefOrder.h"

#include <functional>
#include <string>
#include <vector>

// Which orders the basket window lists.
struct BasketFilter
{
    char side = 0;    // 'B' buy, 'S' sell, '3' short sale, anything else any side
    int basketId = 0; // 0 or less: any basket
    std::string symbol;
    std::string route;
    std::string account;

    bool Passes(const st_PerDefOrder& order) const;
};

struct BasketTotals
{
    int orders = 0;
    int shares = 0;
    double buyingPower = 0;
};

class BasketGrid
{
public:
    static constexpr int kMaxColumns = 40;
    static constexpr int kColumnIds = 18;
    static constexpr int kDefaultColumns = 14;
    // Heading by column id (1 to 18), null-terminated; a heading is also its column's key.
    static const char* const kHeadings[kColumnIds + 1];
    static constexpr const char* kSection = "BSKWNDORDER";
    static constexpr const char* kKey = "COLID";
    static constexpr const char* kAdviceTitle = "VerodeVadaza's Advice";

    // Column menu commands.
    static constexpr int ID_ENABLE = 33019;
    static constexpr int ID_DISABLE = 33020;
    static constexpr int ID_BUY = 33021;
    static constexpr int ID_SELL = 33022;
    static constexpr int ID_SHORT = 33023;
    static constexpr int ID_ACCOUNT_BASE = 33046; // + entry, at most kMenuAccounts
    static constexpr int ID_ACCOUNT_NOT_SHOWN = 33056;
    static constexpr int ID_BASKET_BASE = 33057; // + entry, at most kMenuBaskets
    static constexpr int ID_BASKET_NOT_SHOWN = 33077;
    static constexpr int ID_BASKET_CREATE = 33078;
    static constexpr int kMenuAccounts = 10;
    static constexpr int kMenuBaskets = 20;

    struct MenuEntry
    {
        std::string text;
        int command = 0;
        int value = 0; // the basket id of a basket entry
    };

    // The column list of the configuration: 1 to 14 when the entry is empty.
    void LoadColumns();
    // Keeps ids up to the first 0 or the first id that is no column (at most kMaxColumns).
    void SetColumns(const std::vector<int>& ids);
    // The list in the configuration, padded with zeros to kMaxColumns.
    void SaveColumns() const;
    const std::vector<int>& GetColumns() const { return m_columns; }
    // The grid column that shows heading; -1 when it is not shown.
    int ColumnOf(const char* heading) const;
    static std::string CellText(const st_PerDefOrder& order, int columnId);
    // Whether every text CellText gives the column is a word, never a figure (the side, the
    // status, the order type, the stop price and the TIF): the grid need not look for
    // figures to fit in it.
    static bool IsWordColumn(int columnId);

    // Lists the orders of the manager that pass the filter, in map order, and re-subscribes.
    // During a basket run the build waits for the run's end: false then.
    bool Build();
    // True once when a build waited for a run to end.
    bool TakeHeldBuild();
    // The listed order ids, grid row r being rows[r - 1].
    std::vector<int> rows;
    BasketFilter filter;

    // The heading and the texts of the listed orders, as the grid shows them; orders that no
    // longer exist are left out.
    std::vector<std::vector<std::string>> Table() const;

    // A market viewer's symbol: a new buy of 100 at the last sale on the first tradable
    // account, in basket "MktViewer_<view>" (made and saved when missing), saved and told on
    // the predefined-order channel; the list then shows that basket alone. The order's id,
    // 0 without a manager; groupCreated says whether the basket was made.
    int AddFromMktViewer(const char* symbol, int view, bool* groupCreated = nullptr);
    // The basket name of a market viewer's orders.
    static std::string ViewerBasketName(int view);

    BasketTotals Totals() const;
    // The rows' orders in row order, null for an id the manager no longer holds: a pass over
    // every row looks each up once.
    std::vector<const st_PerDefOrder*> RowOrders() const;
    // Totals of the rows whose orders RowOrders gave.
    static BasketTotals TotalsOf(const std::vector<const st_PerDefOrder*>& orders);
    // The shares a row counts in the totals and the price its buying power is figured at.
    static int RowShares(const st_PerDefOrder& order);
    static double RowPrice(const st_PerDefOrder& order, bool* hasQuote);

    // Sends every listed order with the options, in row order, each at most once; a refusal
    // shows its box and the run goes on. Sent orders with auto delete are deleted and their
    // rows removed (removed gets the row's index in rows before it goes).
    void ExecuteRows(const BasketOptions& options, const std::function<void(size_t)>& removed = {});
    bool IsRunning() const { return m_running; }

    // Deletes the order of row (1-based); false for the heading or a vanished order.
    bool DeleteRow(int row);
    // Deletes every listed order.
    void Clear();
    // Buys become short sales, sales and short sales buys; stops at a vanished order.
    void Reverse();
    // Changes each order of ids in turn, saving it; stops at the first vanished one. The
    // number changed.
    static int ApplyToOrders(const std::vector<int>& ids,
                             const std::function<void(st_PerDefOrder&)>& change);
    // A column menu command (status, action, account or basket) on the orders of ids.
    int ApplyCommand(int command, const std::vector<int>& ids) const;
    // Copies the attribute of an order panel focus code (3 to 8) from source to ids.
    static int CopyFocusAttribute(int code, const st_PerDefOrder& source,
                                  const std::vector<int>& ids);

    // The menus of the "Account" and "BasketId" columns.
    std::vector<MenuEntry> AccountMenu();
    std::vector<MenuEntry> BasketMenu();
    // The "RemoveTrigger" (or "EditTrigger") entries of the order's slots.
    static std::vector<TriggerMenu::Entry> SlotEntries(const st_PerDefOrder& order, int base,
                                                       bool describeOrders);

    // Removes every basket without an order, with its section; the number removed.
    static int DropEmptyBaskets();
    // The accounts the logged-on trader may trade, as the filter and the menus list them.
    static std::vector<std::string> TradableAccounts();

private:
    std::vector<int> m_columns;
    std::vector<std::string> m_menuAccounts;
    std::vector<int> m_menuBaskets;
    bool m_running = false;
    bool m_building = false;
    bool m_buildHeld = false;
};
