#pragma once
// The basket window's grid panel: one row per listed predefined order, its totals and its
// buttons; the column menus that change the selected rows; the 300 ms refresh of the real-time
// prices and totals; the basket run. The rows are BasketGrid's; the orders the manager's.
// Listens on the predefined-order and position channels while it lives. GUI thread.

#include "BasketGrid.h"
#include "BasketPanel.h"
#include "CResizeLayout.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "TriggerMenu.h"

class CGridCtrl;
class QLabel;
class QTimer;

class CBasketGridPanel : public BasketPanel, public controls::GridOwner
{
public:
    static constexpr int kTemplateId = 383;
    static constexpr int IDC_TEMPLATE = 1784;
    static constexpr int IDC_ORDERS = 1785;
    static constexpr int IDC_SHARES = 1786;
    static constexpr int IDC_BUYING_POWER = 1787;
    static constexpr int IDC_GRID = 1788;
    static constexpr int IDC_EDIT = 1789;
    static constexpr int IDC_INSERT = 1790;
    static constexpr int IDC_DELETE = 1791;
    static constexpr int IDC_CLEAR = 1792;
    static constexpr int IDC_REVERSE = 1793;
    static constexpr int IDC_FRAME = 1811;
    static constexpr int IDC_REFRESH = 1812;
    static constexpr int IDC_GRID_CFG = 1820;
    static constexpr int kTimerId = 21;
    static constexpr int kTimerMs = 300;

    CBasketGridPanel(frmPerDefOrder& window, QWidget* parent);
    ~CBasketGridPanel() override;

    // The grid build; the first fill and "Do Filter" also (re)start the refresh timer.
    void BuildGrid(bool firstFill);
    // Refresh view: the grid build.
    void OnRefreshView() { BuildGrid(false); }
    void FillRow(int row);
    // The real-time prices and the totals.
    void RefreshPrices();
    void ExecuteRows(const BasketOptions& options);

    void OnEdit();
    void OnInsert();
    void OnDelete();
    void OnClear();
    void OnReverse();
    void OnGridCfg();
    // The menu of the column, at the cursor; none for the focus columns, which edit.
    void OnColumnMenu(int column);
    void OnMenuCommand(int command);
    // The focus row's order id and those of the rows selected in the focus column.
    std::vector<int> SelectedIds() const;
    // After the order panel updated the order of row: refill it and copy the focus code's
    // attribute to the selected rows.
    void OnOrderUpdated(int id, int row, int focusCode);
    // After the order panel added an order: its row.
    void OnOrderAdded(int id);
    // A loaded order's row at the end, whatever the filter; FinishAppending then redraws the
    // grid once and refreshes the prices, totals and subscriptions. The grid takes the rows
    // in one pass when WriteAppendedRows or FinishAppending runs.
    void AppendOrderRow(int id);
    void WriteAppendedRows();
    void FinishAppending();
    // "Save As a Template": the grid as a basket definition file, at a path the trader picks.
    void SaveTemplate();
    // Writes the grid to path; false (after telling the trader) when it cannot be written.
    bool WriteTemplate(const std::string& path);
    // A market viewer's symbol (channel 20): a new order in the viewer's basket, which the
    // grid then lists alone.
    void AddFromMktViewer(const char* symbol, int view);

    static int OnBusEvent(int channel, void* context, void* data, int argument);

    long OnGridNotify(const st_GridNotify& notify) override;

    BasketGrid& GetModel() { return m_model; }
    CGridCtrl* GetGrid() const { return m_grid; }
    QMenu* GetMenu() const { return m_menu.Menu(); }
    QTimer* GetTimer() const { return m_timer; }
    std::string GetStaticText(int id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Render();
    void RefillRows();
    int RowOf(int id) const;
    // Writes the order's texts into row (its id as the first cell's data).
    void WriteRow(int row, int id, const st_PerDefOrder* order);
    // Writes the order's texts into a row just appended, whose cells hold nothing yet: its
    // empty texts and column skipColumn (when not -1) are left alone.
    void WriteFreshRow(int row, const st_PerDefOrder& order, int skipColumn);
    // The rows of AppendOrderRow written as fresh ones; the first of them, -1 for none.
    int WriteAppended(int skipColumn);
    // RefreshPrices, writing the price of every row from emptyFrom on without reading it.
    void RefreshPricesFrom(int emptyFrom);
    void EditAndFocus(int code);
    // OnRefreshView once the event in hand has been handled, however many ask before then.
    void QueueRefreshView();

    BasketGrid m_model;
    CGridCtrl* m_grid;
    CResizeLayout m_layout;
    QTimer* m_timer;
    platform::ContextMenu m_menu{this};
    TriggerMenu m_triggerTable;
    QLabel* m_totals[3] = {};
    bool m_listening = false;
    bool m_refreshQueued = false;
    // The orders of the rows of AppendOrderRow the grid does not hold yet.
    std::vector<const st_PerDefOrder*> m_appended;
};
