#pragma once
// Market viewers over an empty configuration in a temporary folder, with a main frame to host
// them, a scripted prompt service, a quote manager that logs subscriptions, a flash clock the
// test moves, and a stand-in "frmTrade" that records the symbols handed to it.

#include "AppDesktop.h"
#include "CCfgFile.h"
#include "CMainFrame.h"
#include "CMarketInfo.h"
#include "CMktViewGrid.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "DesktopFile.h"
#include "EventBuses.h"
#include "LeAppender.h"
#include "MktViewModelFixture.h"
#include "MktViewPaint.h"
#include "QuoteEventRecords.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "frmMktViewer.h"
#include "st_Option.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace mktviewtest {

// A montage as far as the viewer sees one: it takes symbols.
class StandInMontage : public CWndFrm
{
public:
    static const WndClass kClass;
    StandInMontage() { RegisterWnd(); }
    ~StandInMontage() override { UnregisterWnd(); }
    const WndClass* GetRuntimeClass() const override { return &kClass; }
    int SetSymbol(const char* symbol) override
    {
        symbols.emplace_back(symbol);
        return 1;
    }
    std::vector<std::string> symbols;
};

inline const WndClass StandInMontage::kClass{
    "frmTrade", [] { return static_cast<CWndFrm*>(new StandInMontage); }};

class ViewerFixture : public ::testing::Test
{
protected:
    ViewerFixture()
    {
        static const bool stores = [] {
            InitSymbolStore(1000);
            return true;
        }();
        (void)stores;
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetProgramFolder(temp.Path());
        GetSystem().SetConfigFolder(temp.Path().c_str());
        for (std::string& title : GetSystem().GetSettings().mktViewTitles)
            title.clear();
        platform::SetPrompts(&prompts);
        MarketInfoStore = &marketInfo;
        MktViewPaint::SetTickSource([this] { return now; });
        RegisterWndClass(frmMktViewer::kClass);
        RegisterWndClass(StandInMontage::kClass);
    }
    ~ViewerFixture() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        frame.reset();
        FreeSymbolStore();
        FreeOptionStore();
        MktViewPaint::SetTickSource(nullptr);
        MarketInfoStore = nullptr;
        platform::SetPrompts(nullptr);
        Tovalin_GetCfg()->RmAll();
    }

    CMainFrame& MakeFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(900, 600);
        frame->show();
        return *frame;
    }

    // A viewer of view n on its own, shown.
    frmMktViewer* MakeViewer(int n)
    {
        auto* viewer = new frmMktViewer;
        viewer->LoadViewSettings(n);
        viewer->resize(700, 360);
        viewer->show();
        return viewer;
    }

    // A level 1 quote of symbol in the store, as the handler leaves it, fired on the bus.
    static CSymbolData* Quote(const char* symbol, double bid, double ask, int mask = 0x1A)
    {
        CSymbolData* q = GetSymbol(symbol, 1);
        q->m_prevBid = q->m_bid;
        q->m_bid = bid;
        q->m_ask = ask;
        q->m_bidSize = 5;
        q->m_askSize = 6;
        q->m_prevClose = 10;
        q->m_last = (bid + ask) / 2;
        FireLv1(q, mask);
        return q;
    }

    // Top list id (1-6) holds the symbols in its first slots.
    void SetTopList(int id, const std::vector<std::string>& symbols)
    {
        char* block = marketInfo.GetTopListTitle(id);
        std::memset(block, 0, CMarketInfo::kTopListBytes);
        for (size_t i = 0; i < symbols.size(); ++i)
            std::strncpy(block + i * 10, symbols[i].c_str(), 9);
    }

    static void Hit(const char* symbol, int flags)
    {
        HiLowHitRecord hit{};
        std::strncpy(hit.symbol, symbol, sizeof hit.symbol - 1);
        hit.flags = flags;
        FireEvent(EvHiLowHit, &hit, 0);
    }

    // Types text into the symbol cell of row, as the in-place editor ends an edit.
    static void Type(frmMktViewer* viewer, int row, const char* text)
    {
        viewer->GetGrid()->EditCellText(row, viewer->GetSymbolColumn(), text);
    }

    // A desktop of one window block per (name, layout) pair, as the writer lays them
    // out, at that version.
    static std::string Desktop(const std::vector<std::pair<std::string, std::string>>& blocks,
                               int version = AppDesktop::kDesktopVersion)
    {
        return desktopfile::Desktop(blocks, version);
    }

    // The texts of the message boxes shown.
    std::vector<std::string> Messages() const { return prompts.Messages(); }

    static std::string Rows(frmMktViewer* viewer)
    {
        std::string text;
        for (int row = 1; row < viewer->GetGrid()->GetRowCount(); ++row)
            text += viewer->GetRowSymbol(row) + "|";
        return text;
    }

    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    LoggingQuotes quotes;
    CMarketInfo marketInfo;
    uint64_t now = 100000;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace mktviewtest
