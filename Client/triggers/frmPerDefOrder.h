#pragma once
// The basket window: stacks its panels (tool bar, filter, loader, grid, order panel, execution
// panel) top-down, shows and hides them while keeping the grid's size, answers the basket script
// commands and tells the channel of closed basket windows when it goes. Any number may be
// open; GUI thread; owns its panels, none of the orders. The filter, loader and order panels
// start hidden and are made when first asked for: a hidden panel not made yet lays out as any
// hidden one, at a height of 0.

#include "CWndFrm.h"

class CBasketExecPanel;
class CBasketFilterPanel;
class CBasketGridPanel;
class CBasketLoaderPanel;
class CBasketOrderPanel;
class CBasketToolbarPanel;
struct BasketFilter;

class frmPerDefOrder : public CWndFrm
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 140;

    frmPerDefOrder();
    ~frmPerDefOrder() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    QSize sizeHint() const override;
    int OnScriptCmd(const char* statement) override;

    // Places the panels in the client area.
    void LayoutPanels();
    void ShowFilterPanel(bool show);
    void ShowOrderPanel(bool show);
    void ShowLoaderPanel(bool show);
    void ToggleExecPanel();
    // The tool bar's icons.
    void OnOrderIcon();
    void OnFilterIcon();
    void OnLoadIcon();
    // A basket run of side (1 long, 0 short); ownShares: overwrite off for this run.
    void RunBasket(int side, bool ownShares);
    // "Do Filter": the grid lists what the filter passes.
    void ApplyFilter(const BasketFilter& filter);
    // A basket was created or dropped: the lists that name baskets are refilled.
    void OnBasketsChanged();
    void OnOrderUpdated(int id, int row, int focusCode);
    void OnOrderAdded(int id);

    CBasketToolbarPanel* GetToolbar() const { return m_toolbar; }
    // The hidden panels, made on the first call.
    CBasketFilterPanel* GetFilterPanel();
    CBasketLoaderPanel* GetLoaderPanel();
    CBasketOrderPanel* GetOrderPanel();
    CBasketGridPanel* GetGridPanel() const { return m_grid; }
    CBasketExecPanel* GetExecPanel() const { return m_exec; }
    bool IsOrderPanelShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnDestroy() override;

private:
    // Sets the client size that keeps the grid panel's size with the panels as they are now.
    void KeepGridSize();
    // A panel made after the others takes its place in the tab order: after the panels above
    // it, before those below.
    void PlaceInTabOrder(QWidget* panel);

    CBasketToolbarPanel* m_toolbar;
    CBasketFilterPanel* m_filter = nullptr;
    CBasketLoaderPanel* m_loader = nullptr;
    CBasketGridPanel* m_grid;
    CBasketOrderPanel* m_order = nullptr;
    CBasketExecPanel* m_exec;
    // The basket lists changed before the filter panel was made: it fills them when made.
    bool m_filterListsStale = false;
    bool m_registered = false;
};
