#pragma once
// Time and sale windows over the market viewer's test set-up (empty configuration, scripted
// prompts, logged subscriptions, a main frame on demand), with the shared images made, the
// market windows' hooks installed, and helpers for prints, desktops and drawn rows.

#include "AppDesktop.h"
#include "CTmSaleList.h"
#include "LeAppender.h"
#include "MarketWindows.h"
#include "MktViewerFixture.h"
#include "RecordingDC.h"
#include "SystemImages.h"
#include "frmTimeSell.h"
#include "wndEcnTmSell.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tmsaletest {

class TmSaleFixture : public mktviewtest::ViewerFixture
{
protected:
    TmSaleFixture()
    {
        CreateSystemImageLists();
        MarketWindows::Start();
    }
    ~TmSaleFixture() override { MarketWindows::Stop(); }

    // A window of its own, shown, showing symbol.
    static frmTimeSell* MakeTimeSale(const char* symbol = "IBM")
    {
        auto* wnd = new frmTimeSell;
        wnd->resize(300, 300);
        wnd->show();
        wnd->SetSymbol(symbol);
        return wnd;
    }

    static st_TmSale Print(double price, int size = 100, int flags = 0, char exchange = 't')
    {
        return st_TmSale{price, size, flags, 1700000000, exchange, nullptr, nullptr};
    }

    // A print stored in the symbol's history and fired on the print bus, as the handler does.
    static void Fire(const char* symbol, const st_TmSale& print)
    {
        CSymbolData* record = GetSymbol(symbol, 1);
        record->AddTmSale(print);
        FireTmSale(record, record->m_newestPrint);
    }

    // The Time cell's text of a print time.
    static std::string TimeText(int time)
    {
        const auto tm = GetSystem().GetServerClock().GetServerTm(time);
        char text[16] = "N/A";
        if (tm)
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm->tm_hour, tm->tm_min, tm->tm_sec);
        return text;
    }

    // The texts of row `index` (0 = first in view) as the list draws them, "|" between cells.
    static std::string RowTexts(CTmSaleList* list, int index = 0)
    {
        const st_TmSaleRow* row = list->GetRows().GetFirstVisible();
        for (int i = 0; i < index && row != nullptr; ++i)
            row = row->older;
        if (row == nullptr)
            return "<none>";
        RecordingDC dc(CRect(0, 0, list->width(), list->height()));
        list->DrawRow(dc, *row, list->GetRowHeight());
        std::string texts;
        for (const DcRecord& record : dc.Of("text"))
            texts += record.text + "|";
        return texts;
    }

    // The window base's layout block: docked at (10, 10, 310, 310), window number n.
    static std::string BaseLayout(int iconId, int n)
    {
        std::string out;
        platform::LeAppender w(out);
        for (int value : {0, iconId, 0, 10, 10, 310, 310, n, 0})
            w.I32(value);
        return out;
    }

    template <class Window> static std::vector<Window*> Windows()
    {
        std::vector<Window*> windows;
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&Window::kClass))
            windows.push_back(static_cast<Window*>(wnd));
        return windows;
    }
};

} // namespace tmsaletest
