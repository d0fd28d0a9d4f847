/*
 * Stacks a basket window's panels and routes clicks, script commands and order news to the one
 * that answers. The tool bar, grid and execution panels are made in the constructor; the filter,
 * loader and order panels by their getters on first use, which also fit them into the tab order
 * and the layout. Showing or hiding a panel goes through KeepGridSize, which resizes the window
 * around the grid and then calls LayoutPanels. OnDestroy deletes the grid early, so code that can
 * run after it has to test m_grid.
 */
#include "frmPerDefOrder.h"

#include "BasketGrid.h"
#include "CBasketExecPanel.h"
#include "CBasketFilterPanel.h"
#include "CBasketGridPanel.h"
#include "CBasketLoaderPanel.h"
#include "CBasketOrderPanel.h"
#include "CBasketToolbarPanel.h"
#include "EventBuses.h"
#include "Prompts.h"

#include <QTimer>

#include <algorithm>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// A panel not made yet is hidden.
int HeightOf(const BasketPanel* panel)
{
    return panel != nullptr ? panel->VisibleHeight() : 0;
}

} // namespace

const WndClass frmPerDefOrder::kClass{"frmPerDefOrder",
                                      [] { return static_cast<CWndFrm*>(new frmPerDefOrder); }};

frmPerDefOrder::frmPerDefOrder()
{
    BasketGrid::DropEmptyBaskets();
    m_toolbar = new CBasketToolbarPanel(*this, this);
    m_grid = new CBasketGridPanel(*this, this);
    m_exec = new CBasketExecPanel(*this, this);
    m_grid->BuildGrid(true);
    resize(sizeHint());
    // Qt holds back the resize event of a window not yet shown, so the panels are placed by an
    // explicit call here.
    LayoutPanels();
    RegisterWnd();
    m_registered = true;
    // The title is set from the event loop, once construction is over; with this as the context
    // object, Qt drops the call if the window goes first.
    QTimer::singleShot(0, this, [this] { SetTitle("Basket", false); });
}

frmPerDefOrder::~frmPerDefOrder()
{
    if (m_registered)
        OnDestroy();
}

// Runs from the close path or from the destructor, whichever comes first. Clearing m_registered at
// the start lets the close event and the unregistering happen once.
void frmPerDefOrder::OnDestroy()
{
    if (m_registered)
    {
        m_registered = false;
        // The grid panel leaves its channels now, not when Qt deletes it later.
        delete m_grid;
        // LayoutPanels and OnScriptCmd take a null grid as the sign that the window is closing.
        m_grid = nullptr;
        FireEvent(EvPdoWndClose, this, 0);
        UnregisterWnd();
    }
    CWndFrm::OnDestroy();
}

CBasketFilterPanel* frmPerDefOrder::GetFilterPanel()
{
    if (m_filter == nullptr)
    {
        m_filter = new CBasketFilterPanel(*this, this);
        // m_filter must be set before this call: PlaceInTabOrder finds the panel's place by
        // looking for it among the members.
        PlaceInTabOrder(m_filter);
        if (std::exchange(m_filterListsStale, false))
            m_filter->FillLists();
        LayoutPanels();
    }
    return m_filter;
}

CBasketLoaderPanel* frmPerDefOrder::GetLoaderPanel()
{
    if (m_loader == nullptr)
    {
        m_loader = new CBasketLoaderPanel(*this, this);
        PlaceInTabOrder(m_loader);
        LayoutPanels();
    }
    return m_loader;
}

CBasketOrderPanel* frmPerDefOrder::GetOrderPanel()
{
    if (m_order == nullptr)
    {
        m_order = new CBasketOrderPanel(*this, this);
        PlaceInTabOrder(m_order);
        LayoutPanels();
    }
    return m_order;
}

bool frmPerDefOrder::IsOrderPanelShown() const
{
    return m_order != nullptr && !m_order->IsPanelHidden();
}

