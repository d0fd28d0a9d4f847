#include "MarketWindows.h"

#include "frmChart.h"
#include "frmMktMover.h"
#include "frmMktViewer.h"
#include "frmToplist.h"

#include <memory>

namespace {

std::unique_ptr<MarketWindows> g_windows;

} // namespace

void MarketWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<MarketWindows>();
    RegisterWndClass(frmMktViewer::kClass);
    RegisterWndClass(frmChart::kClass);
    RegisterWndClass(frmToplist::kClass);
    RegisterWndClass(frmMktMover::kClass);
    SetMarketWindowHooks(g_windows.get());
}

void MarketWindows::Stop()
{
    if (!g_windows)
        return;
    SetMarketWindowHooks(nullptr);
    g_windows.reset();
}

MarketWindows* MarketWindows::Get()
{
    return g_windows.get();
}

void MarketWindows::SetChartLevel1(CSymbolData& symbol, int mask)
{
    frmChart::SetLevel1Info(symbol, mask);
}

void MarketWindows::RefreshTopLists()
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmToplist::kClass))
        static_cast<frmToplist*>(wnd)->RefreshLists();
}
