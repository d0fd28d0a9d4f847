#pragma once
// The market data windows' classes and their answers to the stores' calls: Start registers
// the classes and installs this object as the MarketWindowHooks, which walk the open market
// data windows. One object, made by Start and kept until Stop; GUI thread.

#include "NewsFeed.h"
#include "WindowHooks.h"

#include <vector>

class MarketWindows : public MarketWindowHooks
{
public:
    MarketWindows();

    // Registers the subsystem's window classes, commands and hooks; called once at start-up.
    static void Start();
    // Uninstalls the hooks; called at exit after the windows have closed.
    static void Stop();
    static MarketWindows* Get();

    void RefillIsldBook(CSymbolData& symbol, char side) override;
    void AddLevel1Row(CSymbolData& symbol, double bidBefore, double askBefore) override;
    // Every time and sale list of the symbol empties itself.
    void ClearTmSaleLists(CSymbolData& symbol) override;
    // Every chart window's engine takes the symbol's level 1 (one push; the engine knows
    // which charts show it).
    void SetChartLevel1(CSymbolData& symbol, int mask) override;
    // Every open top-list window refills its columns.
    void RefreshTopLists() override;

    // Every option chain window of the option's underlying.
    void OnOptionUpdate(st_Option& option, int mask) override;
    // Every option chain window whose selected contract it is refills its book.
    void OnOptionBook(st_Option& option, const OptionBookPair* last) override;

    int OnPkgNews(const char* packet, int length) override;
    // The open news windows.
    static std::vector<NewsView*> NewsWindows();

private:
    NewsFeed m_news;
};