void frmPerDefOrder::PlaceInTabOrder(QWidget* panel)
{
    // Top-down order of the panels. For the loader panel, the ones above are the tool bar and, if
    // already made, the filter panel.
    const QWidget* const stacked[] = {m_toolbar, m_filter, m_loader, m_grid, m_order, m_exec};
    std::vector<const QWidget*> above;
    for (const QWidget* other : stacked)
    {
        if (other == panel)
            break;
        if (other != nullptr)
            above.push_back(other);
    }
    // The new panel's widgets came last in the chain of the whole top-level window; they move
    // behind the last one of the panels above, in their own order. A widget that passes its
    // focus on to another moves with it.
    QWidget* anchor = nullptr;
    std::vector<QWidget*> moved;
    // The focus chain is a ring, so the walk ends when it comes back to this window.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
    {
        if (w->focusPolicy() == Qt::NoFocus || w->focusProxy() != nullptr)
            continue;
        if (panel->isAncestorOf(w))
            moved.push_back(w);
        else if (std::any_of(above.begin(), above.end(),
                             [w](const QWidget* other) { return other->isAncestorOf(w); }))
            anchor = w;
    }
    for (QWidget* w : moved)
    {
        // With nothing focusable above, the first moved widget stays where it is and becomes the
        // anchor for the next.
        if (anchor != nullptr)
            QWidget::setTabOrder(anchor, w);
        anchor = w;
    }
}

QSize frmPerDefOrder::sizeHint() const
{
    return QSize(640, 400);
}

void frmPerDefOrder::resizeEvent(QResizeEvent* event)
{
    CWndFrm::resizeEvent(event);
    LayoutPanels();
}

// Places from both ends and gives the grid what is left. In a window 400 high with a tool bar of
// 30, an execution panel of 60 and the others hidden, execTop and orderTop are 340 and the grid
// gets 30 to 340, a height of 310.
void frmPerDefOrder::LayoutPanels()
{
    if (m_grid == nullptr)
        return;
    const int w = width();
    const int h = height();
    int top = 0;
    auto place = [w](BasketPanel* panel, int y, int height) {
        if (panel == nullptr)
            return;
        panel->setGeometry(0, y, w, height);
        panel->setVisible(height > 0);
    };
    place(m_toolbar, top, m_toolbar->VisibleHeight());
    top += m_toolbar->VisibleHeight();
    place(m_filter, top, HeightOf(m_filter));
    top += HeightOf(m_filter);
    place(m_loader, top, HeightOf(m_loader));
    top += HeightOf(m_loader);
    const int execTop = h - m_exec->VisibleHeight();
    place(m_exec, execTop, m_exec->VisibleHeight());
    const int orderTop = execTop - HeightOf(m_order);
    place(m_order, orderTop, HeightOf(m_order));
    // In a window too low for its panels the difference is negative, so it is cut to 0. place
    // would then hide the grid, which the next line shows again.
    place(m_grid, top, std::max(orderTop - top, 0));
    m_grid->setVisible(true);
}

void frmPerDefOrder::KeepGridSize()
{
    // The grid's height still comes from the last layout, while the other heights already reflect
    // the panel just switched.
    const int height = m_grid->height() + m_toolbar->VisibleHeight() + HeightOf(m_filter) +
                       HeightOf(m_loader) + HeightOf(m_order) + m_exec->VisibleHeight();
    SetClientSize(CRect(0, 0, width(), height));
    LayoutPanels();
}

void frmPerDefOrder::ShowFilterPanel(bool show)
{
    // Hiding a panel that was never made must not make it, which GetFilterPanel below would do.
    if (!show && m_filter == nullptr)
        return;
    if (GetFilterPanel()->IsPanelHidden() == !show)
        return;
    m_filter->SetPanelHidden(!show);
    m_toolbar->SetIcon(CBasketToolbarPanel::IDC_FILTER, show);
    KeepGridSize();
    // Takes the keyboard focus back to the window, as it may have been in the panel now hidden.
    if (!show)
        setFocus();
}

