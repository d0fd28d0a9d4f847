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

const WndClass frmPerDefOrder::kClass{"frmPerDefOrder",
                                      [] { return static_cast<CWndFrm*>(new frmPerDefOrder); }};

frmPerDefOrder::frmPerDefOrder()
{
    BasketGrid::DropEmptyBaskets();
    m_toolbar = new CBasketToolbarPanel(*this, this);
    m_filter = new CBasketFilterPanel(*this, this);
    m_loader = new CBasketLoaderPanel(*this, this);
    m_grid = new CBasketGridPanel(*this, this);
    m_order = new CBasketOrderPanel(*this, this);
    m_exec = new CBasketExecPanel(*this, this);
    m_grid->BuildGrid(true);
    resize(sizeHint());
    LayoutPanels();
    RegisterWnd();
    m_registered = true;
    QTimer::singleShot(0, this, [this] { SetTitle("Basket", false); });
}

frmPerDefOrder::~frmPerDefOrder()
{
    if (m_registered)
        OnDestroy();
}

void frmPerDefOrder::OnDestroy()
{
    if (m_registered)
    {
        m_registered = false;
        // The grid panel leaves its channels now, not when Qt deletes it later.
        delete m_grid;
        m_grid = nullptr;
        FireEvent(EvPdoWndClose, this, 0);
        UnregisterWnd();
    }
    CWndFrm::OnDestroy();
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

void frmPerDefOrder::LayoutPanels()
{
    if (m_grid == nullptr)
        return;
    const int w = width();
    const int h = height();
    int top = 0;
    auto place = [w](BasketPanel* panel, int y, int height) {
        panel->setGeometry(0, y, w, height);
        panel->setVisible(height > 0);
    };
    place(m_toolbar, top, m_toolbar->VisibleHeight());
    top += m_toolbar->VisibleHeight();
    place(m_filter, top, m_filter->VisibleHeight());
    top += m_filter->VisibleHeight();
    place(m_loader, top, m_loader->VisibleHeight());
    top += m_loader->VisibleHeight();
    const int execTop = h - m_exec->VisibleHeight();
    place(m_exec, execTop, m_exec->VisibleHeight());
    const int orderTop = execTop - m_order->VisibleHeight();
    place(m_order, orderTop, m_order->VisibleHeight());
    place(m_grid, top, std::max(orderTop - top, 0));
    m_grid->setVisible(true);
}

void frmPerDefOrder::KeepGridSize()
{
    const int height = m_grid->height() + m_toolbar->VisibleHeight() + m_filter->VisibleHeight() +
                       m_loader->VisibleHeight() + m_order->VisibleHeight() +
                       m_exec->VisibleHeight();
    SetClientSize(CRect(0, 0, width(), height));
    LayoutPanels();
}

void frmPerDefOrder::ShowFilterPanel(bool show)
{
    if (m_filter->IsPanelHidden() == !show)
        return;
    m_filter->SetPanelHidden(!show);
    m_toolbar->SetIcon(CBasketToolbarPanel::IDC_FILTER, show);
    KeepGridSize();
    if (!show)
        setFocus();
}

void frmPerDefOrder::ShowOrderPanel(bool show)
{
    if (m_order->IsPanelHidden() == !show)
        return;
    m_order->SetPanelHidden(!show);
    m_toolbar->SetIcon(CBasketToolbarPanel::IDC_ORDER, show);
    KeepGridSize();
    if (!show)
        setFocus();
}

void frmPerDefOrder::ShowLoaderPanel(bool show)
{
    if (m_loader->IsPanelHidden() == !show)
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

void frmPerDefOrder::OnOrderIcon()
{
    if (!m_order->IsPanelHidden())
        m_grid->OnInsert();
    else
        ShowOrderPanel(true);
}

void frmPerDefOrder::OnFilterIcon()
{
    ShowFilterPanel(m_filter->IsPanelHidden());
    m_filter->FillLists();
}

void frmPerDefOrder::OnLoadIcon()
{
    ShowLoaderPanel(m_loader->IsPanelHidden());
}

void frmPerDefOrder::RunBasket(int side, bool ownShares)
{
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
    m_grid->GetModel().filter = filter;
    m_grid->BuildGrid(true);
    LayoutPanels();
    m_grid->RefreshPrices();
}

void frmPerDefOrder::OnBasketsChanged()
{
    m_filter->FillLists();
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
