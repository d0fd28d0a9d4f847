/*
 * Passes the data stores' calls on to the market windows they concern. Start creates the single
 * object, registers the window classes and installs the object as the hooks; Stop reverses the
 * installation and frees it. The hooks for books, prints and options walk the registered windows
 * of one class and pick those showing the symbol or contract, while level 1 rows go through
 * TickerTable and chart data through a static call of frmChart. News packets go to m_news, which
 * is given NewsWindows to find its views.
 */
#include "MarketWindows.h"

#include "CSymbolData.h"
#include "CTmSaleList.h"
#include "TickerTable.h"
#include "WndNOII.h"
#include "frmChart.h"
#include "frmIsldBook.h"
#include "frmL1Ticker.h"
#include "frmMktClock.h"
#include "frmMktMover.h"
#include "frmMktViewer.h"
#include "frmNews.h"
#include "frmOptions.h"
#include "frmTimeSell.h"
#include "frmToplist.h"
#include "st_Option.h"
#include "wndEcnTmSell.h"

#include <cstring>
#include <memory>

namespace {

// Null before Start and after Stop; both test it to see whether there is work to do.
std::unique_ptr<MarketWindows> g_windows;

} // namespace

// Passes the function itself, not a list, so the views can be gathered when they are needed.
MarketWindows::MarketWindows() : m_news(&MarketWindows::NewsWindows) {}

void MarketWindows::Start()
{
    // A repeated call ends here, so no class is registered twice and the installed hooks stay
    // valid.
    if (g_windows)
        return;
    g_windows = std::make_unique<MarketWindows>();
    RegisterWndClass(frmMktViewer::kClass);
    RegisterWndClass(frmIsldBook::kClass);
    RegisterWndClass(frmL1Ticker::kClass);
    RegisterWndClass(frmMktClock::kClass);
    RegisterWndClass(WndNOII::kClass);
    RegisterWndClass(frmTimeSell::kClass);
    RegisterWndClass(wndEcnTmSell::kClass);
    RegisterWndClass(frmChart::kClass);
    RegisterWndClass(frmToplist::kClass);
    RegisterWndClass(frmMktMover::kClass);
    RegisterWndClass(frmNews::kClass);
    RegisterWndClass(frmOptions::kClass);
    SetMarketWindowHooks(g_windows.get());
}

void MarketWindows::Stop()
{
    if (!g_windows)
        return;
    // The hooks go first: they hold a plain pointer, which would dangle if the object were freed
    // before.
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

// The pointers are borrowed from the registry, so the list holds good only while those windows
// exist.
std::vector<NewsView*> MarketWindows::NewsWindows()
{
    std::vector<NewsView*> views;
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmNews::kClass))
        views.push_back(static_cast<frmNews*>(wnd));
    return views;
}

void MarketWindows::RefillIsldBook(CSymbolData& symbol, char side)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmIsldBook::kClass))
    {
        // An unchecked cast: it relies on the registry returning windows of the requested class
        // only.
        auto* book = static_cast<frmIsldBook*>(wnd);
        if (std::strcmp(book->GetBookSymbol(), symbol.m_symbol) == 0)
            book->OnBookChanged(side);
    }
}

void MarketWindows::AddLevel1Row(CSymbolData& symbol, double bidBefore, double askBefore)
{
    for (const QPointer<CWndFrm>& slot : TickerTable)
    {
        // A QPointer turns null when its window is deleted, and dynamic_cast of null is null, so
        // one test skips both empty slots and windows of other classes.
        auto* ticker = dynamic_cast<frmL1Ticker*>(slot.data());
        if (ticker != nullptr && ticker->Holds(symbol.m_symbol))
            ticker->AddLevel1Row(symbol, bidBefore, askBefore);
    }
}

void MarketWindows::ClearTmSaleLists(CSymbolData& symbol)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmTimeSell::kClass))
    {
        auto* window = static_cast<frmTimeSell*>(wnd);
        if (window->GetSymbol() == symbol.m_symbol)
            window->GetList()->ClearRows();
    }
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

void MarketWindows::OnOptionUpdate(st_Option& option, int mask)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmOptions::kClass))
    {
        auto* window = static_cast<frmOptions*>(wnd);
        // Without the empty test, an option with no underlying would match a window whose
        // underlying is also empty.
        if (option.underlying[0] != '\0' &&
            std::strcmp(window->GetUnderlying(), option.underlying) == 0)
            window->OnOptionUpdate(option, mask);
    }
}

void MarketWindows::OnOptionBook(st_Option& option, const OptionBookPair* /*last*/)
{
    for (CWndFrm* wnd : CWndFrm::GetRegistered(&frmOptions::kClass))
    {
        auto* window = static_cast<frmOptions*>(wnd);
        // Skips windows with no contract selected. The selection goes through OptionKey first,
        // since that is the form compared with option.symbol.
        if (window->GetSelected()[0] != '\0' &&
            std::strcmp(OptionKey(window->GetSelected()), option.symbol) == 0)
            window->FillBook(option);
    }
}