void frmPerDefOrder::ShowOrderPanel(bool show)
{
    if (!show && m_order == nullptr)
        return;
    if (GetOrderPanel()->IsPanelHidden() == !show)
        return;
    m_order->SetPanelHidden(!show);
    m_toolbar->SetIcon(CBasketToolbarPanel::IDC_ORDER, show);
    KeepGridSize();
    if (!show)
        setFocus();
}

void frmPerDefOrder::ShowLoaderPanel(bool show)
{
    if (!show && m_loader == nullptr)
        return;
    if (GetLoaderPanel()->IsPanelHidden() == !show)
        return;
    m_loader->SetPanelHidden(!show);
    m_toolbar->SetIcon(CBasketToolbarPanel::IDC_LOAD, show);
    KeepGridSize();
    if (!show)
        setFocus();
}

void frmPerDefOrder::ToggleExecPanel()
{
    // The panel's buttons are rebuilt: let the click that asked for it finish first.
    QTimer::singleShot(0, this, [this] {
        m_exec->Toggle();
        KeepGridSize();
    });
}

// The first click opens the order panel; while it is shown, a click inserts.
void frmPerDefOrder::OnOrderIcon()
{
    if (IsOrderPanelShown())
        m_grid->OnInsert();
    else
        ShowOrderPanel(true);
}

void frmPerDefOrder::OnFilterIcon()
{
    ShowFilterPanel(m_filter == nullptr || m_filter->IsPanelHidden());
    GetFilterPanel()->FillLists();
}

void frmPerDefOrder::OnLoadIcon()
{
    ShowLoaderPanel(m_loader == nullptr || m_loader->IsPanelHidden());
}

void frmPerDefOrder::RunBasket(int side, bool ownShares)
{
    // A non-empty refusal is the sign that the options cannot be used: it is shown and nothing is
    // executed.
    std::string refusal;
    const BasketOptions options = m_exec->ReadOptions(side, ownShares, refusal);
    if (!refusal.empty())
    {
        platform::MessageBox(refusal);
        return;
    }
    m_grid->ExecuteRows(options);
}

void frmPerDefOrder::ApplyFilter(const BasketFilter& filter)
{
    // BuildGrid is not given the filter, so the model must hold it before the rebuild.
    m_grid->GetModel().filter = filter;
    m_grid->BuildGrid(true);
    LayoutPanels();
    m_grid->RefreshPrices();
}

void frmPerDefOrder::OnBasketsChanged()
{
    if (m_filter != nullptr)
        m_filter->FillLists();
    else
        m_filterListsStale = true;
    if (m_order != nullptr)
        m_order->FillLists();
}

void frmPerDefOrder::OnOrderUpdated(int id, int row, int focusCode)
{
    m_grid->OnOrderUpdated(id, row, focusCode);
}

void frmPerDefOrder::OnOrderAdded(int id)
{
    m_grid->OnOrderAdded(id);
}

// Words match whatever their case. The answer is 1 for a command handled here; other statements,
// and all of them once the grid is gone, go to the base class.
int frmPerDefOrder::OnScriptCmd(const char* statement)
{
    const auto is = [statement](const char* word) { return strcasecmp(statement, word) == 0; };
    if (m_grid == nullptr)
        return CWndFrm::OnScriptCmd(statement);
    if (is("Edit"))
        m_grid->OnEdit();
    else if (is("Insert"))
        m_grid->OnInsert();
    else if (is("LongBasket"))
        RunBasket(1, false);
    else if (is("ShortBasket"))
        RunBasket(0, false);
    else if (is("SaveTemp"))
        platform::MessageBox("Save won't work!");
    else if (is("Reverse"))
        m_grid->OnReverse();
    else if (is("Clear"))
        m_grid->OnClear();
    else if (is("Delete"))
        m_grid->OnDelete();
    else
        return CWndFrm::OnScriptCmd(statement);
    return 1;
}
