#pragma once
// The single-venue book, ticker, clock and NOII windows over the market viewers' fixture (an
// empty configuration in a temporary folder, scripted prompts, a quote manager that logs
// subscriptions, a main frame on request), with the market windows' hooks installed, a fixed
// clock the test moves and the server's clock at 15:00:00. Builds desktop files of a class.

#include "AppDesktop.h"
#include "Clock.h"
#include "DesktopBytes.h"
#include "GrabShot.h"
#include "LeAppender.h"
#include "MarketWindows.h"
#include "MktViewerFixture.h"
#include "TickerTable.h"

#include <string>
#include <vector>

namespace marketwndtest {

class MarketWndFixture : public mktviewtest::ViewerFixture
{
protected:
    // 2023-11-14 15:00:00 server time.
    static constexpr std::time_t kNow = 1700000000;

    MarketWndFixture()
    {
        GetSystem().GetSettings() = GlobalSettings{};
        fixedClock.SetTicks(1000000);
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 15, 0, 0);
        MarketWindows::Start();
    }
    ~MarketWndFixture() override
    {
        for (auto& slot : TickerTable)
            slot.clear();
        MarketWindows::Stop();
    }

    static void Grab(QWidget* widget, const char* suffix) { GrabShot(widget, suffix); }

    // A window's layout block: the base block at the rectangle, then its own fields.
    static std::string Layout(int iconId, int variant, int wndNumber, const std::string& own,
                              const CRect& rect = CRect(10, 10, 410, 310))
    {
        return desktoptest::Layout(iconId, variant, wndNumber, own, rect);
    }
    // A desktop file of windows of one class, one layout block each.
    static std::string Desktop(const std::string& className,
                               const std::vector<std::string>& layouts)
    {
        std::vector<std::pair<std::string, std::string>> blocks;
        for (const std::string& layout : layouts)
            blocks.emplace_back(className, layout);
        return desktoptest::Desktop(blocks);
    }
    // The window of the class that a desktop gave the number, or null.
    template <class T> static T* ByNumber(int wndNumber)
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered(&T::kClass))
        {
            if (wnd->GetWndNumber() == wndNumber)
                return static_cast<T*>(wnd);
        }
        return nullptr;
    }

    platform::FixedClock fixedClock{kNow};
    platform::ScopedClock scopedClock{fixedClock};
};

} // namespace marketwndtest
