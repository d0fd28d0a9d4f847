#pragma once
// The blotters over the trading fixture, with the trading windows' classes and hooks
// installed, scripted prompts, the server's clock at 15:00:00 and a main frame on request.
// Windows left open are deleted at the end.

#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "CWndFrm.h"
#include "DesktopFile.h"
#include "GrabShot.h"
#include "ScriptedPrompts.h"
#include "TradeWindows.h"
#include "TradeWndFixture.h"
#include "wndOrders.h"
#include "wndTrades.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace tradewndtest {

class BlotterFixture : public TradeWndFixture
{
public:
    // 2023-11-14 15:00:00 server time.
    static constexpr std::time_t kNow = 1700000000;

protected:
    BlotterFixture()
    {
        platform::SetPrompts(&prompts);
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 15, 0, 0);
        TradeWindows::Start();
    }
    ~BlotterFixture() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TradeWindows::Stop();
        platform::SetPrompts(nullptr);
    }

    CMainFrame& MakeFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(1000, 600);
        frame->show();
        return *frame;
    }

public:
    template <class Wnd> static Wnd* Make()
    {
        auto* wnd = new Wnd;
        wnd->resize(900, 260);
        wnd->show();
        QApplication::processEvents();
        return wnd;
    }

    // The order as the order session announces it: stored, then every open orders window.
    static void Notice(const st_Order& order, std::uint32_t mask = st_Order::kFullMask)
    {
        st_Order* stored = StoreOrder(order, mask);
        GetTradingWindowHooks().UpdateOrderRow(*stored, mask);
    }

    // The ids of the body rows, top down.
    static std::string Ids(const BlotterWnd& wnd)
    {
        std::string ids;
        for (int row = 1; wnd.RowId(row) != 0; ++row)
            ids += std::to_string(wnd.RowId(row)) + " ";
        return ids;
    }

    // The text of the column headed heading in a row.
    static std::string Cell(const BlotterWnd& wnd, int row, const char* heading)
    {
        CGridCtrl* grid = wnd.GetGrid();
        for (int column = 0; column < grid->GetColumnCount(); ++column)
        {
            if (grid->GetItemText(0, column) == heading)
                return grid->GetItemText(row, column);
        }
        return "(none)";
    }

protected:
    platform::ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace tradewndtest
