#include "MarketWindows.h"

#include "frmChart.h"
#include "frmMktMover.h"
#include "frmMktViewer.h"
#include "frmToplist.h"
#include "frmNews.h"

#include <memory>

namespace {

std::unique_ptr<MarketWindows> g_windows;

} // namespace

MarketWindows::MarketWindows() : m_news(&MarketWindows::NewsWindows) {}

void MarketWindows::Start()
{
    if (g_windows)
        return;
    g_windows = std::make_unique<MarketWindows>();
    RegisterWndClass(frmMktViewer::kClass);
    RegisterWndClass(frmChart::kClass);
    RegisterWndClass(frmToplist::kClass);
    RegisterWndClass(frmMktMover::kClass);
    RegisterWndClass(frmNews::kClass);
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

int MarketWindows::OnPkgNews(const char* packet, int length)
{
    return m_news.OnPkgNews(packet, length);
}

std::vector<NewsView*> MarketWindows::NewsWindows()
{
    std::vector<NewsView*> views;
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmNews::kClass))
        views.push_back(static_cast<frmNews*>(wnd));
    return views;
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
